#pragma once

// The event runs' status windows: the one-line event box with its 30-second
// countdown, the castle and chaos status windows with their counts and
// minutes-and-seconds countdown, and the lines of the result box a run
// leaves. The world scene keeps the records and fills them from the
// server's event messages; this module only turns them into texts and
// draws them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/app/ui/interface/msg_box.hpp>
#include <zarn_client/proto/msg/server_message.hpp>

namespace zarn_3d::ui::interface {

// The text with each "%d" and "%s" replaced by the next argument (by
// nothing once they are used up); any other '%' stays as it is.
std::string fill_message(std::string_view text, std::span<const std::string> args);

struct Countdown {
  std::string text;
  draw::Color colour;
  friend bool operator==(const Countdown&, const Countdown&) = default;
};
// Minutes and seconds, red below five minutes, orange from five; below
// fifteen minutes a third part that follows the game clock.
Countdown countdown_text(std::uint32_t seconds, float clock_ms);

namespace castle_run {

struct EventBox {
  std::uint8_t shown = 0;
  std::uint32_t code = 0;  // 1..16
  float start = 0;         // game clock in ms when it was opened
  friend bool operator==(const EventBox&, const EventBox&) = default;
};

// The castle status (states 1, 2 and 5 show it) and the chaos status
// (states 6, 7 and 8) have the same form.
struct RunStatus {
  std::int32_t seconds_left = 0;
  std::uint32_t count = 0xFFFF;  // 0xFFFF until the server has sent it
  std::uint32_t other_count = 0;
  std::uint8_t state = 0;
  friend bool operator==(const RunStatus&, const RunStatus&) = default;
};
using CastleStatus = RunStatus;
using ChaosStatus = RunStatus;

// The event box's message at that clock, none while hidden; hides the box
// once its 30 seconds are over.
std::optional<std::string> event_box_text(EventBox& box, const text_table::TextTable& texts, float clock_ms);
void draw_event_box(EventBox& box, text::Fonts& fonts, gfx::DrawList& list, const text_table::TextTable& texts,
                    float clock_ms);
void draw_castle_status(const CastleStatus& status, text::Fonts& fonts, gfx::DrawList& list,
                        const text_table::TextTable& texts, float clock_ms);
// The arena stage the count names: 0, 3 or 6, or none.
std::optional<std::uint8_t> draw_chaos_status(const ChaosStatus& status, text::Fonts& fonts, gfx::DrawList& list,
                                              const text_table::TextTable& texts, float clock_ms);
std::optional<std::uint8_t> chaos_stage(std::uint32_t other_count);

// One line of a status window: the text, its y and whether it is the
// large countdown.
struct StatusLine {
  std::string text;
  float y = 0;
  bool large = false;
  draw::Color colour;
  friend bool operator==(const StatusLine&, const StatusLine&) = default;
};
// What a status window shows, nothing when its state is not one of the
// window's or no time is left; `chaos` picks the chaos window's states and
// count text.
std::vector<StatusLine> status_lines(const RunStatus& status, bool chaos, const text_table::TextTable& texts,
                                     float clock_ms);

}  // namespace castle_run

struct CastleResult {
  std::int32_t last = 0, first = 0, second = 0;
  bool won = false;
  friend bool operator==(const CastleResult&, const CastleResult&) = default;
};
struct ChaosResult {
  std::int32_t first = 0, count = 0, second = 0;
  bool won = false;
  friend bool operator==(const ChaosResult&, const ChaosResult&) = default;
};
struct SquareRow {
  std::string name;
  std::array<std::uint32_t, 3> numbers{};
  friend bool operator==(const SquareRow&, const SquareRow&) = default;
};
struct SquareResult {
  std::vector<SquareRow> rows;  // the hero's own row first
  std::string place_text;
  friend bool operator==(const SquareResult&, const SquareResult&) = default;
};

// The result box the interface holds after a run.
struct RunResult {
  std::variant<CastleResult, ChaosResult, SquareResult> value;

  // The box's form: 0 castle (7 rows), 1 chaos (4 rows), 2 square (7 rows,
  // its button lower).
  std::uint8_t form() const;
  std::vector<msg_box::RunLine> lines(const text_table::TextTable& texts, std::string_view hero_name) const;
  friend bool operator==(const RunResult&, const RunResult&) = default;
};

// The results as the server reports them, the numbers in the order it sends
// them.
RunResult castle_result_of(const zarn_client::proto::msg::CastleResult& result);
RunResult chaos_result_of(const zarn_client::proto::msg::FortressResult& result);
// The own row first when there is one, then the listed rows, at most 11 in
// all.
RunResult square_result_of(const zarn_client::proto::msg::SquareResult& result);

}  // namespace zarn_3d::ui::interface
