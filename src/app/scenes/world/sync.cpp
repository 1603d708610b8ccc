// Bringing the world in line with the client library's view and events:
// the hero, the players, the monsters and the items on the ground, then the
// events of the frame in a fixed order.

#include <algorithm>
#include <functional>

#include <zarn_3d/core/creatures/character/table.hpp>
#include <zarn_3d/gfx/creatures/character.hpp>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace client = zarn_client::client;
namespace event = zarn_client::client::event;

// Zero damage is grey whatever the kind. Otherwise the kind picks the row, and kinds past the
// table share the last one: kind 9 with damage 12 becomes row 6, {1, 1, 1, 15}.
std::array<float, 4> dealt_number_style(std::uint8_t kind, std::uint16_t damage) {
  if (damage == 0) return {0.5f, 0.5f, 0.5f, 15};
  constexpr std::array<std::array<float, 4>, 7> styles{{
      {1.0f, 0.6f, 0.0f, 15},
      {0.0f, 1.0f, 1.0f, 50},
      {0.0f, 1.0f, 0.6f, 50},
      {0.0f, 0.6f, 1.0f, 50},
      {1.0f, 0.0f, 1.0f, 15},
      {0.0f, 1.0f, 0.0f, 15},
      {1.0f, 1.0f, 1.0f, 15},
  }};
  return styles[std::min<std::size_t>(kind, 6)];
}

namespace {

character::GearSlot worn(const std::optional<zarn_client::proto::msg::GearPiece>& p) {
  if (!p) return {};
  return {1, p->group, p->index, p->level, static_cast<std::uint8_t>(p->marker_a ? 1 : 0), 0};
}

// A reference is used for its group and index alone, so the slot gets level 0.
character::GearSlot held(const std::optional<client::ItemRef>& r) {
  if (!r) return {};
  return {1, r->group, r->index, 0, 0, 0};
}

Gear player_gear(const client::ViewPlayer& p) {
  Gear g;
  namespace slot = character::slot;
  const auto& a = p.appearance;
  // The appearance wins for each hand. The player's own reference fills in only when the
  // appearance has none, and the hand then shows at level 0.
  g.slots[slot::right_hand] = a.right_hand ? worn(a.right_hand) : held(p.right_hand);
  g.slots[slot::left_hand] = a.left_hand ? worn(a.left_hand) : held(p.left_hand);
  g.slots[slot::helm] = worn(a.helm);
  g.slots[slot::armour] = worn(a.armour);
  g.slots[slot::pants] = worn(a.pants);
  g.slots[slot::gloves] = worn(a.gloves);
  g.slots[slot::boots] = worn(a.boots);
  g.slots[slot::wings] = held(p.wings);
  g.slots[slot::pet] = held(p.pet);
  return g;
}

// Packs a drop into the two words that step 18 compares to see whether it changed. Zen puts the
// amount in the first word and the fixed code 7183 in the second. For an item the second word
// holds the code in its low 16 bits, then wire[3], then wire[4]: group 2, index 3, wire[3] 0x10
// and wire[4] 0 give 0x00100403.
ground::ItemWords drop_words(const client::GroundDrop& d) {
  if (d.zen) return {*d.zen, 14 * 512 + 15};
  const auto& w = d.item.wire;
  return {static_cast<std::uint32_t>(w[1]), static_cast<std::uint32_t>(d.item.group * 512u + d.item.index) |
                                                static_cast<std::uint32_t>(w[3]) << 16 | std::uint32_t{w[4]} << 24};
}

// The ids of `items` into `out`, ascending, in out's kept storage.
template <class Items, class Id>
void sorted_ids(std::vector<std::uint16_t>& out, const Items& items, Id id) {
  out.clear();
  for (const auto& i : items) out.push_back(std::invoke(id, i));
  // The callers look ids up with binary_search, which needs this order.
  std::ranges::sort(out);
}

}  // namespace

