// What the client library's events change in the world, one event after
// the other in the order they came: hits and their numbers, level-ups,
// deaths, attacks and skills of others, charges, marks, ravens and the end
// of states. An event about an object the scene does not hold does nothing.
// The passes after them pick their own kinds out of the same list: the
// dialog a death or a placement closes, the server's commands, chat
// balloons and the messages of the answers to the hero's requests.

#include <algorithm>
#include <fmt/format.h>

#include <zarn_3d/app/ui/interface/chat.hpp>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace client = zarn_client::client;
namespace event = zarn_client::client::event;

namespace {

// A teleport or a move command counts for five whole seconds.
constexpr float recent_ms = 5000;

// An unset time is not recent, and the bound is strict: a request sent at 1000 still counts at
// 5999 but no longer at 6000.
bool recent(const std::optional<float>& at, float clock) { return at && clock - *at < recent_ms; }

// The effect flags a state's end clears; 201 and 202 reach monsters only.
std::uint32_t ended_bits(std::uint8_t code) {
  // Several codes share one bit, so the end of either clears it. A code without an entry yields 0,
  // and masking with ~0 then leaves the flags as they were.
  switch (code) {
    case 1: case 38: return 0x01;
    case 7: case 39: return 0x02;
    case 28: return 0x04;
    case 27: return 0x08;
    case 16: return 0x100;
    default: return 0;
  }
}

}  // namespace

// Zero damage is tested first, so a miss stays white even for kind 0, which would otherwise turn
// it red. Other kinds take the style of the numbers the hero deals. The four values go to the
// number's spawn call in this order.
std::array<float, 4> taken_number_style(std::uint8_t kind, std::uint16_t damage) {
  if (damage == 0) return {1, 1, 1, 15};
  if (kind == 0) return {1.0f, 0.0f, 0.0f, 15};
  return dealt_number_style(kind, damage);
}

// Runs once per stamp: an entry and a placement that carry the same relocation count give one
// effect. Without a hero it returns before the stamp is stored, so a later event with the same
// stamp can still show the effect.
void WorldScene::arrival_effect(std::uint64_t stamp) {
  if (!hero || (arrival_stamp && *arrival_stamp == stamp)) return;
  arrival_stamp = stamp;
  model_effects::ModelEffectRequest req;
  req.position = {hero->x, hero->y, hero->z};
  req.angle = {0, 0, hero->heading};
  req.light = hero->light;
  req.target = hero_id.value_or(0);
  req.kind = 2072;
  model_effects.create(random, terrain ? &*terrain : nullptr, &effects, req);
}

Character* WorldScene::character_by_id(std::uint16_t id) {
  // The hero is matched by id before the players are searched. Monsters are not looked up here, so
  // a null result can still mean a monster's id, and SkillEnded goes on to try those. The pointer
  // leads into the scene's own storage and is meant for use at once.
  if (hero && hero_id && *hero_id == id) return &*hero;
  if (auto p = players.find(id); p != players.end()) return &p->second;
  return nullptr;
}

