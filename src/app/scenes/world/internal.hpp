#pragma once

// What the world scene's sources share and nobody else needs.

#include <spdlog/spdlog.h>

#include <zarn_client/log.hpp>

#include <zarn_3d/app/scenes/world.hpp>

namespace zarn_3d::scenes::world {

inline spdlog::logger& logger() { return zarn_client::log::get("zarn_3d::scenes::world"); }

constexpr bool in_range(unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi; }

// Keys of the pending attacks map.
constexpr std::uint32_t pack_key(EntityKey k) { return std::uint32_t{k.kind} << 16 | k.id; }

}  // namespace zarn_3d::scenes::world
