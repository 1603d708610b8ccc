#pragma once

// The three text tables the application makes once at its start, from the
// game's data source, and shares read-only: the item attribute and monster
// tables it hands the client library with every connection, and the harmony
// table every world's interface reads. The program carries no copy of its
// own: the tables are game data, so they come with the data folder or pack.

#include <memory>
#include <string_view>

#include <zarn_client/data/items.hpp>
#include <zarn_client/data/monsters.hpp>

#include <zarn_3d/core/data/source.hpp>

namespace zarn_3d::game_tables {

inline constexpr std::string_view log_target = "zarn_3d::game_tables";

// Under these names in the data folder or pack; the first two are the names
// the client library would read itself.
inline constexpr std::string_view item_attrs_file = "ItemAttrs.txt";
inline constexpr std::string_view monsters_file = "Monster.txt";
inline constexpr std::string_view harmony_file = "Harmony.txt";

struct GameTables {
  // Never null once loaded; a default-made record holds none (a scene made
  // without the application's tables).
  std::shared_ptr<const zarn_client::items::ItemAttrTable> item_attrs;
  std::shared_ptr<const zarn_client::monsters::MonsterTable> monsters;
  std::shared_ptr<const zarn_client::items::HarmonyTable> harmony;

  // Three empty tables.
  static GameTables empty();
};

// Each table from its file. A file that cannot be read, is not UTF-8 text
// or holds no row the table takes gives an empty table and one WARN naming
// the file and why; the start goes on (names then show as the library's
// placeholders, the harmony window's costs as 0).
GameTables load(const data::DataSource& source);

}  // namespace zarn_3d::game_tables
