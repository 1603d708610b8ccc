// Building the world scene of a map, the offline world from the command
// line, and the scene's small operations on its records.

#include <cmath>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/gfx/map/minimap.hpp>
#include <zarn_3d/core/map/path_lines.hpp>
#include <zarn_3d/gfx/map/terrain.hpp>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

std::uint32_t world_width(const ui::interface::Interface& shown) {
  return static_cast<std::uint32_t>(ui::interface::free_width(shown.flags));
}

std::unique_ptr<WorldScene> WorldScene::create(Ctx& ctx, std::uint8_t map_number, const app::GameTables& tables) {
  std::unique_ptr<WorldScene> s(new WorldScene());
  s->map_number = map_number;
  s->link.map = map_number;
  // Map 32 is drawn, lit and scored with map 9's data.
  s->map = map_number == 32 ? 9 : map_number;
  const std::uint8_t map = s->map;

  // The map's own sounds are registered again by what loads below.
  ctx.sound.forget_map_sounds();
  if (!in_range(map, 11, 17)) ctx.sound.stop(139);
  if (!in_range(map, 18, 23)) {
    ctx.sound.stop(153);
    ctx.sound.stop(158);
  }

  auto loaded = terrain::load(ctx.texture_context(), map);
  if (loaded) {
    s->terrain = std::move(*loaded);
  } else {
    logger().warn("map {} not loaded: {}", map, loaded.error());
  }

  s->objects = objects::WorldObjects::load(ctx.texture_context(), ctx.sound_registry(), map);
  s->player_models = character::load_player_models(ctx.texture_context());
  effects::ContextTextureLoader effect_textures(ctx.texture_context());
  s->effects = effects::Effects(effect_textures, map);
  // Once per world: a model that does not load leaves its kind without one.
  model_effects::ContextModelLoader effect_models(ctx.texture_context());
  s->model_effects = model_effects::ModelEffects(effect_models, map);

  // The objects loader queues no model effects for the map's props, so
  // nothing is made here and the scene's random sequence starts at state 1.
  s->random = SceneRandom{};

  s->damage_numbers = damage_numbers::DamageNumbers::load(ctx.texture_context());
  // The interface's pictures outlive the scene: the next map finds them.
  s->interface = ui::interface::Interface::create(ctx.texture_context());
  if (tables.harmony) s->interface.set_harmony_table(*tables.harmony);
  s->gates = gates::GateTable::load(*ctx.data);
  s->skill_table = skills::SkillTable::load(*ctx.data);
  if (s->terrain) {
    const auto rects = s->gates.entrance_rects(map);
    s->interface.minimap_texture = minimap::upload(ctx.texture_context(), s->terrain->attrs, rects);
  }
  return s;
}

namespace {

std::uint8_t level_byte(const args::ItemSpec& item) {
  return static_cast<std::uint8_t>((item.level & 15) << 3 | (item.flag_s ? 0x80 : 0) | (item.flag_e ? 0x04 : 0));
}

// The items of group 4 that are held in the left hand (the bows); the
// group's others are held like any weapon.
bool left_handed_bow(std::uint8_t number) {
  return number <= 7 || number == 17 || (number >= 20 && number <= 22);
}

// The slot a --dress item is worn in.
std::size_t dress_slot(const args::ItemSpec& item, bool right_taken) {
  namespace slot = character::slot;
  switch (item.category) {
    case 7: return slot::helm;
    case 8: return slot::armour;
    case 9: return slot::pants;
    case 10: return slot::gloves;
    case 11: return slot::boots;
    case 6: return slot::left_hand;
    case 12: return slot::wings;
    default: break;
  }
  if (item.category == 4 && left_handed_bow(item.number)) return slot::left_hand;
  if (item.category == 13) {
    if (item.number < 5) return slot::pet;
    if (item.number == 5) return slot::left_hand;
    if (item.number == 30) return slot::wings;
  }
  // Anything else is held: a second held item goes to the left hand.
  return right_taken ? slot::left_hand : slot::right_hand;
}

}  // namespace

Gear dress_gear(const args::DressSpec& dress) {
  Gear gear;
  bool right_taken = false;
  for (const auto& item : dress.items) {
    const auto where = dress_slot(item, right_taken);
    if (where == character::slot::right_hand) right_taken = true;
    gear.slots[where] = {1, item.category, item.number, item.level, level_byte(item), 0};
  }
  return gear;
}

