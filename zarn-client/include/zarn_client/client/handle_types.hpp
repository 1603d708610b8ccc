#pragma once

// The records the Client handle shares with the engine behind it: the ping
// record, the walk hold, the view cell and the event broadcast. The engine's
// own types (the session, its phases, the world state, the terrain grids
// behind their lock) are private to the library.

#include <cstdint>
#include <mutex>
#include <optional>

#include <zarn_client/values/clock.hpp>
#include <zarn_client/client/events.hpp>
#include <zarn_client/client/view.hpp>
#include <zarn_client/sync/broadcast.hpp>
#include <zarn_client/sync/latest.hpp>

namespace zarn_client::client {

struct PingState {
  std::optional<std::uint32_t> last_ms;
  std::optional<Instant> sent_at;
};
struct PingRecord {
  mutable std::mutex mutex;
  PingState state;
};

// Taken by the client API; walks are refused while it is held.
struct HoldLock {
  std::mutex mutex;
  bool held = false;
};

using ViewCell = sync::Latest<WorldView>;
using EventSender = sync::Broadcast<ClientEvent>;
using EventReceiver = sync::BroadcastReceiver<ClientEvent>;

}  // namespace zarn_client::client
