#pragma once

// The records the Client handle shares with the engine behind it: the ping
// record, the walk hold, the terrain grids, the view cell and the event
// broadcast. The engine's own types (the session, its phases, the world
// state) are private to the library.

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include <zarn_client/values/clock.hpp>
#include <zarn_client/client/events.hpp>
#include <zarn_client/client/view.hpp>
#include <zarn_client/sync/broadcast.hpp>
#include <zarn_client/sync/latest.hpp>
#include <zarn_client/data/terrain.hpp>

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

// The client's terrain grids, shared by the Client handle and every session;
// the lock is held for one cache operation at a time.
struct SharedTerrain {
  explicit SharedTerrain(TerrainSource source) : cache(std::move(source)) {}
  std::mutex mutex;
  TerrainCache cache;
};

using ViewCell = sync::Latest<WorldView>;
using EventSender = sync::Broadcast<ClientEvent>;
using EventReceiver = sync::BroadcastReceiver<ClientEvent>;

}  // namespace zarn_client::client
