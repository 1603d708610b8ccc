/*
 * Keeps the chat history and runs the chat bar of the interface. apply_chat_events sorts server
 * events into notices and history lines, and add_chat_line cuts wide lines and drops the oldest.
 * chat_input turns a frame's text and keys into at most one request, which it returns to the
 * caller without adding it to the history. Keys, clicks, the input method position and drawing all
 * work on the same chat_bar state. Input limits count width units, while line cuts and the caret
 * use rendered width.
 */
#include <zarn_3d/app/ui/interface/chat.hpp>

#include <algorithm>
#include <cmath>

#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_client/forms.hpp>

namespace zarn_3d::ui::interface {

namespace chat {

namespace {

constexpr std::uint32_t sound_click = 25, sound_whisper = 38;
constexpr float cut_width = 180;          // virtual units
constexpr float notice_cut_pixels = 256;  // raw pixels at the interface size
constexpr std::size_t history_rows = 6;
constexpr auto bar_state = gfx::state::alpha_test_blend;

// The UTF-8 character at `i`: its code point and its length in bytes. A
// stray byte stands for itself, so broken text still moves on.
struct Char {
  char32_t code = 0;
  std::size_t length = 1;
  // False for a byte that starts no complete sequence; code then holds the raw byte and length is
  // 1.
  bool valid = true;
};
// Requires i < s.size(). The length is at least 1, so loops that step by it always end.
Char char_at(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return {c, 1};
  std::size_t n = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
  // Catches a stray continuation byte as well as a sequence cut short by the end of the text.
  if (n == 1 || i + n > s.size()) return {c, 1, false};
  // Keeps the payload bits of the lead byte; each later byte adds six more. For E4 BD A0 the value
  // goes 4, 0x13D, 0x4F60.
  char32_t code = c & (0x7f >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xc0) != 0x80) return {c, 1, false};
    code = (code << 6) | (b & 0x3f);
  }
  return {code, n};
}

bool is_control(char32_t c) { return c <= 31 || (c >= 127 && c <= 159); }

// Where the last character of the text starts.
std::size_t last_char_start(std::string_view s) {
  // Walks from the front so that broken bytes are split the same way as everywhere else. An empty
  // text gives 0.
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); i += char_at(s, i).length) start = i;
  return start;
}

// Folds only the letters A to Z; all other bytes must match exactly, so the locale has no
// influence.
bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Sets length only when it returns true. Besides ASCII whitespace it accepts U+3000, the
// ideographic space, which takes three bytes in UTF-8.
bool is_space_at(std::string_view s, std::size_t i, std::size_t& length) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) {
    length = 1;
    return true;
  }
  if (s.substr(i).starts_with("\u3000")) {
    length = 3;
    return true;
  }
  return false;
}

// Text that starts with a space gives an empty word; text without a space is returned whole.
std::string_view first_word(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    if (is_space_at(text, i, n)) return text.substr(0, i);
    i += char_at(text, i).length;
  }
  return text;
}

// Scales the pixel width to a screen 640 wide, so lines break alike at each resolution: 360 pixels
// on a 1280 screen count as 180. A width of zero or less is taken as 640, which avoids dividing by
// it.
float virtual_width(const FontContext& f, std::string_view text) {
  const float w = f.screen_width > 0 ? f.screen_width : 640.0f;
  return f.fonts.text_width(text, static_cast<float>(f.size)) * 640.0f / w;
}

}  // namespace

// A value above 6 has no kind of its own and becomes Normal.
ChatKind chat_kind_of(std::uint8_t value) {
  return value <= 6 ? static_cast<ChatKind>(value) : ChatKind::Normal;
}

KindColours colours_of(ChatKind kind) {
  switch (kind) {
    case ChatKind::Whisper: return {{0, 0, 0, 1}, {1.0f, 0.7843f, 0.1961f, 0.5882f}};
    case ChatKind::System: return {{0.3922f, 0.5882f, 1.0f, 1}, {0, 0, 0, 0.5882f}};
    case ChatKind::Failure: return {{1.0f, 0.1176f, 0.0f, 1}, {0, 0, 0, 0.5882f}};
    case ChatKind::Normal: return {{0.8039f, 0.8627f, 0.9373f, 1}, {0, 0, 0, 0.5882f}};
    case ChatKind::Party: return {{0, 0, 0, 1}, {0, 0.7843f, 1.0f, 0.5882f}};
    case ChatKind::Guild: return {{0, 0, 0, 1}, {0, 1.0f, 0.5882f, 0.7843f}};
    case ChatKind::Alliance: return {{0, 0, 0, 1}, {0.7843f, 0.7843f, 0, 0.7843f}};
  }
  return {{1, 1, 1, 1}, {0, 0, 0, 0.5882f}};
}

