// The world's two drawing passes: the 3D pass into the world viewport
// (ground, objects, characters, monsters, ground items, companions,
// weather, stones, numbers) and the 2D pass over it (name plates, the
// minimap, and last the interface).

#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/gfx/map/leaves.hpp>
#include <zarn_3d/gfx/map/minimap.hpp>
#include <zarn_3d/gfx/creatures/monster/visuals.hpp>
#include <zarn_3d/gfx/render/pick.hpp>
#include <zarn_3d/gfx/map/terrain.hpp>
#include <zarn_3d/app/ui/item_name.hpp>
#include <zarn_3d/app/ui/interface/world_hookups.hpp>
#include <zarn_3d/gfx/map/water.hpp>
#include <zarn_3d/gfx/map/objects/maps18_23.hpp>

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

void WorldScene::ground_ambience(const camera::ViewVolume& volume, float clock) {
  // Once per tick since the last frame, so that how much sparkles or smokes
  // does not follow the frame rate.
  const float height = focus[2];
  if (map == 34) {
    const std::vector<Tile> water = terrain->visible_water_tiles(volume);
    const Vec3 angle{0, 0, hero ? hero->heading : 0};
    for (std::uint32_t k = 0; k < frame_ticks; ++k) {
      for (const Tile& t : water) {
        if (random.next() % 50 != 0) continue;
        const std::int32_t vx = random.next(), vy = random.next();
        const Vec3 at{static_cast<float>(t.x * 100 + vx % 100 + 1), static_cast<float>(t.y * 100 + vy % 100 + 1),
                      height + 10};
        effects.create(random, clock, 2213, at, angle, {0.3f, 0.4f, 0.2f}, 0, 1.0f);
      }
    }
  } else if (in_range(map, 18, 23)) {
    const std::vector<Tile> tiles = terrain->visible_tiles(volume);
    for (std::uint32_t k = 0; k < frame_ticks; ++k) {
      for (const Tile& t : tiles) objects::area_smoke(t, objects.event.stage, height, clock, random, effects, shake);
    }
  }
}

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
    ground_ambience(volume, clock);
    effects::draw_pointers(ground_marks, effects, list, *terrain);
  }
  objects.hero.position = focus;
  objects.hero.action = hero ? hero->action.action : 0;
  if (terrain) objects.draw(list, ground, volume, random, effects, &model_effects, clock, frame_ticks);
  if (terrain) model_effects.draw_decals(list, *terrain, volume, effects, clock);

  drawn.clear();
  const std::uint32_t this_frame = frame_ticks;
  frame_ticks = 0;
  // A raven follows its owner into the picture: drawn right after it, and
  // not at all while its owner is out of view (owner kind 0 the hero, 1 a
  // player).
  const auto draw_raven = [&](std::uint16_t owner_kind, std::uint16_t owner_id) {
    ravens.draw(owner_kind, owner_id, scratch.pose, list, ground, volume, map, player_models.chrome, effects,
                model_effects, random, clock);
  };

  for (auto& [id, p] : players) {
    if (!in_view(volume, p.x, p.y)) continue;
    character::CharacterEffects fx{effects, model_effects, random, clock, this_frame, ticks, {entity_kind::player, id}};
    if (p.full_set) fx.sparkle_counter = &p.extra_draw_value;
    const bool highlight = hover.target_kind == entity_kind::player && hover.target_id == id;
    Character::draw(player_models, scratch, list, ground, map, highlight,
                    character::draw_args(p, clock, p.guild_mark, true, false), &fx);
    draw_raven(1, id);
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
                    character::draw_args(*hero, clock, hero->guild_mark, true, true), &fx);
    draw_raven(0, 0);
    drawn.push_back(drawn_player(entity_kind::hero, 0, *hero));
  }

  const ground::ScreenProjection projection{cam, {0, 0, w, 432}, screen};
  const ground::ItemDrawContext item_fx{&effects, &model_effects, &random, this_frame, nullptr};
  ground_items.draw(player_models, scratch, list, ground, volume, map, clock, projection, item_fx);

  companions.draw(1.0f, player_models, scratch.pose, list, ground, volume, effects, random);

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

std::optional<GuildTitle> guild_text(const std::map<std::uint32_t, zarn_client::client::GuildMark>& guilds,
                                     std::optional<std::uint32_t> hero_guild, std::uint32_t number,
                                     std::uint8_t role, const text_table::TextTable& texts) {
  if (role == 2) return std::nullopt;
  const auto known = guilds.find(number);
  if (known == guilds.end()) return std::nullopt;
  return GuildTitle{fmt::format("[{}] {}", known->second.name, texts.get((role & 1) != 0 ? 1300 : 1330)),
                    hero_guild && *hero_guild == number};
}

