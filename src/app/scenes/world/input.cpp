// The hero control: the mouse and keys over the world turned into walks,
// attacks, talks, pick-ups and seats. The hero reacts on its own Character
// at once; the server hears of it through one request each and corrects the
// world later through the view and events.

#include <algorithm>
#include <cmath>

#include <zarn_client/client/view/walk.hpp>
#include <zarn_client/values/roam.hpp>

#include <zarn_3d/core/items.hpp>
#include <zarn_3d/app/scenes/world/hero.hpp>
#include <zarn_3d/core/online/session.hpp>
#include <zarn_3d/app/ui/interface/windows/inventory.hpp>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace client = zarn_client::client;

namespace {

spdlog::logger& hero_log() { return zarn_client::log::get("zarn_3d::scenes::world::hero"); }

constexpr auto space_key = static_cast<std::uint64_t>(UiKeyKind::Space);

bool fortress_or_six(std::uint8_t map) { return map == 6 || in_range(map, 18, 23); }

// The actions from which a held button or auto-attack may start a new attack; in others the hero
// is still busy.
bool stand_or_walk(std::uint64_t action) { return (action >= 1 && action <= 12) || action == 72 || action == 74; }

// World units to tiles, clamped to 0..255: (250, -30) gives (2, 0). The negated test also sends
// NaN to 0, which keeps the cast to a byte defined.
Tile tile_of(float x, float y) {
  const auto clamp = [](float v) {
    const float t = std::floor(v / 100);
    if (!(t > 0)) return std::uint8_t{0};
    return static_cast<std::uint8_t>(std::min(t, 255.0f));
  };
  return {clamp(x), clamp(y)};
}

// The result is in world units, so ranges counted in tiles must be multiplied by 100 before
// comparing. The centre of tile 3 lies at 350.
float distance_to_tile_centre(float x, float y, Tile t) {
  const float cx = (t.x + 0.5f) * 100, cy = (t.y + 0.5f) * 100;
  return std::hypot(x - cx, y - cy);
}

// Diagonal neighbours and the same tile count as within one.
bool within_one(Tile a, Tile b) { return std::abs(int{a.x} - int{b.x}) <= 1 && std::abs(int{a.y} - int{b.y}) <= 1; }

}  // namespace

// ---- requests through the session

void SessionHeroRequests::walk(std::uint8_t x, std::uint8_t y, std::vector<zarn_client::Direction> steps,
                           std::uint64_t step_ms) {
  session_.walk(x, y, std::move(steps), step_ms);
}
void SessionHeroRequests::attack(std::uint16_t monster) { session_.attack(monster); }
void SessionHeroRequests::turn_to(zarn_client::Direction direction) { session_.turn_to(direction); }
void SessionHeroRequests::gate(std::uint8_t gate) { session_.gate(gate); }
void SessionHeroRequests::pick_up(std::uint16_t ground_id) { session_.pick_up(ground_id); }
void SessionHeroRequests::close_window(std::uint8_t kind) {
  // A value past the last window kind is not sent, which keeps the cast inside the enumeration.
  if (kind > static_cast<std::uint8_t>(client::WindowKind::GuildMaster)) return;
  session_.close_window(static_cast<client::WindowKind>(kind));
}
void SessionHeroRequests::npc(NpcRequest request, std::uint16_t npc) {
  switch (request) {
    case NpcRequest::Talk: session_.talk_to(npc); break;
    case NpcRequest::Speak: session_.speak_to(npc); break;
    case NpcRequest::Warehouse: session_.open_warehouse(npc); break;
    case NpcRequest::ChaosMachine: session_.open_chaos_machine(npc); break;
    case NpcRequest::PetTrainer: session_.open_pet_trainer(npc); break;
    case NpcRequest::Harmony: session_.open_harmony_window(npc); break;
  }
}
void SessionHeroRequests::cast_at_target(std::uint8_t skill, std::uint16_t target) {
  session_.cast_at_target(skill, target);
}
void SessionHeroRequests::cast_at_cell(std::uint8_t skill, std::uint8_t x, std::uint8_t y) {
  session_.cast_at_cell(skill, x, y);
}
void SessionHeroRequests::cast_around(std::uint8_t skill) { session_.cast_around(skill); }
void SessionHeroRequests::buff(std::uint8_t skill, std::uint16_t target) { session_.buff(skill, target); }
void SessionHeroRequests::summon(std::uint8_t skill) { session_.summon(skill); }
void SessionHeroRequests::teleport(std::uint8_t x, std::uint8_t y) { session_.teleport(x, y); }
void SessionHeroRequests::charge() { session_.charge(); }
void SessionHeroRequests::raven_stance(std::uint8_t stance, std::optional<std::uint16_t> target) {
  // The mask keeps the two low bits, so the value cast lies in 0 to 3.
  session_.raven_stance(static_cast<client::RavenStance>(stance & 3), target);
}
void SessionHeroRequests::stand_at(zarn_client::Direction direction, std::optional<client::PoseKind> pose,
                               std::optional<terrain::Tile> tile) {
  std::optional<client::Tile> spot;
  if (tile) spot = client::Tile{tile->x, tile->y};
  session_.stand_at(spot, pose, direction);
}

