// The hero's skills: the right button over the world (or auto-attack's
// recast) turned into a cast at a monster, a tile, around the hero, a buff,
// a summon, a teleport or a charge; and the raven's commands. Refused casts
// are silent.

#include <cmath>

#include <zarn_client/data/rules.hpp>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace client = zarn_client::client;

namespace {

// Turns the selected skill and the mouse state into a request and a hero motion. skill_input
// filters the input, skill_cast_kind sorts the skill into a CastKind, and the switch sends the
// matching request; hero_starts_skill then plays the motion and stores the aim in pending_attacks.
// Casts at a monster go through cast_at_target, which makes its own checks, while teleport and
// charge start no motion here. Without a HeroRequests object nothing is sent, but motions still
// play.
bool fortress_or_six(std::uint8_t map) { return map == 6 || in_range(map, 18, 23); }

Tile tile_of(float x, float y) {
  const auto clamp = [](float v) {
    const float t = std::floor(v / 100);
    // Written as a negated test so that NaN also lands on 0 instead of reaching the integer cast;
    // 250 gives tile 2 and 30000 gives 255.
    if (!(t > 0)) return std::uint8_t{0};
    return static_cast<std::uint8_t>(std::min(t, 255.0f));
  };
  return {clamp(x), clamp(y)};
}

}  // namespace

// The first matching test wins, so the order matters: a numbered skill over a monster becomes
// AtMonster, and the same skill over bare ground can still become AtCell further down.
std::optional<WorldScene::CastKind> WorldScene::skill_cast_kind(std::uint8_t skill, std::uint8_t class_byte,
                                                                std::uint16_t target_kind, std::uint16_t target_id,
                                                                std::uint16_t hero_object,
                                                                std::optional<Tile> mouse_tile) const {
  if (skill == 40) return CastKind{CastKind::Charge, 0, {}};
  if (skill == 6) {
    if (!mouse_tile) return std::nullopt;
    return CastKind{CastKind::Teleport, 0, *mouse_tile};
  }
  if (zarn_client::class_skill(skill, class_byte)) {
    // A buff goes to the hovered player, and to the hero when anything else is hovered.
    return CastKind{CastKind::Buff, target_kind == entity_kind::player ? target_id : hero_object, {}};
  }
  if (zarn_client::summon_skill(skill)) return CastKind{CastKind::Summon, 0, {}};
  if (zarn_client::skill_by_number(skill) && target_kind == entity_kind::monster) {
    return CastKind{CastKind::AtMonster, target_id, {}};
  }
  if (zarn_client::castable_skill(skill)) {
    if (mouse_tile) return CastKind{CastKind::AtCell, 0, *mouse_tile};
    // Reached only without a mouse tile; with one, an area skill is cast at that tile.
    if (zarn_client::area_skill(skill)) return CastKind{CastKind::Around, 0, {}};
  }
  return std::nullopt;
}

// Aims at the tile's centre, so tile 10 means 1050 on that axis. The hero's own tile leaves the
// heading alone.
void WorldScene::face_tile(Tile tile) {
  if (!hero || tile == hero->tile) return;
  hero->heading = heading_toward((tile.x + 0.5f) * 100 - hero->x, (tile.y + 0.5f) * 100 - hero->y);
}

void WorldScene::hero_starts_skill(std::uint8_t skill, PendingAttack aim) {
  if (!hero) return;
  if (player_models.player) {
    character::set_player_action_speeds(&*player_models.player, attack_speed_value, magic_speed_value);
  }
  hero->play_skill(skill, aim.kind == 1, player_models.items, random);
  // There is one slot for the hero, so a new cast replaces an aim still waiting there. In the aims
  // built here, kind 1 carries a tile and heading, and kind 0 carries an object id.
  pending_attacks[pack_key({entity_kind::hero, 0})] = aim;
}

