#pragma once

// The client's terrain grids, shared by the Client handle and every session
// of it. Private: a holder of the handle asks it for one map's grid and
// never sees the lock.

#include <mutex>
#include <utility>

#include <zarn_client/data/terrain.hpp>

namespace zarn_client::client {

// The lock is held for one cache operation at a time (a load, a change or a
// removal), never across a wait, so a session's loop and a thread asking
// the handle never hold each other up for long.
struct SharedTerrain {
  explicit SharedTerrain(TerrainSource source) : cache(std::move(source)) {}
  std::mutex mutex;
  TerrainCache cache;
};

}  // namespace zarn_client::client