// ---- set count

bool gear_completes_set(const items::sets::ItemSets& sets, std::span<const WornRecord, 12> worn) {
  // Parallel arrays: ids[k] names a set and counts[k] its pieces, for the first `distinct`
  // entries. There is room for four sets.
  std::array<std::uint8_t, 4> ids{};
  std::array<std::uint32_t, 4> counts{};
  std::size_t distinct = 0;
  // A matched pair has the same item number and the same low two bits of the set byte. Other bits
  // of that byte may differ, and an empty slot matches nothing.
  const auto same = [&](std::size_t a, std::size_t b) {
    return worn[a].present && worn[b].present && worn[a].number == worn[b].number &&
           (worn[a].set_byte & 3) == (worn[b].set_byte & 3);
  };
  for (std::size_t k = 0; k < worn.size(); ++k) {
    const WornRecord& w = worn[k];
    // Slots 7 and 8 do not count towards a set.
    if (!w.present || k == 7 || k == 8) continue;
    // The second of a matched pair of weapons or rings counts once.
    if ((k == 11 && same(10, 11)) || (k == 1 && same(0, 1))) continue;
    const auto id = items::sets::set_record(sets, w.number, w.set_byte);
    if (!id) continue;
    // A set the option records do not reach has no listed count: it
    // cannot be completed.
    if (*id >= sets.piece_counts.size()) continue;
    std::size_t slot = 0;
    while (slot < distinct && ids[slot] != *id) ++slot;
    if (slot == distinct) {
      // A fifth set has no room and is passed over, but further pieces of the four already listed
      // are still counted.
      if (distinct == ids.size()) continue;
      ids[distinct++] = *id;
    }
    ++counts[slot];
  }
  for (std::size_t k = 0; k < distinct; ++k) {
    const std::int64_t listed = sets.piece_counts[ids[k]];
    // One piece short of the listed count is enough, with two as the least: a set listed with 6 is
    // complete at 5, one listed with 2 still needs both. The signed type keeps a listed count of 0
    // from wrapping when 1 is taken off.
    if (counts[k] >= 2 && static_cast<std::int64_t>(counts[k]) >= listed - 1) return true;
  }
  return false;
}

// ---- the frame's world input

void WorldScene::world_input(const FrameArgs& a) {
  // A seam set on the scene takes the place of the whole step, including the cast and arrival
  // handling.
  if (seams.world_input) {
    seams.world_input(*this, a);
    return;
  }
  // Filled only with both a session and a view. Otherwise the requests pointer below is null,
  // which pick_up takes as the sign to use the offline inventory.
  std::optional<SessionHeroRequests> online;
  if (a.session && a.view) online.emplace(*a.session);
  const std::span<const zarn_client::SlotItem> inventory =
      a.view ? view_inventory(*a.view, scratch_.input_items) : std::span<const zarn_client::SlotItem>{offline_inventory};
  // The request object lives on this stack frame, so the pointer handed over must not be kept past
  // the call.
  world_input(WorldInput{a.input,
                         {a.list.logical_width, a.list.logical_height},
                         mouse_over_interface,
                         text_field_focus,
                         a.view,
                         inventory,
                         online ? &*online : nullptr,
                         a.clock_ms});
}

// Online walks start from where the view's walk places the hero now, not from where it is drawn,
// so that the path sent begins at the tile the client library counts with. Without a view the
// local tile serves; with neither there is no start.
std::optional<Tile> WorldScene::walk_start(const client::HeroState* view_hero) const {
  if (view_hero) {
    const auto at = client::view::walk_position(view_hero->pos, view_hero->leg, clock());
    return Tile{at.x, at.y};
  }
  if (hero) return hero->tile;
  return std::nullopt;
}