FontContext font_context(text::Fonts& fonts, float screen_width) {
  return {fonts, ui_text_size(screen_width), screen_width};
}

// Stores one entry, or two when the text is too wide. The second takes all that is left and has no
// sender, so the name is drawn only once.
void add_chat_line(History& history, std::string_view sender, std::string_view text, ChatKind kind,
                   const FontContext& font) {
  const auto push = [&](std::string_view who, std::string_view what) {
    // The oldest line goes before the new one is added, so this never grows the history past its
    // limit.
    if (history.size() >= history_limit) history.pop_front();
    history.push_back({std::string{who}, std::string{what}, kind});
  };
  if (sender.empty() && text.empty()) return;
  // Up to 19 units, sender included, are stored without measuring. An empty text must also leave
  // here, because char_at below reads its first byte.
  if (draw::width_units(sender) + draw::width_units(text) <= 19 || text.empty()) {
    push(sender, text);
    return;
  }
  // The first character is always taken, so the cut moves on even when one
  // character is wider than the line.
  std::size_t cut = char_at(text, 0).length;
  while (cut < text.size()) {
    const std::size_t next = cut + char_at(text, cut).length;
    // Measures the whole prefix each time, without the sender: the name does not count towards the
    // cut.
    if (virtual_width(font, text.substr(0, next)) > cut_width) break;
    cut = next;
  }
  push(sender, text.substr(0, cut));
  if (cut < text.size()) push({}, text.substr(cut));
}

bool ChatInput::knows_whisperer(std::string_view name) const {
  return std::ranges::find(whisperers, name) != whisperers.end();
}

ChatInput load(texture::TextureContext ctx) {
  ChatInput input;
  input.textures.left = texture::load_texture_info(ctx, "Interface\\dialogue1.jpg");
  input.textures.right = texture::load_texture_info(ctx, "Interface\\dialogue2.jpg");
  input.textures.mode = texture::load_texture_info(ctx, "Interface\\dialogue2_1.jpg");
  return input;
}

std::string debug_form(const ChatRequest& r) {
  namespace d = zarn_client::debug;
  if (const auto* s = std::get_if<request::Say>(&r)) return d::Struct("Say").field("text", s->text).finish();
  if (const auto* c = std::get_if<request::Command>(&r)) return d::Struct("Command").field("text", c->text).finish();
  const auto& w = std::get<request::Whisper>(r);
  return d::Struct("Whisper").field("name", w.name).field("text", w.text).finish();
}

// Writes the name to the current slot as well as the edit field, so the two agree. Does nothing
// while the bar is closed.
void set_input(ChatInput& input, std::string_view name, std::vector<std::uint32_t>& sounds) {
  if (!input.open) return;
  input.whisper_name = std::string{name};
  input.slots[input.slot] = input.whisper_name;
  sounds.push_back(sound_click);
}

// The built-in word matches in any letter case, the words from the table only exactly.
bool is_trade_command(std::string_view text, const text_table::TextTable& texts) {
  const auto word = first_word(text);
  if (ascii_equal_ignoring_case(word, "/trade")) return true;
  // A table without the trade words must not make every blank line a trade.
  for (const auto n : {258u, 259u}) {
    const auto t = texts.get(n);
    if (!t.empty() && word == t) return true;
  }
  return false;
}

// The result is a view into the argument, so the caller must keep that text alive.
std::string_view trim(std::string_view text) {
  std::size_t n = 0;
  while (!text.empty() && is_space_at(text, 0, n)) text.remove_prefix(n);
  while (!text.empty()) {
    // Steps back by whole characters, so a three-byte space at the end is recognised and removed
    // in one piece.
    const auto last = last_char_start(text);
    if (!is_space_at(text, last, n)) break;
    text = text.substr(0, last);
  }
  return text;
}

