#pragma once

// What the item, NPC-window and trade handlers share: their log target, the
// item texts of their log lines and the small list edits of the boxes.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zarn_client/item_code.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/types.hpp>

#include "contexts.hpp"

namespace zarn_client::client::handlers::items_detail {

inline spdlog::logger& logger() { return log::get("zarn_client::client::session"); }

inline Instant now(ItemContext& ctx) { return ctx.clock.now(); }

// "E-0D": group and index in upper-case hexadecimal.
inline std::string code_form(const ItemData& item) { return to_string(zarn_client::ItemCode{item.group, item.index}); }

// The first entry with the slot, or nothing.
inline std::optional<ItemData> find_slot(const std::vector<SlotItem>& list, std::uint8_t slot) {
  for (const auto& e : list)
    if (e.slot == slot) return e.item;
  return std::nullopt;
}

// Takes the first entry with the slot out, keeping the order of the rest.
inline std::optional<ItemData> take_slot(std::vector<SlotItem>& list, std::uint8_t slot) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->slot != slot) continue;
    auto item = it->item;
    list.erase(it);
    return item;
  }
  return std::nullopt;
}

// The additional-option value of an item: 0 to 28 in steps of 4.
inline unsigned extra_option(const ItemData& item) {
  unsigned v = 4u * (item.wire[1] & 3u);
  if (item.wire[3] & 0x40) v += 16;
  return v;
}

// Adds without wrapping past the largest u32.
inline std::uint32_t add_saturating(std::uint32_t a, std::uint32_t b) {
  const std::uint64_t sum = std::uint64_t{a} + b;
  return sum > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(sum);
}

// Every item place but the inventory uses one of the lists; the mix box
// serves the chaos machine and the three enhancement windows.
inline bool is_mix_place(std::uint8_t place) { return place == 3 || (place >= 6 && place <= 8); }

}  // namespace zarn_client::client::handlers::items_detail
