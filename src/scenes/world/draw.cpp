// The world's two drawing passes: the 3D pass into the world viewport
// (ground, objects, characters, monsters, ground items, companions,
// weather, stones, numbers) and the 2D pass over it (name plates, the
// minimap, and last the interface).

#include <functional>

#include <zarn_3d/character_draw.hpp>
#include <zarn_3d/leaves_draw.hpp>
#include <zarn_3d/minimap_draw.hpp>
#include <zarn_3d/monster/visuals.hpp>
#include <zarn_3d/pick.hpp>
#include <zarn_3d/terrain_draw.hpp>
#include <zarn_3d/ui/interface/world_hookups.hpp>
#include <zarn_3d/water_draw.hpp>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

std::array<float, 5> monster_pick_box(std::uint16_t t) {
  switch (t) {
    case 405: case 409: case 412: case 420: case 422: case 423: return {-60, -60, 50, 50, 80};
    case 414: case 434: case 442: case 445: case 447: return {-60, -60, 70, 70, 250};
    case 440: return {-60, -60, 100, 100, 150};
    case 463: return {-90, -50, 90, 50, 200};
    case 464: return {-120, -120, 100, 100, 300};
    case 473: case 474: case 475: case 626: return {-60, -60, 40, 40, 120};
    default: return {-60, -60, 50, 50, 150};
  }
}

std::array<float, 4> clear_colour(std::uint8_t map) {
  if (map == 0) return {0.0390625f, 0.078125f, 0.0546875f, 1};
  if (map == 2) return {0, 0, 0.0390625f, 1};
  if (map == 10) return {0.01171875f, 0.09765625f, 0.171875f, 1};
  if (in_range(map, 45, 50)) return {0.03515625f, 0.03125f, 0.12890625f, 1};
  return {0, 0, 0, 1};
}

namespace {

// Just outside the quadrilateral still counts, so a figure at its edge does
// not flicker.
bool in_view(const camera::ViewVolume& v, float x, float y) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (terrain::edge_value(v, i, x / 100, y / 100) <= -20) return false;
  }
  return true;
}

DrawnCharacter drawn_player(std::uint16_t kind, std::uint16_t id, const Character& c) {
  return {kind, id, {c.x, c.y, c.z}, {c.x - 60, c.y - 60, c.z}, {c.x + 40, c.y + 40, c.z + 120}, 1, false, 1};
}

std::uint8_t monster_group(const Monster& m) {
  const auto c = m.class_row.class_number;
  if (in_range(c, 100, 110)) return 8;
  if (in_range(c, 201, 259)) return 4;
  return 2;
}

}  // namespace

