#pragma once

// What the session's operation tasks share: the log target, the text forms
// their failure lines use, and the task shape most of them have (await one
// Client method, log a failure).
//
// A task gets its own copy of the Client as a parameter, so the copy lives in
// the task's frame for as long as the method it awaits.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <asio/awaitable.hpp>
#include <fmt/format.h>

#include <zarn_client/client/client.hpp>
#include <zarn_client/forms.hpp>
#include <zarn_client/log.hpp>

#include <zarn_3d/core/online/session.hpp>

namespace zarn_3d::session {

inline spdlog::logger& logger() { return zarn_client::log::get(log_target); }

// A tile as one value: "(130, 125)".
inline std::string tile_text(std::uint8_t x, std::uint8_t y) { return fmt::format("({}, {})", x, y); }
// A skill number: "0x28".
inline std::string skill_text(std::uint8_t skill) { return fmt::format("{:#x}", skill); }
inline const char* flag_text(bool b) { return b ? "true" : "false"; }

// Awaits `call(client)` and hands a failure to `failed(error)`.
template <class Call, class Failed>
asio::awaitable<void> call_task(client::Client c, Call call, Failed failed) {
  auto reply = co_await call(c);
  if (!reply) failed(reply.error());
}

}  // namespace zarn_3d::session
