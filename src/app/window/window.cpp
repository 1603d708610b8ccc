/*
 * Opens an SDL window with an OpenGL 3.3 core context and runs the application in it until it
 * quits. run_window builds the platform, renderer, context and app in that order; Loop then
 * gathers events into one FrameInput and, at each frame deadline, lets the app fill the draw list,
 * renders it and swaps. Size and mode requests from the app are planned by a function that does
 * not touch SDL, carried out after the swap, and repeated through PendingSize if the window comes
 * out at another size.
 */
#include <zarn_3d/app/window.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include <SDL.h>

#include <fmt/format.h>

#include <zarn_client/log.hpp>

#include <zarn_3d/gfx/render/screenshot.hpp>
#include <zarn_3d/app/window/input.hpp>

namespace zarn_3d::window {

namespace {

spdlog::logger& logger() { return zarn_client::log::get(log_target); }

using Clock = std::chrono::steady_clock;

}  // namespace

// Returns true when the caller should ask for the size again. Starting from 4 tries, four wrong
// sizes each cause another request and the fifth is accepted as it is; a matching size ends the
// request at once.
bool PendingSize::after_resize(std::uint32_t logical_width, std::uint32_t logical_height) {
  if (!active) return false;
  if (tries_left != 0 && (logical_width != width || logical_height != height)) {
    --tries_left;
    return true;
  }
  active = false;
  return false;
}

// Only decides and calls nothing in SDL. A size is set just when the window ends up windowed:
// going to full screen changes the mode alone, leaving it changes mode and size.
WindowSteps plan_window_request(bool full_screen, const app::WindowRequest& request) {
  WindowSteps steps;
  if (request.full_screen != full_screen) {
    steps.log.emplace_back(request.full_screen ? "full screen" : "windowed");
    steps.full_screen = request.full_screen;
    if (request.full_screen) return steps;
  } else if (full_screen) {
    // Only the logical screen changes, letterboxed into the same window.
    return steps;
  }
  steps.log.push_back(fmt::format("window size {}x{}", request.width, request.height));
  steps.inner_size = std::pair{request.width, request.height};
  return steps;
}

// An absolute test that takes differences below about 1.2e-7 as equal, so redraw does not report a
// new scale for a rounding error.
bool scale_changed(float stored, float now) {
  return std::abs(now - stored) >= std::numeric_limits<float>::epsilon();
}

// Logical x 100 at scale 2.25 in a letterbox starting at 240 gives 465. The clamp works in double
// because float cannot hold 2147483647 and would round it up, out of range for the cast.
std::array<std::int32_t, 2> ime_point(std::array<float, 2> logical, float scale, gfx::Viewport letterbox) {
  auto place = [](double v) -> std::int32_t {
    if (std::isnan(v)) return 0;
    return static_cast<std::int32_t>(std::clamp(std::round(v), -2147483648.0, 2147483647.0));
  };
  return {place(static_cast<double>(logical[0]) * scale + letterbox.x),
          place(static_cast<double>(logical[1]) * scale + letterbox.y)};
}

namespace {

// SDL and its window and GL context, released in the right order.
struct Platform {
  // A member is filled only after its step succeeds, so the destructor undoes just what was done,
  // also when run_window returns early. The context goes before its window, and the video
  // subsystem last.
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool sdl = false;

  ~Platform() {
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (sdl) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::string sdl_error() {
  const char* e = SDL_GetError();
  // SDL returns an empty string when no error is set.
  return e && *e ? e : "unknown error";
}

std::array<std::uint32_t, 2> drawable_size(SDL_Window* window) {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  return {static_cast<std::uint32_t>(std::max(w, 1)), static_cast<std::uint32_t>(std::max(h, 1))};
}

// Points, not pixels: a high-density display may show 1280 points as 2560 pixels. pointer_map
// divides by the width, so it must not be zero.
std::array<std::uint32_t, 2> point_size(SDL_Window* window) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return {static_cast<std::uint32_t>(std::max(w, 1)), static_cast<std::uint32_t>(std::max(h, 1))};
}

// Holds references to the platform, context and app, which must outlive it; run_window declares
// them before the loop.
class Loop {
 public:
  Loop(Platform& platform, Ctx& ctx, app::App& app, start::ScreenSize logical, bool full_screen)
      : platform_(platform), ctx_(ctx), app_(app), logical_{logical.width, logical.height}, full_screen_(full_screen) {
    input_.window_size = drawable_size(platform_.window);
    last_frame_ = Clock::now();
  }

