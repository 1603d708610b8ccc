/*
 * Builds the byte bodies of the server's answers; framing and sending them is left to the caller.
 * Small helpers append or overwrite numbers in a fixed byte order, and the public functions lay
 * out one message each from them or pass the work to the test kit. Multi-byte numbers are mostly
 * low byte first, but the object ids written here go high byte first. The functions keep no state,
 * so they can be called in any order.
 */
#include "bodies.hpp"

#include <algorithm>
#include <initializer_list>

#include <zarn_client/proto/msg/text.hpp>

#include <kit/server_bodies.hpp>

namespace demo::body {
namespace {

namespace kit = session_test::body;

// Keeps the low eight bits, so callers can pass a shifted wider value without masking it: 0x1234
// gives 0x34.
std::uint8_t byte(unsigned v) { return static_cast<std::uint8_t>(v); }

void u16_be(Bytes& out, std::uint16_t v) {
  out.push_back(byte(v >> 8));
  out.push_back(byte(v));
}
void u16_le(Bytes& out, std::uint16_t v) {
  out.push_back(byte(v));
  out.push_back(byte(v >> 8));
}
void u32_le(Bytes& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(byte(v >> shift));
}
// Overwrites bytes that must already exist; at() throws if the body is too short.
void put_u16_le(Bytes& out, std::size_t at, std::uint16_t v) {
  out.at(at) = byte(v);
  out.at(at + 1) = byte(v >> 8);
}
void put_u32_le(Bytes& out, std::size_t at, std::uint32_t v) {
  put_u16_le(out, at, static_cast<std::uint16_t>(v));
  put_u16_le(out, at + 2, static_cast<std::uint16_t>(v >> 16));
}
// A body that grows past its first bytes: room first, so the appends do not
// reallocate (and g++ 12 sees no overlap in them).
Bytes head(std::initializer_list<std::uint8_t> bytes) {
  Bytes out;
  out.reserve(64);
  out.insert(out.end(), bytes);
  return out;
}
void name(Bytes& out, std::string_view n) { zarn_client::proto::msg::put_name(out, n); }
void text_line(Bytes& out, std::string_view text) {
  // Text that cannot be encoded becomes an empty line, so the closing zero is still sent.
  auto gbk = zarn_client::proto::msg::encode_gbk(text).value_or(Bytes{});
  out.insert(out.end(), gbk.begin(), gbk.end());
  out.push_back(0);
}
void slotted(Bytes& out, std::span<const Slotted> items) {
  // The count is one byte. It and the loop are capped alike, so 300 items give a count of 255 and
  // exactly 255 entries.
  out.push_back(byte(std::min<std::size_t>(items.size(), 255)));
  for (const auto& s : items.first(std::min<std::size_t>(items.size(), 255))) {
    out.push_back(s.slot);
    out.insert(out.end(), s.item.begin(), s.item.end());
  }
}

}  // namespace

// The test kit writes the bodies its tests share.
Bytes greeting(std::uint16_t hero_id) { return kit::greeting(hero_id); }
Bytes login_result(std::uint8_t code) { return kit::login_result(code); }

Bytes character_list(std::span<const Listed> characters) {
  Bytes out = head({0xF3, 0x00, 0x00, 0x00, byte(characters.size())});
  std::uint8_t slot = 0;
  for (const auto& c : characters) {
    // Slots are numbered by the order of the list, not taken from the caller.
    out.push_back(slot++);
    name(out, c.name);
    out.push_back(0);
    u16_le(out, c.level);
    out.push_back(0);
    out.push_back(c.class_byte);
    out.insert(out.end(), c.appearance.begin(), c.appearance.end());
  }
  return out;
}

Bytes created(const Listed& character, std::uint8_t slot) {
  return kit::created(character.name, slot, character.level, character.class_byte);
}
Bytes create_refused() { return {0xF3, 0x01, 0x00, 0x00}; }
Bytes delete_result(bool deleted) { return {0xF3, 0x02, byte(deleted ? 1 : 0)}; }

Bytes world_entered(const Hero& h) {
  // Fixed size and zeroed first, so the fields not set below go out as 0. The leading 0x00 is the
  // counter byte a C3 body starts with.
  Bytes out(56, 0);
  const std::uint8_t head[] = {0x00, 0xF3, 0x03, h.x, h.y, h.map, h.direction};
  std::copy(std::begin(head), std::end(head), out.begin());
  put_u32_le(out, 7, h.experience);
  const std::uint16_t block[8] = {h.points, h.strength, h.agility, h.vitality, h.energy, h.life, h.max_life, h.mana};
  // Eight numbers of two bytes fill offsets 15 to 30, which is why max_mana follows at 31.
  for (std::size_t i = 0; i < 8; ++i) put_u16_le(out, 15 + 2 * i, block[i]);
  put_u16_le(out, 31, h.max_mana);
  put_u32_le(out, 43, h.money);
  put_u16_le(out, 53, h.command);
  return out;
}
Bytes back_to_character_list() { return kit::back_to_list(); }

Bytes inventory(std::span<const Slotted> items) {
  Bytes out = head({0x00, 0xF3, 0x10});
  slotted(out, items);
  return out;
}

Bytes players(std::span<const SeenPlayer> seen) {
  Bytes out = head({0x12, byte(seen.size())});
  for (const auto& p : seen) {
    Bytes entry;
    u16_be(entry, static_cast<std::uint16_t>(p.id | 0x8000));  // the top bit: new in view
    entry.push_back(p.x);
    entry.push_back(p.y);
    entry.push_back(p.class_byte);
    entry.insert(entry.end(), p.appearance.begin(), p.appearance.end());
    // The fields so far take 23 bytes; five zeros bring the name to offset 28.
    entry.resize(28, 0);
    name(entry, p.name);
    entry.push_back(p.x);
    entry.push_back(p.y);
    entry.resize(zarn_client::proto::msg::seen_player_size, 0);
    out.insert(out.end(), entry.begin(), entry.end());
  }
  return out;
}

Bytes monsters(std::span<const SeenMonster> seen) {
  std::vector<kit::Seen> entries;
  for (const auto& m : seen) entries.push_back({m.id, m.monster_class, m.x, m.y});
  return kit::monsters(entries);
}

Bytes walked(std::uint16_t id, std::uint8_t x, std::uint8_t y, std::uint8_t direction) {
  // The direction sits in the high half of the last byte: 3 goes out as 0x30.
  return {0xD7, byte(id >> 8), byte(id), x, y, byte((direction & 7) << 4)};
}

Bytes hit(std::uint16_t target, std::uint16_t damage) { return kit::hit(target, damage); }

Bytes chat(std::string_view who, std::string_view text) {
  Bytes out = head({0x00});
  name(out, who);
  text_line(out, text);
  return out;
}
Bytes whisper(std::string_view who, std::string_view text) {
  Bytes out = head({0x02});
  name(out, who);
  text_line(out, text);
  return out;
}
Bytes notice(std::string_view text, std::uint8_t kind) {
  Bytes out = head({0x0D, kind});
  // Pads the two bytes so far so that the text starts at offset 11.
  out.resize(11, 0);
  text_line(out, text);
  return out;
}

Bytes npc_window(std::uint8_t kind) { return {0x00, 0x30, kind}; }
Bytes npc_items(std::span<const Slotted> items) {
  Bytes out = head({0x31, 0x00});
  slotted(out, items);
  return out;
}
Bytes bought(const Slotted& s) {
  Bytes out = head({0x32, s.slot});
  out.insert(out.end(), s.item.begin(), s.item.end());
  return out;
}
// 0xFF stands where bought() puts the slot, so it cannot be used as a real slot.
Bytes purchase_refused() { return {0x32, 0xFF}; }

Bytes ping_echo(std::uint32_t tick) {
  Bytes out = head({0x0E});
  u32_le(out, tick);
  return out;
}

WireItem item(std::uint8_t group, std::uint8_t index, std::uint8_t level, std::uint8_t durability) {
  // Level 3 is stored as 24 and group 14 as 0xE0. The level is masked to four bits, so 16 would
  // come out as 0.
  return {index, byte((level & 15) << 3), durability, 0, 0, byte(group << 4), 0};
}

}  // namespace demo::body