void WorldScene::draw_world(Ctx& ctx, gfx::DrawList& list, float clock) {
  (void)ctx;
  const terrain::Terrain* ground = terrain ? &*terrain : nullptr;
  const std::array<float, 2> screen{list.logical_width, list.logical_height};
  const float a = aspect(screen);
  list.clear_color = clear_colour(map);
  // A screen of no size has no aspect: nothing of the world is drawn.
  if (a <= 0) return;
  const float w = static_cast<float>(world_width(interface));
  const camera::Camera cam = update_camera();
  const camera::ViewVolume volume = view_volume(cam, a);
  list.push_view({0, 0, w, 432}, volume.view_projection);

  // Ground, except over ripple water and on map 10.
  if (terrain && !objects.water && map != 10) {
    terrain::draw(*terrain, list, volume, clock);
    effects::draw_pointers(ground_marks, effects, list, *terrain);
  }
  objects.hero.position = focus;
  objects.hero.action = hero ? hero->action.action : 0;
  if (terrain) objects.draw(list, ground, volume, random, effects, &model_effects, clock, frame_ticks);
  if (terrain) model_effects.draw_decals(list, *terrain, volume, effects, clock);

  drawn.clear();
  const std::uint32_t this_frame = frame_ticks;
  frame_ticks = 0;

  for (auto& [id, p] : players) {
    if (!in_view(volume, p.x, p.y)) continue;
    character::CharacterEffects fx{effects, model_effects, random, clock, this_frame, ticks, {entity_kind::player, id}};
    if (p.full_set) fx.sparkle_counter = &p.extra_draw_value;
    const bool highlight = hover.target_kind == entity_kind::player && hover.target_id == id;
    Character::draw(player_models, scratch, list, ground, map, highlight,
                    character::draw_args(p, clock, std::nullopt, true, false), &fx);
    drawn.push_back(drawn_player(entity_kind::player, id, p));
  }

  const bool ripple_map = (map >= 24 && map <= 29) || map == 36;
  std::vector<std::pair<std::uint16_t, Vec3>> new_lights;  // taken on after the monster pass
  for (auto& [id, m] : monsters) {
    if (m.gone || !in_view(volume, m.x, m.y)) continue;
    // A monster's effects follow the monster: its own key, not a player's.
    character::CharacterEffects fx{effects, model_effects, random, clock, this_frame, ticks, {entity_kind::monster, id}};
    const bool highlight = (hover.target_kind == entity_kind::monster && hover.target_id == id) ||
                           (hover.npc && *hover.npc == id);
    const monster::MonsterFrameContext visuals{effects, model_effects, random, clock,
                                               static_cast<std::int32_t>(this_frame), ticks, id};
    m.frame_visuals_467(visuals, shake);
    m.draw(monster_models, player_models, scratch, list, ground, map, highlight, clock, &fx);
    m.frame_visuals_466_472(monster_models, player_models, scratch.pose, visuals,
                            monster::FrameWorld{shake, objects.water ? &*objects.water : nullptr, &objects.debris,
                                                ripple_map});
    std::optional<monster::Monster::TargetPose> target;
    if (m.kind() == 0 && m.model_type() >= 503 && m.model_type() <= 508 && m.target) {
      if (const auto at = character_position(*m.target)) target = monster::Monster::TargetPose{at->position, at->heading};
    }
    m.frame_visuals_503_508(monster_models, scratch.pose, target, visuals);
    if (map == 34) m.frame_visuals_494_501(monster_models, player_models, scratch.pose, visuals);
    if (auto lit = m.frame_visuals_509_519(monster_models, scratch.pose, visuals)) new_lights.push_back({id, *lit});
    const std::uint16_t type = m.kind() == 0 ? m.model_type() : 626;
    const auto box = monster_pick_box(type);
    drawn.push_back({entity_kind::monster, id, {m.x, m.y, m.z}, {m.x + box[0], m.y + box[1], m.z},
                     {m.x + box[2], m.y + box[3], m.z + box[4]}, m.scale, m.dying != 0, monster_group(m)});
  }

  for (const auto& [id, lit] : new_lights) {
    if (auto m = monsters.find(id); m != monsters.end()) m->second.light = lit;
  }

  if (hero) {
    character::CharacterEffects fx{effects, model_effects, random, clock, this_frame, ticks,
                                   {entity_kind::hero, hero_id.value_or(0)}};
    if (hero->full_set) fx.sparkle_counter = &hero->extra_draw_value;
    Character::draw(player_models, scratch, list, ground, map, false,
                    character::draw_args(*hero, clock, std::nullopt, true, true), &fx);
    drawn.push_back(drawn_player(entity_kind::hero, 0, *hero));
  }

  const ground::ScreenProjection projection{cam, {0, 0, w, 432}, screen};
  const ground::ItemDrawContext item_fx{&effects, &model_effects, &random, this_frame, nullptr};
  ground_items.draw(player_models, scratch, list, ground, volume, map, clock, projection, item_fx);

  companions.draw(1.0f, player_models, scratch.pose, list, ground, volume, effects, random);
  if (hero) ravens.draw(0, 0, scratch.pose, list, ground, volume, map, player_models.chrome, effects, model_effects,
                        random, clock);
  for (const auto& [id, p] : players) {
    if (p.gear.left().is(13, 5)) {
      ravens.draw(1, id, scratch.pose, list, ground, volume, map, player_models.chrome, effects, model_effects,
                  random, clock);
    }
  }

  const gfx::Mat4 view = cam.view_matrix();
  if (!(map == 2 && (area == 3 || area >= 10))) effects::leaves::draw(effects, list, view);
  if (terrain) objects.draw_second_pass(list, ground, volume, effects, clock);
  // Trails, then the model effects (whose draw may still ask for sprite
  // requests), the falling stones, the weapon blurs, and last the
  // billboards: the requests of this frame and the sprites.
  effects.draw_joints(list, clock);
  {
    model_effects::DirectModelPass pass;
    const auto item_model = [this](std::uint8_t group, std::uint8_t index) {
      return player_models.item_model(group, index);
    };
    model_effects::ModelEffectDraw d{list, scratch.pose, ground, volume, effects, random, pass, clock, this_frame,
                                     item_model};
    model_effects.draw(d);
  }
  if (terrain) objects::draw_debris(objects, list, ground, volume, clock);
  effects.draw_blurs(list);
  effects.draw_sprite_requests(list, view);
  effects.draw(list, view, clock, 0);
  // Ripple water, stepped once per tick of this frame (oldest first) so its
  // waves do not depend on the frame rate.
  if (objects.water) {
    const Tile at{static_cast<std::uint8_t>(std::clamp(focus[0] / 100, 0.0f, 255.0f)),
                  static_cast<std::uint8_t>(std::clamp(focus[1] / 100, 0.0f, 255.0f))};
    for (std::uint32_t k = 0; k < this_frame; ++k) {
      objects.water->step(static_cast<std::int32_t>(ticks - this_frame + 1 + k), at,
                          clock - 40.0f * static_cast<float>(this_frame - 1 - k), random);
    }
    water::draw(*objects.water, list, at);
    // What stands above the water is drawn again over it.
    effects.draw_joints(list, clock);
    effects.draw_blurs(list);
    effects.draw(list, view, clock, 2);
  }
  damage_numbers.draw(list, damage_numbers::camera_axes(cam), objects.water ? 2 : 0);
}

