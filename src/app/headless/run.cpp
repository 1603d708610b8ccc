/*
 * Runs the application without a window and saves what it draws as pictures. Each pass of
 * run_headless lets the Script fill the input for the current time, empties the draw list, runs
 * one application frame and then writes a numbered copy if one is due. Time advances by a fixed
 * step per frame unless a login is given, in which case it follows the clock. The list of the last
 * frame becomes the final picture.
 */
#include <zarn_3d/app/headless.hpp>

#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include <zarn_client/log.hpp>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/gfx/render/screenshot.hpp>

namespace zarn_3d::headless {

namespace {

spdlog::logger& logger() { return zarn_client::log::get(log_target); }

// Rounds down: 801 at scale 1.5 gives 1201. The negated test also turns NaN into 0, and the upper
// limit keeps the cast within range, where it would otherwise be undefined.
std::uint32_t physical(std::uint32_t logical, float scale) {
  const double v = std::floor(static_cast<double>(logical) * static_cast<double>(scale));
  if (!(v > 0)) return 0;
  return v >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(v);
}

// The frame's list: emptied, its storage kept from the frame before.
void reset_frame_list(gfx::DrawList& list, const start::HeadlessOptions& h, std::uint32_t pw, std::uint32_t ph) {
  // The vectors are moved out before the list is replaced by a default one; clearing them keeps
  // their capacity, while every other field starts afresh.
  std::vector<gfx::Vertex> vertices = std::move(list.vertices);
  std::vector<gfx::DrawCommand> commands = std::move(list.commands);
  vertices.clear();
  commands.clear();
  list = gfx::DrawList{};
  list.vertices = std::move(vertices);
  list.commands = std::move(commands);
  list.logical_width = static_cast<float>(h.screen_size.width);
  list.logical_height = static_cast<float>(h.screen_size.height);
  list.target_width = list.viewport_width = pw;
  list.target_height = list.viewport_height = ph;
}

double seconds(std::chrono::nanoseconds d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

std::expected<void, std::string> run_headless(data::SharedSource data, start::StartOptions options,
                                              start::HeadlessOptions headless, HeadlessServices services) {
  WallClock& clock = services.clock ? *services.clock : system_clock();
  auto print = services.print ? services.print : [](std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
  };
  // A real login needs real time.
  const bool wall = options.username && options.password;

  auto made = Ctx::new_headless(std::move(data));
  if (!made) return std::unexpected(to_string(made.error()));
  Ctx& ctx = *made;
  // The login was checked before this point because options is moved away here.
  auto app = app::App::create(ctx, std::move(options), std::move(services.app));

  const auto pw = physical(headless.screen_size.width, headless.scale);
  const auto ph = physical(headless.screen_size.height, headless.scale);
  FrameInput input;
  input.mouse = headless.mouse ? std::array<float, 2>{headless.mouse->x, headless.mouse->y} : FrameInput::outside;
  input.alt = headless.alt;
  // The window is at least one pixel each way, even where the scaled picture size comes out as 0.
  input.window_size = {std::max(pw, 1u), std::max(ph, 1u)};

  Script script(headless);
  std::uint32_t frames = 0;
  std::uint32_t copies = 0;
  const auto start = clock.now();
  auto previous = start;
  gfx::DrawList list;
  for (;;) {
    float t = 0;
    float dt_ms = step_seconds * 1000;
    if (wall) {
      const auto now = clock.now();
      t = static_cast<float>(seconds(now - start));
      // In the first frame previous is still the start time, so the step is close to zero.
      dt_ms = static_cast<float>(seconds(now - previous) * 1000);
      previous = now;
    } else {
      t = fixed_step_time(frames);
    }

    script.prepare(input, t);
    reset_frame_list(list, headless, pw, ph);
    app.frame(input, list, dt_ms);
    // Comes after the application has seen the input, so one-frame entries such as presses do not
    // reach the next frame.
    input.clear_frame();
    if (auto path = app.take_screenshot_request()) screenshot::take_screenshot(ctx.gfx, list, *path);
    app.record_frame(list);
    ++frames;

    if (headless.every && copy_due(copies, *headless.every, t, headless.after)) {
      const auto pixels = ctx.gfx.render_offscreen(list);
      // Copies are numbered from 1, and the counter rises only after the file is written. A failed
      // write ends the run without the final picture.
      const auto path = copy_path(headless.path, copies + 1);
      if (auto written = screenshot::write_picture(path, pw, ph, pixels); !written) {
        return std::unexpected(written.error());
      }
      ++copies;
    }
    // Tested after the frame is drawn, so even a run of length 0 has one frame to save and frames
    // is never 0 in the average below.
    if (t >= headless.after) break;

    // The picture is rendered only for its cost, so the average covers rendering as well as the
    // frame's logic.
    if (headless.bench) {
      (void)ctx.gfx.render_offscreen(list);
    } else if (wall) {
      clock.sleep_for(std::chrono::milliseconds(20));
    }
  }

  if (headless.bench) {
    const double s = seconds(clock.now() - start);
    print(fmt::format("{} frames in {:.2f} s: {:.2f} ms a frame\n", frames, s, s * 1000 / frames));
  }
  if (auto heard = ctx.sound.heard_text(); !heard.empty()) logger().info("sounds heard: {}", heard);
  const auto pixels = ctx.gfx.render_offscreen(list);
  return screenshot::write_picture(headless.path, pw, ph, pixels);
}

}  // namespace zarn_3d::headless
