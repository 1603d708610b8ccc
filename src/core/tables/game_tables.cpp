/*
 * Loads the item attribute, monster and harmony tables from the text files of a data source. Each
 * file goes through load_one, which reads it, checks that it is UTF-8 and parses it. A file that
 * fails gives an empty table and a warning, so the other tables still load and the pointers are
 * never null.
 */
#include <zarn_3d/core/tables/game_tables.hpp>

#include <expected>
#include <string>

#include <fmt/format.h>

#include <zarn_client/log.hpp>
#include <zarn_client/unicode.hpp>

namespace zarn_3d::game_tables {

namespace {

bool valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Set anew for each character, since next reports a bad sequence through it while moving pos
    // on.
    bool ok = true;
    zarn_client::unicode::next(text, pos, &ok);
    if (!ok) return false;
  }
  return true;
}

std::expected<std::string, std::string> read_text(const data::DataSource& source, std::string_view file) {
  auto bytes = data::read_data_file(source, file);
  if (!bytes) return std::unexpected(fmt::format("{}", bytes.error()));
  std::string text(bytes->begin(), bytes->end());
  if (!valid_utf8(text)) return std::unexpected(std::string("not utf-8 text"));
  return text;
}

// One table: parsed from its file, or empty with the one line saying why.
template <class Table, class Parse>
std::shared_ptr<const Table> load_one(const data::DataSource& source, std::string_view file, Parse parse) {
  auto text = read_text(source, file);
  Table table;
  if (text) table = parse(*text);
  // Catches both cases: a file that could not be read as text, and one that was read but gave no
  // row.
  if (table.len() == 0) {
    zarn_client::log::get(log_target)
        .warn("{} gives an empty table: {}", file, text ? std::string("no row read") : text.error());
  }
  return std::make_shared<const Table>(std::move(table));
}

}  // namespace

// Gives real tables without rows rather than null pointers, and logs no warning.
GameTables GameTables::empty() {
  return {std::make_shared<const zarn_client::items::ItemAttrTable>(),
          std::make_shared<const zarn_client::monsters::MonsterTable>(),
          std::make_shared<const zarn_client::items::HarmonyTable>()};
}

GameTables load(const data::DataSource& source) {
  namespace items = zarn_client::items;
  namespace monsters = zarn_client::monsters;
  return {load_one<items::ItemAttrTable>(source, item_attrs_file, items::parse_item_attrs),
          load_one<monsters::MonsterTable>(source, monsters_file, monsters::parse),
          load_one<items::HarmonyTable>(source, harmony_file, items::HarmonyTable::parse)};
}

}  // namespace zarn_3d::game_tables