std::unique_ptr<WorldScene> WorldScene::create_offline(Ctx& ctx, const start::StartOptions& options,
                                                       const app::GameTables& tables) {
  const auto spot = options.offline.value_or(args::OfflineSpot{});
  auto s = create(ctx, spot.map, tables);
  // What the saved settings and the command line set, as a world the
  // server opens takes them from the application.
  s->link.options = app::world_options(options);
  std::uint16_t id = 0;
  for (const auto& spawn : options.spawn) {
    const auto* row = tables.monsters ? tables.monsters->get(spawn.monster_class) : nullptr;
    s->add_monster(ctx, id++, spawn.monster_class, spawn.x, spawn.y, row ? row->name : "");
  }
  std::uint16_t player = 0x4000;
  for (const auto& dress : options.dress) {
    const std::uint8_t class_byte = static_cast<std::uint8_t>(std::min<unsigned>(dress.player_class, 4) << 5);
    s->add_character(ctx, player++, class_byte, dress.x, dress.y, dress.direction, dress_gear(dress));
  }
  const auto ms = [](float seconds) { return seconds * 1000; };
  auto& o = s->offline;
  if (options.kill_at) o.kill_at = ms(*options.kill_at);
  if (options.level_up_at) o.level_up_at = ms(*options.level_up_at);
  if (options.swing_at) o.swing_at = ms(*options.swing_at);
  for (const auto& st : options.stroll) o.strolls.push_back({{st.dx, st.dy}, ms(st.seconds)});
  for (const auto& c : options.cast) o.casts.push_back({c.skill, ms(c.seconds)});
  for (const auto& a : options.act) o.acts.push_back({a.skill, ms(a.seconds)});
  for (const auto& c : options.monster_cast) o.monster_casts.push_back({c.skill, ms(c.seconds)});
  for (const auto& r : options.raven) o.raven_attacks.push_back({r.skill, ms(r.seconds)});
  for (const auto& c : options.castle) {
    o.castle_steps.push_back({{static_cast<std::uint8_t>(c.step.kind), c.step.number}, ms(c.seconds)});
  }
  o.drops = options.drop;
  s->demo_interface = options.demo_interface;
  s->weather = options.weather;
  if (s->map == 34 && options.weather) s->effects.weather = *options.weather;
  s->free_camera = std::array<float, 2>{spot.x, spot.y};
  s->add_demo_samples(ctx, options);
  return s;
}

bool WorldScene::hero_in_safe_zone() const {
  if (!hero || !terrain) return false;
  return (terrain->attrs[std::size_t{hero->tile.y} * 256 + hero->tile.x] & terrain::tile_attr::safe_zone) != 0;
}

void WorldScene::set_guild_member(std::uint16_t player_id, std::uint32_t guild, std::uint8_t role) {
  guild_members[player_id] = {guild, role};
}

void WorldScene::add_character(Ctx& ctx, std::uint16_t id, std::uint8_t class_byte, std::uint8_t x, std::uint8_t y,
                               std::uint8_t direction, const Gear& gear) {
  const terrain::Terrain* ground = terrain ? &*terrain : nullptr;
  Character c = Character::create(class_byte, x, y, direction, map, ground);
  character::load_item_models(player_models, ctx.texture_context(), gear);
  companions::load_models(companions, ctx.texture_context(), gear);
  raven::load_model(ravens, ctx.texture_context(), gear.left());
  std::array<WornRecord, 12> worn{};
  const auto slots = character::gear::slots_from_appearance(gear);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    worn[k] = {slots[k].present != 0, static_cast<std::uint16_t>(slots[k].packed & 0xffff),
               static_cast<std::uint8_t>((slots[k].packed >> 16) & 0xff)};
  }
  c.full_set = gear_completes_set(player_models.item_sets, worn);
  c.set_gear(gear, player_models.items);
  // Dressing neither lifts a rider off the ground nor, on a fortress map,
  // changes the stand the body was made with; placing the dressed body on
  // its tile does both.
  c.place_at_tile(x, y, ground, player_models.items);
  players.insert_or_assign(id, std::move(c));
}

void WorldScene::set_character_name(std::uint16_t id, const std::string& name) {
  if (auto it = players.find(id); it != players.end()) it->second.name = name;
}

