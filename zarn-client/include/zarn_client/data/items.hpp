#pragma once

// The item attribute table (ItemAttrs.txt), the harmony option table and the
// jewel set. Tables are built once and then shared read-only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <zarn_client/item_code.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client::items {

inline constexpr std::string_view log_target = "zarn_client::items";

struct ItemAttr {
  std::string name;
  std::uint8_t width = 1;   // inventory cells
  std::uint8_t height = 1;
  friend bool operator==(const ItemAttr&, const ItemAttr&) = default;
};

class ItemAttrTable {
 public:
  ItemAttrTable() = default;

  // A row for a code already present replaces it.
  void insert(ItemCode code, ItemAttr attr);

  const ItemAttr* get(ItemCode code) const;
  std::optional<std::string_view> name(std::uint8_t group, std::uint8_t index) const;
  // (width, height); (1, 1) for an item the table does not know.
  std::pair<std::uint8_t, std::uint8_t> size(std::uint8_t group, std::uint8_t index) const;
  // "短剑 (0-01)" for a known item, the bare code "0-01" otherwise.
  std::string label(ItemCode code) const;

  std::size_t len() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }

 private:
  std::unordered_map<ItemCode, ItemAttr> rows_;
};

// Rows of 16 tokens: code, width, height, twelve columns read past, name.
ItemAttrTable parse_item_attrs(std::string_view text);

// ItemAttrs.txt in the data folder. A file that cannot be read (or is not
// UTF-8) logs WARN "cannot read {}: {}" and gives an empty table.
ItemAttrTable load_item_attrs(const std::filesystem::path& data_folder);

// Jewels: (12, 15), (13, 31), (14, 13), (14, 14), (14, 16), (14, 22), (14, 53).
bool is_jewel(const ItemData& item);

// ---- Harmony options ----

enum class HarmonyPool : std::uint8_t { Physical = 0, Wizardry = 1, Defense = 2 };

struct HarmonyOption {
  std::uint8_t pool = 0;
  std::uint8_t number = 0;
  std::string name;
  std::array<std::uint16_t, 14> values{};  // at harmony level 0 to 13
  std::array<std::uint32_t, 14> costs{};   // zen, at harmony level 0 to 13
  friend bool operator==(const HarmonyOption&, const HarmonyOption&) = default;
};

// The interface's line for an item's harmony option.
struct HarmonyLine {
  std::string text;
  bool active = false;  // the item's level reaches the harmony level
  friend bool operator==(const HarmonyLine&, const HarmonyLine&) = default;
};

// (pool, option number, harmony level) of an item, when it has an option.
struct HarmonyKey {
  std::uint8_t pool = 0;
  std::uint8_t number = 0;
  std::uint8_t level = 0;
  friend bool operator==(const HarmonyKey&, const HarmonyKey&) = default;
};
std::optional<HarmonyKey> harmony_key(const ItemData& item);

class HarmonyTable {
 public:
  HarmonyTable() = default;

  // "opt" rows: pool word, option number, 14 values, 14 costs, name.
  static HarmonyTable parse(std::string_view text);

  const HarmonyOption* get(std::uint8_t pool, std::uint8_t number) const;
  // The zen cost of the item's option at its harmony level; 0 without one.
  std::uint32_t option_of(const ItemData& item) const;
  std::optional<HarmonyLine> describe(const ItemData& item) const;

  std::size_t len() const { return rows_.size(); }

 private:
  std::unordered_map<std::uint16_t, HarmonyOption> rows_;
};

}  // namespace zarn_client::items
