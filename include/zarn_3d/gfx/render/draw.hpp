#pragma once

// 2D drawing helpers of the interface: text, rectangles, images, digits and
// buttons on the 640 x 480 interface screen, plus two small tools of the
// interface texts and the server list.
//
// Interface space is x 0..640, y 0..480 over the letterbox; text space is the
// logical screen in logical pixels. Text helpers take interface positions,
// push the text view, draw, and push the interface view again, so callers
// stay in interface space.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::draw {

using Color = std::array<float, 4>;
using gfx::DrawList;
using gfx::Rect;
using texture::TextureInfo;
using text::Fonts;

inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color no_background{0, 0, 0, 0};

// By the logical width: 12 below 720, 13 below 912, 14 below 1152, else 15.
std::uint32_t ui_text_size(const DrawList& list);
// Twice the interface size.
std::uint32_t large_text_size(const DrawList& list);

// The name of the monster under the mouse, centred at the top of the
// screen on a dark red box as wide as the text.
void draw_target_name(Fonts& fonts, DrawList& list, std::string_view name);

// A point of interface space in text space.
std::array<float, 2> to_text_space(const DrawList& list, float x, float y);

// Each gives its width in text space: floor(width), and + 1 for bold.
float draw_text(Fonts& fonts, DrawList& list, float x, float y, std::string_view text, Color color,
                Color background = no_background);
float draw_text_centered(Fonts& fonts, DrawList& list, float x, float y, std::string_view text, Color color,
                         Color background = no_background);
float draw_bold_text(Fonts& fonts, DrawList& list, float x, float y, std::string_view text, Color color,
                     Color background = no_background);
// Centred on x without a background.
float draw_label(Fonts& fonts, DrawList& list, float x, float y, std::string_view text, Color color, bool bold);
// At the large size, always bold.
void draw_large_text(Fonts& fonts, DrawList& list, float x, float y, std::string_view text, Color color,
                     Color background = no_background);
void draw_large_text_centered(Fonts& fonts, DrawList& list, float x, float y, std::string_view text, Color color);
void draw_text_sized_centered(Fonts& fonts, DrawList& list, float x, float y, std::string_view text, Color color,
                              float size);
// Centred in x .. x + width (interface units); the background spans the
// whole width.
void draw_text_centered_in(Fonts& fonts, DrawList& list, float x, float y, float width, std::string_view text,
                           Color color, Color background, bool bold);
// White text on a black box inside a black frame.
float draw_framed_text(Fonts& fonts, DrawList& list, float x, float y, std::string_view text);

// A quad of the texture; nothing at all (the current batch goes on) without
// one.
void push_rect(DrawList& list, const std::optional<TextureInfo>& texture, std::uint64_t state, Rect rect,
               Rect tex_rect, Color color);
// A quad of the white texture.
void fill_rect(DrawList& list, std::uint64_t state, Rect rect, Color color);
// The part of the texture starting at texel (source_x, source_y) with the
// rectangle's size in texels, drawn into the rectangle.
void draw_texture_region(DrawList& list, const TextureInfo& texture, Rect rect, float source_x, float source_y);
// The number's decimal digits from a strip of 16 digit cells (upper half of
// the texture), centred on x with 30 % overlap; gives the x after the last
// digit, also without a texture (when nothing is drawn).
float draw_digits(DrawList& list, const std::optional<TextureInfo>& texture, float x, float y, std::uint32_t number,
                  float digit_width, float digit_height, Color color);

// A button of the login and character screens, drawn from a vertical strip
// of four frames: normal, hovered, pressed, disabled.
struct Button {
  gfx::TextureId texture = gfx::white_texture;
  std::uint32_t texture_width = 0, texture_height = 0;  // padded
  std::uint8_t blend = 0;                               // 0 opaque, 1 alpha, 2 not drawn
  float x = 0, y = 0, w = 0, h = 0;                     // interface units
  std::uint8_t enabled = 1;
  std::uint8_t pressed = 0;

  // `mouse` is the pointer in logical-screen units, as the frame input holds it.
  void draw(DrawList& list, std::array<float, 2> mouse) const;
  // The strip frame the button shows for that pointer.
  std::uint32_t frame(const DrawList& list, std::array<float, 2> mouse) const;
};

// "%d" and "%u" take the next argument in decimal (dropped when none is left),
// "%%" is one "%", any other "%" stays.
std::string fill_percent_args(std::string_view text, std::span<const std::uint64_t> args);

// Text widths in units: 1 for a character below U+0080, 2 for any other.
// The chat, the boxes and the character panel measure and wrap this way.
//
// Bytes of the UTF-8 character starting at `at`; a stray byte is a
// character of its own, so malformed text still moves on.
std::size_t utf8_char_length(std::string_view text, std::size_t at);
// The units of the character starting at `at`, by its first byte.
std::uint32_t char_width_units(std::string_view text, std::size_t at);
std::uint32_t width_units(std::string_view text);
// At most `limit` lines: a character that would bring its line to `width`
// units or more starts the next one, and once `limit` lines exist the rest
// of the text is dropped. Empty lines are left out.
std::vector<std::string> wrap_by_width_units(std::string_view text, std::size_t limit, std::uint32_t width);

// The login scene's server list boxes: the servers in rows from (190, 120)
// every 30 units and, when shown, a second column's single entry at
// (330, 120), each 120 x 22 under a header box.
struct ServerList {
  bool second_column = false;
  std::uint32_t selected = 0;
  std::uint32_t count = 0;

  struct Row {
    std::uint32_t index = 0;
    friend bool operator==(const Row&, const Row&) = default;
  };
  struct Entry {
    std::uint32_t selected = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  using Hit = std::optional<std::variant<Row, Entry>>;

  // x, y in interface space.
  Hit hit(float x, float y) const;
};

}  // namespace zarn_3d::draw
