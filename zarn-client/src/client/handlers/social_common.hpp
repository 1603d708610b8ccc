#pragma once

// Small pieces the party, guild, letter and event-run handlers share.

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include <zarn_client/log.hpp>

#include "client/session.hpp"

namespace zarn_client::client::handlers::social {

inline spdlog::logger& logger() { return log::get("zarn_client::client::session"); }

// A player's name from the view, or "#id" when the player is not in view.
inline std::string player_name(const WorldState& w, std::uint16_t id) {
  if (auto it = w.players.find(id); it != w.players.end()) return it->second.name;
  return fmt::format("#{}", id);
}

inline std::string_view accepting(bool accept) { return accept ? "accepting" : "declining"; }

}  // namespace zarn_client::client::handlers::social