// Mode 1 lets skill_input recast without the right button, and mode 2 stops that. The mode stays
// as it was unless auto_attack is exactly 1.
void WorldScene::choose_auto_attack_mode(std::uint8_t class_byte, std::uint8_t skill) {
  if (auto_attack != 1 || fortress_or_six(map)) return;
  // Bit 7 alone decides class 4; otherwise the top three bits give 0 to 3, so 0x40 is class 2.
  const std::uint8_t cls = (class_byte & 0x80) != 0 ? 4 : class_byte >> 5;
  bool idle = false;
  switch (cls) {
    case 0: idle = skill == 40 || skill == 58; break;
    case 1: idle = skill == 48; break;
    case 2: idle = skill != 24 && skill != 25 && skill != 52 && skill != 54 && skill != 76; break;
    case 4: idle = skill == 63 || skill == 64; break;
    default: break;
  }
  if (idle || in_range(skill, 67, 72) || skill == 75) {
    auto_attack_mode = 2;
  } else {
    auto_attack_mode = 1;
  }
}

void WorldScene::cast_at_target(std::uint16_t monster_id, std::uint8_t skill, std::uint16_t mana, HeroRequests* requests,
                                float clock_ms) {
  (void)clock_ms;
  if (!hero || hero_in_safe_zone() || mana < skill_table.mana_cost(skill)) return;
  const auto m = monsters.find(monster_id);
  if (m == monsters.end() || m->second.dying != 0) return;
  const Tile at = tile_of(m->second.x, m->second.y);
  // Range is measured to the centre of the monster's tile, not to its body: a monster at x 1234
  // counts as standing at 1250.
  const float d = std::hypot(hero->x - (at.x + 0.5f) * 100, hero->y - (at.y + 0.5f) * 100);
  if (d > static_cast<float>(skill_table.range(skill)) * 100) return;
  hero->face_point(m->second.x, m->second.y);
  if (skill::is_targeted(skill)) {
    if (requests) requests->cast_at_target(skill, monster_id);
    const auto* row = zarn_client::skill_by_number(skill);
    // Only a skill with no row or with kind 0 keeps the monster id as its aim; other targeted
    // skills go on to the tile aim below.
    if (!row || row->kind == 0) {
      hero_starts_skill(skill, {0, 0, monster_id});
      return;
    }
  } else if (zarn_client::castable_skill(skill)) {
    if (requests) requests->cast_at_cell(skill, at.x, at.y);
  } else if (requests) {
    requests->cast_at_target(skill, monster_id);
  }
  // The third field packs the tile's y in the low byte and the heading in the high one: y 5 with
  // heading 3 gives 773. The heading is read after face_point has turned the hero.
  hero_starts_skill(skill, {1, at.x, static_cast<std::uint16_t>(at.y | skill_heading_byte(hero->heading) << 8)});
}

