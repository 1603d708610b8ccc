/*
 * Ground items are kept by id, ticked for sparkles and drawn with their skinned models. An insert
 * turns the item's words into a stored entry, loading its model first when the caller goes through
 * `insert`. Each tick may hand sparkle sprites to the effects, and each draw culls an item, poses
 * its model in the shared scratch instance, lights it from the terrain and pushes it to the draw
 * list. The same draw writes the view flag, box and label point back into the item, so these are
 * only as fresh as the last draw that got that far.
 */
#include <zarn_3d/gfx/map/ground.hpp>

#include <cmath>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/core/items/item_shine.hpp>
#include <zarn_3d/gfx/render/pick.hpp>

namespace zarn_3d::ground {
namespace {

constexpr std::uint32_t sparkle_kind = 2037;
constexpr std::int32_t sparkle_life = 18;
// The range spans 2560 models, five groups of 512. `draw` indexes `worn_lift` with the group less
// 7, so the range and the five lifts must change together.
constexpr std::int32_t worn_first = 4218, worn_last = 6777;  // groups 7 to 11
constexpr std::array<float, 5> worn_lift{-160, -100, -50, -70, 0};

struct ItemKey {
  std::uint8_t group = 0, index = 0;
};
// The item model behind a ground model; none outside groups 0 to 16 or
// past the cache's indexes.
std::optional<ItemKey> item_key(std::int32_t model) {
  // Each group takes 512 model numbers but fills only the first 256. An offset of 3589 gives group
  // 7, index 5, while 3900 gives index 316 and so no key.
  const std::int32_t n = model - first_item_model;
  if (n < 0 || n > 131071) return std::nullopt;
  const std::int32_t g = n / 512, i = n % 512;
  if (g > 16 || i > 255) return std::nullopt;
  return ItemKey{static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(i)};
}

Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// What `GroundItems::draw` prepared for one item: its model, the pose it
// animated, the light and draw settings, and where the model effects the
// item asks for go.
struct ItemDraw {
  // Most members are references to locals of one pass of the draw loop, so an `ItemDraw` must not
  // be kept beyond that pass.
  const model::Model& model;
  std::uint32_t kind;
  const GroundItem& item;
  item_draw::ItemInstance& scratch;
  gfx::DrawList& list;
  const model::ModelDraw& base;
  std::uint32_t level_word;
  const model::EffectTextureSet& effect_textures;
  item_draw::ItemEffects& item_effects;
  model_effects::RequestCollector* collector;
};

// One ground item's model at one place, skinned with the prepared pose; the
// effect requests it collects become model effects.
void draw_item_model(const ItemDraw& d, const Vec3& at) {
  // The position goes into the transformed vertices, so this runs again for each coin of a pile,
  // while the bones are animated once for the item.
  d.model.transform(d.scratch.pose.bones, 1, d.item.scale, at, d.item.lit, d.scratch.pose);
  if (d.collector) {
    d.collector->position = at;
    d.collector->scale = d.item.scale;
    d.collector->angle = d.item.angles;
    // The collector is shared by every item of the frame; without the clear, requests of the model
    // drawn before would be created again at this place.
    d.collector->requests.clear();
  }
  item_draw::draw_item_model(d.model, d.kind, d.list, d.scratch, d.base, d.level_word, d.effect_textures,
                             d.item_effects, d.collector);
  if (d.collector) model_effects::create_collected(*d.collector);
}

}  // namespace

GroundItems::GroundItems() : scatter_(make_scatter()) {}

std::optional<std::uint16_t> GroundItems::insert(texture::TextureContext ctx, character::PlayerModels& models,
                                                 std::uint16_t ground_id, const ItemWords& item, std::uint8_t tile_x,
                                                 std::uint8_t tile_y, bool dropped, const terrain::Terrain* terrain,
                                                 float time, SceneRandom& random) {
  const std::int32_t model = ground_model(item);
  // The model is loaded before the item is stored. Models from `loadable_models_end` up, and those
  // without a key, skip the load but are still inserted.
  if (model < loadable_models_end) {
    if (const auto key = item_key(model)) character::load_item_model(models, ctx, key->group, key->index);
  }
  return insert_loaded(ground_id, item, tile_x, tile_y, dropped, terrain, time, random);
}

std::optional<std::uint16_t> GroundItems::insert_loaded(std::uint16_t ground_id, const ItemWords& item,
                                                        std::uint8_t tile_x, std::uint8_t tile_y, bool dropped,
                                                        const terrain::Terrain* terrain, float time,
                                                        SceneRandom& random) {
  // An id already in use has its item replaced. The sound is returned for the caller to play, and
  // an item that was not dropped gives none.
  items_.insert_or_assign(ground_id, make_item(item, tile_x, tile_y, dropped, terrain, time, random));
  if (!dropped) return std::nullopt;
  return drop_sound(item);
}

void GroundItems::update(const terrain::Terrain* terrain, effects::Effects& effects, SceneRandom& random) {
  for (auto& [id, item] : items_) {
    if (!tick_item(item, terrain)) continue;
    // Two named draws fix the order in which the random sequence is used. For non-negative draws
    // both offsets lie between 16 and 47: a draw of 100 leaves 4 and gives 20. The offset is then
    // turned with the item, so the sparkle follows its pose.
    const std::int32_t r1 = random.next(), r2 = random.next();
    const Vec3 local{static_cast<float>(r1 % 32 + 16), 0, static_cast<float>(r2 % 32 + 16)};
    const Vec3 point = add(item.position, model::rotate_by_bone(local, model::rotation_from_angles(item.angles)));
    // Both sprites share one point and differ in their sub kind alone.
    for (std::uint32_t sub : {0u, 1u}) {
      effects::SpriteEffect s;
      s.alive = true;
      s.kind = sparkle_kind;
      s.texture_kind = static_cast<std::int32_t>(sparkle_kind);
      s.sub_kind = sub;
      s.scale = 1;
      s.position = point;
      s.angle = {45, item.angles[1], item.angles[2]};
      s.light = {1, 1, 1};
      s.life = sparkle_life;
      s.origin = point;
      effects.write_sprite(s);
    }
  }
}

void GroundItems::draw(const character::PlayerModels& models, item_draw::ItemInstance& scratch, gfx::DrawList& list,
                       const terrain::Terrain* terrain, const camera::ViewVolume& view, std::uint8_t map, float time,
                       const ScreenProjection& projection, const ItemDrawContext& context) {
  model_effects::ItemModelEffects built_in;
  // Without effects from the caller, the local `built_in` serves for this one call, so nothing it
  // holds lasts to the next frame.
  item_draw::ItemEffects& item_effects = context.item_effects ? *context.item_effects : built_in;
  model_effects::RequestCollector collector;
  collector.effects = context.effects;
  collector.model_effects = context.model_effects;
  collector.random = context.random;
  collector.frame_ticks = context.frame_ticks;
  const bool collect = context.model_effects != nullptr;

  for (auto& [id, item] : items_) {
    const Vec3& p = item.position;
    // The flag is written before any skip, so it is current for every item. The box and label
    // point further down keep their older values when an item is skipped.
    item.in_view = camera::Camera::box_visible(view, {p[0] + 400, p[1] + 400, p[2] + 400},
                                               {p[0] - 400, p[1] - 400, p[2] - 400});
    if (!item.in_view) continue;
    const auto key = item_key(item.model);
    if (!key) continue;
    const model::Model* m = models.item_model(key->group, key->index);
    if (!m) continue;

    const model::BoneMatrix root = model::rotation_from_angles(item.angles);
    const bool worn = item.model >= worn_first && item.model <= worn_last;
    // Worn pieces are posed by the player model's animation rather than their own, with a lift
    // chosen by group: group 8 gets -100. Without a player model they are not drawn.
    if (worn) {
      if (!models.player) continue;
      models.player->animate(scratch.pose, {}, root, {0, 0}, worn_lift[key->group - 7]);
    } else {
      m->animate(scratch.pose, {}, root);
    }

    Vec3 light = item.light;
    if (terrain) light = add(light, terrain->light_at(p[0], p[1]));
    model::ModelDraw base;
    base.flags = model::flag::TRANSLUCENT;
    base.effect_a = models.chrome[0];
    base.effect_b = models.chrome[1];
    base.effect_c = models.chrome[2];
    base.effect_d = models.chrome[3];
    base.blend_mesh = item.blend_mesh;
    base.blend_light = item.blend_light;
    base.scroll = {item.scroll_u, item.scroll_v};
    base.hidden_mesh = item.hidden_mesh;
    base.light = light;
    base.time = time;
    base.lit = item.lit;
    // The shifts clear the low 16 bits of the number and keep the high ones, so 0x00030005 gives
    // 0x00030000 before the level is merged in.
    const std::uint32_t level_word =
        item_level(item.shown_item) | (item.shown_item.number >> 16) << 16;
    const ItemDraw d{*m, static_cast<std::uint32_t>(item.model), item, scratch, list, base, level_word,
                     models.effect_textures, item_effects, collect ? &collector : nullptr};

    const std::uint32_t s = scatter_id(id);
    if (is_money(item.item)) {
      const std::uint32_t coins = pile_coins(item.item.option);
      // The count starts at 1 because the draw after this block adds the last coin at the centre:
      // a pile of 5 draws 4 here.
      for (std::uint32_t c = 1; c < coins; ++c) {
        const auto o = coin_offset(scatter_, id, c, coins);
        draw_item_model(d, {p[0] + o[0], p[1] + o[1], p[2]});
      }
    }
    float z = p[2];
    // The item bobs by up to 10 units, with one cycle in about 3142 units of time. The id shifts
    // the phase, so neighbours do not move in step.
    if (map == 10) z += 10 * std::sin((static_cast<float>(s * 1237) + time) * 0.002f);
    draw_item_model(d, {p[0], p[1], z});

    item.box_min = {p[0] - 30, p[1] - 30, z - 30};
    item.box_max = {p[0] + 30, p[1] + 30, z + 30};
    item.label_point.reset();
    // The label hangs 30 above the resting height, not above `z`, so it stays still while the
    // model bobs. The reset before it leaves no label when the point does not project.
    if (const auto at = pick::world_to_screen(projection.camera, projection.viewport, projection.screen,
                                              {p[0], p[1], p[2] + 30})) {
      item.label_point = ScreenPoint{static_cast<float>(at->x), static_cast<float>(at->y)};
    }
  }
}

}  // namespace zarn_3d::ground