void WorldScene::apply_events(std::span<const client::ClientEvent> events, float clock) {
  for (const auto& e : events) {
    if (const auto* entered = std::get_if<event::EnteredWorld>(&e)) {
      arrival_effect(entered->hero.relocations);
    } else if (const auto* moved = std::get_if<event::Relocated>(&e)) {
      // Kind 0 leaves both sent times in place, so a teleport or move command still waiting for
      // its answer is matched by a later placement of another kind.
      if (moved->kind == 0) {
        arrival_effect(moved->relocations);
        continue;
      }
      // Taking the time out with the test uses it up even when it is too old, so one request
      // explains one placement at most.
      const bool moved_by_command = recent(std::exchange(move_command_sent, std::nullopt), clock);
      // The exchange stands left of the && on purpose: the teleport time is cleared even when the
      // move command wins. Swapping the two operands would leave it behind for the next placement.
      const bool teleported = recent(std::exchange(teleport_sent, std::nullopt), clock) && !moved_by_command;
      if (moved_by_command) {
        camera_yaw = 0;
        // With no pitch of its own, the camera drag starts again from the elevation angle of the
        // current camera.
        camera_pitch.reset();
      }
      if (!hero) continue;
      // A hero faded out to alpha 0 counts like a teleport, even when no recent request is on
      // record. The visual needs the hero's id, so without one the arrival effect is shown
      // instead.
      if (hero_id && (teleported || hero->target_alpha == 0)) {
        teleport_visual(*hero_id, true);
      } else {
        arrival_effect(moved->relocations);
      }
    } else if (const auto* hit = std::get_if<event::HitDealt>(&e)) {
      Vec3 at{};
      if (auto p = players.find(hit->id); p != players.end()) {
        // One draw is taken per hit, and bit 16 of the new state decides whether the body reacts.
        // The number appears in both cases.
        random.next();
        if ((random.state & 0x10000) == 0) p->second.hit_reaction(hit->damage != 0 ? 1 : 0, random);
        at = {p->second.x, p->second.y, p->second.z};
        if (hit->damage != 0) note_body_hit({entity_kind::player, hit->id});
      } else if (auto m = monsters.find(hit->id); m != monsters.end()) {
        // Class 275 skips the reaction and its random draw, but still gets the body hit and the
        // number.
        if (m->second.class_row.class_number != 275) {
          random.next();
          // Smoke depends on the reaction's result: it is emitted only when the monster's
          // hit_reaction returns true.
          if ((random.state & 0x10000) == 0 && m->second.hit_reaction(hit->damage, random)) {
            m->second.emit_smoke(random, effects, clock);
          }
        }
        at = {m->second.x, m->second.y, m->second.z};
        if (hit->damage != 0) note_body_hit({entity_kind::monster, hit->id});
      } else {
        // Leaves before the spawn below, since for an unknown id the position would still be the
        // zero vector.
        continue;
      }
      const auto style = dealt_number_style(hit->a, hit->damage);
      // A hit without damage is handed on as -1, so the number drawer can tell it from a real
      // amount.
      const std::int32_t value = hit->damage == 0 ? -1 : hit->damage;
      damage_numbers.spawn(at[0], at[1], at[2], value, style[0], style[1], style[2], style[3], true);
    } else if (const auto* taken = std::get_if<event::HitTaken>(&e)) {
      if (!hero) continue;
      random.next();
      if ((random.state & 0x10000) == 0) hero->hit_reaction(taken->damage != 0 ? 1 : 0, random);
      if (taken->damage != 0) note_body_hit({entity_kind::hero, 0});
      const auto style = taken_number_style(taken->a, taken->damage);
      const std::int32_t value = taken->damage == 0 ? -1 : taken->damage;
      damage_numbers.spawn(hero->x, hero->y, hero->z, value, style[0], style[1], style[2], style[3], true);
    } else if (std::holds_alternative<event::LevelUp>(e)) {
      level_up_flourish({entity_kind::hero, 0});
    } else if (const auto* up = std::get_if<event::PlayerLevelUp>(&e)) {
      level_up_flourish({entity_kind::player, up->id});
    } else if (std::holds_alternative<event::HeroDied>(e)) {
      // Plans that wait for the end of a walk are dropped, or the hero could still attack, pick
      // up, talk or sit down once it counts as arrived.
      attack_on_arrival.reset();
      pick_up_on_arrival.reset();
      talk_on_arrival.reset();
      seat_on_arrival.reset();
      charging = false;
      // The counter starts only from 0, so a second death event does not restart a death already
      // running.
      if (hero && hero->dying_counter == 0) {
        hero->dying_counter = 1;
        hero->moving = false;
      }
    } else if (const auto* skill = std::get_if<event::MonsterAttacked>(&e)) {
      // Packs three values into one word: how from bit 0, target from bit 16, detail from bit 32.
      // With how 1, target 2 and detail 0 the word is 0x20001. Each part is widened to 64 bits
      // first, since a shift by 32 would not fit a narrower type.
      monster_attack(skill->monster, std::uint64_t{skill->how} | std::uint64_t{skill->target} << 16 |
                                          std::uint64_t{skill->detail} << 32);
    } else if (const auto* attack = std::get_if<event::PlayerAttacked>(&e)) {
      auto p = players.find(attack->id);
      if (p == players.end()) continue;
      // Directions start at 1 and step by 45 degrees: 1 gives 0 and 3 gives 90.
      p->second.heading = static_cast<float>((static_cast<int>(attack->direction) - 1) * 45);
      if (player_models.player) {
        // The speeds are written to the one player model that the hero's own attack also uses, so
        // they are set before the action starts.
        character::set_player_action_speeds(&*player_models.player, attack_speed_value, magic_speed_value);
      }
      p->second.attack_action(player_models.items, random);
      // An attack of this player that is still pending is dropped when the new one begins.
      pending_attacks.erase(pack_key({entity_kind::player, attack->id}));
    } else if (const auto* cast = std::get_if<event::SkillCast>(&e)) {
      // The low byte tells the two forms apart. A cast at a cell has 1 there, then x, y and the
      // aim in one byte each, so x 10, y 20 and aim 0 give 0x140A01. A cast at a target leaves the
      // low 16 bits zero and puts the id above them.
      const std::uint32_t aim = cast->at_kind == 1
                                    ? 1u | std::uint32_t{cast->x} << 8 | std::uint32_t{cast->y} << 16 |
                                          std::uint32_t{cast->aim} << 24
                                    : std::uint32_t{cast->target} << 16;
      skill_use(cast->caster, cast->skill, aim);
    } else if (const auto* charge = std::get_if<event::ObjectEvent40>(&e)) {
      if (Character* c = character_by_id(charge->id)) c->skill_charge = charge->value;
    } else if (const auto* flagged = std::get_if<event::SkillFlagged>(&e)) {
      if (Character* c = character_by_id(flagged->caster)) c->event_mark = true;
    } else if (const auto* raven = std::get_if<event::RavenAttack>(&e)) {
      const bool hero_owns = hero_id && *hero_id == raven->first;
      ravens.attack(hero_owns ? 0 : 1, raven->first, raven->second, raven->flag, random);
    } else if (const auto* ended = std::get_if<event::SkillEnded>(&e)) {
      // Players and the hero are tried first; an id found there does not reach the monster branch.
      if (Character* c = character_by_id(ended->id)) {
        c->effect_flags &= ~ended_bits(ended->skill);
        if (ended->skill == 16) end_joints(300, std::nullopt, ended->id);
      } else if (auto m = monsters.find(ended->id); m != monsters.end()) {
        Monster& mon = m->second;
        mon.status_flags &= ~ended_bits(ended->skill);
        // Runs after the mask above. Codes 201 and 202 are not in ended_bits, so their flags are
        // still set here: the end of 201 on a monster with 0x08 alone records 34, and the end of
        // 202 with 0x100 records 33. With both flags set, 0x100 wins.
        if (mon.class_row.kind == 0) {
          if ((mon.status_flags & 0x100) != 0) {
            mon.status_end = 33;
            mon.status_flags &= ~0x100u;
          } else if ((mon.status_flags & 0x08) != 0) {
            mon.status_end = 34;
            mon.status_flags &= ~0x108u;
          }
        }
        // These two clear their flag for monsters of the other kinds as well, which the block
        // above passes over.
        if (ended->skill == 201) mon.status_flags &= ~0x08u;
        if (ended->skill == 202) mon.status_flags &= ~0x100u;
      }
    }
  }
}

