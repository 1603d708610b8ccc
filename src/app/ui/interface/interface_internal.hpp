#pragma once

// What the interface's phases share: the sound numbers, the point tests in
// 640 x 480 units and the small list looks. Only the interface's own
// sources include this.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

namespace zarn_3d::ui::interface::detail {

inline constexpr std::uint32_t sound_click = 25, sound_open = 28, sound_item = 29;

// Bounds included, as most of the interface's areas are.
inline bool within(float v, float lo, float hi) { return v >= lo && v <= hi; }
inline bool in_box(std::array<float, 2> m, float x0, float y0, float x1, float y1) {
  return within(m[0], x0, x1) && within(m[1], y0, y1);
}
// The simple box's buttons: half-open like their hover.
inline bool in_half_open(std::array<float, 2> m, float x0, float y0, float x1, float y1) {
  return m[0] >= x0 && m[0] < x1 && m[1] >= y0 && m[1] < y1;
}

inline const SlotItem* find_slot(std::span<const SlotItem> list, std::uint8_t slot) {
  const auto it = std::ranges::find_if(list, [&](const SlotItem& s) { return s.slot == slot; });
  return it == list.end() ? nullptr : &*it;
}

inline std::uint32_t code_of(const zarn_client::ItemData& item) {
  return std::uint32_t{item.group} * 512 + item.index;
}

// A letter key in either case.
inline bool has_letter(const FrameInput& in, char32_t upper) {
  return in.has_key(UiKey::letter(upper)) || in.has_key(UiKey::letter(upper + 0x20));
}

}  // namespace zarn_3d::ui::interface::detail
