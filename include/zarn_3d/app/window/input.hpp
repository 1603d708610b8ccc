#pragma once

// The window's input events turned into the frame's FrameInput. A pure
// function of SDL's plain event records, so the key tables are tested
// without a window or a display.
//
// Keys: a main-row digit key pushes Digit by its position, whatever the
// layout (not on automatic repeats); Enter, Tab, Backspace and Escape push
// on repeats too; Space, the arrows, PrintScreen, F2 and F3 on first presses
// only; a key whose character is a Latin letter pushes Letter (first
// presses only). Typed text comes from SDL's text input events, repeats
// included; the window keeps text input started for its whole life so keys
// deliver their text whether an input method is on or not.

#include <array>
#include <cstdint>

#include <SDL_events.h>

#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>

namespace zarn_3d::window {

// How a pointer position in window points becomes logical-screen units.
struct PointerMap {
  std::array<std::uint32_t, 2> window_pixels{1, 1};  // the drawable in physical pixels
  std::array<std::uint32_t, 2> logical{1024, 768};   // the logical screen
  float pixels_per_point = 1;                        // drawable width / window width in points

  // The letterbox rectangle of the logical screen in the drawable.
  gfx::Viewport letterbox() const;
  // A physical pixel position as a logical position, held to the screen:
  // a point in the letterbox bars maps to the nearest edge.
  std::array<float, 2> to_logical(float physical_x, float physical_y) const;
};

// The UiKey a key press pushes by its logical key code (sym) and physical
// key (scancode), or none. Release events push nothing.
std::optional<UiKey> named_key(SDL_Keycode sym, bool repeat);
std::optional<UiKey> digit_key(SDL_Scancode scancode, bool repeat);
std::optional<UiKey> letter_key(SDL_Keycode sym, bool repeat);

// Applies one event to the input; false for an event that is not input
// (window, quit, anything else), which the caller handles or ignores.
bool read_input_event(FrameInput& input, const SDL_Event& event, const PointerMap& map);

}  // namespace zarn_3d::window
