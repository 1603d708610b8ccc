#pragma once

// One frame's mouse input for the window tests: the left button going down
// (and held) or coming up at a point of the logical screen.

#include <zarn_3d/app/application/frame_input.hpp>

namespace zarn_3d::test {

inline FrameInput press(float x, float y) {
  FrameInput in;
  in.mouse = {x, y};
  in.left_pressed = in.left_down = true;
  return in;
}

inline FrameInput release(float x, float y) {
  FrameInput in;
  in.mouse = {x, y};
  in.left_released = true;
  return in;
}

}  // namespace zarn_3d::test