void WorldScene::add_monster(Ctx& ctx, std::uint16_t id, std::uint16_t monster_class, std::uint8_t x,
                             std::uint8_t y, const std::string& name) {
  std::optional<monster::MonsterClass> row;
  if (monster::MonsterClass::variant_row(monster_class, false)) {
    // The fortress fighters come armed one of two ways, by a coin of the
    // scene's random state at their making.
    random.next();
    row = monster::MonsterClass::variant_row(monster_class, ((random.state >> 16) & 1) != 0);
  } else {
    row = monster::MonsterClass::find(monster_class);
  }
  if (!row) {
    if (undrawn_classes.insert(monster_class).second) logger().warn("monster class {} has no class row: it is not drawn", monster_class);
    // What stood under this id before is gone: the server named a new one.
    monsters.erase(id);
    return;
  }
  monster::load_monster_model(ctx.texture_context(), monster_models, row->class_models(), map, &ctx.sound_registry());
  Monster m = Monster::create(*row, x, y, terrain ? &*terrain : nullptr);
  m.name = name;
  m.map = map;
  m.choose_actions(player_models.items, map);
  // Every kind holds its weapons in its hands, the monster models too.
  character::load_item_models(player_models, ctx.texture_context(), m.gear());
  monsters.insert_or_assign(id, std::move(m));
}

void WorldScene::rebuild_path_grid() {
  if (!terrain) {
    path_grid.clear();
    return;
  }
  path_grid.assign(terrain->attrs.begin(), terrain->attrs.end());
  for (auto& a : path_grid) a &= static_cast<terrain::TileAttr>(~terrain::tile_attr::no_path);
  const auto mark = [&](Tile t) { path_grid[std::size_t{t.y} * 256 + t.x] |= terrain::tile_attr::no_path; };
  if (hero && hero->dying_counter == 0) mark(hero->tile);
  for (const auto& [id, p] : players) {
    if (p.dying_counter == 0) mark(p.tile);
  }
  for (const auto& [id, m] : monsters) {
    if (monster::targetable(m.dying != 0, m.class_row)) mark(m.tile);
  }
}

void WorldScene::set_character_path(std::uint16_t id, Tile to) {
  const auto it = players.find(id);
  if (it == players.end()) return;
  Character& c = it->second;
  const int dx = std::abs(int{to.x} - int{c.tile.x}), dy = std::abs(int{to.y} - int{c.tile.y});
  if (dx >= 15 || dy >= 15) {
    c.place_at_tile(to.x, to.y, terrain ? &*terrain : nullptr, player_models.items);
    return;
  }
  if (path_grid.empty()) rebuild_path_grid();
  std::optional<std::span<const path::Tile>> found;
  if (path_grid.size() == terrain::grid_cells) found = path_finder.find_view(path_grid, c.tile, to);
  if (found) {
    if (c.dying_counter == 0 && found->size() > 1) c.set_path(*found);
    return;
  }
  const path::Path straight = path::straight_tiles(c.tile.x, c.tile.y, to.x, to.y);
  if (c.dying_counter == 0 && straight.size() > 1) c.set_path(straight);
}

void WorldScene::collect_sounds() {
  const auto move = [&](std::vector<std::uint16_t>& from) {
    sounds.insert(sounds.end(), from.begin(), from.end());
    from.clear();
  };
  if (hero) move(hero->sounds);
  for (auto& [id, p] : players) move(p.sounds);
  for (auto& [id, m] : monsters) move(m.sounds);
  move(ravens.sounds);
  sounds.insert(sounds.end(), effects.sounds.ids().begin(), effects.sounds.ids().end());
  effects.sounds.clear();
}

std::optional<WorldScene::Pose> WorldScene::entity_pose(std::uint16_t id) const {
  if (hero_id && *hero_id == id) {
    if (!hero) return std::nullopt;
    return Pose{{hero->x, hero->y, hero->z}, hero->heading};
  }
  if (auto p = players.find(id); p != players.end()) return Pose{{p->second.x, p->second.y, p->second.z}, p->second.heading};
  if (auto m = monsters.find(id); m != monsters.end()) {
    return Pose{{m->second.x, m->second.y, m->second.z}, m->second.heading};
  }
  return std::nullopt;
}

std::optional<Vec3> WorldScene::entity_position(std::uint16_t id) const {
  const auto pose = entity_pose(id);
  if (!pose) return std::nullopt;
  return pose->position;
}

}  // namespace zarn_3d::scenes::world
