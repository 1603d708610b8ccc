#pragma once

// The chat of the in-game interface: the history of the last lines and its
// drawing, the chat bar with its message and whisper-name fields, the
// whisper-name slots, the ring of players who whispered first, and the rules
// that turn the session's chat events into lines and a typed line into a
// request. The `Interface` owns the state; its chat members live in chat.cpp.
//
// Widths are measured with the fonts at the interface text size; a
// `FontContext` carries the three things every measure needs.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::ui::interface::chat {

enum class ChatKind : std::uint8_t {
  Whisper = 0,
  System = 1,
  Failure = 2,
  Normal = 3,
  Party = 4,
  Guild = 5,
  Alliance = 6,
};
// A byte from a queue: unknown values read as normal chat.
ChatKind chat_kind_of(std::uint8_t value);

struct KindColours {
  draw::Color text;
  draw::Color box;
};
KindColours colours_of(ChatKind kind);

struct ChatLine {
  std::string sender;  // may be empty
  std::string text;
  ChatKind kind = ChatKind::System;
  friend bool operator==(const ChatLine&, const ChatLine&) = default;
};

inline constexpr std::size_t history_limit = 150;
// Arrival order, the oldest first; `add_chat_line` keeps it at the limit.
using History = std::deque<ChatLine>;

// The fonts and the two numbers a measure depends on.
struct FontContext {
  text::Fonts& fonts;
  std::uint32_t size = 12;    // the interface text size
  float screen_width = 640;  // logical pixels
};
FontContext font_context(text::Fonts& fonts, float screen_width);

// Up to 19 width units of sender and text stay one line whatever their
// drawn width; a longer line is cut once at 180 virtual units, and the rest
// is never cut again.
void add_chat_line(History& history, std::string_view sender, std::string_view text, ChatKind kind,
                   const FontContext& font);

enum class Focus : std::uint8_t { Message = 0, WhisperName = 1 };

inline constexpr std::uint32_t message_limit = 59;       // width units
inline constexpr std::uint32_t whisper_name_limit = 10;  // width units

struct ChatTextures {
  std::optional<texture::TextureInfo> left, right, mode;  // dialogue1, dialogue2, dialogue2_1
};

struct ChatInput {
  std::string message;
  std::string whisper_name;
  std::array<std::string, 5> slots{};
  std::uint8_t slot = 0;
  // Players who whispered while the hero was low; a low hero may whisper
  // only to them.
  std::array<std::string, 10> whisperers{};
  std::uint8_t whisperer_next = 0;
  bool open = false;
  Focus focus = Focus::Message;
  bool whisper_mode = true;
  ChatTextures textures;

  std::string& focused() { return focus == Focus::Message ? message : whisper_name; }
  const std::string& focused() const { return focus == Focus::Message ? message : whisper_name; }
  bool knows_whisperer(std::string_view name) const;
};

// The three bar pictures; a missing one draws nothing.
ChatInput load(texture::TextureContext ctx);

namespace request {
struct Say {
  std::string text;
  friend bool operator==(const Say&, const Say&) = default;
};
// The whole line, its '/' included.
struct Command {
  std::string text;
  friend bool operator==(const Command&, const Command&) = default;
};
struct Whisper {
  std::string name;
  std::string text;
  friend bool operator==(const Whisper&, const Whisper&) = default;
};
}  // namespace request
using ChatRequest = std::variant<request::Say, request::Command, request::Whisper>;
std::string debug_form(const ChatRequest& r);

// The whisper target, while the bar is open; sound 25 goes to `sounds`.
void set_input(ChatInput& input, std::string_view name, std::vector<std::uint32_t>& sounds);

// Whether the line's first word asks for a trade: "/trade" in any ASCII
// case, or one of the game's two trade words.
bool is_trade_command(std::string_view text, const text_table::TextTable& texts);

// Surrounding white space off: ASCII white space and the ideographic space.
std::string_view trim(std::string_view text);
// Whether a command line asks the server to move the hero: its first word
// after the '/' is "yd" or "move" in any ASCII case, or "移动".
bool is_move_command(std::string_view text);

}  // namespace zarn_3d::ui::interface::chat
