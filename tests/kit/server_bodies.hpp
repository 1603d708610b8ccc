#pragma once

// Bodies of the server messages the end-to-end tests of the session bridge
// and the application play, as a server writes them (C3 and C4 bodies start
// with the counter byte).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_client/bytes.hpp>
#include <zarn_client/proto/msg/text.hpp>
#include <zarn_client/types.hpp>

namespace session_test::body {

using zarn_client::Bytes;

inline void name10(Bytes& out, std::string_view name) { zarn_client::proto::msg::put_name(out, name); }
inline Bytes gbk(std::string_view text) { return zarn_client::proto::msg::encode_gbk(text).value(); }
inline void u16_be(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
inline void u16_le(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// ---- login (C1, the world entry C3)

inline Bytes greeting(std::uint16_t id) {
  return {0xF1, 0x00, 0x01, static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id)};
}
inline Bytes login_result(std::uint8_t code) { return {0xF1, 0x01, code}; }

inline Bytes character_list(std::string_view name, std::uint16_t level, std::uint8_t class_byte) {
  Bytes out{0xF3, 0x00, 0x00, 0x00, 0x01, 0x00};
  name10(out, name);
  out.push_back(0);
  u16_le(out, level);
  out.push_back(0);
  out.push_back(class_byte);
  out.insert(out.end(), 18, 0xFF);
  return out;
}

struct Listed {
  std::uint8_t slot = 0;
  std::string name;
  std::uint16_t level = 1;
  std::uint8_t class_byte = 0;
};
// A list of several, each without worn items.
inline Bytes character_list_of(const std::vector<Listed>& entries) {
  Bytes out{0xF3, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(entries.size())};
  for (const auto& e : entries) {
    out.push_back(e.slot);
    name10(out, e.name);
    out.push_back(0);
    u16_le(out, e.level);
    out.push_back(0);
    out.push_back(e.class_byte);
    out.insert(out.end(), 18, 0xFF);
  }
  return out;
}

// C3: the hero has left the world for the character list.
inline Bytes back_to_list() { return {0x00, 0xF1, 0x02, 0x01}; }

// A created character's entry.
inline Bytes created(std::string_view name, std::uint8_t slot, std::uint16_t level, std::uint8_t class_code) {
  Bytes out{0xF3, 0x01, 0x01};
  name10(out, name);
  out.push_back(slot);
  u16_le(out, level);
  out.push_back(class_code);
  return out;
}

// The long form, with life 90 of 120 and 98765 zen.
inline Bytes world_entered(std::uint8_t map, std::uint8_t x, std::uint8_t y, std::uint8_t dir) {
  Bytes out{0x00, 0xF3, 0x03, x, y, map, dir};
  out.resize(56, 0);
  auto put16 = [&](std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  const std::uint16_t block[8] = {5, 30, 25, 40, 15, 90, 120, 20};  // points, str, agi, vit, ene, life, max, mana
  for (std::size_t i = 0; i < 8; ++i) put16(15 + 2 * i, block[i]);
  put16(31, 60);  // max mana
  put16(43, static_cast<std::uint16_t>(98765 & 0xFFFF));
  put16(45, static_cast<std::uint16_t>(98765 >> 16));
  return out;
}

// ---- the world

// C4: the inventory, one item per entry.
inline Bytes inventory(std::uint8_t slot, const zarn_client::WireItem& item) {
  Bytes out{0x00, 0xF3, 0x10, 0x01, slot};
  out.insert(out.end(), item.begin(), item.end());
  return out;
}
// C3: where the server put the moved item.
inline Bytes item_move_result(std::uint8_t place, std::uint8_t slot) { return {0x00, 0x24, place, slot}; }

// C2: monsters coming into view.
struct Seen {
  std::uint16_t id;
  std::uint16_t monster_class;
  std::uint8_t x, y;
};
inline Bytes monsters(const std::vector<Seen>& seen) {
  Bytes out{0x13, static_cast<std::uint8_t>(seen.size())};
  for (const auto& m : seen) {
    Bytes entry;
    u16_be(entry, m.id);
    u16_be(entry, m.monster_class);
    entry.resize(10, 0);
    entry.push_back(m.x);
    entry.push_back(m.y);
    entry.resize(16, 0);
    out.insert(out.end(), entry.begin(), entry.end());
  }
  return out;
}
// C2: an NPC's item list.
inline Bytes npc_items(std::uint8_t slot, const zarn_client::WireItem& item) {
  Bytes out{0x31, 0x00, 0x01, slot};
  out.insert(out.end(), item.begin(), item.end());
  return out;
}

// C1: a hit on `target`, and its death.
inline Bytes hit(std::uint16_t target, std::uint16_t damage) {
  Bytes out{0xD9};
  u16_be(out, target);
  u16_be(out, damage);
  out.push_back(0);
  return out;
}
inline Bytes died(std::uint16_t id) {
  Bytes out{0x17};
  u16_be(out, id);
  return out;
}

// C3: someone asks to trade; C1: the trade opens, and its result.
inline Bytes trade_requested(std::string_view name) {
  Bytes out{0x00, 0x36};
  name10(out, name);
  return out;
}
inline Bytes trade_opened(std::string_view name, std::uint16_t level) {
  Bytes out{0x37, 0x01};
  name10(out, name);
  u16_le(out, level);
  return out;
}
inline Bytes trade_result(bool done) { return {0x3D, static_cast<std::uint8_t>(done ? 1 : 0)}; }

// C1: a letter arrived (the notice form, flag 2).
inline Bytes letter_notice(std::uint16_t id, std::string_view sender, std::string_view subject) {
  Bytes out{0xC6, 0x00};
  u16_le(out, id);
  name10(out, sender);
  out.resize(44, 0);
  auto s = gbk(subject);
  s.resize(32, 0);
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(2);
  return out;
}

// C3: the hero moved by a gate (or a teleport).
inline Bytes moved(bool gate, std::uint8_t map, std::uint8_t x, std::uint8_t y) {
  return {0x00, 0x1C, static_cast<std::uint8_t>(gate ? 1 : 0), map, x, y};
}

// C1: a notice line.
inline Bytes notice(std::string_view text, std::uint8_t kind = 1) {
  Bytes out{0x0D, kind};
  out.resize(11, 0);
  auto t = gbk(text);
  out.insert(out.end(), t.begin(), t.end());
  out.push_back(0);
  return out;
}

}  // namespace session_test::body