// The order matters: a tick decides whether an action is due, the click or held button sets a
// target, skills come next, and arrivals last, so a target already in reach is served in the same
// frame. Steps 3 to 10 need the view's hero and a connection in the world; the Space key at the
// end works offline too.
void WorldScene::world_input(const WorldInput& in) {
  const FrameInput& input = in.input;
  const client::HeroState* vh = in.view && in.view->hero ? &*in.view->hero : nullptr;
  const bool over = in.over_interface;

  // 1. the whisper target: the open chat bar takes the clicked player's name
  if (in.text_focus && input.right_pressed && !over && (!vh || in.view->status.kind == client::ConnectionStatus::Kind::InWorld) &&
      may_set_whisper_target(map, hero_in_safe_zone()) && hover.target_kind == entity_kind::player) {
    if (auto p = players.find(hover.target_id); p != players.end()) {
      whisper_target = p->second.name;
      interface.chat_set_input(p->second.name);
    }
  }

  // Missing speeds fall back to 0. The values are also used when another player's attack is
  // applied.
  if (vh) {
    // 2. speeds
    attack_speed_value = vh->speeds ? vh->speeds->first : 0;
    magic_speed_value = vh->speeds ? vh->speeds->second : 0;
  }
  if (vh && in.view->status.kind == client::ConnectionStatus::Kind::InWorld) {
    HeroRequests* r = in.requests;
    // 3. after a tick: head, idle turn, gate
    const bool after_tick = ticked;
    // The tick is taken once into a local, so the parts below agree on it whatever happens to the
    // member.
    ticked = false;
    if (after_tick) {
      const bool engaged = auto_attack != 0 && !fortress_or_six(map) && auto_attack_mode != 2;
      bool head_turned = false;
      // The mouse is brought into the 640 by 480 layout that the heading helpers are given, with 0
      // for an empty screen.
      const float mx = in.screen[0] > 0 ? std::floor(input.mouse[0] * 640 / in.screen[0]) : 0;
      const float my = in.screen[1] > 0 ? std::floor(input.mouse[1] * 480 / in.screen[1]) : 0;
      const std::uint32_t w = world_width(interface);
      // While auto-attack is engaged, or in action 62 or 193, the head does not follow the mouse
      // and goes back to straight ahead.
      if (hero && hero->action.action != 62 && hero->action.action != 193 && !engaged) {
        const auto angles = hero::head_angles(mx, my, w, hero->heading);
        hero->target_yaw = angles.yaw;
        hero->target_pitch = angles.pitch;
        head_turned = true;
      } else if (hero) {
        hero->target_yaw = hero->target_pitch = 0;
      }
      if (head_turned && !hero->moving && idle_ticks >= 40 && hero->dying_counter == 0 && !over) {
        const auto act = hero->action.action;
        const bool seated = act == 199 || act == 201 || act == 205 || act == 206;
        if (!seated && act != 77 && act != 79 && act != 90 && hero->skill_counter == 0 && !vh->walking) {
          // Reset before the directions are compared, so even a look that needs no turn starts the
          // wait for 40 idle ticks anew.
          idle_ticks = 0;
          const float heading = hero::mouse_heading(mx, my, w);
          const auto dir = heading_direction(heading);
          // Compared as directions rather than angles, so small mouse moves within one direction
          // send no request.
          if (dir != heading_direction(hero->heading)) {
            // In action 57 the body keeps its heading, though the turn is still requested.
            if (act != 57) hero->heading = heading;
            if (r) r->turn_to(dir);
          }
        }
      }
      // Both the local hero and the view must be at rest; otherwise a walk that merely crosses the
      // entrance would trigger it.
      if (gate_cooldown == 0 && !vh->walking && hero && !hero->moving) {
        // The class is the byte divided by 32, with everything from 128 up put together: 96 gives
        // 3, and 160 gives 4 rather than 5.
        const std::uint8_t code = hero->class_byte >= 128 ? 4 : hero->class_byte / 32;
        if (const auto gate = gates.entrance_at(map, hero->tile.x, hero->tile.y, code, vh->level)) {
          hero_log().info("gate {} from map {} at {}", *gate, map, fmt::format("({},{})", hero->tile.x, hero->tile.y));
          // Set with the request, so a hero left standing on the entrance does not ask again on
          // the next tick.
          gate_cooldown = 50;
          if (r) r->gate(static_cast<std::uint8_t>(*gate));
        }
      }
    }

    // 4. a click over the world waits for the next due action
    if (input.left_pressed && !over) click_pending = true;

    // 5. is an action due?
    const bool character_hovered = hover.target_kind != 0xffff;
    // Looked up once and used for the due test and both action branches, so they can't disagree on
    // the target.
    const auto attackable = monster_attackable();
    bool due = false;
    if (after_tick && !over) {
      const bool automatic = auto_attack != 0 && !fortress_or_six(map) && auto_attack_mode == 0 &&
                             character_hovered && attackable && !hero_in_safe_zone();
      // Actions start on ticks only, once the wait left by the last one has passed. Automatic
      // attacks also need mode 0, which engage sets, so they carry on an attack but do not begin
      // the first one.
      due = (input.left_down || click_pending || automatic) && repeat_ticks >= action_wait;
    }
    // Saved before the flag is cleared, since a click and a held button take different branches
    // below.
    const bool from_click = click_pending;
    if (due) {
      repeat_ticks = 0;
      click_pending = false;
    }
    // Comes after the due test, so a click can still act in the frame its button comes up. If no
    // action was due by then, the click is forgotten.
    if (!input.left_down) click_pending = false;

    const float range = weapon_range();
    const auto engage = [&](std::uint16_t id) {
      // A skill planned for an earlier target is dropped, or the arrival would cast it instead of
      // striking.
      cast_on_arrival.reset();
      auto_attack_mode = 0;
      if (approach_and_attack(id, range, vh, r)) attack(id, r);
    };
    const auto to_ground_item = [&](std::uint16_t id) {
      attack_on_arrival.reset();
      const auto item = ground_items.items().find(id);
      if (item == ground_items.items().end() || !hero) return;
      std::optional<path::Path> path;
      if (const auto from = walk_start(vh)) path = find_path(*from, {item->second.tile_x, item->second.tile_y});
      // find_path gives nothing for a target the hero already stands on, hence three cases: a path
      // is walked and the item remembered; without a path a hero in motion waits for its arrival;
      // one at rest tries at once, and pick_up checks the distance.
      if (path) {
        walk(*path, r);
        pick_up_on_arrival = id;
      } else if (hero->moving || vh->walking) {
        pick_up_on_arrival = id;
      } else {
        pick_up_on_arrival.reset();
        pick_up(id, false, r, in.inventory);
      }
    };

    // 6. a click
    if (due && from_click) {
      // A new click replaces an earlier plan to talk or sit. The branches below clear the attack
      // and pick-up plans they do not set themselves.
      talk_on_arrival.reset();
      seat_on_arrival.reset();
      if (hover.object) {
        attack_on_arrival.reset();
        pick_up_on_arrival.reset();
        // The hover was decided in the previous frame, so its index is checked again before use.
        if (*hover.object < objects.objects.size()) {
          const auto& o = objects.objects[*hover.object];
          // Type, angle and tile are copied, so the plan does not depend on the object's index
          // while the hero walks.
          const SeatTarget seat{o.type, o.angles[2], tile_of(o.position[0], o.position[1])};
          // Row by row, 256 tiles to a row: tile (3, 2) is cell 515.
          const std::size_t cell = std::size_t{seat.tile.y} * 256 + seat.tile.x;
          if (path_grid.size() != terrain::grid_cells) rebuild_path_grid();
          // Only cells with a value below 2 or exactly 0x40 can be sat on; a grid of the wrong
          // size counts as closed.
          const bool open = path_grid.size() == terrain::grid_cells && (path_grid[cell] < 2 || path_grid[cell] == 0x40);
          if (open && hero && !hero->moving && !vh->walking) {
            std::optional<path::Path> path;
            if (const auto from = walk_start(vh)) path = find_path(*from, seat.tile);
            if (path) {
              walk(*path, r);
              seat_on_arrival = seat;
            } else {
              seat_on_arrival.reset();
              take_seat(seat, r);
            }
          }
        }
      } else if (hover.npc && std::holds_alternative<std::monostate>(interface.dialog)) {
        // Reached only with no dialog open. With one open, a click on the NPC falls through to the
        // branches below, where a walk closes the dialog.
        attack_on_arrival.reset();
        pick_up_on_arrival.reset();
        const auto npc = monsters.find(*hover.npc);
        if (npc != monsters.end() && hero) {
          std::optional<path::Path> path;
          if (const auto from = walk_start(vh)) path = find_path(*from, npc->second.tile);
          if (path) {
            walk(*path, r);
            talk_on_arrival = *hover.npc;
          } else if (hero->moving || vh->walking) {
            // No path while still in motion: the talk waits for the hero to stop instead of
            // starting on the way.
            talk_on_arrival = *hover.npc;
          } else {
            talk_on_arrival.reset();
            talk_to_npc(*hover.npc, vh->level, r);
          }
        }
      } else if (hover.ground_item) {
        to_ground_item(*hover.ground_item);
      } else {
        pick_up_on_arrival.reset();
        if (!attackable) {
          attack_on_arrival.reset();
          click_ground(in.screen, input, vh, r);
        } else {
          engage(*attackable);
        }
      }
    } else if (due && !talk_on_arrival && !seat_on_arrival && !hover.npc && !hover.object) {
      // 7. a held button or auto-attack
      if (hover.ground_item) {
        to_ground_item(*hover.ground_item);
      } else if (!attackable) {
        // Holding the button over the ground keeps the hero walking, but must not replace the walk
        // towards a target it is about to attack.
        if (!attack_on_arrival) click_ground(in.screen, input, vh, r);
      } else if (hero && !attack_on_arrival && !hero->moving && hero->skill_counter == 0 &&
                 stand_or_walk(hero->action.action)) {
        engage(*attackable);
      } else {
        auto_attack_mode = 0;
        // The hero is still busy, so the counter goes back to the full wait and the next tick is
        // due again, instead of losing a whole interval.
        repeat_ticks = action_wait;
      }
    }

    // 8, 9. the charge's release and the skills
    skill_input(in);

    // 10. arrivals
    const auto arrived = [&] { return hero && !hero->moving && !vh->walking; };
    // Each plan is taken out before its call, so it runs once. The arrival test is asked anew for
    // every plan, because the one before may have set the hero moving.
    if (arrived() && attack_on_arrival) {
      const std::uint16_t id = *std::exchange(attack_on_arrival, std::nullopt);
      // The same arrival serves skills: with one stored it is cast at the target, otherwise the
      // weapon strikes.
      if (cast_on_arrival) {
        const std::uint8_t skill = *std::exchange(cast_on_arrival, std::nullopt);
        cast_at_target(id, skill, vh->mana, r, in.clock_ms);
      } else {
        attack(id, r);
      }
    }
    if (arrived() && pick_up_on_arrival) pick_up(*std::exchange(pick_up_on_arrival, std::nullopt), false, r, in.inventory);
    if (arrived() && talk_on_arrival) talk_to_npc(*std::exchange(talk_on_arrival, std::nullopt), vh->level, r);
    if (arrived() && seat_on_arrival) take_seat(*std::exchange(seat_on_arrival, std::nullopt), r);
  }

  // 11. Space picks up the first item in view within reach, in id order
  const bool space = std::ranges::any_of(input.keys, [](const UiKey& k) { return k.code == space_key; });
  if (space && !in.text_focus && !over) {
    const Vec3 from = hero ? Vec3{hero->x, hero->y, hero->z} : focus;
    for (const auto& [id, item] : ground_items.items()) {
      if (!item.in_view) continue;
      const float d = std::hypot(item.position[0] - from[0], item.position[1] - from[1], item.position[2] - from[2]);
      if (d < 300) {
        // The distance was just measured here, with height and a reach of 300, so pick_up is told
        // to skip its own tighter check.
        pick_up(id, true, in.requests, in.inventory);
        // Leaving at once is required as well as intended: offline, pick_up can remove the item
        // from the container this loop walks.
        break;
      }
    }
  }
}

