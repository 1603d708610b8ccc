#pragma once

// What a Client is started with, its check, and the error of starting it.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <zarn_client/bytes.hpp>
#include <zarn_client/values/values.hpp>
#include <zarn_client/forms.hpp>

namespace zarn_client::items {
class ItemAttrTable;
}
namespace zarn_client::monsters {
class MonsterTable;
}

namespace zarn_client::client {

// A text that must never reach a log line: it has no display form and its
// debug form hides it. Only the login body reads it, through reveal().
class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string value) : value_(std::move(value)) {}
  const std::string& reveal() const { return value_; }
  bool empty() const { return value_.empty(); }
  friend bool operator==(const Secret&, const Secret&) = default;

 private:
  std::string value_;
};
std::string debug_form(const Secret& s);  // "<hidden>"

// The weapons' speed byte (byte 43 of the game's item rows), by item code;
// only items whose byte is not zero are held.
class ItemSpeedTable {
 public:
  void set(ItemCode code, std::uint8_t speed) { speeds_[code] = speed; }
  std::optional<std::uint8_t> find(ItemCode code) const {
    auto it = speeds_.find(code);
    if (it == speeds_.end()) return std::nullopt;
    return it->second;
  }
  std::size_t size() const { return speeds_.size(); }

 private:
  std::map<ItemCode, std::uint8_t> speeds_;
};

// A terrain attribute file by terrain number: the same bytes on every call,
// living at least as long as the provider; nothing when there is no such
// file. Called from the client's own tasks, so it must be safe to call from
// any thread.
using TerrainProvider = std::function<std::optional<ByteView>(std::uint8_t terrain)>;

// An inclusive range of milliseconds; empty when start exceeds end.
struct MsRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  bool empty() const { return start > end; }
  friend bool operator==(const MsRange&, const MsRange&) = default;
};
std::string to_string(const MsRange& r);  // "500..=1500"

inline constexpr std::uint64_t max_packet_steps = 15;
inline constexpr std::uint64_t min_swing_ms = 200;
inline constexpr std::uint64_t min_step_ms = 50;
// Ten seconds a step is slower than any walk the game shows; the bound keeps
// step arithmetic (diagonals take 14/10, walks sum their steps) far from
// overflow.
inline constexpr std::uint64_t max_step_ms = 10'000;
// The class code that never creates a character.
inline constexpr std::uint8_t never_create = 255;

struct ClientConfig {
  std::string server;    // "host:port"
  std::string username;  // the account
  Secret password;
  std::filesystem::path data_dir = "data";
  std::optional<std::string> character;  // held to the character-name rule
  MsRange pause_ms{500, 1500};
  std::uint64_t step_ms = 330;
  std::uint64_t swing_ms = 800;
  std::uint64_t packet_steps = 4;
  std::uint64_t kick_pause_secs = 300;
  std::shared_ptr<const items::ItemAttrTable> item_attrs;
  std::shared_ptr<const monsters::MonsterTable> monsters;
  std::shared_ptr<const ItemSpeedTable> item_flags;
  TerrainProvider terrain_files = nullptr;  // null: "Terrain{}.att" from data_dir/maps
  std::uint64_t status_secs = 60;           // 0: no status line
  std::uint64_t ping_secs = 0;              // 0: no pings
  std::uint32_t pause_one_in = 20;          // 0 never pauses, 1 always
  bool wait_for_pick = false;
  bool trace_frames = false;
  std::uint8_t create_class = 1;  // a CharacterClass code, or never_create

  // The library's defaults around the three given texts.
  static ClientConfig make(std::string server, std::string username, std::string password);

  // The message of the first rule broken: character name, packet_steps,
  // swing_ms, pause_ms, step_ms, in this order.
  std::expected<void, std::string> check() const;
};

// Shows every field but the password.
std::string debug_form(const ClientConfig& c);

// Failure of starting the client.
struct ClientError {
  enum class Kind : std::uint8_t { Config, Stopped };
  Kind kind = Kind::Config;
  std::string message;                // Config: the check's message
  std::optional<std::string> reason;  // Stopped: why, when known

  static ClientError config(std::string message) { return {Kind::Config, std::move(message), {}}; }
  static ClientError stopped(std::optional<std::string> reason = std::nullopt) {
    return {Kind::Stopped, {}, std::move(reason)};
  }
  friend bool operator==(const ClientError&, const ClientError&) = default;
};
std::string to_string(const ClientError& e);
std::string debug_form(const ClientError& e);  // Config("..."), Stopped(None)

}  // namespace zarn_client::client

ZARN_DISPLAY(zarn_client::client::MsRange);
ZARN_DISPLAY(zarn_client::client::ClientError);
