#pragma once

// The monster table (Monster.txt): names and levels by monster class.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zarn_client::monsters {

inline constexpr std::string_view log_target = "zarn_client::monsters";

struct MonsterRow {
  std::string name;
  std::uint16_t level = 0;
  friend bool operator==(const MonsterRow&, const MonsterRow&) = default;
};

class MonsterTable {
 public:
  MonsterTable() = default;

  void insert(std::uint16_t monster_class, MonsterRow row);
  const MonsterRow* get(std::uint16_t monster_class) const;
  std::size_t len() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }

 private:
  std::unordered_map<std::uint16_t, MonsterRow> rows_;
};

// Rows of 16 tokens: class, name, level, thirteen columns read past.
MonsterTable parse(std::string_view text);

// Monster.txt in the data folder; WARN "cannot read {}: {}" and an empty
// table when it cannot be read.
MonsterTable load(const std::filesystem::path& data_folder);

}  // namespace zarn_client::monsters