std::optional<path::Path> WorldScene::find_path(Tile from, Tile to) {
  // The grid is built on first use. If it still lacks the full size afterwards, no search is made.
  if (path_grid.empty()) rebuild_path_grid();
  if (path_grid.size() != terrain::grid_cells) return std::nullopt;
  auto found = path_finder.find(path_grid, from, to);
  // Fewer than two tiles means no step to take. Callers therefore can't tell "already there" from
  // "unreachable" by the empty result, and look at whether the hero stands still.
  if (!found || found->size() < 2) return std::nullopt;
  return found;
}

void WorldScene::click_ground(std::array<float, 2> screen, const FrameInput& input, const client::HeroState* view_hero,
                              HeroRequests* requests) {
  // With Shift held a click on the ground does nothing.
  if (input.shift) return;
  const auto tile = tile_under_mouse(screen, input.mouse);
  if (!tile) return;
  if (terrain) {
    const auto attr = terrain->attrs[std::size_t{tile->y} * 256 + tile->x];
    // Looks at the low byte only: a value above 7 without 0x20 or 0x40 marks the tile as blocked,
    // so 0x08 is blocked while 0x04 and 0x28 are not. This only selects the cursor; whether the
    // hero can walk is left to the path search.
    ground_blocked = (attr & 0xff) > 7 && (attr & 0x20) == 0 && (attr & 0x40) == 0;
  }
  if (!hero) return;
  if (hero->moving) {
    const Tile at = tile_of(hero->x, hero->y);
    // While moving, a new walk is accepted only when the drawn position is within one tile of the
    // hero's tile, so the two do not drift further apart. A click on that same tile is ignored.
    if (std::abs(int{at.x} - int{hero->tile.x}) > 1 || std::abs(int{at.y} - int{hero->tile.y}) > 1) return;
    if (*tile == hero->tile) return;
  }
  const auto from = walk_start(view_hero);
  if (!from) return;
  if (const auto path = find_path(*from, *tile)) walk(*path, requests);
}