std::optional<std::pair<std::uint32_t, std::uint8_t>> WorldScene::guild_member(std::uint16_t player_id) const {
  const auto it = guild_members.find(player_id);
  if (it == guild_members.end()) return std::nullopt;
  return it->second;
}

std::vector<std::pair<std::uint16_t, ground::ScreenPoint>> WorldScene::ground_item_label_points() const {
  std::vector<std::pair<std::uint16_t, ground::ScreenPoint>> out;
  for (const auto& [id, item] : ground_items.items()) {
    if (!item.in_view || !item.label_point || (hover.ground_item && *hover.ground_item == id)) continue;
    out.emplace_back(id, *item.label_point);
  }
  // The items are kept by id already; the order is the promise, not the map's.
  std::ranges::sort(out, {}, &std::pair<std::uint16_t, ground::ScreenPoint>::first);
  return out;
}

void WorldScene::draw_ground_item_label(text::Fonts& fonts, gfx::DrawList& list, const text_table::TextTable& texts,
                                        std::uint16_t ground_id, std::optional<ground::ScreenPoint> at,
                                        std::array<float, 2> mouse) {
  const auto it = ground_items.items().find(ground_id);
  if (it == ground_items.items().end()) return;
  const ground::ItemWords& w = it->second.item;
  const auto excellent = static_cast<std::uint8_t>((w.number >> 16) & 0xff);
  const auto label = ui::item_name::name_and_colour(ground::item_number(w), w.option, excellent, player_models.items,
                                                    texts);
  if (!at) {
    if (!(list.logical_width > 0) || !(list.logical_height > 0)) return;
    at = ground::ScreenPoint{mouse[0] * 640 / list.logical_width, mouse[1] * 480 / list.logical_height};
  }
  ui::item_name::draw_names(fonts, list, label, at->x, at->y);
}

std::optional<std::array<float, 2>> WorldScene::party_anchor(std::string_view name, const camera::Camera& cam,
                                                             float w, std::array<float, 2> screen) const {
  const DrawnCharacter* entry = nullptr;
  if (hero && name == interface.own_name) {
    const auto d = std::ranges::find(drawn, entity_kind::hero, &DrawnCharacter::kind);
    if (d != drawn.end()) entry = &*d;
  } else {
    // The first living player of that name, and only as it was drawn.
    const auto p = std::ranges::find_if(players, [&](const auto& e) {
      return e.second.name == name && e.second.dying_counter == 0;
    });
    if (p != players.end()) {
      const auto d = std::ranges::find_if(
          drawn, [&](const DrawnCharacter& c) { return c.kind == entity_kind::player && c.id == p->first; });
      if (d != drawn.end()) entry = &*d;
    }
  }
  if (!entry) return std::nullopt;
  // Above the top of the pick box (the figure as drawn), not the feet plus
  // a fixed rise: the gauge then clears the head and the name plate, which
  // hangs 60 over the same top, whatever the figure's height.
  const Vec3 top{entry->position[0], entry->position[1], entry->box_max[2] + 100};
  const auto at = pick::world_to_screen(cam, {0, 0, w, 432}, screen, top);
  if (!at) return std::nullopt;
  return std::array<float, 2>{static_cast<float>(at->x), static_cast<float>(at->y)};
}

std::vector<ui::interface::OverheadMarker> WorldScene::party_anchors(const camera::Camera& cam, float w,
                                                                     std::array<float, 2> screen) const {
  const auto anchor = [&](std::string_view name) { return party_anchor(name, cam, w, screen); };
  // By reference: the function then holds no copy of its own on the heap.
  return ui::interface::hookups::overhead_markers(interface.party, std::ref(anchor));
}

std::optional<minimap::Outline> WorldScene::minimap_footprint(const camera::Camera& cam, float w,
                                                              std::array<float, 2> screen) const {
  const gfx::Rect viewport{0, 0, w, 432};
  const std::array<std::array<float, 2>, 4> corners{{{0, 0}, {w - 1, 0}, {w - 1, 431}, {0, 431}}};
  minimap::Outline out{};
  for (std::size_t k = 0; k < corners.size(); ++k) {
    // The middle of the corner's unit, so the ray's own rounding keeps it.
    const std::array<float, 2> mouse{(corners[k][0] + 0.5f) * screen[0] / 640,
                                     (corners[k][1] + 0.5f) * screen[1] / 480};
    const auto ray = pick::mouse_ray(cam, viewport, screen, mouse);
    if (!ray) return std::nullopt;
    const Vec3 &a = ray->start, &b = ray->end;
    float t = 1;
    if (b[2] < a[2]) t = std::clamp((focus[2] - a[2]) / (b[2] - a[2]), 0.0f, 1.0f);
    out[k] = {(a[0] + (b[0] - a[0]) * t) / 100, (a[1] + (b[1] - a[1]) * t) / 100};
  }
  return out;
}

