#pragma once

// Bodies of the server messages the login tests send, written by the
// server's message writer (C3 bodies start with the placeholder byte).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_client/bytes.hpp>
#include <zarn_client/proto/msg/server_message.hpp>
#include <zarn_client/proto/msg/text.hpp>

#include <support/server_messages.hpp>

namespace login_test {

using zarn_client::Bytes;

namespace msg = zarn_client::proto::msg;

inline Bytes gbk(std::string_view text) { return msg::encode_gbk(text).value(); }

inline Bytes body_of(const msg::ServerMessage& message) { return support::encode_message(message).body; }

inline Bytes greeting(std::uint16_t id) { return body_of(msg::Greeting{id}); }
inline Bytes login_result(std::uint8_t code) { return body_of(msg::LoginResult{code}); }

struct Listed {
  std::string name;
  std::uint16_t level = 1;
  std::uint8_t class_byte = 0;
};
// Slots from 0 in the order given, each wearing nothing (an appearance code
// of all 0xFF).
inline Bytes character_list(const std::vector<Listed>& chars) {
  msg::CharacterList list;
  std::uint8_t slot = 0;
  for (const auto& c : chars) {
    msg::AppearanceCode nothing;
    nothing.fill(0xFF);
    list.characters.push_back({c.name, c.level, nothing, slot++, c.class_byte});
  }
  return body_of(list);
}
inline Bytes created(std::string_view name, std::uint8_t slot = 2, std::uint16_t level = 1, std::uint8_t cls = 0x20) {
  return body_of(msg::CreateCharacterResult{1, msg::CharacterEntry{std::string(name), level, std::nullopt, slot, cls},
                                            std::nullopt});
}
inline Bytes create_failed(std::uint8_t code) { return body_of(msg::CreateCharacterResult{code, std::nullopt, std::nullopt}); }
inline Bytes class_locked(std::uint16_t level) {
  return body_of(msg::CreateCharacterResult{0, std::nullopt, msg::CreateRefusal{msg::CreateRefusal::Kind::ClassLocked, level}});
}
inline Bytes class_closed() {
  return body_of(msg::CreateCharacterResult{0, std::nullopt, msg::CreateRefusal{msg::CreateRefusal::Kind::ClassClosed, 0}});
}
inline Bytes delete_result(std::uint8_t code) { return body_of(msg::DeleteCharacterResult{code}); }

// C3; with `numbers` the long form carrying the hero's numbers.
inline Bytes world_entered(std::uint8_t map, std::uint8_t x, std::uint8_t y, std::uint8_t dir, bool numbers = false) {
  msg::WorldEntered w{zarn_client::Pos{map, x, y}, dir, std::nullopt};
  if (numbers) {
    msg::WorldEntryDetails d;
    d.word_a = 123456;  // experience
    const std::uint16_t block[8] = {5, 30, 25, 40, 15, 90, 120, 20};  // points, str, agi, vit, ene, life, max, mana
    for (std::size_t i = 0; i < 8; ++i) {
      d.block[2 * i] = static_cast<std::uint8_t>(block[i]);
      d.block[2 * i + 1] = static_cast<std::uint8_t>(block[i] >> 8);
    }
    d.short_a = 60;   // max mana
    d.word_b = 98765; // money
    d.short_b = 7;    // command
    w.details = d;
  }
  return body_of(w);
}
inline Bytes back_to_list() { return body_of(msg::BackToCharacterList{}); }

inline Bytes notice(std::string_view text, std::uint8_t kind = 1) {
  return body_of(msg::ServerNotice{kind, std::string(text)});
}
inline Bytes bottom_notice(std::string_view text, std::uint16_t value, std::uint8_t a, std::uint8_t b) {
  return body_of(msg::BottomNotice{value, a, b, std::string(text)});
}
// 0x00 a chat line, 0x02 a whisper.
inline Bytes chat_line(std::uint8_t opcode, std::string_view name, std::string_view text) {
  if (opcode == 0x02) return body_of(msg::Whisper{std::string(name), std::string(text)});
  return body_of(msg::Chat{std::string(name), std::string(text)});
}
inline Bytes ping_echo(std::uint32_t tick) { return body_of(msg::PingEcho{tick}); }
inline Bytes server_command(std::uint16_t value) { return body_of(msg::ServerCommand{value}); }

}  // namespace login_test