void WorldScene::walk(std::span<const Tile> path, HeroRequests* requests) {
  const auto codes = hero::path_steps(path);
  // A path without steps ends here, before the dialog is closed or the wait changed.
  if (codes.empty()) return;
  // The value 255 means there is no window to report; others are sent to the server before the
  // walk request.
  const std::uint8_t kind = interface.close_dialog();
  if (kind != 255 && requests) requests->close_window(kind);
  // The wait grows out of the path's length and delays the next held-button action.
  action_wait = walk_action_wait(path.size());
  if (!hero) return;
  const auto& g = hero->gear.slots;
  const std::uint32_t word = character::pack_boots_gloves(g[character::slot::boots], g[character::slot::gloves]);
  const std::uint32_t ticks = hero->walk_ticks(path, player_models.items, terrain ? &*terrain : nullptr, word);
  // The local figure takes at most the first 15 tiles, and none while dying. The request below is
  // built from the step codes, not from this shortened path.
  if (hero->dying_counter == 0 && path.size() > 1) hero->set_path(path.first(std::min<std::size_t>(path.size(), 15)));
  // The time per step sent along comes from the hero's own walking ticks, which depend on terrain
  // and gear.
  const std::uint64_t step_ms = hero::walk_time(codes, ticks);
  if (requests) requests->walk(path.front().x, path.front().y, codes, step_ms);
}

