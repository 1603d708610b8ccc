#pragma once

// What the client remembers between runs that is not a setting:
// `client-state.toml` beside settings.toml, with the show-names switch and,
// per game server and hero, the skill last held in hand. Servers are filed
// under a digest of their key text, never by name.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_3d/core/config/paths.hpp>

namespace zarn_3d::kept {

namespace fs = std::filesystem;

inline constexpr std::string_view kFileName = "client-state.toml";

struct State {
  bool show_names = false;
  // server digest -> hero name -> skill number
  std::map<std::string, std::map<std::string, std::uint8_t>> skill_in_hand;
  friend bool operator==(const State&, const State&) = default;
};

struct KeptStates {
  std::optional<fs::path> path;  // none: never read or written (offline runs)
  State state;
  bool write_warned = false;
};

// FNV-1a 64 of the text's bytes as 16 lower-case hexadecimal digits.
std::string kept_state_key(std::string_view server_key);
bool is_digest(std::string_view key);

// The file's text as a State. Unusable entries are dropped one by one (and
// named in `problems`) so one bad value never costs the others.
struct Parsed {
  State state;
  std::vector<std::string> problems;
};
std::optional<Parsed> parse_state(std::string_view text, std::string* error);
std::string render_state(const State& state);

// Reads settings_dir/client-state.toml; never fails.
KeptStates load_kept_state(const paths::Env& env);
KeptStates load_kept_state_from(const fs::path& path);
void save_kept_state(KeptStates& store);

struct Remembered {
  bool found = false;
  std::uint8_t skill = 0;
  friend bool operator==(const Remembered&, const Remembered&) = default;
};
Remembered state_for(const KeptStates& store, std::string_view server_key, std::string_view hero);
void set_skill_in_hand(KeptStates& store, std::string_view server_key, std::string_view hero, std::uint8_t skill);
void set_show_names(KeptStates& store, bool show);

}  // namespace zarn_3d::kept
