/*
 * Builds the texts shown around timed event runs and the lines of the result box. Messages come
 * from the numbered text table, have their placeholders filled by fill_message, and are placed at
 * fixed interface coordinates. The functions that build text are kept apart from those that draw
 * it, and the drawing stops before touching the list when there is nothing to show. The converters
 * at the end turn protocol messages into the variant that RunResult::lines lays out.
 */
#include <zarn_3d/app/ui/interface/windows/castle_run.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace zarn_3d::ui::interface {

namespace {

constexpr draw::Color orange{1, 0.588235f, 0, 1};
constexpr draw::Color red{1, 0.12549f, 0.12549f, 1};
constexpr draw::Color green{0.5f, 1, 0.5f, 1};
constexpr draw::Color pale_green{0.8235f, 1, 0.8235f, 1};
constexpr draw::Color pale_red{1, 0.8235f, 0.8235f, 1};
constexpr draw::Color pale_blue{0.8235f, 0.8235f, 1, 1};
constexpr draw::Color pale_violet{0.5f, 0.5f, 1, 1};

std::string filled(const text_table::TextTable& texts, std::uint64_t number, std::vector<std::string> args) {
  return fill_message(texts.get(number), args);
}

// The clock as a 32-bit count toward zero; out of range saturates, NaN is 0.
std::int32_t clock_whole(float c) {
  if (std::isnan(c)) return 0;
  // As a float 2147483647 becomes 2147483648, one more than the type can hold, so the equal case
  // must be caught before the cast as well.
  if (c >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (c <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(c);
}

}  // namespace

// Fills %d and %s alike, in order of appearance. A placeholder without an argument vanishes, spare
// arguments are dropped, and any other percent sign is copied, also one at the end. Inserted text
// is not scanned again, so a percent sign in an argument stays as it is.
std::string fill_message(std::string_view text, std::span<const std::string> args) {
  std::string out;
  out.reserve(text.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'd' || text[i + 1] == 's')) {
      if (next < args.size()) out += args[next];
      ++next;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// 750 seconds give 12 : 30 in orange; red starts below five minutes, at 299 seconds. Below fifteen
// minutes a third figure is added, taken from the clock modulo 60 and not from the remaining time,
// so a clock of 1234 adds 34.
Countdown countdown_text(std::uint32_t seconds, float clock_ms) {
  const std::uint32_t m = seconds / 60;
  Countdown c{fmt::format(" {:02} : {:02}", m, seconds - 60 * m), m < 5 ? red : orange};
  if (m < 15) c.text += fmt::format(": {:02}", clock_whole(clock_ms) % 60);
  return c;
}

namespace castle_run {

std::optional<std::string> event_box_text(EventBox& box, const text_table::TextTable& texts, float clock_ms) {
  if (box.shown != 1 || box.code < 1 || box.code > 16) return std::nullopt;
  const float elapsed = clock_ms - box.start;
  // Asking for the text is also what closes the box, so the call has a side effect. An elapsed
  // time of exactly 30000 still shows, with 0 left.
  if (elapsed > 30000) {
    box.shown = 0;
    return std::nullopt;
  }
  // A start later than the clock counts as no time passed. 12500 elapsed drops to 12 whole seconds
  // and leaves 18.
  const auto left = 30 - static_cast<std::int64_t>(std::max(elapsed, 0.0f) / 1000);
  std::uint64_t message = 0;
  std::optional<std::uint64_t> first;
  const auto c = box.code;
  if (c <= 3 || (c >= 8 && c <= 10)) {
    message = 639 + c;
  } else if (c <= 7) {
    message = 820 + c;
    first = 1146;
  } else if (c <= 14) {
    // Codes 11 to 14 index this table; code 12 takes 828, so the messages do not run in sequence
    // as those for 4 to 7 do.
    static constexpr std::array<std::uint64_t, 4> castle{824, 828, 826, 827};
    message = castle[c - 11];
    first = 1147;
  } else {
    message = c == 15 ? 2384 : 2386;
  }
  std::vector<std::string> args;
  // The name goes in before the seconds because fill_message hands out arguments by position.
  if (first) args.emplace_back(texts.get(*first));
  args.push_back(std::to_string(left));
  return fill_message(texts.get(message), args);
}

void draw_event_box(EventBox& box, text::Fonts& fonts, gfx::DrawList& list, const text_table::TextTable& texts,
                    float clock_ms) {
  const auto text = event_box_text(box, texts, clock_ms);
  if (!text) return;
  list.push_ui_view();
  draw::draw_text(fonts, list, 10, 372, *text, {0.502f, 0.502f, 1, 1}, {0, 0, 0, 0.502f});
}

// Numbers between the three bands give no stage: 43 gives 0, 33 gives 3, 23 gives 6 and 38 gives
// none.
std::optional<std::uint8_t> chaos_stage(std::uint32_t other_count) {
  if (other_count >= 41 && other_count <= 46) return 0;
  if (other_count >= 31 && other_count <= 36) return 3;
  if (other_count >= 21 && other_count <= 26) return 6;
  return std::nullopt;
}

std::vector<StatusLine> status_lines(const RunStatus& s, bool chaos, const text_table::TextTable& texts,
                                     float clock_ms) {
  const bool shows = chaos ? (s.state >= 6 && s.state <= 8) : (s.state == 1 || s.state == 2 || s.state == 5);
  // Dropping zero and negative times here keeps the later cast to unsigned from turning -1 into a
  // huge time.
  if (!shows || s.seconds_left <= 0) return {};
  std::vector<StatusLine> out;
  float countdown_y = 355;
  // 0xFFFF stands for no count to show. The count line is left out and the two lines below it move
  // up by 12 units, from 357 and 367 to 345 and 355.
  if (s.count == 0xFFFF) {
    out.push_back({std::string{texts.get(865)}, 345, false, orange});
  } else {
    const std::uint64_t count_text = chaos ? 1161 : s.state == 5 ? 866 : 864;
    out.push_back({filled(texts, count_text, {std::to_string(s.other_count), std::to_string(s.count)}), 345, false,
                   orange});
    out.push_back({std::string{texts.get(865)}, 357, false, orange});
    countdown_y = 367;
  }
  auto c = countdown_text(static_cast<std::uint32_t>(s.seconds_left), clock_ms);
  out.push_back({std::move(c.text), countdown_y, true, c.colour});
  return out;
}

namespace {
void draw_status(const std::vector<StatusLine>& lines, text::Fonts& fonts, gfx::DrawList& list) {
  if (lines.empty()) return;
  list.push_ui_view();
  for (const auto& l : lines) {
    if (l.large)
      draw::draw_large_text_centered(fonts, list, 570, l.y, l.text, l.colour);
    else
      draw::draw_label(fonts, list, 570, l.y, l.text, l.colour, true);
  }
}
}  // namespace

void draw_castle_status(const CastleStatus& status, text::Fonts& fonts, gfx::DrawList& list,
                        const text_table::TextTable& texts, float clock_ms) {
  draw_status(status_lines(status, false, texts, clock_ms), fonts, list);
}

// The stage is handed back only when the status was shown, so a caller gets nothing outside states
// 6 to 8 or once the time is up.
std::optional<std::uint8_t> draw_chaos_status(const ChaosStatus& status, text::Fonts& fonts, gfx::DrawList& list,
                                              const text_table::TextTable& texts, float clock_ms) {
  const auto lines = status_lines(status, true, texts, clock_ms);
  if (lines.empty()) return std::nullopt;
  draw_status(lines, fonts, list);
  return chaos_stage(status.other_count);
}

}  // namespace castle_run

// ---- result box ----

std::uint8_t RunResult::form() const {
  // The form is the position of the held alternative in the variant, so reordering the
  // alternatives changes the numbers.
  return static_cast<std::uint8_t>(value.index());
}

namespace {

msg_box::RunLine centred(std::string text, float y, draw::Color colour, bool bold) {
  return {std::move(text), 0, 0, colour, y, static_cast<std::uint8_t>(bold)};
}
msg_box::RunLine placed(std::string text, float x, float y, draw::Color colour) {
  return {std::move(text), 1, x, colour, y, 0};
}

std::string joined(const text_table::TextTable& texts, std::uint64_t a, std::uint64_t b) {
  return fmt::format("{} {}", texts.get(a), texts.get(b));
}

void square_row(std::vector<msg_box::RunLine>& out, std::string_view place, const SquareRow& row, float y,
                const std::array<draw::Color, 5>& colours) {
  out.push_back(placed(fmt::format("{:>2}", place), 219, y, colours[0]));
  out.push_back(placed(row.name, 235, y, colours[1]));
  out.push_back(placed(fmt::format("{:>10}", row.numbers[0]), 287, y, colours[2]));
  out.push_back(placed(fmt::format("{:>6}", row.numbers[1]), 345, y, colours[3]));
  out.push_back(placed(fmt::format("{:>6}", row.numbers[2]), 383, y, colours[4]));
}

}  // namespace

std::vector<msg_box::RunLine> RunResult::lines(const text_table::TextTable& texts, std::string_view hero_name) const {
  std::vector<msg_box::RunLine> out;
  const auto n = [](std::int32_t v) { return std::to_string(v); };
  if (const auto* c = std::get_if<CastleResult>(&value)) {
    out.push_back(centred(std::string{texts.get(c->won ? 857 : 859)}, 70, green, false));
    out.push_back(centred(std::string{texts.get(c->won ? 858 : 860)}, 86, green, false));
    out.push_back(centred(filled(texts, 861, {n(c->first)}), 106, pale_green, true));
    // A lost run has one line fewer, so its last line takes y 130 instead of 154.
    float y = 130;
    if (c->won) {
      out.push_back(centred(filled(texts, 862, {n(c->second)}), y, pale_red, true));
      y += 24;
    }
    out.push_back(centred(filled(texts, 863, {n(c->last)}), y, pale_blue, true));
  } else if (const auto* h = std::get_if<ChaosResult>(&value)) {
    out.push_back(centred(h->won ? std::string{texts.get(1151)} : joined(texts, 1152, 860), 80, green, false));
    out.push_back(centred(h->won ? joined(texts, 1152, 858) : std::string{texts.get(1153)}, 96, green, false));
    out.push_back(centred(filled(texts, 861, {n(h->count)}), 126, pale_green, true));
    out.push_back(centred(filled(texts, 1162, {n(h->first)}), 146, pale_green, true));
    out.push_back(centred(filled(texts, 1163, {n(h->second)}), 166, pale_green, true));
  } else if (const auto* s = std::get_if<SquareResult>(&value)) {
    out.push_back(placed(std::string{texts.get(647)}, 229, 70, green));
    out.push_back(placed(filled(texts, 648, {std::string{hero_name}}), 229, 86, green));
    out.push_back(placed(std::string{texts.get(680)}, 219, 110, pale_violet));
    out.push_back(placed(std::string{texts.get(682)}, 297, 110, pale_violet));
    out.push_back(placed(std::string{texts.get(683)}, 345, 110, pale_violet));
    out.push_back(placed(std::string{texts.get(684)}, 383, 110, pale_violet));
    // Without rows there are just the headings. Returning here also keeps the size() - 1 below
    // from wrapping round.
    if (s->rows.empty()) return out;
    // Ten rows fill the box down to the hero's own row; more would run over it.
    const std::size_t others = std::min<std::size_t>(s->rows.size() - 1, 10);
    constexpr draw::Color w = draw::white;
    // rows[0] is the hero's own, so place 1 is rows[1]. The tenth line lands at 126 + 144 = 270,
    // above the caption at 286.
    for (std::size_t i = 0; i < others; ++i)
      square_row(out, std::to_string(i + 1), s->rows[i + 1], 126 + 16 * static_cast<float>(i),
                 {w, w, pale_blue, pale_green, pale_red});
    // The caption turns from orange to yellow when the hero's row is the only one.
    const float g = s->rows.size() == 1 ? 0.9f : 0.7411765f;
    out.push_back(placed(std::string{texts.get(685)}, 219, 286, {0.9f, g, 0, 1}));
    constexpr draw::Color own{0.9f, 0.9f, 0, 1};
    square_row(out, s->place_text, s->rows[0], 302,
               {own, own, {0.741f, 0.741f, 0, 1}, {0.741f, 0.9f, 0, 1}, {0.9f, 0.741f, 0, 1}});
  }
  return out;
}

RunResult castle_result_of(const zarn_client::proto::msg::CastleResult& r) {
  return {CastleResult{static_cast<std::int32_t>(r.score), static_cast<std::int32_t>(r.experience),
                       static_cast<std::int32_t>(r.money), r.won}};
}

RunResult chaos_result_of(const zarn_client::proto::msg::FortressResult& r) {
  return {ChaosResult{static_cast<std::int32_t>(r.score), static_cast<std::int32_t>(r.experience),
                      static_cast<std::int32_t>(r.money), r.won}};
}

RunResult square_result_of(const zarn_client::proto::msg::SquareResult& r) {
  SquareResult s;
  const auto row = [](const zarn_client::proto::msg::SquareScore& e) {
    // score packs two 32-bit figures: 0x0000000200000005 becomes 5 and then 2.
    return SquareRow{e.name, {static_cast<std::uint32_t>(e.score), static_cast<std::uint32_t>(e.score >> 32), e.value}};
  };
  // Goes in first because lines takes rows[0] for the hero's row. The cap of 11 below is that row
  // and the ten others lines can draw.
  if (r.own) s.rows.push_back(row(*r.own));
  for (const auto& e : r.others) {
    if (s.rows.size() >= 11) break;
    s.rows.push_back(row(e));
  }
  s.place_text = r.ranked ? std::to_string(r.rank) : std::string{"-"};
  return {std::move(s)};
}

}  // namespace zarn_3d::ui::interface