// The reach is in tiles, so callers multiply it by 100. Without a hero it is 0.
float WorldScene::weapon_range() const {
  if (!hero) return 0;
  const auto& r = hero->gear.right();
  const auto& l = hero->gear.left();
  return character::attack_reach(r.held(), static_cast<std::uint16_t>(r.group * 512u + r.index), l.held(),
                                 static_cast<std::uint16_t>(l.group * 512u + l.index));
}

// True tells the caller to attack now. False means either that the attack is stored for the
// arrival or that nothing can be done.
bool WorldScene::approach_and_attack(std::uint16_t monster_id, float range, const client::HeroState* view_hero,
                                     HeroRequests* requests) {
  const auto m = monsters.find(monster_id);
  if (m == monsters.end() || !hero) return false;
  const Tile at = tile_of(m->second.x, m->second.y);
  // A blocked line ends the attempt without touching a target stored earlier.
  if (terrain && !terrain->line_clear(hero->tile, at)) return false;
  const bool walking = view_hero && view_hero->walking;
  const bool standing = !hero->moving && !walking;
  // Only a hero at rest may strike from here: with a range of 2, the monster's tile centre may be
  // up to 200 units away.
  if (standing && distance_to_tile_centre(hero->x, hero->y, at) <= range * 100) {
    attack_on_arrival.reset();
    return true;
  }
  std::optional<path::Path> path;
  if (const auto from = walk_start(view_hero)) path = find_path(*from, at);
  if (!path) {
    if (standing) {
      attack_on_arrival.reset();
      // With no path and no walk under way the answer is still true; attack checks the range
      // itself and does nothing when the target is too far.
      return true;
    }
    attack_on_arrival = monster_id;
    return false;
  }
  walk(*path, requests);
  attack_on_arrival = monster_id;
  return false;
}

