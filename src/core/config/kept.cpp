/*
 * Keeps a show-names flag and a skill number per server and hero between runs, in a small TOML
 * file. Loading reads the file, lets parse_state sort usable values from problems, and moves
 * entries under plain server names to hashed ones. The resulting store carries its path, so the
 * setters can change the state in memory and then have save_kept_state write the whole file again.
 * Lookups and setters take the plain server key and hash it themselves.
 */
#include <zarn_3d/core/config/kept.hpp>

#include <fmt/format.h>
#include <toml++/toml.h>

#include <zarn_client/log.hpp>

#include <zarn_3d/core/config/settings.hpp>
#include <zarn_3d/core/config/text_file.hpp>

namespace zarn_3d::kept {
namespace {

constexpr std::string_view kTarget = "zarn_3d::kept";

spdlog::logger& logger() { return zarn_client::log::get(kTarget); }

// Words a wrongly typed value for a log line. An integer shows its number because it can have the
// right type and still be out of range, as in "the integer 300".
std::string kind_of(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::integer:
      return fmt::format("the integer {}", *node.value<std::int64_t>());
    case toml::node_type::floating_point:
      return "a float";
    case toml::node_type::string:
      return "a string";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::table:
      return "a table";
    default:
      return "a date or time";
  }
}

}  // namespace

// 64-bit FNV-1a over the bytes. Stored entries are found again by this result, so a change to the
// hash or to the padded 16-digit form would orphan them. The unsigned char keeps bytes above 127
// from being sign-extended before the xor.
std::string kept_state_key(std::string_view server_key) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : server_key) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return fmt::format("{:016x}", hash);
}

// Tells hashed keys from plain ones on load, so it must accept exactly what kept_state_key prints:
// 16 characters, lowercase hex.
bool is_digest(std::string_view key) {
  if (key.size() != 16) return false;
  for (char c : key) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Returns nullopt just for text that is not TOML. A value of the wrong type or range becomes a
// line in problems, and the other values are still taken.
std::optional<Parsed> parse_state(std::string_view text, std::string* error) {
  toml::table doc;
  try {
    doc = toml::parse(text);
  } catch (const toml::parse_error& e) {
    if (error) *error = std::string(e.description());
    return std::nullopt;
  }
  Parsed out;
  if (const auto* show = doc.get("show_names")) {
    // value_exact does not convert, so `show_names = 1` is a problem and not true.
    if (auto v = show->value_exact<bool>()) {
      out.state.show_names = *v;
    } else {
      out.problems.push_back(fmt::format("show_names is {}, not a boolean", kind_of(*show)));
    }
  }
  if (const auto* skills = doc.get("skill_in_hand")) {
    const auto* servers = skills->as_table();
    if (!servers) {
      out.problems.push_back(fmt::format("skill_in_hand is {}, not a table", kind_of(*skills)));
      return out;
    }
    for (const auto& [server, heroes_node] : *servers) {
      const auto* heroes = heroes_node.as_table();
      if (!heroes) {
        out.problems.push_back(
            fmt::format("skill_in_hand.{} is {}, not a table", server.str(), kind_of(heroes_node)));
        continue;
      }
      auto& kept = out.state.skill_in_hand[std::string(server.str())];
      for (const auto& [hero, skill] : *heroes) {
        auto v = skill.value_exact<std::int64_t>();
        // The range test comes before the cast to 8 bits, where 256 would otherwise wrap to 0.
        if (!v || *v < 0 || *v > 255) {
          out.problems.push_back(fmt::format("the skill of {} on {} is {}, not a number from 0 to 255", hero.str(),
                                             server.str(), kind_of(skill)));
          continue;
        }
        kept[std::string(hero.str())] = static_cast<std::uint8_t>(*v);
      }
    }
  }
  return out;
}

// show_names must come before the first header, since TOML would count a key after
// `[skill_in_hand]` as part of that table.
std::string render_state(const State& state) {
  std::string out = fmt::format("show_names = {}\n\n[skill_in_hand]\n", state.show_names);
  for (const auto& [server, heroes] : state.skill_in_hand) {
    out += fmt::format("\n[skill_in_hand.{}]\n", text_file::toml_key(server));
    for (const auto& [hero, skill] : heroes) out += fmt::format("{} = {}\n", text_file::toml_key(hero), skill);
  }
  return out;
}

KeptStates load_kept_state_from(const fs::path& path) {
  KeptStates store;
  // Set before the read, so a store that starts afresh can still save to this path.
  store.path = path;
  auto text = text_file::read(path);
  if (!text) {
    if (!text.error().missing) logger().warn("{}: {}; started afresh", path.string(), text.error().text);
    return store;
  }
  std::string error;
  auto parsed = parse_state(*text, &error);
  if (!parsed) {
    logger().warn("{}: {}; started afresh", path.string(), error);
    return store;
  }
  for (const auto& problem : parsed->problems) logger().warn("{}: {}; dropped", path.string(), problem);
  store.state = std::move(parsed->state);
  logger().info("kept state from {}", path.string());

  // Older files filed servers under their plain address.
  std::vector<std::string> old_keys;
  // The keys are gathered first, because moving entries changes the map and would upset this loop.
  for (const auto& [key, heroes] : store.state.skill_in_hand) {
    if (!is_digest(key)) old_keys.push_back(key);
  }
  for (const auto& key : old_keys) {
    auto node = store.state.skill_in_hand.extract(key);
    auto& into = store.state.skill_in_hand[kept_state_key(key)];
    // try_emplace leaves an existing hero alone: if the digest entry holds 5 and the plain one 3,
    // 5 stays.
    for (auto& [hero, skill] : node.mapped()) into.try_emplace(hero, skill);
  }
  if (!old_keys.empty()) {
    logger().info("server addresses in {} made digests", kFileName);
    save_kept_state(store);
  }
  return store;
}

KeptStates load_kept_state(const paths::Env& env) {
  return load_kept_state_from(settings::settings_dir(env) / kFileName);
}

// A store without a path lives in memory only. A run of failed writes is logged once; a write that
// succeeds arms the warning again.
void save_kept_state(KeptStates& store) {
  if (!store.path) return;
  if (auto r = text_file::replace(*store.path, render_state(store.state)); !r) {
    if (!store.write_warned) {
      logger().warn("{} not written: {}", store.path->string(), r.error());
      store.write_warned = true;
    }
    return;
  }
  store.write_warned = false;
}

// Uses find rather than operator[], so asking about an unknown server or hero adds no entry.
Remembered state_for(const KeptStates& store, std::string_view server_key, std::string_view hero) {
  auto server = store.state.skill_in_hand.find(kept_state_key(server_key));
  if (server == store.state.skill_in_hand.end()) return {};
  auto found = server->second.find(std::string(hero));
  if (found == server->second.end()) return {};
  return {true, found->second};
}

void set_skill_in_hand(KeptStates& store, std::string_view server_key, std::string_view hero, std::uint8_t skill) {
  // An equal stored value ends the call here, which spares a rewrite of the file.
  if (state_for(store, server_key, hero) == Remembered{true, skill}) return;
  store.state.skill_in_hand[kept_state_key(server_key)][std::string(hero)] = skill;
  save_kept_state(store);
}

void set_show_names(KeptStates& store, bool show) {
  if (store.state.show_names == show) return;
  store.state.show_names = show;
  save_kept_state(store);
}

}  // namespace zarn_3d::kept
