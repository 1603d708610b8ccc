#pragma once

// Writers of the item, skill and word-list files that the table readers
// load, so tests build exactly the rows they need.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string_view>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/data/text.hpp>
#include <zarn_3d/core/tables/filter.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/tables/skills.hpp>

namespace zarn_3d::test {

using zarn_client::Bytes;

// Setters return the derived row so calls chain.
template <class Derived, std::size_t N>
struct Row {
  std::array<std::uint8_t, N> bytes{};

  Derived& self() { return static_cast<Derived&>(*this); }

  Derived& u8(std::size_t at, std::uint8_t v) {
    bytes.at(at) = v;
    return self();
  }
  Derived& u16(std::size_t at, std::uint16_t v) {
    bytes.at(at) = static_cast<std::uint8_t>(v);
    bytes.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
    return self();
  }
  Derived& i32(std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (std::size_t k = 0; k < 4; ++k) bytes.at(at + k) = static_cast<std::uint8_t>(u >> (8 * k));
    return self();
  }
  // The text in GBK, cut to `size` bytes.
  Derived& text(std::size_t at, std::size_t size, std::string_view utf8) {
    const Bytes gbk = data::to_gbk(utf8).value();
    std::copy_n(gbk.begin(), std::min(gbk.size(), size), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return self();
  }
};

struct ItemRow : Row<ItemRow, items::row_size> {
  ItemRow& name(std::string_view n) { return text(items::row::name, items::row::name_size, n); }
  ItemRow& price(std::int32_t p) { return i32(items::row::price, p); }
  ItemRow& price_factor(std::uint8_t t) { return u8(items::row::price_factor, t); }
  ItemRow& item_level(std::uint16_t l) { return u16(items::row::item_level, l); }
  ItemRow& flag(std::uint8_t f) { return u8(items::row::flag, f); }
  ItemRow& durability(std::uint8_t d) { return u8(items::row::durability, d); }
  ItemRow& speed(std::uint8_t s) { return u8(items::row::speed, s); }
};

struct SkillRow : Row<SkillRow, skills::row_size> {
  SkillRow& name(std::string_view n) {
    return text(skills::row::name, skills::row::name_size, n);
  }
  SkillRow& mana_cost(std::uint16_t m) { return u16(skills::row::mana_cost, m); }
  SkillRow& required_level(std::uint16_t l) {
    return u16(skills::row::required_level, l);
  }
  SkillRow& requirement(std::uint8_t base, std::uint8_t factor) {
    u8(skills::row::req_base, base);
    return u8(skills::row::req_factor, factor);
  }
};

// Rows by number, zero rows in between, up to the highest number given (or
// `at_least` rows); scrambled as one buffer.
template <class RowT>
Bytes write_rows(const std::map<std::uint32_t, RowT>& rows, std::size_t at_least = 0) {
  constexpr std::size_t size = sizeof(RowT::bytes);
  std::size_t count = at_least;
  if (!rows.empty()) count = std::max<std::size_t>(count, rows.rbegin()->first + 1);
  Bytes out(count * size, 0);
  for (const auto& [n, r] : rows) std::ranges::copy(r.bytes, out.begin() + static_cast<std::ptrdiff_t>(n * size));
  data::scramble_xor3(out);
  return out;
}

inline Bytes write_item_file(const std::map<std::uint32_t, ItemRow>& rows, std::size_t at_least = 0) {
  return write_rows(rows, at_least);
}
// The item table of those rows, read back as the game reads it.
inline items::ItemTable item_table_of(const std::map<std::uint32_t, ItemRow>& rows) {
  data::MemorySource source;
  source.add(items::item_file, write_item_file(rows));
  return items::ItemTable::load(source);
}

// An item record as the server sends it: the level from the option byte,
// the durability (or count) in its own byte and among the wire bytes.
inline zarn_client::ItemData item_data(std::uint8_t g, std::uint8_t i, std::uint8_t option = 0,
                                       std::uint8_t excellent = 0, std::uint8_t set = 0,
                                       std::uint8_t durability = 0) {
  zarn_client::ItemData d;
  d.group = g;
  d.index = i;
  d.level = (option >> 3) & 15;
  d.durability = durability;
  d.wire = {i, option, durability, excellent, set, static_cast<std::uint8_t>(g << 4), 0};
  return d;
}
inline Bytes write_skill_file(const std::map<std::uint32_t, SkillRow>& rows, std::size_t at_least = 0) {
  return write_rows(rows, at_least);
}

// Each GBK word cut to 20 bytes, zero-filled and scrambled record by record.
inline Bytes write_word_list(const filter::WordList& words) {
  Bytes out;
  for (const auto& w : words) {
    std::array<std::uint8_t, filter::record_size> record{};
    std::copy_n(w.begin(), std::min(w.size(), filter::record_size), record.begin());
    data::scramble_xor3(record);
    out.insert(out.end(), record.begin(), record.end());
  }
  return out;
}

inline Bytes gbk(std::string_view utf8) { return data::to_gbk(utf8).value(); }

}  // namespace zarn_3d::test