void WorldScene::draw_overlays(Ctx& ctx, gfx::DrawList& list, text::Fonts* fonts, float clock) {
  (void)ctx;
  (void)clock;
  const std::array<float, 2> screen{list.logical_width, list.logical_height};
  if (aspect(screen) <= 0) return;
  objects.draw_map_smoke(list, clock);
  const float w = static_cast<float>(world_width(interface));
  const camera::Camera cam = update_camera();
  if (fonts) {
    auto& named = scratch_.named;
    named.clear();
    for (const auto& d : drawn) named.push_back({{d.kind, d.id}, {d.position[0], d.position[1], d.box_max[2]}});
    name_plates.draw(*fonts, list, {cam, {0, 0, w, 432}}, named);
  }
  // The party's gauges over the heads of the members drawn this frame.
  const auto head = [&](std::string_view name) -> std::optional<std::array<float, 2>> {
    // The hero's row carries the name the party was given for the hero.
    const Character* c = hero && name == interface.own_name ? &*hero : nullptr;
    for (auto it = players.begin(); !c && it != players.end(); ++it)
      if (it->second.name == name) c = &it->second;
    if (!c) return std::nullopt;
    const auto at = pick::world_to_screen(cam, {0, 0, w, 432}, screen, {c->x, c->y, c->z + 100});
    if (!at) return std::nullopt;
    return std::array<float, 2>{static_cast<float>(at->x), static_cast<float>(at->y)};
  };
  // By reference: the function then holds no copy of its own on the heap.
  interface.set_overhead_markers(ui::interface::hookups::overhead_markers(interface.party, std::ref(head)));
  // The minimap comes with its window; the interface draws after this pass.
}

}  // namespace zarn_3d::scenes::world
