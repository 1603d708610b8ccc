/*
 * Turns SDL events into a FrameInput. Keys, typed text and press or release flags gather there
 * until the caller clears them, while the mouse position, modifiers and held buttons take the
 * latest value. PointerMap carries the mouse from window pixels through the letterbox to the
 * logical screen.
 */
#include <zarn_3d/app/window/input.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zarn_3d::window {

gfx::Viewport PointerMap::letterbox() const {
  return gfx::fit_viewport(window_pixels[0], window_pixels[1], logical[0], logical[1]);
}

// With a letterbox 1440 wide at x 240, y 0 and a logical 640 by 480, the scale is 2.25 and (960,
// 540) becomes (320, 240). The scale comes from the width and serves both axes. A point on the
// bars is held at the nearest edge.
std::array<float, 2> PointerMap::to_logical(float physical_x, float physical_y) const {
  const auto r = letterbox();
  // At least 1, so that the scale does not divide by zero and the upper bound of the clamp stays
  // at zero or above.
  const float lw = static_cast<float>(std::max(logical[0], 1u));
  const float lh = static_cast<float>(std::max(logical[1], 1u));
  const float s = static_cast<float>(r.width) / lw;
  const float x = (physical_x - static_cast<float>(r.x)) / s;
  const float y = (physical_y - static_cast<float>(r.y)) / s;
  // NaN (a broken event) lands on the top-left corner rather than anywhere.
  auto hold = [](float v, float most) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, most); };
  return {hold(x, lw - 1), hold(y, lh - 1)};
}

// The keys of the first switch also count while held down and repeating; those of the second count
// only on the first press.
std::optional<UiKey> named_key(SDL_Keycode sym, bool repeat) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return UiKey::of(UiKeyKind::Enter);
    case SDLK_TAB: return UiKey::of(UiKeyKind::Tab);
    case SDLK_BACKSPACE: return UiKey::of(UiKeyKind::Backspace);
    case SDLK_ESCAPE: return UiKey::of(UiKeyKind::Escape);
    default: break;
  }
  if (repeat) return std::nullopt;
  switch (sym) {
    case SDLK_SPACE: return UiKey::of(UiKeyKind::Space);
    case SDLK_UP: return UiKey::of(UiKeyKind::ArrowUp);
    case SDLK_DOWN: return UiKey::of(UiKeyKind::ArrowDown);
    case SDLK_PRINTSCREEN: return UiKey::of(UiKeyKind::PrintScreen);
    case SDLK_F2: return UiKey::of(UiKeyKind::F2);
    case SDLK_F3: return UiKey::of(UiKeyKind::F3);
    default: return std::nullopt;
  }
}

// Goes by the key's place, not its character, so the digit row works on layouts that put other
// signs there. SDL numbers 1 to 9 in sequence with 0 after them, hence the separate test for 0.
std::optional<UiKey> digit_key(SDL_Scancode scancode, bool repeat) {
  if (repeat) return std::nullopt;
  if (scancode == SDL_SCANCODE_0) return UiKey::digit(0);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return UiKey::digit(static_cast<std::uint8_t>(scancode - SDL_SCANCODE_1 + 1));
  }
  return std::nullopt;
}

std::optional<UiKey> letter_key(SDL_Keycode sym, bool repeat) {
  if (repeat) return std::nullopt;
  // SDL names a key by the character the layout gives it: a non-Latin
  // layout's letter keys carry their own characters and push no Letter.
  if (sym >= 'a' && sym <= 'z') return UiKey::letter(static_cast<char32_t>(sym - 'a' + 'A'));
  // Capitals pass unchanged, so both cases of a letter end as the same capital.
  if (sym >= 'A' && sym <= 'Z') return UiKey::letter(static_cast<char32_t>(sym));
  return std::nullopt;
}

namespace {

// Called on key release as well, or a released Alt or Shift would seem held until the next key
// press.
void read_modifiers(FrameInput& input, std::uint16_t mod) {
  input.alt = (mod & KMOD_ALT) != 0;
  input.shift = (mod & KMOD_SHIFT) != 0;
}

void read_key_press(FrameInput& input, const SDL_KeyboardEvent& key) {
  const bool repeat = key.repeat != 0;
  // Looked up apart from the other two: where the layout puts a letter on the digit row, one press
  // pushes both a digit and a letter.
  if (auto d = digit_key(key.keysym.scancode, repeat)) input.keys.push_back(*d);
  if (auto n = named_key(key.keysym.sym, repeat)) {
    input.keys.push_back(*n);
  } else if (auto l = letter_key(key.keysym.sym, repeat)) {
    input.keys.push_back(*l);
  }
}

}  // namespace

// Returns whether the event belongs to input, even when it changes nothing, as with a composition.
bool read_input_event(FrameInput& input, const SDL_Event& event, const PointerMap& map) {
  switch (event.type) {
    case SDL_KEYDOWN:
      read_modifiers(input, event.key.keysym.mod);
      read_key_press(input, event.key);
      return true;
    case SDL_KEYUP:
      read_modifiers(input, event.key.keysym.mod);
      return true;
    case SDL_TEXTINPUT: {
      // The text is zero-terminated within its fixed buffer.
      const auto& t = event.text.text;
      input.text.append(t, strnlen(t, sizeof t));
      return true;
    }
    case SDL_TEXTEDITING:
      // A composition in progress; only its commit counts.
      return true;
    case SDL_MOUSEMOTION:
      // SDL reports the mouse in window points, while the map expects pixels: at 2 pixels per
      // point, 100 becomes 200.
      input.mouse = map.to_logical(static_cast<float>(event.motion.x) * map.pixels_per_point,
                                   static_cast<float>(event.motion.y) * map.pixels_per_point);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool pressed = event.button.state == SDL_PRESSED;
      if (event.button.button == SDL_BUTTON_LEFT) {
        // Or-ed in, so a press and release between two frames both show in the next one, although
        // left_down is false again by then.
        input.left_pressed |= pressed;
        input.left_released |= !pressed;
        input.left_down = pressed;
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        input.right_pressed |= pressed;
        input.right_down = pressed;
      }
      return true;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
        // Without this the pointer would seem to rest where it left the window.
        input.mouse = FrameInput::outside;
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace zarn_3d::window
