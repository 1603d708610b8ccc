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

// Both edges: the result and run boxes' OK and the party list's rows, whose
// rule says bounds included; the HUD buttons, the character window's close
// and the stat points, as their pictures light; the inventory's close and
// repair buttons and the bag's area for a right press; and, by our choice,
// the question box's buttons, whose rule gives no edge.
inline bool within(float v, float lo, float hi) { return v >= lo && v <= hi; }
inline bool in_box(std::array<float, 2> m, float x0, float y0, float x1, float y1) {
  return within(m[0], x0, x1) && within(m[1], y0, y1);
}
// Half-open: the hit test's areas, whose far edge is the world's, the
// simple box's buttons like their hover, the quick slots and the harmony
// button.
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
