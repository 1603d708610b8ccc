/*
 * Builds a lookup from monster class to name and level out of Monster.txt. load reads the file and
 * hands the text to parse, which fills the table row by row; a later row for the same class
 * replaces the earlier one.
 */
#include <zarn_client/log.hpp>
#include <zarn_client/data/monsters.hpp>
#include <zarn_client/data/tables.hpp>

#include "read_file.hpp"

namespace zarn_client::monsters {

void MonsterTable::insert(std::uint16_t monster_class, MonsterRow row) {
  rows_.insert_or_assign(monster_class, std::move(row));
}

const MonsterRow* MonsterTable::get(std::uint16_t monster_class) const {
  auto it = rows_.find(monster_class);
  return it == rows_.end() ? nullptr : &it->second;
}

MonsterTable parse(std::string_view text) {
  MonsterTable table;
  for (auto line : tables::lines(text)) {
    auto t = tables::tokens(tables::strip_comment(line));
    // Only lines of exactly 16 columns count, so the name in the second must be a single token.
    if (t.size() != 16) continue;
    auto cls = tables::parse_number<std::uint16_t>(t[0]);
    auto level = tables::parse_number<std::uint16_t>(t[2]);
    if (!cls || !level) continue;
    table.insert(*cls, MonsterRow{std::string(t[1]), *level});
  }
  return table;
}

MonsterTable load(const std::filesystem::path& data_folder) {
  auto path = data_folder / "Monster.txt";
  auto text = detail::read_utf8_file(path);
  if (!text) {
    // Failure to read is logged and leaves an empty table, where get returns null for every class.
    log::get(log_target).warn("cannot read {}: {}", path.string(), text.error());
    return {};
  }
  return parse(*text);
}

}  // namespace zarn_client::monsters