void WorldScene::draw_overlays(const FrameArgs& a) {
  gfx::DrawList& list = a.list;
  const std::array<float, 2> screen{list.logical_width, list.logical_height};
  if (aspect(screen) <= 0) return;
  static const text_table::TextTable no_texts;
  const text_table::TextTable& texts = a.texts ? *a.texts : no_texts;
  const float w = static_cast<float>(world_width(interface));
  const camera::Camera cam = update_camera();

  // 1, 2. map 34's smoke, the event-run windows and the stage they name
  objects.draw_map_smoke(list, a.clock_ms);
  draw_runs(a);

  // 3. what the mouse points at
  if (a.fonts) draw_hover_label(a, texts);

  // 4. the names of everything lying on the ground: while Alt is held, or
  // switched on by a press of it
  if (a.input.alt && !alt_held) show_names = !show_names;
  alt_held = a.input.alt;
  if (a.fonts && (a.input.alt || show_names)) {
    for (const auto& [id, at] : ground_item_label_points())
      draw_ground_item_label(*a.fonts, list, texts, id, at, a.input.mouse);
  }

  // 5. the plates over the characters drawn this frame
  if (a.fonts) {
    auto& named = scratch_.named;
    named.clear();
    for (const auto& d : drawn) named.push_back({{d.kind, d.id}, {d.position[0], d.position[1], d.box_max[2]}});
    name_plates.draw(*a.fonts, list, {cam, {0, 0, w, 432}}, named);
  }

  // 7. the minimap with the ground the camera sees
  const minimap::Minimap shown{interface.minimap_texture, interface.minimap.shown != 0, interface.minimap.left != 0};
  if (shown.shown && shown.texture) {
    minimap::draw(shown, list, w, {focus[0] / 100, focus[1] / 100}, minimap_footprint(cam, w, screen));
  }

  // 8. the party's gauges over the heads of the members drawn this frame
  interface.set_overhead_markers(party_anchors(cam, w, screen));
}

void WorldScene::draw_hover_label(const FrameArgs& a, const text_table::TextTable& texts) {
  if (hover.ground_item) {
    draw_ground_item_label(*a.fonts, a.list, texts, *hover.ground_item, std::nullopt, a.input.mouse);
    return;
  }
  if (hover.npc) {
    if (const auto m = monsters.find(*hover.npc); m != monsters.end())
      name_plates.set_text(entity_kind::monster, *hover.npc, m->second.name, 0, std::nullopt, std::nullopt);
    return;
  }
  // A character held as the auto attack's target shows nothing more.
  if (auto_attack_mode != 2) return;
  if (hover.target_kind == entity_kind::monster) {
    const auto m = monsters.find(hover.target_id);
    if (m == monsters.end()) return;
    const auto c = m->second.class_row.class_number;
    if (!in_range(c, 100, 110) && !in_range(c, 201, 259)) draw::draw_target_name(*a.fonts, a.list, m->second.name);
  } else if (hover.target_kind == entity_kind::player) {
    const auto p = players.find(hover.target_id);
    if (p == players.end()) return;
    const auto member = guild_member(hover.target_id).value_or(std::pair<std::uint32_t, std::uint8_t>{0, 2});
    std::optional<GuildTitle> title;
    if (a.view) {
      const bool in_guild = a.view->guild_role != 2;
      title = guild_text(a.view->guild_marks, in_guild ? std::optional{a.view->guild_number} : std::nullopt,
                         member.first, member.second, texts);
    } else if (offline_guild) {
      const bool in_guild = offline_guild->role != 2;
      title = guild_text(offline_guild->marks, in_guild ? std::optional{offline_guild->number} : std::nullopt,
                         member.first, member.second, texts);
    }
    std::optional<name_plates::Prefix> prefix;
    if (title) prefix = name_plates::Prefix{title->text, static_cast<std::uint8_t>(title->own ? 1 : 0)};
    name_plates.set_text(entity_kind::player, hover.target_id, p->second.name, p->second.name_colour, prefix,
                         std::nullopt);
  }
}

}  // namespace zarn_3d::scenes::world