  void run() {
    while (!done_) {
      const auto deadline = last_frame_ + frame_interval;
      // Whole milliseconds, rounded toward zero; a deadline less than 1 ms away or already past
      // gives a wait of 0, which only polls.
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      SDL_Event event;
      // An event ends the wait early, and the queue is then emptied so that the coming frame sees
      // all of it. The frame itself still waits for its deadline.
      if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<std::int64_t>(wait.count(), 0)))) {
        handle(event);
        while (!done_ && SDL_PollEvent(&event)) handle(event);
      }
      if (!done_ && Clock::now() >= deadline) redraw();
    }
  }

 private:
  PointerMap pointer_map() const {
    const auto points = point_size(platform_.window);
    return PointerMap{input_.window_size, logical_,
                      static_cast<float>(input_.window_size[0]) / static_cast<float>(points[0])};
  }

  // Quit, close, size, display and focus events end here; the rest, including the mouse leaving
  // the window, go on to read_input_event.
  void handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
      done_ = true;
      return;
    }
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: done_ = true; return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          input_.window_size = drawable_size(platform_.window);
          if (pending_.active) {
            // Compared in points, because SDL_SetWindowSize takes points while window_size holds
            // pixels.
            const auto points = point_size(platform_.window);
            if (pending_.after_resize(points[0], points[1])) {
              SDL_SetWindowSize(platform_.window, static_cast<int>(pending_.width), static_cast<int>(pending_.height));
            }
          }
          return;
        // Another display may have another pixel density, so the drawable size can change while
        // the size in points stays.
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: input_.window_size = drawable_size(platform_.window); return;
        case SDL_WINDOWEVENT_FOCUS_GAINED: ctx_.sound.set_focus(true); return;
        case SDL_WINDOWEVENT_FOCUS_LOST: ctx_.sound.set_focus(false); return;
        default: break;
      }
    }
    read_input_event(input_, event, pointer_map());
  }

  void redraw() {
    const auto now = Clock::now();
    const float dt_ms = std::chrono::duration<float, std::milli>(now - last_frame_).count();
    // Set to the actual time, not the deadline, so a late frame is not followed by a burst of
    // quick ones.
    last_frame_ = now;

    // One list for every frame: emptied, its storage kept.
    auto& list = list_;
    list.reset_for_target(input_.window_size[0], input_.window_size[1], logical_[0], logical_[1]);
    const gfx::Viewport r{list.origin_x, list.origin_y, list.viewport_width, list.viewport_height};
    const float scale = static_cast<float>(r.width) / static_cast<float>(std::max(logical_[0], 1u));
    // Told before the frame runs, so the app works with the scale this frame is shown at.
    if (scale_changed(app_.display_scale(), scale)) {
      app_.set_display_scale(scale);
      logger().info("display scale: {}", scale);
    }

    app_.frame(input_, list, dt_ms);
    // Cleared only after the app has read it; events handled from here on count for the next
    // frame.
    input_.clear_frame();
    if (auto path = app_.take_screenshot_request()) screenshot::take_screenshot(ctx_.gfx, list, *path);
    app_.record_frame(list);
    place_input_method(scale, r);

    ctx_.gfx.render(0, list, list.origin_x, list.origin_y, list.target_width, list.target_height);
    SDL_GL_SwapWindow(platform_.window);
    if (!shown_) {
      shown_ = true;
      logger().info("{}", shown_line);
    }

    // Applied after the swap, so a new logical size starts with the next frame and does not mix
    // with the list just drawn.
    if (auto request = app_.take_window_request()) apply(*request);
    if (app_.quit()) done_ = true;
  }

  // Typed text always arrives (text input stays started); only where an
  // input method shows its candidates follows the application.
  void place_input_method(float scale, gfx::Viewport r) {
    const auto area = app_.ime_area();
    const bool on = area.has_value();
    // Acts only on a change, so an unfinished composition is dropped once, when the app stops
    // giving an area.
    if (on != ime_allowed_) {
      ime_allowed_ = on;
      if (!on) SDL_ClearComposition();
    }
    if (!on) return;
    const auto p = ime_point(*area, scale, r);
    const float ppp = pointer_map().pixels_per_point;
    // ime_point gives pixels and SDL takes points: pixel 465 at 2 pixels per point becomes 232.
    SDL_Rect rect{static_cast<int>(static_cast<float>(p[0]) / ppp), static_cast<int>(static_cast<float>(p[1]) / ppp),
                  1, 1};
    SDL_SetTextInputRect(&rect);
  }

  void apply(const app::WindowRequest& request) {
    // Changes in full screen too, where it is the only effect of a request that keeps the mode. At
    // least 1, as it is used as a divisor.
    logical_ = {std::max(request.width, 1u), std::max(request.height, 1u)};
    const auto steps = plan_window_request(full_screen_, request);
    for (const auto& line : steps.log) logger().info("{}", line);
    if (steps.full_screen) {
      SDL_SetWindowFullscreen(platform_.window, *steps.full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      // Otherwise the size event of the full-screen window would be answered by asking for the old
      // windowed size.
      if (*steps.full_screen) pending_.active = false;
    }
    if (steps.inner_size) {
      pending_ = PendingSize{true, steps.inner_size->first, steps.inner_size->second, 4};
      SDL_SetWindowSize(platform_.window, static_cast<int>(pending_.width), static_cast<int>(pending_.height));
    }
    // Updated last, because the plan above compares the request with the old mode.
    full_screen_ = request.full_screen;
  }

  Platform& platform_;
  Ctx& ctx_;
  app::App& app_;
  FrameInput input_;
  std::array<std::uint32_t, 2> logical_;
  bool full_screen_;
  PendingSize pending_;
  Clock::time_point last_frame_;
  gfx::DrawList list_;
  bool ime_allowed_ = false;
  bool shown_ = false;
  bool done_ = false;
};

}  // namespace

