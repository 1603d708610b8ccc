#pragma once

// The server's golden notices: up to six lines below the centre of the
// screen that blink together and leave by themselves, because the tick
// pushes an empty line whenever no notice came for 300 ticks.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include <zarn_3d/gfx/render/draw.hpp>

namespace zarn_3d::ui::interface::notice {

inline constexpr std::size_t notice_limit = 6;
inline constexpr std::uint32_t notice_life = 300;  // ticks of 40 ms

struct Notices {
  std::deque<std::string> lines;  // the oldest first; an empty line takes a row
  std::uint32_t lifetime = 0;     // ticks before the next empty line
  std::uint32_t ticks = 0;        // every tick, for the blinking
};

// Drops the oldest at the limit; the caller sets the lifetime.
void add_notice(Notices& notices, std::string text);
// One 40 ms tick.
void tick(Notices& notices);
// Each non-empty line centred on x 320 from y 300, 13 apart, bold.
void draw_notices(const Notices& notices, draw::Fonts& fonts, draw::DrawList& list);

}  // namespace zarn_3d::ui::interface::notice
