// Drawing one player-model figure into the frame's draw list.

#include <zarn_3d/gfx/creatures/character.hpp>

#include <cmath>

#include <zarn_3d/core/items/item_shine.hpp>

namespace zarn_3d::character {
namespace {

using model::Model;
using model::ModelDraw;

constexpr float deg_to_rad = 0.0174533f;
// Bone numbers in the player skeleton. draw compares them with bones.size() before indexing, so a
// skeleton with fewer bones loses the attachment and nothing else.
constexpr std::size_t back_bone = 47;
constexpr std::size_t pet_bone = 34;
constexpr std::size_t mark_bone = 26;

Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 times(float k, const Vec3& a) { return {k * a[0], k * a[1], k * a[2]}; }

struct OutlinePass {
  float factor;
  Vec3 colour;
};

// The two additive copies a highlighted figure gets under each body model;
// on the fortress maps they hug the body by the class scale.
std::array<OutlinePass, 2> outline_passes(std::uint8_t map, float scale) {
  // Dividing by scale makes the extra size shrink as the figure grows: scale 1 gives factors 1.1
  // and 1.04, scale 2 gives 1.05 and 1.02. scale must not be zero.
  if (fortress_map(map)) return {{{1 + 0.1f / scale, {0.1f, 0.01f, 0}}, {1 + 0.04f / scale, {0.7f, 0.07f, 0}}}};
  return {{{1.2f, {0.1f, 0.03f, 0}}, {1.18f, {0.7f, 0.2f, 0}}}};
}

// Bone 47's matrix times the item's own turn and offset on the back.
BoneMatrix back_root(const BoneMatrix& bone, std::uint32_t code) {
  const BackPlacement p = back_placement(code);
  // The item's turn and offset are expressed in the bone's space, so the bone goes on the left of
  // the product and the item follows the back as it moves.
  BoneMatrix local = model::rotation_from_angles(p.angles);
  for (std::size_t r = 0; r < 3; ++r) local.m[r][3] = p.offset[r];
  return model::compose_bones(bone, local);
}

std::optional<std::size_t> override_index(std::uint8_t class_byte) {
  // Each class index owns two neighbouring entries, and bit 4 of the class byte picks the second:
  // index 1 with the bit set gives 3. The texture arrays hold nine entries, so index 4 with the
  // bit set gives 9 and has no override.
  const std::size_t index = std::size_t{class_index(class_byte)} * 2 + ((class_byte >> 4) & 1);
  if (index >= 9) return std::nullopt;
  return index;
}

// The figure's own lit, textured draw.
ModelDraw body_draw(const PlayerModels& models, const CharacterDrawArgs& args, const Vec3& light) {
  ModelDraw d;
  d.flags = model::flag::TRANSLUCENT;
  d.alpha = args.alpha;
  // Without an override, skin and hair keep the defaults of ModelDraw.
  if (const auto k = override_index(args.class_byte)) {
    d.skin = models.skin_textures[*k];
    d.hair = models.hair_textures[*k];
  }
  d.effect_a = models.chrome[0];
  d.effect_b = models.chrome[1];
  d.effect_c = models.chrome[2];
  d.effect_d = models.chrome[3];
  d.light = light;
  d.time = args.time;
  d.lit = true;
  return d;
}

// The guild mark on the back: a small quad turned with the body at bone 26.
void draw_guild_mark(gfx::DrawList& list, TextureId mark, const BoneMatrix& bone, float heading,
                     const Vec3& position) {
  const float h = (heading + 135) * deg_to_rad;
  const float c = std::cos(h), s = std::sin(h);
  // a, b and d are unit vectors at right angles to each other for any heading. That makes u about
  // 7.07 long and w 7, so the quad measures roughly 14 by 14 units.
  const Vec3 a{0.707107f * c, 0.707107f * s, -0.707107f};
  const Vec3 b{0.696365f * c - 0.173648f * s, 0.173648f * c + 0.696365f * s, 0.696364f};
  const Vec3 d{0.122787f * c + 0.984808f * s, 0.122787f * s - 0.984808f * c, 0.122787f};
  const Vec3 u = times(5, add(a, b));
  const Vec3 w = times(7, d);
  const Vec3 base = add(model::transform_by_bone({20, -5, -10}, bone), position);
  // Corners are offsets from base, so they are only rotated by the bone; a full transform would
  // add the bone's translation a second time.
  auto corner = [&](const Vec3& offset) { return add(base, model::rotate_by_bone(offset, bone)); };
  const Vec3 c1 = corner(sub(times(-1, u), w)), c2 = corner(sub(u, w)), c3 = corner(add(u, w)),
             c4 = corner(add(times(-1, u), w));
  auto vertex = [](const Vec3& p, float tu, float tv) {
    return gfx::Vertex{p, {tu, tv}, {1, 1, 1, 1}};
  };
  // Two triangles share the diagonal from c1 to c3, with c1 at the bottom left of the texture and
  // c3 at the top right.
  const std::array<gfx::Vertex, 6> quad{vertex(c1, 0, 1), vertex(c2, 1, 1), vertex(c3, 1, 0),
                                        vertex(c1, 0, 1), vertex(c3, 1, 0), vertex(c4, 0, 0)};
  list.push(mark, gfx::RenderState{true, true, true, true, 1}.pack(), quad);
}

}  // namespace

// extra_draw_value is a pointer into c, set only for a full set, so c must outlive the returned
// arguments whenever it is used.
CharacterDrawArgs draw_args(const Character& c, float time, std::optional<TextureId> guild_mark, bool angel_allowed,
                            bool is_hero) {
  return CharacterDrawArgs{
      .guild_mark = guild_mark,
      .action = c.action,
      .gear = c.gear,
      .head_angles = {c.head_yaw, c.head_pitch},
      .wings_animation = c.wings_animation,
      .pet_animation = c.pet_animation,
      .extra_draw_value = c.full_set ? &c.extra_draw_value : nullptr,
      .heading = c.heading,
      .position = {c.x, c.y, c.z},
      .scale = c.scale,
      .alpha = c.alpha,
      .light = c.light,
      .time = time,
      .effect_flags = c.effect_flags,
      .safe = c.safe,
      .showcase = c.showcase,
      .angel_allowed = angel_allowed,
      .is_hero = is_hero,
      .class_byte = c.class_byte,
      .draw_byte = c.draw_byte,
  };
}

void draw_shadow(const PlayerModels& models, std::span<const BoneMatrix> bones, gfx::DrawList& list,
                 const Vec3& position, float alpha, std::uint8_t map, float scale, model::ModelPose& pose) {
  // A figure faded below half opacity casts no shadow, and neither does one on the excluded maps
  // or without a shadow model.
  if (alpha < 0.5f || map == 10 || map == 36 || in_range(map, 24, 29) || !models.shadow) return;
  // The shadow is skinned from the figure's bones, and its result replaces what was last
  // transformed into pose.
  models.shadow->transform(bones, 1, scale, position, false, pose);
  models.shadow->draw_shadow(list, pose, -1, -1, position, map);
}

// Adds up to two entries, pairing hand_bones[0] with right and hand_bones[1] with left. An empty
// hand, one of the three excluded items, an item without a loaded model or a bone beyond the pose
// is passed over without affecting the other hand.
void append_hand_items(ItemList& list, const PlayerModels& models, std::span<const BoneMatrix> bones,
                       std::array<std::size_t, 2> hand_bones, const Vec3& position, const GearSlot& right,
                       const GearSlot& left) {
  const std::array<const GearSlot*, 2> hands{&right, &left};
  for (std::size_t h = 0; h < 2; ++h) {
    const GearSlot& s = *hands[h];
    if (!s.held() || s.is(4, 7) || s.is(4, 15) || s.is(13, 5)) continue;
    const Model* m = models.item_model(s.group, s.index);
    if (!m || hand_bones[h] >= bones.size()) continue;
    // The hand bone's matrix becomes the root from which draw_item_instances later animates the
    // item.
    list.push({m, bones[hand_bones[h]], position, s.group, s.index, s.level, s.option1, s.option2, {}});
  }
}

ItemList hand_items(const PlayerModels& models, std::span<const BoneMatrix> bones,
                    std::array<std::size_t, 2> hand_bones, const Vec3& position, const GearSlot& right,
                    const GearSlot& left) {
  ItemList out;
  append_hand_items(out, models, bones, hand_bones, position, right, left);
  return out;
}

// Animates the items into scratch.pose, the same buffer draw uses for the figure, so the caller
// must have finished with the figure's bones. With null effects the items are still drawn, but no
// effect requests are collected or created.
void draw_item_instances(const PlayerModels& models, std::span<const ItemInstance> items,
                         item_draw::ItemInstance& scratch, gfx::DrawList& list, float scale, const ModelDraw& body,
                         float time, CharacterEffects* effects) {
  // A stand-by for callers that supply no item effects; it lives for this call only.
  model_effects::ItemModelEffects built_in;
  item_draw::ItemEffects& item_effects = effects && effects->item_effects ? *effects->item_effects : built_in;
  model_effects::RequestCollector collector;
  for (const ItemInstance& item : items) {
    if (!item.model) return;
    const std::uint32_t code = item_code(item.group, item.index);
    const model_effects::ItemModelLight light =
        model_effects::item_model_light(static_cast<std::int32_t>(code), time, scratch.random);
    if (effects) {
      collector.effects = &effects->effects;
      collector.model_effects = &effects->model_effects;
      collector.random = &effects->random;
      collector.frame_ticks = effects->frame_ticks;
      collector.position = item.position;
      collector.scale = scale;
      // The collector is shared by the whole loop, so requests left from the previous item would
      // be created again at this item's position.
      collector.requests.clear();
    }
    item.model->animate(scratch.pose, item.animation, item.root);
    item.model->transform(scratch.pose.bones, 1, scale, item.position, true, scratch.pose);
    // Starts from the figure's settings, so alpha, time and light carry over, then replaces the
    // parts that depend on the item.
    ModelDraw d = body;
    d.blend_mesh = light.special_mesh;
    d.blend_light = light.colour_factor;
    d.scroll = light.scroll;
    d.hidden_mesh = light.hidden_mesh;
    d.lit = false;
    // The level sits in the low byte and the first option above it: level 9 with option1 1 gives 9
    // + 256 = 265.
    const std::uint32_t level_word = std::uint32_t{item.level} | std::uint32_t{item.option1} << 8;
    item_draw::draw_item_model(*item.model, code, list, scratch, d, level_word, models.effect_textures, item_effects,
                               effects ? &collector : nullptr);
    // Runs after the draw call, which is what receives the collector to fill.
    if (effects) model_effects::create_collected(collector);
  }
}

// Draws in a fixed order because one pose buffer serves everything: skeleton, shadow, body with
// outlines, guild mark, then items. What the later effects need from the bones is taken before the
// items overwrite them. Without a player model nothing is drawn.
void Character::draw(const PlayerModels& models, item_draw::ItemInstance& scratch, gfx::DrawList& list,
                     const terrain::Terrain* terrain, std::uint8_t map, bool highlight, const CharacterDrawArgs& args,
                     CharacterEffects* effects) {
  if (!models.player) return;
  const Model& skeleton = *models.player;
  model::ModelPose& pose = scratch.pose;
  const Gear& gear = args.gear;
  const Vec3& at = args.position;
  const float scale = args.scale;
  // The head bone turns about x by the pitch and about z by the yaw.
  skeleton.animate(pose, args.action, heading_root(args.heading), {args.head_angles[1], args.head_angles[0]});
  // Body parts, the angel and the shadow are skinned from these bones; only
  // items animate the pose again, after every bone has been read.
  const std::span<const BoneMatrix> bones = pose.bones;

  // A mount draws its own shadow.
  if (!(holds_mount(gear) && !args.safe)) draw_shadow(models, bones, list, at, args.alpha, map, scale, pose);

  Vec3 light{1, 1, 1};
  // A showcase figure ignores the terrain and gets a fixed dim light; with no terrain the light
  // stays white. The figure's own light is added on top in each case.
  if (args.showcase) {
    light = {0.4f, 0.4f, 0.4f};
  } else if (terrain) {
    const auto l = terrain->light_at(at[0], at[1]);
    light = {l[0], l[1], l[2]};
  }
  light = add(light, args.light);
  const ModelDraw body = body_draw(models, args, light);

  model_effects::ItemModelEffects built_in;
  item_draw::ItemEffects& item_effects = effects && effects->item_effects ? *effects->item_effects : built_in;
  const auto passes = outline_passes(map, scale);
  // Transforms into the shared pose, so it has to run before the model's own transform; called
  // afterwards, it would leave the enlarged copy's vertices for the normal draw.
  auto outline = [&](const Model& m) {
    if (!highlight) return;
    for (const OutlinePass& p : passes) {
      m.transform(bones, p.factor, scale, at, false, pose);
      ModelDraw d = body;
      d.flags = model::flag::ADDITIVE;
      d.lit = false;
      d.light = p.colour;
      m.draw(list, pose, d, p.colour);
    }
  };

  const bool fortress = fortress_map(map);
  // The angel takes the place of the body parts. If its model failed to load, no body is drawn,
  // since the parts belong to the other branch.
  if (fortress && args.angel_allowed) {
    if (models.angel) {
      const Model& angel = *models.angel;
      outline(angel);
      angel.transform(bones, 1, scale, at, true, pose);
      ModelDraw d = body;
      d.flags = args.is_hero ? model::flag::TRANSLUCENT | model::flag::ENV_A : model::flag::TRANSLUCENT;
      item_draw::draw_item_model(angel, 588, list, scratch, d, 0, models.effect_textures, item_effects);
    }
  } else {
    const std::uint8_t class_idx = character::class_index(args.class_byte);
    const auto parts = body_part_models(gear);
    // Walks the parts from last to first. The test reads k before lowering it, so the unsigned
    // counter ends cleanly at zero: with three parts the body sees 2, 1, 0.
    for (std::size_t k = parts.size(); k-- > 0;) {
      const BodyPart& part = parts[k];
      const Model* m = nullptr;
      std::uint32_t id = 0xFFFFFFFFu;  // no item
      std::uint32_t level_word = 0;
      if (part.kind == BodyPart::Item) {
        m = models.item_model(part.group, part.index);
        // A worn item without a model falls back to the class's plain part, so the body has no gap
        // there. Group 9 gives part 2, and groups below 7 give part 0.
        if (!m) m = models.body_part(part.group >= 7 ? static_cast<std::uint8_t>(part.group - 7) : 0, class_idx);
        // The item's code and level are kept even when the plain part stands in, so the part is
        // still drawn with the item's look.
        id = item_code(part.group, part.index);
        level_word = item_shine::level_word(part.level, part.option1, part.option2);
      } else if (part.kind == BodyPart::ClassPart) {
        m = models.body_part(part.class_part, class_idx);
      }
      if (!m) continue;
      outline(*m);
      m->transform(bones, 1, scale, at, true, pose);
      item_draw::draw_item_model(*m, id, list, scratch, body, level_word, models.effect_textures, item_effects);
    }
  }

  if (args.guild_mark && !fortress && args.alpha > 0 && bones.size() > mark_bone) {
    draw_guild_mark(list, *args.guild_mark, bones[mark_bone], args.heading, at);
  }

  std::optional<model_effects::BodyPoints> points;
  // Taken now because draw_item_instances will overwrite the bones, while the glow and sparkles
  // that use these points come after it.
  if (effects) points = model_effects::body_points(bones, at, scale);

  ItemList items;
  const bool put_away = back_mode(args.safe, map);
  const bool has_back = bones.size() > back_bone;
  // back_item decides whether something hangs on the back and from which slot; put_away also keeps
  // the hands empty further down.
  if (const auto back = back_item(gear.right(), gear.left(), put_away); back && has_back) {
    const GearSlot& s = gear.slots[back->slot];
    if (const Model* m = models.item_model(s.group, s.index)) {
      items.push({m, back_root(bones[back_bone], s.code()), at, s.group, s.index, s.level, s.option1, s.option2, {}});
    }
  }
  if (in_range(map, 11, 17) && in_range(args.draw_byte, 1, 3) && has_back) {
    constexpr std::array<std::array<std::uint8_t, 2>, 3> weapons{{{5, 10}, {0, 19}, {4, 18}}};
    // draw_byte counts from 1, so 1 picks the pair {5, 10} and 3 picks {4, 18}. These are drawn at
    // level 0 without options.
    const auto [g, i] = weapons[args.draw_byte - 1u];
    if (const Model* m = models.item_model(g, i)) {
      items.push({m, back_root(bones[back_bone], item_code(g, i)), at, g, i, 0, 0, 0, {}});
    }
  }
  if (!fortress) {
    const GearSlot& wings = gear.wings();
    if (wings.held() && has_back) {
      if (const Model* m = models.item_model(wings.group, wings.index)) {
        // The offset is 15 units along the bone's own z axis, rotated but not translated, because
        // the bone matrix passed as root already holds the bone's position.
        const Vec3 offset = times(scale, model::rotate_by_bone({0, 0, 15}, bones[back_bone]));
        items.push({m, bones[back_bone], add(at, offset), wings.group, wings.index, wings.level, wings.option1,
                    wings.option2, args.wings_animation});
      }
    }
    const GearSlot& pet = gear.pet();
    if (pet.is(13, 1) && bones.size() > pet_bone) {
      if (const Model* m = models.item_model(13, 1)) {
        const BoneMatrix& b = bones[pet_bone];
        const Vec3 offset = times(scale, model::rotate_by_bone({20, 0, 0}, b));
        items.push({m, b, add(at, offset), 13, 1, pet.level, pet.option1, pet.option2, args.pet_animation});
        if (effects) {
          // The generator is advanced first and then read. The remainder lies in 0 to 29, so v
          // runs from 0.35 to 0.495 and the red glow flickers from frame to frame.
          effects->random.next();
          const auto v = static_cast<float>(((effects->random.state >> 16) & 0x7fff) % 30 + 70) * 0.01f * 0.5f;
          // This is a point, not an offset, so it takes the whole bone transform before scale and
          // position.
          const Vec3 glow = add(times(scale, model::transform_by_bone({20, 0, 15}, b)), at);
          effects->effects.request_sprite(1957, 0, 1.5f, glow, {v, 0, 0}, 0);
        }
      }
    }
  }
  // Bone 33 serves the right hand and 42 the left.
  if (!put_away) append_hand_items(items, models, bones, {33, 42}, at, gear.right(), gear.left());

  // From here on the bones span shows the pose of the last item animated, not that of the figure.
  draw_item_instances(models, items.items(), scratch, list, scale, body, args.time, effects);

  if (effects && points) {
    const model_effects::CharacterEffectContext record{
        .gear = gear,
        .action = args.action.action,
        .sparkle_counter = effects->sparkle_counter,
        .alpha = args.alpha,
        .position = at,
        .angle = {0, 0, args.heading},
        .effect_flags = args.effect_flags,
        .map = map,
        .class_byte = args.class_byte,
    };
    // Uses the points saved before the items were drawn; pose no longer holds them.
    model_effects::body_glow(record, *points, *effects);
    model_effects::gear_level_sparkles(record, *points, *effects);
  }
}

}  // namespace zarn_3d::character