void WorldScene::skill_input(const WorldInput& in) {
  const FrameInput& input = in.input;
  HeroRequests* r = in.requests;
  const client::HeroState* vh = in.view && in.view->hero ? &*in.view->hero : nullptr;

  // 8. the charge lets go with the right button
  if (charging && !input.right_down) {
    // Runs ahead of the interface and text focus checks, so letting go over a window still ends
    // the charge.
    charging = false;
    if (r) r->cast_around(40);
  }

  // 9. the selected skill
  if (in.over_interface || in.text_focus || !vh) return;
  const std::uint64_t selection = interface.skill_bar.selected;
  std::optional<std::uint8_t> selected;
  // Below 120 the selection is an index into the hero's skills, where 0 marks an empty slot; from
  // 120 to 255 it is the skill number itself, and larger values select nothing.
  if (selection < 120) {
    if (selection < vh->skills.size() && vh->skills[selection] != 0) selected = vh->skills[selection];
  } else if (selection < 256) {
    selected = static_cast<std::uint8_t>(selection);
  }
  if (!selected) return;
  const std::uint8_t s = *selected;
  const bool left = input.left_pressed || input.left_down;

  if (in_range(s, 120, 123)) {
    if (!input.right_pressed || left || !hero || hero->moving) return;
    const bool has_raven = std::ranges::any_of(ravens.ravens, [](const raven::Raven& rv) {
      return rv.owner.kind == 0;
    });
    if (!has_raven) return;
    // Skills 120 to 123 become stances 0 to 3, and only stance 3 needs an attackable monster.
    const std::uint8_t stance = s - 120;
    std::optional<std::uint16_t> target;
    if (stance == 3) {
      const auto m = monster_attackable();
      if (!m) return;
      target = *m;
    }
    if (r) r->raven_stance(stance, target);
    return;
  }

  const bool character_hovered = hover.target_kind != 0xffff;
  const bool recast = !input.right_down && auto_attack != 0 && auto_attack_mode == 1 && !fortress_or_six(map) &&
                      character_hovered;
  if (!(input.right_down || input.right_pressed || recast) || left) return;
  if (!hero) return;
  const bool busy = hero->moving || hero->skill_counter != 0 ||
                    !((hero->action.action >= 1 && hero->action.action <= 12) || hero->action.action == 72 ||
                      hero->action.action == 74);
  // A fresh press passes even while the hero is busy; a held button or a recast waits until he is
  // free and no attack is pending on arrival.
  if (!input.right_pressed && (busy || attack_on_arrival)) return;

  std::optional<Tile> tile = tile_under_mouse(in.screen, input.mouse);
  // A recast aims at the hovered monster's tile instead of the cursor's, and at no tile once that
  // monster is gone.
  if (recast && hover.target_kind == entity_kind::monster) {
    const auto m = monsters.find(hover.target_id);
    tile = m == monsters.end() ? std::nullopt : std::optional<Tile>{tile_of(m->second.x, m->second.y)};
  }
  if (vh->mana < skill_table.mana_cost(s) || skill_table.check_use(s, vh->energy, vh->level) || !hero_id) return;

  const auto kind = skill_cast_kind(s, vh->class_byte, hover.target_kind, hover.target_id, *hero_id, tile);
  if (!kind) return;
  // These need a fresh press, so holding the button does not repeat them.
  if ((kind->kind == CastKind::Summon || kind->kind == CastKind::Teleport || kind->kind == CastKind::Charge) &&
      !input.right_pressed) {
    return;
  }
  const bool safe_blocked = kind->kind == CastKind::AtMonster || kind->kind == CastKind::AtCell ||
                            kind->kind == CastKind::Around || kind->kind == CastKind::Charge;
  if (safe_blocked && hero_in_safe_zone()) return;

  choose_auto_attack_mode(vh->class_byte, s);
  const std::uint8_t facing = skill_heading_byte(hero->heading);
  switch (kind->kind) {
    case CastKind::AtMonster: {
      const auto m = monster_attackable();
      if (!m || *m != kind->object) return;
      if (approach_and_attack(*m, static_cast<float>(skill_table.range(s)), vh, r)) {
        cast_at_target(*m, s, vh->mana, r, in.clock_ms);
      } else if (attack_on_arrival) {
        // Not yet in position but on the way: the skill is kept for the arrival.
        cast_on_arrival = s;
      }
      return;
    }
    case CastKind::AtCell:
      face_tile(kind->tile);
      if (r) r->cast_at_cell(s, kind->tile.x, kind->tile.y);
      // The heading is read again because face_tile may have changed it since facing was taken.
      hero_starts_skill(s, {1, kind->tile.x, static_cast<std::uint16_t>(kind->tile.y | skill_heading_byte(hero->heading) << 8)});
      return;
    case CastKind::Around:
      if (r) r->cast_around(s);
      hero_starts_skill(s, {1, hero->tile.x, static_cast<std::uint16_t>(hero->tile.y | facing << 8)});
      return;
    case CastKind::Buff:
      if (r) r->buff(s, kind->object);
      hero_starts_skill(s, {0, 0, kind->object});
      return;
    case CastKind::Summon:
      if (r) r->summon(s);
      hero_starts_skill(s, {0, 0, *hero_id});
      return;
    case CastKind::Teleport:
      teleport_sent = in.clock_ms;
      if (r) r->teleport(kind->tile.x, kind->tile.y);
      return;
    case CastKind::Charge:
      // Busy is tested again here because a fresh press skipped the earlier test.
      if (busy || charging) return;
      if (r) r->charge();
      charging = true;
      return;
  }
}

}  // namespace zarn_3d::scenes::world
