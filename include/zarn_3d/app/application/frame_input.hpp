#pragma once

// What the player did during one frame, as the window collected it between
// two redraws. Scenes and windows read it; the window empties the per-frame
// parts after each frame and keeps the held states.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <zarn_3d/core/ui_key.hpp>

namespace zarn_3d {

struct FrameInput {
  // Characters typed since the last frame: key texts and input-method commits.
  std::string text;
  // Keys pressed since the last frame, in order.
  std::vector<UiKey> keys;
  // Logical-screen units; (-100, -100) while the pointer is outside the window.
  std::array<float, 2> mouse{0.0f, 0.0f};
  bool left_down = false;
  bool left_pressed = false;   // a press happened this frame
  bool left_released = false;  // a release happened this frame
  bool right_down = false;
  bool right_pressed = false;
  bool alt = false;
  bool shift = false;
  // The window's inner size in physical pixels, each at least 1.
  std::array<std::uint32_t, 2> window_size{1, 1};

  static constexpr std::array<float, 2> outside{-100.0f, -100.0f};

  bool has_key(UiKey key) const { return std::ranges::find(keys, key) != keys.end(); }
  bool has_key(UiKeyKind kind) const { return has_key(UiKey::of(kind)); }

  // Empties the per-frame parts; the buffers keep their storage.
  void clear_frame() {
    text.clear();
    keys.clear();
    left_pressed = false;
    left_released = false;
    right_pressed = false;
  }
};

}  // namespace zarn_3d
