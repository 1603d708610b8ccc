/*
 * Plays scheduled clicks, mouse moves, text lines and key presses into the input of a headless
 * run. Script::prepare is called once a frame with the run's time and takes at most one due entry
 * from each list. A text line becomes a queue of key and text steps played one per frame, and
 * single key presses wait until that queue is empty.
 */
#include <zarn_3d/app/headless.hpp>

#include <algorithm>
#include <thread>

#include <fmt/format.h>

namespace zarn_3d::headless {

namespace {

// Takes out the first entry due at t, in list order.
template <class T, class Time>
std::optional<T> take_due(std::vector<T>& list, float t, Time time) {
  // The order in the list decides, not the time: with entries at 2.0 and 1.0, a frame at 2.0 takes
  // the first and the next frame the other.
  auto it = std::ranges::find_if(list, [&](const T& e) { return time(e) <= t; });
  if (it == list.end()) return std::nullopt;
  T e = std::move(*it);
  list.erase(it);
  return e;
}

class SteadyClock final : public WallClock {
 public:
  std::chrono::nanoseconds now() override { return std::chrono::steady_clock::now().time_since_epoch(); }
  void sleep_for(std::chrono::milliseconds span) override { std::this_thread::sleep_for(span); }
};

}  // namespace

WallClock& system_clock() {
  static SteadyClock clock;
  return clock;
}

Script::Script(const start::HeadlessOptions& options)
    : clicks_(options.clicks), points_(options.points), lines_(options.lines), presses_(options.presses) {}

void Script::prepare(FrameInput& input, float t) {
  // A click due in the same frame puts the mouse where it presses.
  if (auto point = take_due(points_, t, [](const args::ClickAt& p) { return p.time; })) input.mouse = {point->x, point->y};
  if (auto click = take_due(clicks_, t, [](const args::ClickAt& c) { return c.time; })) {
    input.mouse = {click->x, click->y};
    if (click->right) {
      input.right_down = true;
      input.right_pressed = true;
    } else {
      input.left_down = true;
      input.left_pressed = true;
    }
    // A click at 1.0 held for 0.1 is let go in the first frame at or after 1.1. The release sits
    // in the else branch, so a press lasts at least until the following frame.
    release_at_ = click->time + click->held;
  } else if ((input.left_down || input.right_down) && t >= release_at_) {
    if (input.left_down) input.left_released = true;
    input.left_down = false;
    input.right_down = false;
  }

  if (auto line = take_due(lines_, t, [](const args::LineAt& l) { return l.time; })) {
    const auto enter = UiKey::of(UiKeyKind::Enter);
    const auto tab = UiKey::of(UiKeyKind::Tab);
    // With a whisper the line takes seven frames: Enter, Tab, the backspaces, the name, Tab, the
    // text, Enter. A bare line leaves out both Enters.
    if (!line->bare) queue_.push_back({{}, {enter}});
    if (line->whisper_to) {
      // The chat box's name field: over to it, clear it, type the name, back.
      queue_.push_back({{}, {tab}});
      queue_.push_back({{}, std::vector<UiKey>(10, UiKey::of(UiKeyKind::Backspace))});
      queue_.push_back({*line->whisper_to, {}});
      queue_.push_back({{}, {tab}});
    }
    queue_.push_back({line->text, {}});
    if (!line->bare) queue_.push_back({{}, {enter}});
  }

  // Shift holds for a single press, so it is dropped before each frame's keys are chosen.
  input.shift = false;
  if (!queue_.empty()) {
    input.text = std::move(queue_.front().text);
    input.keys = std::move(queue_.front().keys);
    queue_.erase(queue_.begin());
  } else if (auto press = take_due(presses_, t, [](const args::KeyAt& p) { return p.at; })) {
    input.keys = {press->key};
    input.shift = press->shift;
  }
}

// Number 7 of shot.png becomes shot-007.png in the same folder. A path without an extension gets
// png, and numbers above 999 simply grow longer.
std::filesystem::path copy_path(const std::filesystem::path& path, std::uint32_t number) {
  auto ext = path.extension().string();
  ext = ext.empty() ? "png" : ext.substr(1);
  return path.parent_path() / fmt::format("{}-{:03}.{}", path.stem().string(), number, ext);
}

}  // namespace zarn_3d::headless
