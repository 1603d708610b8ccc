#pragma once

// The window: one SDL window with the OpenGL 3.3 context the renderer draws
// through, its event loop on the main thread paced at one frame every
// 16 ms, and the application it drives. It turns SDL events into the
// frame's FrameInput (<zarn_3d/app/window/input.hpp>), runs App::frame, renders
// and presents, then applies what the frame asked: a screenshot, the input
// method's area, a new logical size or full screen, the end of the program.

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <zarn_3d/app/application.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/config/start.hpp>

namespace zarn_3d::window {

inline constexpr std::string_view log_target = "zarn_3d::window";
inline constexpr std::chrono::milliseconds frame_interval{16};
// Logged once the first picture is presented.
inline constexpr std::string_view shown_line = "window shown";

// A logical window size asked for and not yet confirmed by a resize.
struct PendingSize {
  bool active = false;
  std::uint32_t width = 0, height = 0;
  std::uint8_t tries_left = 0;

  // After a resize to (width, height) logical units: true when the size
  // must be asked for again (up to four more times), else it is settled.
  bool after_resize(std::uint32_t logical_width, std::uint32_t logical_height);
};

// What the window does for an application's window request.
struct WindowSteps {
  std::optional<bool> full_screen;                                  // switch to or from full screen
  std::optional<std::pair<std::uint32_t, std::uint32_t>> inner_size;  // ask for this logical size
  std::vector<std::string> log;                                     // INFO lines, in order
};
WindowSteps plan_window_request(bool full_screen, const app::WindowRequest& request);

// A new display scale counts when it moved by a float's epsilon or more.
bool scale_changed(float stored, float now);
// Where the input method's window goes, in physical pixels: the logical
// point scaled into the letterbox, each rounded and held to 32-bit range.
std::array<std::int32_t, 2> ime_point(std::array<float, 2> logical, float scale, gfx::Viewport letterbox);

// Opens the window, runs the loop until the window is closed or the
// application quits. A window or context that cannot be made is logged as
// ERROR "the window could not be opened: {}" and given back as that text.
std::expected<void, std::string> run_window(start::WindowStart start, app::AppServices services);

}  // namespace zarn_3d::window
