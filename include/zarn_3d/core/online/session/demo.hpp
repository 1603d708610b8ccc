#pragma once

// The offline world's event runs: what one scheduled step produces, as the
// client library would have produced it from the server's messages, with
// fixed sample numbers and names.

#include <cstdint>
#include <optional>
#include <vector>

#include <zarn_client/client/events.hpp>

namespace zarn_3d::session {

// The castle run's state message.
struct CastleRunState {
  std::optional<std::uint16_t> carrier;  // object id of the player carrying the item
  std::uint8_t carrying = 0;             // the item shows on the carrier only when set
  std::uint8_t item = 0;                 // the run's item, 1 to 3
  std::uint8_t stage = 0;
  std::uint16_t a = 0, b = 0, c = 0;
  friend bool operator==(const CastleRunState&, const CastleRunState&) = default;
};

// The chaos run's counter message.
struct RunCounter {
  std::uint16_t a = 0, b = 0, c = 0;
  std::uint8_t kind = 0;
  friend bool operator==(const RunCounter&, const RunCounter&) = default;
};

struct DemoStep {
  std::optional<CastleRunState> state;
  std::optional<RunCounter> counter;
  std::vector<zarn_client::client::ClientEvent> events;  // in the order the world applies them
  friend bool operator==(const DemoStep&, const DemoStep&) = default;
};

// The step of `kind` 0 to 17 (the parsed step kinds); `number` picks the arm
// or ring (0 to 2) of kinds 12 and 13. Any other kind gives an empty step.
DemoStep make_demo_events(std::uint8_t kind, std::uint8_t number);

}  // namespace zarn_3d::session