// Repeats the checks on safe zone, life and range, because it is also called on arrival, when the
// monster may have died or moved since the click.
void WorldScene::attack(std::uint16_t monster_id, HeroRequests* requests) {
  if (!hero || hero_in_safe_zone()) return;
  const auto m = monsters.find(monster_id);
  if (m == monsters.end() || m->second.dying != 0) return;
  const Tile at = tile_of(m->second.x, m->second.y);
  if (distance_to_tile_centre(hero->x, hero->y, at) > weapon_range() * 100) return;
  if (player_models.player) {
    // The model's speeds must be set before the action starts on it.
    character::set_player_action_speeds(&*player_models.player, attack_speed_value, magic_speed_value);
  }
  hero->attack_action(player_models.items, random);
  hero->face_point(m->second.x, m->second.y);
  if (requests) requests->attack(monster_id);
  // The hero has one entry, so a new strike replaces a pending one.
  pending_attacks[pack_key({entity_kind::hero, 0})] = PendingAttack{0, 0, monster_id};
  // The next tick is due again at once. A held button is then paced by the hero's action and skill
  // counter, which world_input tests before it engages.
  repeat_ticks = action_wait;
}

std::optional<std::uint16_t> WorldScene::monster_attackable() const {
  if (hero_in_safe_zone() || hover.target_kind != entity_kind::monster) return std::nullopt;
  const auto m = monsters.find(hover.target_id);
  if (m == monsters.end()) return std::nullopt;
  const auto c = m->second.class_row.class_number;
  // Monsters of these class ranges can be pointed at but not attacked.
  if (in_range(c, 100, 110) || in_range(c, 201, 259)) return std::nullopt;
  return hover.target_id;
}

void WorldScene::talk_to_npc(std::uint16_t npc, std::uint16_t hero_level, HeroRequests* requests) {
  const auto m = monsters.find(npc);
  if (m == monsters.end()) return;
  const auto c = m->second.class_row.class_number;
  // Class 238 needs level 10. Below it the hero gets a message with that number and no request is
  // sent.
  if (c == 238 && hero_level <= 9) {
    system_messages.push_back({663, {10}});
    return;
  }
  interface.click_mode = 0;
  NpcRequest request = NpcRequest::Talk;
  // Listed classes are tested before the event lookup, so they keep their own request; whatever
  // matches nothing stays a plain talk.
  if (c == 226) {
    request = NpcRequest::PetTrainer;
  } else if (c == 232 || c == 233 || c == 237 || c == 241) {
    request = NpcRequest::Speak;
  } else if (c == 238) {
    request = NpcRequest::ChaosMachine;
  } else if (c == 240) {
    request = NpcRequest::Warehouse;
  } else if (zarn_client::event_npc_kind(c) != 255) {
    request = NpcRequest::Harmony;
  }
  if (requests) requests->npc(request, npc);
}

