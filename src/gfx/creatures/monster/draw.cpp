// Drawing one monster: a kind-2 NPC through the player character renderer,
// the others posed from their own model (kind 0) or the player skeleton
// (kind 1), tinted, outlined when highlighted, with the passes of their
// type, the shadow, body parts and hand items.

#include <zarn_3d/core/creatures/monster.hpp>

#include <cmath>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/gfx/creatures/monster/visuals.hpp>
#include <zarn_3d/core/map/terrain/truncate.hpp>

namespace zarn_3d::monster {
namespace {

using model::Model;
using model::ModelDraw;
using model::ModelPose;
using model::TextureOverride;

// A texture of the scene's map by its file name; none when not loaded.
std::optional<TextureOverride> named_texture(const MonsterModelMap& models, std::string_view name) {
  const auto it = models.textures.find(name);
  if (it == models.textures.end()) return std::nullopt;
  return TextureOverride{it->second.id, it->second.alpha};
}

// The draw every other pass of a kind-0 model starts from.
ModelDraw base_draw(const Monster& m, const Vec3& colour, float time) {
  // Fields set here come from the class row and the monster. The type branches in draw copy this
  // result and change only what their pass needs, so a change here reaches every kind-0 pass that
  // starts from base.
  ModelDraw d;
  d.flags = model::flag::TRANSLUCENT;
  d.alpha = m.alpha;
  d.blend_mesh = m.class_row.effect_mesh;
  d.blend_light = m.class_row.brightness;
  // For these two types a sine of the clock replaces the class row's brightness, with one full
  // cycle per roughly 6283 units of time.
  if (m.model_type() == 466 || m.model_type() == 471) d.blend_light = 0.3f + 0.7f * std::sin(0.001f * time);
  d.hidden_mesh = m.class_row.hidden_mesh;
  d.light = colour;
  d.lit = m.class_row.lit != 0;
  return d;
}

// Kind-1 models, body parts and hand items.
ModelDraw plain_draw(const Monster& m, const Vec3& colour) {
  ModelDraw d;
  d.flags = model::flag::TRANSLUCENT;
  d.alpha = m.alpha;
  d.light = colour;
  d.lit = true;
  return d;
}

// The draw is taken by value, so setting its light here leaves the caller's copy as it was and the
// same draw can be reused with another colour.
void draw_lit(const Model& model, gfx::DrawList& list, ModelPose& pose, ModelDraw d, const Vec3& light) {
  d.light = light;
  model.draw(list, pose, d, light);
}

}  // namespace

// Poses the skeleton once, then reuses those bones for everything the monster shows. Each model is
// transformed into the one scratch pose, so a transform must come directly before the draws that
// depend on it. Hand items come last and are shared by kinds 0 and 1.
void Monster::draw(const MonsterModelMap& models, const PlayerModels& players, item_draw::ItemInstance& scratch,
                   gfx::DrawList& list, const terrain::Terrain* terrain, std::uint8_t map_index, bool highlighted,
                   float time, character::CharacterEffects* effects) {
  if (gone) return;
  const Model* skeleton_or_own = animating_model(class_row, models, players);
  // Without a model, or with a model that has no actions, there is nothing to pose, so the monster
  // is skipped whole, with its shadow, parts and hand items.
  if (!skeleton_or_own || skeleton_or_own->bmd.actions.empty()) return;
  const Model& m = *skeleton_or_own;
  const Vec3 at{x, y, z};

  // This kind leaves before any monster pose is made. It hands over the monster's own light, not
  // the colour mixed from the ground light below.
  if (kind() == 2) {
    const Gear dressed = gear();
    character::CharacterDrawArgs args{.guild_mark = std::nullopt, .action = action, .gear = dressed};
    args.heading = heading;
    args.position = at;
    args.scale = scale;
    args.alpha = alpha;
    args.light = light;
    args.time = time;
    args.effect_flags = status_flags;
    character::Character::draw(players, scratch, list, terrain, map_index, highlighted, args, effects);
    return;
  }

  // Full white stands in for the ground light when there is no terrain.
  Vec3 ground{1, 1, 1};
  if (terrain) {
    const auto l = terrain->light_at(x, y);
    ground = {l[0], l[1], l[2]};
  }
  const Vec3 colour = draw_colour(*this, ground, map_index);
  ModelPose& pose = scratch.pose;
  m.animate(pose, action, character::heading_root(heading));
  // A view of the bones just animated. The outline, body, parts, shadow of kind 1 and hand items
  // all take their placement from it.
  const std::span<const BoneMatrix> bones = pose.bones;
  const ModelDraw plain = plain_draw(*this, colour);
  const ModelDraw base = base_draw(*this, colour, time);
  const auto outline = outline_passes(*this, map_index);
  // Callers run this before their own transform, because it works through the same pose; the
  // transform that follows then fills the pose for the normal draw.
  auto outlined = [&](const Model& model, const Vec3& position) {
    if (!highlighted) return;
    for (const OutlinePass& p : outline) {
      model.transform_and_draw_additive(list, bones, pose, p.colour, p.factor, scale, position, base);
    }
  };

  // Here m is the player skeleton and only lends its bones. The visible mesh is looked up by the
  // model type, and when that lookup fails the shadow and hand items are still drawn.
  if (kind() == 1) {
    character::draw_shadow(players, bones, list, at, alpha, map_index, scale, pose);
    if (const Model* own = models.get(model_type())) {
      outlined(*own, at);
      own->transform(bones, 1, scale, at, true, pose);
      own->draw(list, pose, plain, colour);
    }
  } else {
    // Only the body and its outline use this adjusted position; the shadow, body parts and hand
    // items stay at the plain x, y, z.
    const Vec3 position = draw_position(*this);
    outlined(m, position);
    m.transform(bones, 1, scale, position, class_row.lit != 0, pose);

    const std::uint16_t st = sound_type();
    const std::uint16_t t = model_type();
    const auto chrome = named_texture(models, "Effect\\Chrome01.jpg");
    // The first matching branch wins, so the sound type tests for map 34 come before the model
    // type tests. Sound type 494 on map 34 ends here whatever its model type, while on another map
    // it falls through to the tests below.
    if (map_index == 34 && (st == 494 || st == 498 || st == 501)) {
      ModelDraw d = base;
      d.hidden_mesh = 5;
      m.draw(list, pose, d, colour);
    } else if (map_index == 34 && st == 497) {
      ModelDraw d = base;
      d.hidden_mesh = 5;
      draw_lit(m, list, pose, d, {1, 1, 1});
    } else if (t == 429) {
      // The bluish chrome pass goes first and the normal pass, at full white, is laid over it.
      ModelDraw d = base;
      d.texture_override = chrome;
      draw_lit(m, list, pose, d, {0.4f, 0.6f, 1.0f});
      draw_lit(m, list, pose, base, {1, 1, 1});
    } else if (t == 445 && class_row.variant == 1) {
      // Only variant 1 is drawn this way; other variants of 445 reach the general branch at the
      // end. A skin whose texture is not loaded drops its mesh from the picture, since no
      // whole-model draw backs it up.
      ModelDraw d = base;
      d.blend_light = 1 + 0.01f * std::sin(0.002f * time);
      const std::array<std::pair<std::size_t, std::string_view>, 2> skins{
          {{0, "Monster\\bv02_2.jpg"}, {1, "Monster\\bv01_2.jpg"}}};
      for (const auto& [mesh, name] : skins) {
        if (const auto skin = named_texture(models, name)) {
          d.texture_override = skin;
          m.draw_mesh(list, pose, mesh, d);
        }
      }
      ModelDraw glow = base;
      glow.flags = model::flag::ADDITIVE | model::flag::TRANSLUCENT;
      glow.blend_mesh = 1;
      // The same additive pass is issued twice, so its light is added twice.
      m.draw_mesh(list, pose, 2, glow);
      m.draw_mesh(list, pose, 2, glow);
    } else if (t == 454) {
      ModelDraw d = base;
      // Mesh 1 is left out of the whole draw because it is drawn alone below, first at half alpha
      // and then at the monster's own alpha.
      d.hidden_mesh = 1;
      m.draw(list, pose, d, colour);
      ModelDraw wobble = base;
      wobble.flags = model::flag::WOBBLE | model::flag::TRANSLUCENT;
      wobble.time = time;
      wobble.alpha = 0.5f;
      m.draw_mesh(list, pose, 1, wobble);
      wobble.alpha = alpha;
      m.draw_mesh(list, pose, 1, wobble);
    } else if (t == 455) {
      ModelDraw d = base;
      d.texture_override = named_texture(models, "Monster\\iui03.jpg");
      draw_lit(m, list, pose, d, {0.4f, 0.3f, 0.5f});
      draw_lit(m, list, pose, base, {0.5f, 0.5f, 0.5f});
    } else if (t == 456) {
      ModelDraw d = base;
      d.flags = model::flag::ENV_A;
      d.texture_override = named_texture(models, "Effect\\bab2.jpg");
      d.time = time;
      draw_lit(m, list, pose, d, {0.9f, 0.8f, 1.0f});
      draw_lit(m, list, pose, base, {1, 1, 1});
    } else if (t == 463) {
      m.draw(list, pose, base, colour);
      // One draw is reused for both additive passes; the flags are swapped between them while the
      // chrome texture and the time carry over.
      ModelDraw d = base;
      d.texture_override = chrome;
      d.time = time;
      d.flags = model::flag::ADDITIVE | model::flag::ENV_A;
      draw_lit(m, list, pose, d, {1, 1, 1});
      d.flags = model::flag::ADDITIVE | model::flag::ENV_D;
      draw_lit(m, list, pose, d, {0.3f, 0.3f, 1.0f});
    } else if (t == 465) {
      m.draw(list, pose, base, colour);
      ModelDraw d = base;
      d.blend_mesh = 2;
      d.blend_light = 1;
      m.draw_mesh(list, pose, 2, d);
    } else {
      DirectMonsterPass pass;
      std::optional<MonsterFrameContext> frame;
      if (effects) {
        // The context lives in this local optional and SpecialDraw holds only a pointer to it, so
        // it must not be kept beyond this branch. Without effects the pointer is null and the tick
        // count is 0, so the special draws create no effects and advance no per-tick fading.
        frame.emplace(MonsterFrameContext{effects->effects, effects->model_effects, effects->random, effects->time,
                                          static_cast<std::int32_t>(effects->frame_ticks), effects->ticks,
                                          effects->key.id});
      }
      const SpecialDraw special_draw{.model = m,
                                     .models = models,
                                     .players = players,
                                     .pose = pose,
                                     .list = list,
                                     .base = base,
                                     .pass = pass,
                                     .time = time,
                                     .ticks_this_frame = frame ? frame->ticks_this_frame : 0,
                                     .scale = scale,
                                     .position = position,
                                     .lit = class_row.lit != 0,
                                     .terrain = terrain,
                                     .frame = frame ? &*frame : nullptr};
      // Each call returns false for types that are not its own, and the second is tried only if
      // the first refuses. The plain draw runs when both refuse, so a type is never drawn by both
      // routes.
      const bool special = draw_special_509_518(special_draw) || draw_special_466_472(special_draw);
      if (!special) m.draw(list, pose, base, colour);
      if (t == 440) {
        // The size test must come before the index, and the entry itself may still be empty.
        if (m.textures.size() > 6 && m.textures[6]) {
          ModelDraw d = base;
          d.texture_override = TextureOverride{*m.textures[6], m.texture_alpha[6]};
          d.blend_mesh = 0;
          d.blend_light = 0.5f + 0.3f * std::sin(0.002f * time);
          m.draw_mesh(list, pose, 0, d);
        }
        ModelDraw d = base;
        d.flags = model::flag::ADDITIVE | model::flag::ENV_A;
        d.texture_override = chrome;
        d.blend_mesh = 3;
        d.time = time;
        // The clock is cut to a whole number and wrapped at 100, so the offset steps from 0 to
        // -0.99 and starts again. A time of 1234 leaves 34 and gives -0.34.
        d.scroll = {0, -0.01f * static_cast<float>(terrain::truncate_i32(time) % 100)};
        m.draw_mesh(list, pose, 3, d);
      }
    }

    // Must stay ahead of the parts loop, whose transforms refill the shared pose with the vertices
    // of other models.
    if (casts_shadow(*this, map_index)) m.draw_shadow(list, pose, -1, shadow_hidden_mesh(*this), at, map_index);

    // Walks from the last part to the first. Testing before the decrement lets the unsigned index
    // reach 0 without wrapping: three parts are visited as 2, 1, 0, and an empty list is not
    // entered.
    for (std::size_t k = class_row.part_items.size(); k-- > 0;) {
      const ClassItem& part = class_row.part_items[k];
      if (part.flag != 1) continue;
      const Model* pm = models.get(part.code);
      if (!pm) continue;
      outlined(*pm, at);
      pm->transform(bones, 1, scale, at, true, pose);
      pm->draw(list, pose, plain, colour);
    }
  }

  const Gear hands = weapon_gear();
  const character::ItemList items =
      character::hand_items(players, bones, hand_bones(), at, hands.right(), hands.left());
  character::draw_item_instances(players, items.items(), scratch, list, scale, plain, time, effects);
}

}  // namespace zarn_3d::monster
