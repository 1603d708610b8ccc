#pragma once

// Bodies of the server messages the login tests send, as a server writes
// them (C3 bodies start with the placeholder byte).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_client/bytes.hpp>
#include <zarn_client/proto/msg/text.hpp>

namespace login_test {

using zarn_client::Bytes;

inline void name10(Bytes& out, std::string_view name) { zarn_client::proto::msg::put_name(out, name); }

inline Bytes gbk(std::string_view text) { return zarn_client::proto::msg::encode_gbk(text).value(); }

inline Bytes greeting(std::uint16_t id) {
  return {0xF1, 0x00, 0x01, static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id)};
}
inline Bytes login_result(std::uint8_t code) { return {0xF1, 0x01, code}; }

struct Listed {
  std::string name;
  std::uint16_t level = 1;
  std::uint8_t class_byte = 0;
};
inline Bytes character_list(const std::vector<Listed>& chars) {
  Bytes out{0xF3, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(chars.size())};
  std::uint8_t slot = 0;
  for (const auto& c : chars) {
    out.push_back(slot++);
    name10(out, c.name);
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(c.level));
    out.push_back(static_cast<std::uint8_t>(c.level >> 8));
    out.push_back(0);
    out.push_back(c.class_byte);
    out.insert(out.end(), 18, 0xFF);
  }
  return out;
}
inline Bytes created(std::string_view name, std::uint8_t slot = 2, std::uint16_t level = 1, std::uint8_t cls = 0x20) {
  Bytes out{0xF3, 0x01, 0x01};
  name10(out, name);
  out.push_back(slot);
  out.push_back(static_cast<std::uint8_t>(level));
  out.push_back(static_cast<std::uint8_t>(level >> 8));
  out.push_back(cls);
  return out;
}
inline Bytes create_failed(std::uint8_t code) { return {0xF3, 0x01, code, 0x00}; }
inline Bytes class_locked(std::uint16_t level) {
  return {0xF3, 0x01, 0x00, 0x01, static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(level >> 8)};
}
inline Bytes class_closed() { return {0xF3, 0x01, 0x00, 0x02}; }
inline Bytes delete_result(std::uint8_t code) { return {0xF3, 0x02, code}; }

// C3; with `numbers` the long form carrying the hero's numbers.
inline Bytes world_entered(std::uint8_t map, std::uint8_t x, std::uint8_t y, std::uint8_t dir, bool numbers = false) {
  Bytes out{0x00, 0xF3, 0x03, x, y, map, dir};
  if (!numbers) return out;
  out.resize(56, 0);
  auto u16 = [&](std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto u32 = [&](std::size_t at, std::uint32_t v) {
    u16(at, static_cast<std::uint16_t>(v));
    u16(at + 2, static_cast<std::uint16_t>(v >> 16));
  };
  u32(7, 123456);  // experience
  const std::uint16_t block[8] = {5, 30, 25, 40, 15, 90, 120, 20};  // points, str, agi, vit, ene, life, max, mana
  for (std::size_t i = 0; i < 8; ++i) u16(15 + 2 * i, block[i]);
  u16(31, 60);      // max mana
  u32(43, 98765);   // money
  u16(53, 7);       // command
  return out;
}
inline Bytes back_to_list() { return {0x00, 0xF1, 0x02, 0x01}; }

inline Bytes notice(std::string_view text, std::uint8_t kind = 1) {
  Bytes out{0x0D, kind};
  out.resize(11, 0);
  auto t = gbk(text);
  out.insert(out.end(), t.begin(), t.end());
  out.push_back(0);
  return out;
}
inline Bytes bottom_notice(std::string_view text, std::uint16_t value, std::uint8_t a, std::uint8_t b) {
  Bytes out{0x0D, 0x0A, 0x01, 0, 0, 0, static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8), a, 0, b};
  auto t = gbk(text);
  out.insert(out.end(), t.begin(), t.end());
  out.push_back(0);
  return out;
}
inline Bytes chat_line(std::uint8_t opcode, std::string_view name, std::string_view text) {
  Bytes out{opcode};
  name10(out, name);
  auto t = gbk(text);
  out.insert(out.end(), t.begin(), t.end());
  out.push_back(0);
  return out;
}
inline Bytes ping_echo(std::uint32_t tick) {
  return {0x0E, static_cast<std::uint8_t>(tick), static_cast<std::uint8_t>(tick >> 8),
          static_cast<std::uint8_t>(tick >> 16), static_cast<std::uint8_t>(tick >> 24)};
}
inline Bytes server_command(std::uint16_t value) {
  return {0xF3, 0x40, static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

}  // namespace login_test
