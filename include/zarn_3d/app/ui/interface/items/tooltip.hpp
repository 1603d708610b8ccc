#pragma once

// Drawing the item windows' boxed texts: the tooltip box of a list of
// lines (<zarn_3d/core/items/tooltip.hpp> builds them) and the labelled
// texture buttons of the guild, harmony and other windows. Positions are in
// interface units.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/items/tooltip.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::ui::interface::tooltip {

using items::tooltip::TooltipLine;

// The box's width in interface units: the widest drawn line and 4 more.
float box_width(text::Fonts& fonts, const gfx::DrawList& list, std::span<const TooltipLine> lines);

// The box centred on x with its top at y, kept on the screen sideways, then
// the lines from the top, each centred.
void draw_tooltip_lines(text::Fonts& fonts, gfx::DrawList& list, std::span<const TooltipLine> lines, float x,
                        float y);

// A texture button with a label: state 0 shows it reddened (unavailable),
// 1 pressed (inset by a unit), 2 and above normal; under the pointer it
// lightens. `mouse` is in interface units.
void draw_text_button(gfx::DrawList& list, text::Fonts& fonts, const std::optional<texture::TextureInfo>& texture,
                      gfx::Rect rect, std::string_view label, std::uint8_t state, std::array<float, 2> mouse);

}  // namespace zarn_3d::ui::interface::tooltip