// The word must follow the slash directly: "/move 3" matches, but "/ move" and "/mover" do not.
bool is_move_command(std::string_view text) {
  if (!text.starts_with('/')) return false;
  const auto word = first_word(text.substr(1));
  return ascii_equal_ignoring_case(word, "yd") || ascii_equal_ignoring_case(word, "move") || word == "移动";
}

}  // namespace chat

// ---- the interface's chat ----

namespace {

using chat::ChatKind;
namespace ev = zarn_client::client::event;

// Which kind a player's line asks for by its first characters, and the text
// that is left; none for a line that is not shown.
std::optional<std::pair<ChatKind, std::string_view>> player_line(std::string_view text) {
  if (text.starts_with('~')) return std::pair{ChatKind::Party, text.substr(1)};
  // Must be tested before the single "@", or an alliance line would be shown as a guild line with
  // an "@" left in front.
  if (text.size() >= 2 && text.starts_with("@@")) return std::pair{ChatKind::Alliance, text.substr(2)};
  if (text.starts_with('#')) return std::nullopt;
  if (text.starts_with('@')) return std::pair{ChatKind::Guild, text.substr(1)};
  return std::pair{ChatKind::Normal, text};
}

}  // namespace

// Server notices and player lines go to the history, server lines to the notices, and whispers to
// the history after their own checks. Other events are ignored.
void Interface::apply_chat_events(std::span<const zarn_client::client::ClientEvent> events, std::uint16_t hero_level,
                                  text::Fonts& fonts, float screen_width) {
  const auto font = chat::font_context(fonts, screen_width);
  for (const auto& e : events) {
    if (const auto* n = std::get_if<ev::ServerNotice>(&e)) {
      chat::add_chat_line(chat, {}, n->text, ChatKind::System, font);
    } else if (const auto* line = std::get_if<ev::ServerLine>(&e)) {
      const std::string_view text = line->text;
      const auto size = static_cast<float>(font.size);
      // Unlike history lines, notices are cut by raw pixels. A wide one becomes two notices, the
      // first ending before the character that would bring it to 256.
      if (fonts.text_width(text, size) >= chat::notice_cut_pixels) {
        std::size_t cut = 0;
        while (cut < text.size()) {
          const std::size_t next = cut + chat::char_at(text, cut).length;
          if (fonts.text_width(text.substr(0, next), size) >= chat::notice_cut_pixels) break;
          cut = next;
        }
        notice::add_notice(notices, std::string{text.substr(0, cut)});
        notice::add_notice(notices, std::string{text.substr(cut)});
      } else {
        notice::add_notice(notices, std::string{text});
      }
      // The lifetime belongs to the whole list, so each new line restarts it for the notices
      // already there.
      notices.lifetime = notice::notice_life;
    } else if (const auto* c = std::get_if<ev::Chat>(&e)) {
      if (const auto shown = player_line(c->text))
        chat::add_chat_line(chat, c->name, shown->second, shown->first, font);
    } else if (const auto* w = std::get_if<ev::Whisper>(&e)) {
      // A blocked whisper leaves no trace: no remembered name, no sound and no line.
      if (whispers_blocked) continue;
      // Up to level 9 the senders are remembered so that whisper_allowed can let a low-level hero
      // answer them. The list is a ring of ten: after index 9 the next new name overwrites index
      // 0. A name already known takes no second place.
      if (hero_level <= 9 && !chat_bar.knows_whisperer(w->name)) {
        chat_bar.whisperers[chat_bar.whisperer_next] = w->name;
        chat_bar.whisperer_next = static_cast<std::uint8_t>((chat_bar.whisperer_next + 1) % 10);
      }
      if (options.whisper) sounds.push_back(chat::sound_whisper);
      chat::add_chat_line(chat, w->name, w->text, ChatKind::Whisper, font);
    }
  }
}

// The text is taken as it is: a leading "~" or "@" does not change the kind here.
void Interface::add_chat(text::Fonts& fonts, float screen_width, std::string_view sender, std::string_view text) {
  chat::add_chat_line(chat, sender, text, ChatKind::Normal, chat::font_context(fonts, screen_width));
}

