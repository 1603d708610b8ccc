#pragma once

// The party's views: the party side window, the compact member list at the
// right edge of the free screen, the small life gauges over the members'
// heads and the click test of the window. The member list, the hero's own
// name and the overhead points are handed in by the world scene every
// frame, so nothing here keeps state or sends anything.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::ui::interface {

// One member in the server's order; the first one leads.
struct PartyMember {
  std::string name;
  std::uint32_t life = 0, life_max = 0;
  std::uint8_t in_view = 1;  // a character of that name is in the scene
  std::uint8_t map = 0;
  std::uint8_t x = 0, y = 0;
  std::uint8_t life_tenths = 0;  // 0..10 as the server reports it; more draws as 10
  friend bool operator==(const PartyMember&, const PartyMember&) = default;
};

// A member's head on the 640 x 480 screen.
struct OverheadMarker {
  std::int32_t x = 0, y = 0;
  std::uint8_t life_tenths = 0;
  friend bool operator==(const OverheadMarker&, const OverheadMarker&) = default;
};

struct ExitBoxTextures {
  std::optional<texture::TextureInfo> button, pressed, strip;
};
ExitBoxTextures load_exit_box(texture::TextureContext ctx);

// Maps 71 and 72 have no table entry and are named by their own words.
std::string map_name(const text_table::TextTable& texts, std::uint8_t map);

namespace party {

struct FrameTextures {
  std::optional<texture::TextureInfo> top, bottom;
};

namespace click_kind {
inline constexpr std::uint8_t member = 0, close = 1, nothing = 2;
}
struct PartyClick {
  std::uint8_t kind = click_kind::nothing;
  std::size_t index = 0;  // the member; the member count otherwise
  friend bool operator==(const PartyClick&, const PartyClick&) = default;
};

struct PartyWindow {
  static void draw(const ExitBoxTextures& exit, gfx::DrawList& list, text::Fonts& fonts,
                   const text_table::TextTable& texts, const FrameTextures& frame, std::span<const PartyMember> members,
                   std::string_view own_name, float mx, float my, bool left_down);
  static void draw_member_list(const ExitBoxTextures& exit, gfx::DrawList& list, text::Fonts& fonts,
                               std::span<const PartyMember> members, float right_edge, float mx, float my);
  static void draw_overhead_hp(gfx::DrawList& list, text::Fonts& fonts, std::int32_t x, std::int32_t y,
                               std::uint8_t life_tenths, float mx, float my);
  static PartyClick click(std::span<const PartyMember> members, std::string_view own_name, float x, float y);
};

// The width of the life fill: 90 units at full life, none without a maximum.
float life_fill(std::uint32_t life, std::uint32_t life_max);

}  // namespace party
}  // namespace zarn_3d::ui::interface