std::expected<void, std::string> run_window(start::WindowStart start, app::AppServices services) {
  auto fail = [](std::string why) -> std::expected<void, std::string> {
    auto text = fmt::format("the window could not be opened: {}", why);
    logger().error("{}", text);
    return std::unexpected(std::move(text));
  };

  // Declared first and so destroyed last: the renderer, context and app below go while the GL
  // context still exists.
  Platform platform;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(sdl_error());
  platform.sdl = true;
  // SDL reads these attributes when it creates the window and context, so they are set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into its own colour and depth target and copies it
  // to the window, whose framebuffer needs no depth of its own.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (start.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  platform.window = SDL_CreateWindow("Zarn", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     static_cast<int>(start.screen.width), static_cast<int>(start.screen.height), flags);
  if (!platform.window) return fail(sdl_error());
  platform.gl = SDL_GL_CreateContext(platform.window);
  if (!platform.gl) return fail(sdl_error());
  if (SDL_GL_MakeCurrent(platform.window, platform.gl) != 0) return fail(sdl_error());
  // A failure here is only logged; the deadline in Loop still paces the frames.
  if (SDL_GL_SetSwapInterval(1) != 0) logger().debug("no swap interval: {}", sdl_error());

  auto gfx = gfx::Gfx::create(gfx::SurfaceFormat::Rgba8Unorm);
  if (!gfx) return fail(fmt::format("{}: {}", to_string(gfx.error()), gfx.error().detail));
  auto source = start.source;
  auto ctx = Ctx::create(source, std::move(*gfx));
  ctx.sound = sound::Sound::open(source);

  const auto size = drawable_size(platform.window);
  const auto r = gfx::fit_viewport(size[0], size[1], start.screen.width, start.screen.height);
  const float scale = static_cast<float>(r.width) / static_cast<float>(std::max(start.screen.width, 1u));
  logger().info("display scale: {}{}", scale, start.fullscreen ? ", full screen" : "");

  // Typed text comes through SDL's text input, on from now to the end.
  SDL_StartTextInput();
  auto app = app::App::create(ctx, start.start(scale), std::move(services));
  Loop loop(platform, ctx, app, start.screen, start.fullscreen);
  loop.run();
  SDL_StopTextInput();
  return {};
}

}  // namespace zarn_3d::window
