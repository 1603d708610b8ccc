/*
 * Turns text tables into item lookups: names and sizes by item code, and Harmony options by pool
 * and number. Both parsers skip lines that do not fit and let a later row replace an earlier one
 * with the same key. For Harmony, harmony_key unpacks one wire byte of an item into a pool, number
 * and level, and the table's methods use that key to find the row and then the entry for the
 * level. Lookups that find nothing answer with null, an empty optional or a fallback value, not an
 * error.
 */
#include <zarn_client/data/items.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/data/tables.hpp>

#include "read_file.hpp"

namespace zarn_client::items {

void ItemAttrTable::insert(ItemCode code, ItemAttr attr) { rows_.insert_or_assign(code, std::move(attr)); }

// The pointer leads into the table's own row, so it must not outlive the table.
const ItemAttr* ItemAttrTable::get(ItemCode code) const {
  auto it = rows_.find(code);
  return it == rows_.end() ? nullptr : &it->second;
}

// The view borrows the name stored in the row; copy it if it has to outlast the table.
std::optional<std::string_view> ItemAttrTable::name(std::uint8_t group, std::uint8_t index) const {
  if (auto* a = get({group, index})) return std::string_view(a->name);
  return std::nullopt;
}

std::pair<std::uint8_t, std::uint8_t> ItemAttrTable::size(std::uint8_t group, std::uint8_t index) const {
  if (auto* a = get({group, index})) return {a->width, a->height};
  // An unknown item counts as one tile, so callers always have a size to work with.
  return {1, 1};
}

std::string ItemAttrTable::label(ItemCode code) const {
  if (auto* a = get(code)) return fmt::format("{} ({})", a->name, code);
  return to_string(code);
}

namespace {

// Both halves are hexadecimal: "0C-0F" gives group 12, index 15. A missing dash or a half that
// does not fit a byte gives nothing.
std::optional<ItemCode> parse_code(std::string_view token) {
  auto dash = token.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  auto group = tables::parse_number<std::uint8_t>(token.substr(0, dash), 16);
  auto index = tables::parse_number<std::uint8_t>(token.substr(dash + 1), 16);
  if (!group || !index) return std::nullopt;
  return ItemCode{*group, *index};
}

}  // namespace

ItemAttrTable parse_item_attrs(std::string_view text) {
  ItemAttrTable table;
  for (auto line : tables::lines(text)) {
    auto t = tables::tokens(tables::strip_comment(line));
    // Exactly 16 columns are required, which also drops blank and comment-only lines. The name is
    // the last column and is a single token, so a name with a space in it would make 17 and the
    // row would be skipped.
    if (t.size() != 16) continue;
    auto code = parse_code(t[0]);
    auto width = tables::parse_number<std::uint8_t>(t[1]);
    auto height = tables::parse_number<std::uint8_t>(t[2]);
    if (!code || !width || !height) continue;
    table.insert(*code, ItemAttr{std::string(t[15]), *width, *height});
  }
  return table;
}

ItemAttrTable load_item_attrs(const std::filesystem::path& data_folder) {
  auto path = data_folder / "ItemAttrs.txt";
  auto text = detail::read_utf8_file(path);
  if (!text) {
    // A file that cannot be read costs only a warning. The empty table still works: names are
    // missing and sizes fall back to 1 by 1.
    log::get(log_target).warn("cannot read {}: {}", path.string(), text.error());
    return {};
  }
  return parse_item_attrs(*text);
}

bool is_jewel(const ItemData& item) {
  static constexpr ItemCode jewels[] = {{12, 15}, {13, 31}, {14, 13}, {14, 14}, {14, 16}, {14, 22}, {14, 53}};
  for (auto j : jewels)
    if (j.group == item.group && j.index == item.index) return true;
  return false;
}

// ---- Harmony ----

std::optional<HarmonyKey> harmony_key(const ItemData& item) {
  // Groups above 11 carry no option. The others map to three pools: 0 to 4 give pool 0, 5 gives
  // pool 1 and 6 to 11 give pool 2.
  if (item.group > 11) return std::nullopt;
  std::uint8_t pool = item.group <= 4 ? 0 : item.group == 5 ? 1 : 2;
  std::uint8_t byte = item.wire[6];
  // The high four bits are the option number and the low four its level, so 0x3A is number 3 at
  // level 10. Below 16 the number is zero, which means no option, whatever the level bits say.
  if (byte < 16) return std::nullopt;
  return HarmonyKey{pool, static_cast<std::uint8_t>(byte >> 4), static_cast<std::uint8_t>(byte & 15)};
}

namespace {

// Pool in the high byte and number in the low byte keep each pair distinct: pool 2, number 7
// becomes 0x0207.
std::uint16_t key_of(std::uint8_t pool, std::uint8_t number) {
  return static_cast<std::uint16_t>((pool << 8) | number);
}

std::optional<std::uint8_t> parse_pool(std::string_view word) {
  if (word == "physical") return 0;
  if (word == "wizardry") return 1;
  if (word == "defense") return 2;
  return std::nullopt;
}

}  // namespace

HarmonyTable HarmonyTable::parse(std::string_view text) {
  HarmonyTable table;
  for (auto line : tables::lines(text)) {
    auto t = tables::tokens(line);
    // The name starts at the sixth token, so a shorter line has none and is skipped along with
    // lines that do not begin with "opt".
    if (t.size() < 6 || t[0] != "opt") continue;
    auto pool = parse_pool(t[1]);
    auto number = tables::parse_number<std::uint8_t>(t[2]);
    auto values = tables::parse_list<std::uint16_t>(t[3], 14);
    auto costs = tables::parse_list<std::uint32_t>(t[4], 14);
    if (!pool || !number || !values || !costs) continue;
    HarmonyOption row;
    row.pool = *pool;
    row.number = *number;
    // The name may hold several words; they are joined again with single spaces, whatever white
    // space stood between them in the text.
    for (std::size_t i = 5; i < t.size(); ++i) {
      if (i > 5) row.name += ' ';
      row.name += t[i];
    }
    std::copy(values->begin(), values->end(), row.values.begin());
    std::copy(costs->begin(), costs->end(), row.costs.begin());
    table.rows_.insert_or_assign(key_of(row.pool, row.number), std::move(row));
  }
  return table;
}

const HarmonyOption* HarmonyTable::get(std::uint8_t pool, std::uint8_t number) const {
  auto it = rows_.find(key_of(pool, number));
  return it == rows_.end() ? nullptr : &it->second;
}

std::uint32_t HarmonyTable::option_of(const ItemData& item) const {
  auto key = harmony_key(item);
  // Rows reach only to level 13, while four bits can say 14 or 15; those levels give 0, the same
  // answer as no option or no row.
  if (!key || key->level > 13) return 0;
  auto* row = get(key->pool, key->number);
  return row ? row->costs[key->level] : 0;
}

std::optional<HarmonyLine> HarmonyTable::describe(const ItemData& item) const {
  auto key = harmony_key(item);
  if (!key) return std::nullopt;
  auto* row = get(key->pool, key->number);
  // An option without a row still yields a line, showing the raw key and marked false.
  if (!row)
    return HarmonyLine{fmt::format("强化属性错误 : {} {} {}", key->pool, key->number, key->level), false};
  // Unlike option_of, levels 14 and 15 show the entry for 13. The comparison with the item's own
  // level below still uses the unclamped level, so a level 15 option shows entry 13 but needs an
  // item of level 15.
  std::uint8_t at = key->level > 13 ? 13 : key->level;
  const char* suffix = key->pool == 2 && key->number == 7 ? "%" : "";
  return HarmonyLine{fmt::format("{} +{}{}", row->name, row->values[at], suffix), item.level >= key->level};
}

}  // namespace zarn_client::items
