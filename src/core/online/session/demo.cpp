#include <zarn_3d/core/online/session/demo.hpp>

#include <algorithm>
#include <string>
#include <utility>

#include <zarn_client/data/terrain.hpp>

namespace zarn_3d::session {

namespace event = zarn_client::client::event;
namespace msg = zarn_client::proto::msg;

namespace {

// The object id of the first player `--dress` places.
constexpr std::uint16_t demo_carrier = 0x4000;
constexpr std::uint8_t blocked_bit = 0x08;

// A score line: three numbers in the order of the server's message; the
// library reads the first two as one 64-bit score (low word first).
msg::SquareScore score_line(std::string name, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  msg::SquareScore s;
  s.name = std::move(name);
  s.score = std::uint64_t(a) | (std::uint64_t(b) << 32);
  s.value = c;
  return s;
}

event::CastleResult castle_result(bool won, std::uint32_t score) {
  event::CastleResult r;
  r.won = won;
  r.score = score;
  r.experience = 25000;
  r.money = 50000;
  return r;
}

event::FortressResult fortress_result(bool won) {
  event::FortressResult r;
  r.won = won;
  r.score = 23;
  r.experience = 3000;
  r.money = won ? 1 : 0;
  return r;
}

}  // namespace

DemoStep make_demo_events(std::uint8_t kind, std::uint8_t number) {
  DemoStep step;
  // Three arms and three rings; anything past the last is the last.
  const auto n = std::min<std::uint8_t>(number, 2);
  switch (kind) {
    case 0:
      step.state = CastleRunState{std::nullopt, 0, 2, 0, 1200, 0, 40};
      step.events.emplace_back(event::CastleRunBegins{});
      break;
    case 1:
      step.events.emplace_back(event::CastleBridgeLowers{});
      break;
    case 2: {
      step.events.emplace_back(event::CastleBridgeLowers{});
      event::TerrainChanged bridge;
      bridge.rects = {event::TerrainRect{13, 70, 15, 75}};
      bridge.clear = 1;
      bridge.map = 11;
      bridge.attribute = blocked_bit;
      step.events.emplace_back(std::move(bridge));
      break;
    }
    case 3:
      step.state = CastleRunState{std::nullopt, 0, 2, 4, 290, 1, 4};
      break;
    case 4:
      step.state = CastleRunState{demo_carrier, 1, 2, 4, 250, 0, 65535};
      break;
    case 5:
      step.events.emplace_back(event::Countdown{2, 0});
      break;
    case 6:
      step.events.emplace_back(castle_result(true, 3000));
      break;
    case 7:
      step.events.emplace_back(castle_result(false, 600));
      break;
    case 8:
      step.events.emplace_back(event::CastleRunOver{});
      break;
    case 9:
      step.events.emplace_back(event::SquareCountdown{2});
      break;
    case 10: {
      event::SquareResult result;
      result.others = {score_line("恶魔猎手", 980, 1225, 9800), score_line("Knight7", 655, 13100, 6550),
                       score_line("勇者", 410, 8200, 4100), score_line("小法师", 220, 4400, 2200),
                       score_line("Elf2", 120, 2400, 1200)};
      result.own = score_line("勇者", 410, 8200, 4100);
      result.ranked = true;
      result.rank = 3;
      step.events.emplace_back(std::move(result));
      break;
    }
    case 11:
      step.events.emplace_back(event::FortressRunBegins{});
      break;
    case 12: {
      const std::uint16_t c = n == 0 ? 46 : n == 1 ? 36 : 26;
      step.counter = RunCounter{250, 99, c, 4};
      break;
    }
    case 13: {
      step.counter = RunCounter{240, 99, static_cast<std::uint16_t>(40 - 10 * n), 4};
      event::TerrainChanged walls;
      for (const auto& r : zarn_client::fortress_ring(static_cast<zarn_client::FortressRing>(n)))
        walls.rects.push_back(event::TerrainRect{r.x1, r.y1, r.x2, r.y2});
      walls.clear = 0;
      walls.map = 18;
      walls.attribute = blocked_bit;
      step.events.emplace_back(std::move(walls));
      step.events.emplace_back(event::FortressRingFalls{n});
      break;
    }
    case 14:
      step.events.emplace_back(event::Countdown{4, 12});
      break;
    case 15:
      step.events.emplace_back(fortress_result(true));
      break;
    case 16:
      step.events.emplace_back(fortress_result(false));
      break;
    case 17:
      step.events.emplace_back(event::FortressRunOver{});
      break;
    default:
      break;
  }
  return step;
}

}  // namespace zarn_3d::session