// Works in three passes: mode and slot keys, then typed text, then editing keys. Text is added
// before the keys are handled, so an Enter in the same frame sends it too. The first pass runs
// even while the bar is closed.
std::optional<chat::ChatRequest> Interface::chat_input(const FrameInput& in) {
  auto& bar = chat_bar;
  const auto select_slot = [&](std::uint8_t next) {
    // The edited name goes back to its slot before the next one is loaded; otherwise the edit
    // would be lost.
    bar.slots[bar.slot] = bar.whisper_name;
    bar.slot = next;
    bar.whisper_name = bar.slots[next];
    sounds.push_back(chat::sound_click);
  };
  for (const auto k : in.keys) {
    const auto kind = k.kind();
    if (kind == UiKeyKind::F2 && !in.shift) {
      bar.whisper_mode = !bar.whisper_mode;
      sounds.push_back(chat::sound_click);
    } else if (kind == UiKeyKind::ArrowUp && bar.slot > 0) {
      select_slot(static_cast<std::uint8_t>(bar.slot - 1));
    } else if (kind == UiKeyKind::ArrowDown && bar.slot < 4) {
      select_slot(static_cast<std::uint8_t>(bar.slot + 1));
    }
  }

  if (!bar.open) {
    if (in.has_key(UiKeyKind::Enter)) {
      bar.open = true;
      bar.focus = chat::Focus::Message;
    }
    // Leaving here keeps the Enter that opens the bar from being handled again below, where it
    // would close the bar or send a message at once. Text from this frame is dropped.
    return std::nullopt;
  }

  for (std::size_t i = 0; i < in.text.size();) {
    const auto c = chat::char_at(in.text, i);
    const auto piece = std::string_view{in.text}.substr(i, c.length);
    i += c.length;
    // Broken bytes never reach a field: the line must still encode for
    // the server.
    if (!c.valid || chat::is_control(c.code)) continue;
    auto& field = bar.focused();
    const auto limit = bar.focus == chat::Focus::Message ? chat::message_limit : chat::whisper_name_limit;
    // Skips only this character, since a narrower one after it may still fit.
    if (draw::width_units(field) + draw::width_units(piece) > limit) continue;
    field.append(piece);
  }

  std::optional<chat::ChatRequest> out;
  for (const auto k : in.keys) {
    // Once Enter or Escape closes the bar, the frame's remaining keys are ignored, so one call
    // yields no more than one request.
    if (!bar.open) break;
    switch (k.kind()) {
      case UiKeyKind::Enter: {
        // Only the focused field counts: Enter in an empty name field closes the bar and keeps the
        // unsent message.
        if (bar.focused().empty()) {
          bar.open = false;
          break;
        }
        bar.focus = chat::Focus::Message;
        std::string message = std::move(bar.message);
        // A moved-from string has an unspecified value, so it is cleared before the bar is used
        // again.
        bar.message.clear();
        bar.open = false;
        if (chat::trim(message).empty()) break;
        // Commands come before whispers, even in whisper mode. The slash must be the very first
        // character, as the message itself is not trimmed; with a space in front it is sent as
        // speech or a whisper.
        if (message.starts_with('/')) {
          out = chat::request::Command{std::move(message)};
        } else {
          const auto name = chat::trim(bar.whisper_name);
          if (name.empty() || !bar.whisper_mode)
            out = chat::request::Say{std::move(message)};
          else
            out = chat::request::Whisper{std::string{name}, std::move(message)};
        }
        break;
      }
      case UiKeyKind::Tab:
        bar.focus = bar.focus == chat::Focus::Message ? chat::Focus::WhisperName : chat::Focus::Message;
        sounds.push_back(chat::sound_click);
        break;
      case UiKeyKind::Backspace: {
        auto& field = bar.focused();
        if (!field.empty()) field.erase(chat::last_char_start(field));
        break;
      }
      case UiKeyKind::Escape:
        // The message is kept, so it is there again when the bar is reopened.
        bar.open = false;
        break;
      default:
        break;
    }
  }
  return out;
}

// From level 6 a hero may whisper to anyone; below that, only to names remembered from whispers
// received.
bool Interface::whisper_allowed(std::string_view name, std::uint16_t hero_level) const {
  return hero_level >= 6 || chat_bar.knows_whisperer(name);
}

