#pragma once

// Bodies of the server messages the end-to-end tests of the session bridge
// and the application play, written by the library's server-side writer from
// the decoded records (C3 and C4 bodies start with the counter byte), so the
// bytes are the ones the client's reader takes back to those records.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <support/server_messages.hpp>
#include <zarn_client/bytes.hpp>
#include <zarn_client/proto/msg/server_message.hpp>
#include <zarn_client/proto/msg/text.hpp>
#include <zarn_client/types.hpp>

namespace session_test::body {

using zarn_client::Bytes;
namespace msg = zarn_client::proto::msg;

// The body of any message, for the kinds without a helper below.
inline Bytes of(const msg::ServerMessage& message) { return support::encode_message(message).body; }

// A text in GBK, for checking what the client sends.
inline Bytes gbk(std::string_view text) { return zarn_client::proto::msg::encode_gbk(text).value(); }

// ---- login (C1, the world entry C3)

inline Bytes greeting(std::uint16_t id) { return of(msg::Greeting{id}); }
inline Bytes login_result(std::uint8_t code) { return of(msg::LoginResult{code}); }

struct Listed {
  std::uint8_t slot = 0;
  std::string name;
  std::uint16_t level = 1;
  std::uint8_t class_byte = 0;
};
// A list of several, each without worn items.
inline Bytes character_list_of(const std::vector<Listed>& entries) {
  msg::CharacterList list;
  msg::AppearanceCode bare;
  bare.fill(0xFF);
  for (const auto& e : entries) list.characters.push_back({e.name, e.level, bare, e.slot, e.class_byte});
  return of(list);
}
inline Bytes character_list(std::string_view name, std::uint16_t level, std::uint8_t class_byte) {
  return character_list_of({{0, std::string(name), level, class_byte}});
}

// C3: the hero has left the world for the character list.
inline Bytes back_to_list() { return of(msg::BackToCharacterList{}); }

// A created character's entry.
inline Bytes created(std::string_view name, std::uint8_t slot, std::uint16_t level, std::uint8_t class_code) {
  return of(msg::CreateCharacterResult{1, msg::CharacterEntry{std::string(name), level, std::nullopt, slot, class_code},
                                       std::nullopt});
}

// The long form, with life 90 of 120 and 98765 zen.
inline Bytes world_entered(std::uint8_t map, std::uint8_t x, std::uint8_t y, std::uint8_t dir) {
  msg::WorldEntryDetails details;
  const std::uint16_t block[8] = {5, 30, 25, 40, 15, 90, 120, 20};  // points, str, agi, vit, ene, life, max, mana
  for (std::size_t i = 0; i < 8; ++i) {
    details.block[2 * i] = static_cast<std::uint8_t>(block[i]);
    details.block[2 * i + 1] = static_cast<std::uint8_t>(block[i] >> 8);
  }
  details.short_a = 60;  // max mana
  details.word_b = 98765;
  return of(msg::WorldEntered{zarn_client::Pos{map, x, y}, dir, details});
}

// ---- the world

// C4: the inventory, one item per entry.
inline Bytes inventory(std::uint8_t slot, const zarn_client::WireItem& item) {
  return of(msg::Inventory{{zarn_client::SlotItem{slot, zarn_client::ItemData::from_wire(item)}}});
}
// C3: where the server put the moved item.
inline Bytes item_move_result(std::uint8_t place, std::uint8_t slot) { return of(msg::ItemMoveResult{place, slot}); }

// C2: monsters coming into view.
struct Seen {
  std::uint16_t id;
  std::uint16_t monster_class;
  std::uint8_t x, y;
};
inline Bytes monsters(const std::vector<Seen>& seen) {
  msg::MonstersInView in_view;
  for (const auto& m : seen) in_view.monsters.push_back({m.id, m.monster_class, m.x, m.y});
  return of(in_view);
}
// C2: an NPC's item list.
inline Bytes npc_items(std::uint8_t slot, const zarn_client::WireItem& item) {
  return of(msg::NpcItems{0, {zarn_client::SlotItem{slot, zarn_client::ItemData::from_wire(item)}}});
}

// C1: a hit on `target`, and its death.
inline Bytes hit(std::uint16_t target, std::uint16_t damage) { return of(msg::Hit{target, damage, 0, 0}); }
inline Bytes died(std::uint16_t id) { return of(msg::Died{id}); }

// C3: someone asks to trade; C1: the trade opens, and its result.
inline Bytes trade_requested(std::string_view name) { return of(msg::TradeRequested{std::string(name)}); }
inline Bytes trade_opened(std::string_view name, std::uint16_t level) {
  return of(msg::TradeOpened{std::string(name), level});
}
inline Bytes trade_result(bool done) { return of(msg::TradeResult{done}); }

// C1: a letter arrived (the notice form).
inline Bytes letter_notice(std::uint16_t id, std::string_view sender, std::string_view subject) {
  return of(msg::LetterReceived{msg::LetterEntry{id, std::string(sender), "", "", std::string(subject), false}, true});
}

// C3: the hero moved by a gate (or a teleport).
inline Bytes moved(bool gate, std::uint8_t map, std::uint8_t x, std::uint8_t y) {
  return of(msg::Teleported{gate, zarn_client::Pos{map, x, y}});
}

// C1: a notice line.
inline Bytes notice(std::string_view text, std::uint8_t kind = 1) {
  return of(msg::ServerNotice{kind, std::string(text)});
}

// C1: a chat line said aloud.
inline Bytes chat(std::string_view name, std::string_view text) {
  return of(msg::Chat{std::string(name), std::string(text)});
}

}  // namespace session_test::body
