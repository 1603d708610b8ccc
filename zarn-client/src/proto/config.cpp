/*
 * Builds a client configuration from the three login values, checks the settings that have limits,
 * and prints configurations and client errors. A caller starts with make, changes the fields it
 * wants, and calls check, since make itself refuses nothing. Passwords are wrapped in Secret on
 * the way in, so the printed form has no plain text to show.
 */
#include <zarn_client/proto/config.hpp>

#include <fmt/format.h>

#include <zarn_client/proto/checks.hpp>

namespace zarn_client::client {

std::string debug_form(const Secret&) { return "<hidden>"; }

// The range is written with both ends included, so 200 to 400 reads "200..=400".
std::string to_string(const MsRange& r) { return fmt::format("{}..={}", r.start, r.end); }

// Takes the strings by value and moves them into place; fields not set here keep their defaults.
ClientConfig ClientConfig::make(std::string server, std::string username, std::string password) {
  ClientConfig c;
  c.server = std::move(server);
  c.username = std::move(username);
  c.password = Secret(std::move(password));
  return c;
}

// Stops at the first broken rule and returns its text. The limits themselves are allowed:
// packet_steps may equal max_packet_steps, and swing_ms may equal min_swing_ms.
std::expected<void, std::string> ClientConfig::check() const {
  // A character is optional, and the name rules apply only when one is set.
  if (character) {
    if (auto r = check_character_name(*character); !r)
      return std::unexpected(fmt::format("character name {}: {}", *character, r.error()));
  }
  if (packet_steps < 1 || packet_steps > max_packet_steps)
    return std::unexpected(fmt::format("packet_steps {} is outside 1..={}", packet_steps, max_packet_steps));
  if (swing_ms < min_swing_ms) return std::unexpected(fmt::format("swing_ms {} is faster than any client", swing_ms));
  if (pause_ms.empty()) return std::unexpected(fmt::format("pause_ms {} is empty", pause_ms));
  if (step_ms < min_step_ms) return std::unexpected(fmt::format("step_ms {} is faster than any client", step_ms));
  if (step_ms > max_step_ms) return std::unexpected(fmt::format("step_ms {} is slower than any client", step_ms));
  return {};
}

// Loaded tables appear only as true or false for whether they are set, which keeps their contents
// out of the output.
std::string debug_form(const ClientConfig& c) {
  return debug::Struct("ClientConfig")
      .field("server", c.server)
      .field("username", c.username)
      .field("password", c.password)
      .field("data_dir", c.data_dir.string())
      .field("character", c.character)
      .field("pause_ms", to_string(c.pause_ms))
      .field("step_ms", c.step_ms)
      .field("swing_ms", c.swing_ms)
      .field("packet_steps", c.packet_steps)
      .field("kick_pause_secs", c.kick_pause_secs)
      .field("item_attrs", c.item_attrs != nullptr)
      .field("monsters", c.monsters != nullptr)
      .field("item_flags", c.item_flags != nullptr)
      .field("terrain_files", c.terrain_files != nullptr)
      .field("status_secs", c.status_secs)
      .field("ping_secs", c.ping_secs)
      .field("pause_one_in", c.pause_one_in)
      .field("wait_for_pick", c.wait_for_pick)
      .field("trace_frames", c.trace_frames)
      .field("create_class", c.create_class)
      .finish();
}

std::string to_string(const ClientError& e) {
  if (e.kind == ClientError::Kind::Config) return "bad client config: " + e.message;
  // The reason is optional, and without one the text ends after "client stopped".
  return e.reason ? "client stopped: " + *e.reason : std::string("client stopped");
}

std::string debug_form(const ClientError& e) {
  if (e.kind == ClientError::Kind::Config) return debug::Tuple("Config").field(e.message).finish();
  // Passes the optional itself, so a missing reason stays distinct from an empty one.
  return debug::Tuple("Stopped").field(e.reason).finish();
}

}  // namespace zarn_client::client