// Takes a point in the 640 by 480 layout and returns true when the bar used the click. From x 186
// it focuses the message, from 376 the name, and from 434 to 454 it toggles whisper mode.
bool Interface::chat_bar_click(std::array<float, 2> m) {
  auto& bar = chat_bar;
  if (!bar.open) return false;
  if (!(m[0] >= 186 && m[0] < 454 && m[1] >= 415 && m[1] < 444)) return false;
  if (m[0] < 376)
    bar.focus = chat::Focus::Message;
  else if (m[0] < 434)
    bar.focus = chat::Focus::WhisperName;
  else
    bar.whisper_mode = !bar.whisper_mode;
  sounds.push_back(chat::sound_click);
  return true;
}

// Gives the end of the focused text in screen pixels. The text width is already in pixels, so only
// the field's corner is scaled: at 1280 by 960 the message field starts at 382, 844.
std::optional<std::array<float, 2>> Interface::chat_ime_area(text::Fonts& fonts, std::array<float, 2> screen) const {
  const auto& bar = chat_bar;
  if (!bar.open) return std::nullopt;
  const auto size = static_cast<float>(ui_text_size(screen[0]));
  const float x0 = bar.focus == chat::Focus::Message ? 191 : 376;
  return std::array<float, 2>{fonts.text_width(bar.focused(), size) + x0 * screen[0] / 640,
                              size + 422 * screen[1] / 480};
}

void Interface::draw_chat_history(text::Fonts& fonts, gfx::DrawList& list) const {
  const std::size_t shown = std::min(chat.size(), chat::history_rows);
  for (std::size_t i = 0; i < shown; ++i) {
    // Counts back from the newest line, which sits lowest at y 370; the sixth is at 305.
    const auto& line = chat[chat.size() - 1 - i];
    const auto colours = chat::colours_of(line.kind);
    std::string_view text = line.text;
    if (!line.sender.empty()) {
      // The scratch string is reused by every line and text points into it, so each line must be
      // drawn before the next is built.
      chat_line_scratch.assign(line.sender).append(": ").append(line.text);
      text = chat_line_scratch;
    }
    draw::draw_text(fonts, list, 6, 370 - 13 * static_cast<float>(i), text, colours.text, colours.box);
  }
}

void Interface::draw_chat_bar(text::Fonts& fonts, gfx::DrawList& list, float clock_ms) const {
  const auto& bar = chat_bar;
  if (!bar.open) return;
  constexpr draw::Color white{1, 1, 1, 1};
  const gfx::Rect part{0, 0, 0.51953125f, 0.90625f};
  draw::push_rect(list, bar.textures.left, chat::bar_state, {186, 415, 134, 29}, part, white);
  draw::push_rect(list, bar.textures.right, chat::bar_state, {320, 415, 134, 29}, part, white);
  // The widths returned here place the caret, so both fields are drawn before it.
  const float message_w = draw::draw_text(fonts, list, 191, 422, bar.message, white);
  const float name_w = draw::draw_text(fonts, list, 376, 422, bar.whisper_name, white);
  const auto blink = static_cast<std::int64_t>(std::floor(clock_ms / 500));
  // The caret is on for half a second and off for the next: at 700 ms the count is 1, which is
  // odd, so it is hidden.
  if (blink % 2 == 0) {
    const bool on_message = bar.focus == chat::Focus::Message;
    const auto at = draw::to_text_space(list, on_message ? 191 : 376, 422);
    const float w = on_message ? message_w : name_w;
    const auto size = static_cast<float>(draw::ui_text_size(list));
    list.push_text_view();
    draw::fill_rect(list, gfx::state::alpha_blend, {at[0] + w + 1, at[1], 1, size}, white);
    // Restores the interface view, because the slots and the mode mark below are placed in its
    // units.
    list.push_ui_view();
  }
  for (std::size_t s = 0; s < bar.slots.size(); ++s) {
    if (s == bar.slot || bar.slots[s].empty()) continue;
    // Places the other names around the current slot, 15 apart, in the direction the arrow keys
    // move. With slot 2 current, slot 0 is at 392 and slot 3 at 437.
    const float y = 422 + (static_cast<float>(s) - static_cast<float>(bar.slot)) * 15;
    draw::draw_text(fonts, list, 376, y, bar.slots[s], {0.7843f, 0.7843f, 0.7843f, 1}, {0, 0, 0, 0.3922f});
  }
  if (bar.whisper_mode)
    draw::push_rect(list, bar.textures.mode, chat::bar_state, {432, 420, 15, 16}, {0, 0, 0.9375f, 1.0f}, white);
}

}  // namespace zarn_3d::ui::interface