std::uint16_t picked_up_sound(const client::PickUpReport& report) {
  // Money leaves first, so the item fields are read only for a report about an item.
  if (report.kind == client::PickUpReport::Kind::Money) return 29;
  // Group and index form one number, 512 to a group: group 14, index 13 is 14 * 512 + 13 = 7181.
  const std::uint32_t number = report.item.group * 512u + report.item.index;
  constexpr auto item = [](std::uint32_t group, std::uint32_t index) { return group * 512 + index; };
  constexpr std::array<std::uint32_t, 8> jewels{item(14, 13), item(14, 14), item(14, 16), item(12, 15),
                                                item(14, 22), item(14, 31), item(12, 30), item(12, 31)};
  if (std::ranges::find(jewels, number) != jewels.end()) return 69;
  if (number == item(14, 41)) return 721;
  return 29;
}

// An empty result means nothing to show. Events that are no answer end there too, so the caller
// can pass the whole list through.
std::optional<std::uint16_t> answer_message(const client::ClientEvent& e) {
  if (const auto* trade = std::get_if<event::TradeEnded>(&e)) {
    // 0 is a trade done, 2 one the partner declined.
    if (trade->outcome == 0) return std::nullopt;
    return trade->outcome == 2 ? 492 : 494;
  }
  if (const auto* guild = std::get_if<event::GuildJoinAnswered>(&e)) {
    // The table reorders the answers before 503 is added: answer 1 gives 503 and answer 3 gives
    // 510. An answer past the table falls back on the code, which is used up to 7 without
    // reordering.
    constexpr std::array<std::uint16_t, 6> v{1, 0, 2, 7, 4, 5};
    if (guild->answer < v.size()) return static_cast<std::uint16_t>(503 + v[guild->answer]);
    if (guild->code <= 7) return static_cast<std::uint16_t>(503 + guild->code);
    return std::nullopt;
  }
  if (const auto* party = std::get_if<event::PartyAnswered>(&e)) {
    // The last entry breaks the run, so the message can't be computed as 497 plus the answer.
    constexpr std::array<std::uint16_t, 6> messages{497, 498, 499, 500, 501, 535};
    if (party->answer < messages.size()) return messages[party->answer];
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> command_text(std::uint16_t command) {
  // The low byte must be 1 for the command to carry a text; the high byte is the text's number.
  // 0x0501 gives 5 and so 655, while 0x1401 gives 20, which falls in the second block, 830.
  if ((command & 0xff) != 1) return std::nullopt;
  const std::uint64_t value = command >> 8;
  return value < 20 ? value + 650 : value + 810;
}

ChatShown chat_shown(std::string_view text) {
  // Party, guild and alliance lines stay in the chat window.
  if (text.starts_with('~') || text.starts_with('@')) return {false, text, false};
  // The leading sign is cut off and remembered as the mark: "#hello" shows "hello" and is also
  // added to the chat by chat_pass. An empty text matches no prefix and passes as a plain balloon.
  if (text.starts_with('#')) return {true, text.substr(1), true};
  return {true, text, false};
}

void WorldScene::event_passes(std::span<const client::ClientEvent> events, const EventPassArgs& a) {
  // The dialog: a death or a placement ends it once, whatever follows.
  const auto ends_dialog = std::ranges::find_if(events, [](const client::ClientEvent& e) {
    return std::holds_alternative<event::Relocated>(e) || std::holds_alternative<event::HeroDied>(e);
  });
  if (ends_dialog != events.end()) {
    // A pending talk is dropped as well, or the hero would open the dialog again on arrival.
    talk_on_arrival.reset();
    if (interface.trade_open()) {
      // An open trade is left standing; only the repair state is reset.
      interface.repair_possible = interface.repair_mode = 0;
    } else {
      // Closed here only: the server has already left the dialog behind.
      interface.drop_dialog(true);
    }
  }

  for (const auto& e : events) {
    if (const auto* command = std::get_if<event::ServerCommand>(&e)) {
      if (const auto text = command_text(command->value)) interface.set_run_text(*text);
    }
  }

  chat_pass(events, a);

  for (const auto& e : events) {
    if (const auto message = answer_message(e)) interface.push_text(*message);
  }
}

void WorldScene::chat_pass(std::span<const client::ClientEvent> events, const EventPassArgs& a) {
  const auto& view = a.view;
  // A role of 2 stands for no guild. For other values the low bit tells whether the hero holds a
  // rank.
  const bool hero_in_guild = view.guild_role != 2;
  for (const auto& e : events) {
    const auto* chat = std::get_if<event::Chat>(&e);
    if (!chat) continue;
    const ChatShown shown = chat_shown(chat->text);
    if (!shown.balloon) continue;

    // The speaker by name: the hero, a player, else a monster that talks.
    struct Speaker {
      std::uint16_t kind = 0, id = 0;
      std::uint8_t colour = 0;
      std::optional<std::pair<std::uint32_t, bool>> guild;  // number, holds a role
    };
    std::optional<Speaker> speaker;
    if (view.hero && view.hero->name == chat->name) {
      speaker = Speaker{entity_kind::hero, 0, 3, std::nullopt};
      if (hero_in_guild) speaker->guild = {view.guild_number, (view.guild_role & 1) != 0};
    } else if (const auto p = std::ranges::find_if(players, [&](const auto& e) { return e.second.name == chat->name; });
               p != players.end()) {
      speaker = Speaker{entity_kind::player, p->first, p->second.name_colour, std::nullopt};
      if (const auto g = guild_members.find(p->first); g != guild_members.end()) {
        speaker->guild = {g->second.first, g->second.second != 0};
      }
    } else {
      for (const auto& [id, m] : monsters) {
        const auto c = m.class_row.class_number;
        // Same class ranges that monster_attackable refuses. A monster skipped here does not end
        // the search, so another one of the same name can still be the speaker.
        if (m.name != chat->name || in_range(c, 201, 259) || in_range(c, 100, 110)) continue;
        speaker = Speaker{entity_kind::monster, id, m.class_row.part_tint, std::nullopt};
        break;
      }
    }
    if (!speaker) continue;

    // Only a speaker drawn in the last pass gets a balloon.
    const bool seen = std::ranges::any_of(drawn, [&](const DrawnCharacter& d) {
      // The hero's speaker record has id 0, not its real id, so for the hero the kind alone must
      // decide.
      return d.kind == speaker->kind && (speaker->kind == entity_kind::hero || d.id == speaker->id);
    });
    if (!seen) continue;

    std::string title;
    std::optional<name_plates::Prefix> prefix;
    if (speaker->guild) {
      // A guild whose mark is not known yet gives no prefix; the balloon still appears with the
      // plain name.
      if (const auto known = view.guild_marks.find(speaker->guild->first); known != view.guild_marks.end()) {
        const std::string_view rank = a.texts ? a.texts->get(speaker->guild->second ? 1300 : 1330) : "";
        title = fmt::format("[{}] {}", known->second.name, rank);
        // The membership test guards the comparison, so a hero without a guild does not match by
        // the number left in the view.
        const bool same_guild = hero_in_guild && speaker->guild->first == view.guild_number;
        prefix = name_plates::Prefix{title, static_cast<std::uint8_t>(same_guild ? 1 : 0)};
      }
    }
    name_plates.set_text(speaker->kind, speaker->id, chat->name, speaker->colour, prefix,
                         name_plates::Speech{shown.text, shown.marked});
    // Fonts are needed to lay the line out, so without them the marked text appears in the balloon
    // only.
    if (shown.marked && a.fonts) {
      ui::interface::chat::add_chat_line(interface.chat, chat->name, shown.text, ui::interface::ChatKind::Normal,
                                         ui::interface::chat::font_context(*a.fonts, a.screen_width));
    }
  }
}

}  // namespace zarn_3d::scenes::world