// Ends in one of three ways: a message when there is no room, a change to the offline inventory
// when there are no requests, or a request to the server.
void WorldScene::pick_up(std::uint16_t ground_id, bool no_distance_check, HeroRequests* requests,
                         std::span<const zarn_client::SlotItem> inventory) {
  const auto it = ground_items.items().find(ground_id);
  if (it == ground_items.items().end()) return;
  auto& item = it->second;
  // Without a hero the camera's focus stands in for its position.
  const Vec3 from = hero ? Vec3{hero->x, hero->y, hero->z} : focus;
  if (!no_distance_check) {
    const Tile at = tile_of(item.position[0], item.position[1]);
    // Measured to the centre of the item's tile, so 150 reaches the neighbouring tiles. The wait
    // of 6 below applies to these checked pick-ups only, not to those by Space.
    if (distance_to_tile_centre(from[0], from[1], at) > 150) return;
    action_wait = 6;
  }
  const std::uint32_t number = ground::item_number(item.item);
  const bool zen = ground::is_money(item.item);
  std::uint8_t w = 1, h = 1;
  // Bytes 36 and 37 of the item's row give its width and height. A row too short for both, or a
  // zero in either, leaves the size at one by one.
  if (const auto row = player_models.items.row(number); row && row->size() > 37) {
    if ((*row)[36] != 0 && (*row)[37] != 0) {
      w = (*row)[36];
      h = (*row)[37];
    }
  }
  const auto slot = ui::interface::inventory::find_free_slot(inventory, player_models.items, w, h);
  // Money takes no slot, so a full inventory does not stop it.
  if (!slot && !zen) {
    system_messages.push_back({375, {}});
    // The refused item is lifted 3 above the ground and given a fall speed, so the player sees it
    // hop.
    item.position[2] = (terrain ? terrain->height_at(item.position[0], item.position[1]) : 0) + 3;
    item.fall_speed = 50;
    return;
  }
  if (!requests) {
    if (zen) {
      offline_money += item.item.option;
    } else {
      zarn_client::SlotItem record;
      // The slot is set here: an item without one has already returned, and money took the other
      // branch.
      record.slot = *slot;
      record.item.group = static_cast<std::uint8_t>(number / 512);
      record.item.index = static_cast<std::uint8_t>(number % 512);
      record.item.durability = 20;
      record.item.wire[0] = record.item.index;
      record.item.wire[2] = 20;
      // The record's wire bytes must agree with its fields: the group sits in the upper four bits
      // of byte 5, so group 14 is stored as 224.
      record.item.wire[5] = static_cast<std::uint8_t>(record.item.group << 4);
      offline_inventory.push_back(record);
    }
    ground_items.remove(ground_id);
    return;
  }
  // Online the item and the inventory are left as they are here; this only asks.
  requests->pick_up(ground_id);
}

std::pair<bool, std::uint16_t> WorldScene::find_partner() const {
  // A seam set by a test takes the search's place.
  if (seams.find_partner) {
    const auto partner = seams.find_partner(*this);
    return {partner.has_value(), partner.value_or(0)};
  }
  if (!hero) return {false, 0};
  if (hover.target_kind == entity_kind::player) {
    const auto p = players.find(hover.target_id);
    // The id is returned even when the player is too far away, so callers must look at the flag
    // first.
    return {p != players.end() && within_one(p->second.tile, hero->tile), hover.target_id};
  }
  // Pointing at anything else that can be a target rules out the search among those nearby.
  if (hover.target_kind != 0xffff) return {false, 0};
  const auto facing = heading_direction(hero->heading);
  for (const auto& [id, p] : players) {
    if (p.dying_counter != 0 || !within_one(p.tile, hero->tile)) continue;
    const int diff = std::abs(int{heading_direction(p.heading)} - int{facing});
    // Eight directions make a circle, so a difference of 4 means opposite headings, such as 1 and
    // 5. The first such neighbour that is not dying is taken.
    if (diff == 4) return {true, id};
  }
  return {false, 0};
}

void WorldScene::level_up_flourish(EntityKey key) {
  if (seams.level_up_flourish) {
    seams.level_up_flourish(*this, key);
    return;
  }
  const Character* c = nullptr;
  if (key.kind == entity_kind::hero) {
    c = hero ? &*hero : nullptr;
  } else if (auto p = players.find(key.id); p != players.end()) {
    c = &p->second;
  }
  // A player the scene does not hold gets neither the effects nor the sound.
  if (!c) return;
  const Vec3 at{c->x, c->y, c->z};
  // The effects follow an entity by id; for the hero that is its real id, or 0 while it is
  // unknown, not the 0 in its key.
  const std::uint16_t follow = key.kind == entity_kind::hero ? hero_id.value_or(0) : key.id;
  const effects::EffectTarget target{effects::EffectTarget::Entity, follow};
  // All fifteen joints start at the same point and follow the same character.
  for (int k = 0; k < 15; ++k) effects.create_joint(random, 2056, at, at, {0, 0, c->heading}, 0, target, 50);
  model_effects::ModelEffectRequest req;
  req.position = at;
  req.angle = {0, 0, c->heading};
  req.light = c->light;
  req.target = follow;
  req.kind = 2071;
  model_effects.create(random, terrain ? &*terrain : nullptr, &effects, req);
  sounds.push_back(152);
}

}  // namespace zarn_3d::scenes::world