// Steps 2 to 12 run only while the view has a hero; without one, the hero and the players stay as
// they were, while the events, monsters and drops are still handled. New players are created in
// step 4 before their poses and states are applied, and gear is set before its models are loaded.
// Sounds are only queued here, for sound_step to play.
void WorldScene::sync_view(Ctx& ctx, const client::WorldView& view, std::span<const client::ClientEvent> events,
                           float clock) {
  const terrain::Terrain* ground = terrain ? &*terrain : nullptr;
  // 1. sounds queued since the tick
  collect_sounds();

  // Taken before the hero can be created below, so that step 12 can tell an arrival from an
  // ordinary frame.
  const bool had_hero = hero.has_value();
  if (view.hero) {
    const auto& h = *view.hero;
    // 2. the hero
    hero_level = h.level;
    objects.hero_info = objects::HeroInfo{h.level, h.class_byte};
    hero_id = h.object_id;
    if (!hero) {
      hero = Character::create(h.class_byte, h.pos.x, h.pos.y, h.dir, map, ground);
      // Taking the stamp now keeps the next frame from treating the creation as a relocation.
      hero_view_stamp = h.relocations;
    } else if (h.relocations != hero_view_stamp) {
      hero->place_at_tile(h.pos.x, h.pos.y, ground, player_models.items);
      hero_view_stamp = h.relocations;
      // tick counts this down by one per step, so 30 lasts about 1.2 seconds.
      gate_cooldown = 30;
    } else {
      hero->class_byte = h.class_byte;
    }

    // 3. players that left
    sorted_ids(view_ids, view.players, &client::ViewPlayer::id);
    // The guild entry and the seat go with the player. Otherwise a later player given the same id
    // would inherit them.
    std::erase_if(players, [&](const auto& e) {
      if (std::ranges::binary_search(view_ids, e.first)) return false;
      guild_members.erase(e.first);
      player_tiles.erase(e.first);
      return true;
    });

    // 4. every view player
    std::vector<std::pair<std::uint16_t, std::uint32_t>> new_states;
    std::vector<std::pair<std::uint16_t, client::PoseKind>> new_poses;
    std::vector<std::uint16_t> teleported;
    for (const auto& vp : view.players) {
      const Tile tile{vp.pos.x, vp.pos.y};
      // player_tiles holds the tile a player had in the view when he took a seat. Once the view
      // puts him on another tile the seat is void, and the branch below may move him again.
      if (auto t = player_tiles.find(vp.id); t != player_tiles.end() && (t->second.x != tile.x || t->second.y != tile.y)) {
        player_tiles.erase(t);
      }
      if (auto it = players.find(vp.id); it != players.end()) {
        Character& c = it->second;
        if (player_tiles.contains(vp.id) || (c.tile.x == tile.x && c.tile.y == tile.y)) {
          // seated, or already there
        } else if (c.target_alpha == 0) {
          c.place_at_tile(tile.x, tile.y, ground, player_models.items);
          teleported.push_back(vp.id);
        } else {
          set_character_path(vp.id, tile);
        }
      } else {
        // A new player starts where his last move began and walks to his present tile, so he comes
        // into view in motion. His states and pose wait until this loop is done.
        players.insert_or_assign(vp.id, Character::create(vp.class_byte, vp.start_x, vp.start_y, vp.dir, map, ground));
        if (vp.start_x != tile.x || vp.start_y != tile.y) set_character_path(vp.id, tile);
        if (vp.raw_value != 0) new_states.emplace_back(vp.id, vp.raw_value);
        if (vp.pose) new_poses.emplace_back(vp.id, *vp.pose);
      }
      // Role 2 counts as no membership here and clears an earlier entry.
      if (vp.guild && vp.guild->role != 2) {
        set_guild_member(vp.id, vp.guild->number, vp.guild->role);
      } else {
        guild_members.erase(vp.id);
      }
      // at() cannot fail: an id that was missing has just been inserted.
      Character& c = players.at(vp.id);
      c.name_colour = vp.status_byte;
      if (c.name != vp.name) c.name = vp.name;
      c.map = map;
      c.set_gear(player_gear(vp), player_models.items);
      c.full_set = vp.appearance.flag;
    }

    // 5. poses of new players
    for (const auto& [id, pose] : new_poses) {
      Character& c = players.at(id);
      // Elves have their own actions: Sit becomes 201 instead of 199, Lean 206 instead of 205, and
      // the remaining kind 204 instead of 203.
      std::uint64_t action = pose == client::PoseKind::Sit ? 199 : (pose == client::PoseKind::Lean ? 205 : 203);
      if (c.elf()) action += pose == client::PoseKind::Sit ? 2 : 1;
      c.action.set(action);
    }

    // 6. the hero's dress from the inventory's worn slots
    hero->map = map;
    Gear dress;
    // Inventory slots 0 to 8 match the gear slots by number. An empty one leaves its default, so
    // taking an item off also clears it from the body.
    for (std::uint8_t k = 0; k < 9; ++k) {
      if (auto it = view.inventory.find(k); it != view.inventory.end()) {
        const auto& item = it->second;
        dress.slots[k] = {1, item.group, item.index, item.level, item.wire[3], item.wire[4]};
      }
    }
    hero->set_gear(dress, player_models.items);
    std::array<WornRecord, 12> worn{};
    // The set check gets twelve slots, three more than the dress has. Empty ones stay at their
    // zeroed default.
    for (std::uint8_t k = 0; k < 12; ++k) {
      if (auto it = view.inventory.find(k); it != view.inventory.end()) {
        worn[k] = {true, static_cast<std::uint16_t>(it->second.group * 512u + it->second.index), it->second.wire[4]};
      }
    }
    hero->full_set = gear_completes_set(player_models.item_sets, worn);

    // 7. states of new players
    for (const auto& [id, states] : new_states) {
      Character& c = players.at(id);
      // The low four bits are only added, never cleared here. States 0x105 add 0x05 first and then
      // 0x100 below.
      c.effect_flags |= states & 0x0f;
      if ((states & 0x100) != 0) {
        const bool before = (c.effect_flags & 0x100) != 0;
        c.effect_flags |= 0x100;
        // The sound and the joints belong to the moment the bit turns on, so a character that
        // already has it gets neither again.
        if (!before) {
          sounds.push_back(132);
          const effects::EffectTarget target{effects::EffectTarget::Entity, id};
          // Joints of this kind still tied to the id end first, so that no more than the five new
          // ones follow the character.
          end_joints(300, std::nullopt, id);
          for (int k = 0; k < 5; ++k) {
            start_joint({300, {c.x, c.y, c.z}, {c.x, c.y, c.z}, {0, 0, c.heading}, 0, target, 50});
          }
        }
      }
    }

    // 8. teleport visuals
    for (const auto id : teleported) teleport_visual(id, true);

    // 9. item models
    const auto load_gear = [&](const Gear& g) {
      character::load_item_models(player_models, ctx.texture_context(), g);
      companions::load_models(companions, ctx.texture_context(), g);
      raven::load_model(ravens, ctx.texture_context(), g.left());
    };
    // Runs after steps 4 and 6, which set the gear that is read here.
    load_gear(hero->gear);
    for (const auto& [id, p] : players) load_gear(p.gear);
    // The windows draw what lies in the bag, the warehouse, the boxes and a
    // trade by its own model, which no dress loads.
    const texture::TextureContext tc = ctx.texture_context();
    for (const auto& [slot, item] : view.inventory) load_window_item_model(tc, item);
    const auto load_list = [&](std::span<const zarn_client::SlotItem> items) {
      for (const auto& i : items) load_window_item_model(tc, i.item);
    };
    if (view.warehouse) load_list(view.warehouse->items);
    if (view.mix_box) load_list(*view.mix_box);
    if (view.pet_box) load_list(*view.pet_box);
    if (view.trade) {
      load_list(view.trade->ours);
      load_list(view.trade->theirs);
    }

    // 10. the raven's level: the one the server gave for the raven in hand
    const auto level = client::view::pet_level(view.raven.levels, 0, character::slot::left_hand);
    // Falls back to 0 when the server gave no level. tick hands the value on with the hero's
    // raven.
    hero_raven_level = level ? level->second : 0;

    // 11. the raven's order, once per change; it waits for the hero's raven
    const auto& order = view.raven;
    // The stored stance and target change only when set_stance accepts the order. Until then they
    // still differ from the view, so each later frame tries again; once they match, the call is
    // skipped.
    if ((order.stance != raven_stance || order.target != raven_target) &&
        ravens.set_stance(0, 0, order.stance, order.target ? 0 : 2, order.target.value_or(0))) {
      raven_stance = order.stance;
      raven_target = order.target;
    }

    // 12. arrival
    if (!had_hero && (!arrival_stamp || *arrival_stamp != hero_view_stamp)) {
      arrival_stamp = hero_view_stamp;
      model_effects::ModelEffectRequest req;
      req.position = {hero->x, hero->y, hero->z};
      req.angle = {0, 0, hero->heading};
      req.light = hero->light;
      req.target = h.object_id;
      req.kind = 2072;
      model_effects.create(random, ground, &effects, req);
    }
  }

  // 13. poses of players
  for (const auto& e : events) {
    const auto* pose = std::get_if<event::PlayerAction>(&e);
    if (!pose) continue;
    auto it = players.find(pose->id);
    if (it == players.end()) continue;
    const auto result = it->second.take_pose(pose->direction, pose->action, player_models.items, random);
    // A refused pose changes nothing, and an earlier seat stays in place.
    if (std::holds_alternative<character::PoseRefused>(result)) continue;
    if (const auto* s = std::get_if<character::PoseSound>(&result)) sounds.push_back(s->id);
    const auto vp = std::ranges::find(view.players, pose->id, &client::ViewPlayer::id);
    // Actions 128 to 130 seat the player. Recording the view's tile makes step 4 leave him where
    // he is, even if his own tile differs, until the view moves him. Any other accepted pose ends
    // the seat.
    if (vp != view.players.end() && in_range(pose->action, 128, 130)) {
      zarn_client::log::get("zarn_3d::scenes::world::seat").info("player {} takes pose {}", pose->id,
                                                                 pose->action - 128);
      player_tiles[pose->id] = Tile{vp->pos.x, vp->pos.y};
    } else {
      player_tiles.erase(pose->id);
    }
  }

  // 14.
  collect_sounds();

  // 15. deaths
  for (const auto& e : events) {
    if (const auto* died = std::get_if<event::MonsterDied>(&e)) {
      // The check on dying keeps a repeated event from starting the death over. Marking it before
      // step 16 also matters: a monster that died and left the view in the same frame would
      // otherwise be erased there without its death being played.
      if (auto it = monsters.find(died->id); it != monsters.end() && it->second.dying == 0) {
        it->second.dying = 1;
        it->second.moving = false;
      }
    }
  }

  // 16. monsters
  std::vector<const client::ViewMonster*> to_add;
  for (const auto& vm : view.monsters) {
    auto it = monsters.find(vm.id);
    // seen_monsters still holds the previous frame's ids here. A dying body whose id was absent
    // then but is in the view now means that the id has gone to a new monster, which must be
    // added. If the id was there last frame too, it is still the same monster.
    if (it == monsters.end() || (!std::ranges::binary_search(seen_monsters, vm.id) && it->second.dying != 0)) {
      to_add.push_back(&vm);
    } else {
      it->second.set_target_tile(vm.pos.x, vm.pos.y, ground, random);
    }
  }
  // Must follow the loop above, which needs the old list, and precede the sweep below, which needs
  // the new one.
  sorted_ids(seen_monsters, view.monsters, &client::ViewMonster::id);
  // Dying monsters stay although the view has dropped them, so that their death can play out.
  std::erase_if(monsters,
                [&](const auto& e) { return e.second.dying == 0 && !std::ranges::binary_search(seen_monsters, e.first); });
  for (const auto* vm : to_add) add_monster(ctx, vm->id, vm->monster_class, vm->pos.x, vm->pos.y, vm->name);

  // 17. fresh drops
  for (const auto& e : events) {
    if (const auto* d = std::get_if<event::GroundDropAppeared>(&e)) fresh_drops[d->drop.ground_id] = clock;
    if (const auto* p = std::get_if<event::PickedUp>(&e)) sounds.push_back(picked_up_sound(p->report));
  }
  std::erase_if(fresh_drops, [&](const auto& e) {
    // A drop seen at 5000 is fresh up to 5999 and forgotten at 6000. Its id leaves inserted_fresh
    // as well, so a later drop that reuses the id can fall again.
    if (clock - e.second < 1000) return false;
    inserted_fresh.erase(e.first);
    return true;
  });

  // 18. ground items
  sorted_ids(view_ids, view.ground, &client::GroundDrop::ground_id);
  std::erase_if(ground_items.items(), [&](const auto& e) { return !std::ranges::binary_search(view_ids, e.first); });
  for (const auto& d : view.ground) {
    const auto words = drop_words(d);
    const bool fresh = fresh_drops.contains(d.ground_id);
    const auto it = ground_items.items().find(d.ground_id);
    // A change of tile or of either packed word counts as a different item and has it inserted
    // again.
    const bool same = it != ground_items.items().end() && it->second.tile_x == d.pos.x &&
                      it->second.tile_y == d.pos.y && it->second.item == words;
    // A fresh drop falls once, when it is first seen; later frames of its
    // first second leave it where it lies.
    if (same && (!fresh || inserted_fresh.contains(d.ground_id))) continue;
    // insert reports true only the first time, so a drop that changes during its first second is
    // replaced without a second fall. For a drop that is not fresh the insert is skipped, which
    // keeps its id out of the set.
    const bool falls = fresh && inserted_fresh.insert(d.ground_id).second;
    if (const auto sound = ground_items.insert(ctx.texture_context(), player_models, d.ground_id, words, d.pos.x,
                                               d.pos.y, falls, ground, clock, random)) {
      sounds.push_back(*sound);
    }
  }

  // 19.
  apply_events(events, clock);

  // 20. the event runs and the terrain's changes
  sync_runs(ctx, view, events, clock);
}

// Loads what a window needs to draw one item: its own model and, where the display table names
// another for this level, that one too.
void WorldScene::load_window_item_model(texture::TextureContext tc, const zarn_client::ItemData& item) {
  character::load_item_model(player_models, tc, item.group, item.index);
  // A display row may show the item by another item's model.
  const auto code = static_cast<std::uint16_t>(item.group * 512 + item.index);
  if (const auto* row = character::table::item_display(code, item.level)) {
    // Not each model belongs to an item; without a match the item's own model is all that is
    // loaded.
    if (const auto own = character::table::item_of_model(row->model)) {
      character::load_item_model(player_models, tc, own->first, own->second);
    }
  }
}

}  // namespace zarn_3d::scenes::world
