// The text field and the button rule, shared by the login and character
// screens.

#include <cmath>
#include <limits>

#include <zarn_3d/app/ui/login_window.hpp>
#include <zarn_client/unicode.hpp>

namespace zarn_3d::ui {

namespace unicode = zarn_client::unicode;

namespace {

// C0 controls, DEL and the C1 controls: keys that arrive as text but are
// not characters of a name or a password.
bool is_control(char32_t c) { return c < 32 || (c >= 127 && c <= 159); }

std::size_t utf8_length(char32_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return 3;
  return 4;
}

// Where the last character starts; a malformed byte counts as a character
// of its own, so a text set from outside still shrinks one step at a time.
std::size_t last_character_start(std::string_view text) {
  std::size_t pos = 0, start = 0;
  while (pos < text.size()) {
    start = pos;
    unicode::next(text, pos);
  }
  return start;
}

std::uint64_t saturating_u64(float value) {
  if (!(value > 0)) return 0;  // negative and not-a-number
  constexpr auto top = static_cast<float>(std::numeric_limits<std::uint64_t>::max());
  if (value >= top) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(value);
}

}  // namespace

bool caret_visible(float clock_ms) { return (saturating_u64(clock_ms) / 4 / 125) % 2 == 0; }

TextField TextField::with_limit(std::uint64_t limit, bool masked) {
  TextField f;
  f.limit = limit;
  f.masked = masked;
  return f;
}

void TextField::edit(const FrameInput& input) {
  const std::string_view typed = input.text;
  for (std::size_t pos = 0; pos < typed.size();) {
    bool ok = true;
    const char32_t c = unicode::next(typed, pos, &ok);
    if (!ok || is_control(c)) continue;
    if (text.size() + utf8_length(c) > limit) continue;
    unicode::append(text, c);
  }
  for (const UiKey key : input.keys) {
    if (key.kind() == UiKeyKind::Backspace && !text.empty()) text.erase(last_character_start(text));
  }
}

std::string TextField::shown() const {
  if (!masked) return text;
  std::string stars;
  for (std::size_t pos = 0; pos < text.size();) {
    unicode::next(text, pos);
    stars += '*';
  }
  return stars;
}

void TextField::draw(text::Fonts& fonts, gfx::DrawList& list, float size, bool focused, float clock_ms) const {
  const float advance = fonts.push_text(list, x, y, shown(), size, draw::white);
  if (focused && caret_visible(clock_ms)) {
    draw::fill_rect(list, gfx::state::alpha_test_blend, gfx::Rect{x + advance + 1, y, 1, size}, draw::white);
  }
}

draw::Button make_button(const std::optional<TextureInfo>& texture, float width, float height) {
  draw::Button b;
  if (texture) {
    b.texture = texture->id;
    b.texture_width = texture->padded_width;
    b.texture_height = texture->padded_height;
    b.blend = texture->alpha ? 1 : 0;
  } else {
    b.blend = 2;  // not drawn, still clickable
  }
  b.w = width;
  b.h = height;
  return b;
}

bool click_button(draw::Button& button, const FrameInput& input, std::array<float, 2> pointer) {
  const bool inside = pointer[0] >= button.x && pointer[0] < button.x + button.w && pointer[1] >= button.y &&
                      pointer[1] < button.y + button.h;
  if (input.left_pressed && inside) button.pressed = 1;
  if (input.left_released) {
    const bool clicked = button.pressed != 0 && inside && button.enabled == 1;
    button.pressed = 0;
    return clicked;
  }
  if (!input.left_down) button.pressed = 0;
  return false;
}

}  // namespace zarn_3d::ui
