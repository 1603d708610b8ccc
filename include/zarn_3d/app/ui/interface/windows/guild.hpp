#pragma once

// The guild side window: the hero's guild in three tabs (information with
// the mark, the member list, fixed texts), or three help texts without a
// guild. The guild data is a snapshot the world scene builds every frame;
// the window's view (tab, scroll, selection, button) lives in the
// interface. Also the mark drawing and the line box the guild master's
// window shares.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::ui::interface {

namespace guild_title {
inline constexpr std::uint8_t master = 0x80, assistant = 0x40, battle_master = 0x20;
}

struct GuildMember {
  std::string name;
  std::uint8_t online = 0;
  std::uint8_t server = 0;  // shown plus one
  std::uint8_t title = 0;
  friend bool operator==(const GuildMember&, const GuildMember&) = default;
};

using GuildMark = std::array<std::uint8_t, 64>;  // 8 rows of 8 colour indexes, 0 empty

struct GuildSnapshot {
  std::string name;
  std::vector<GuildMember> members;
  GuildMark mark{};
  std::uint32_t score = 0;
  std::uint32_t member_limit = 0;
  std::uint8_t is_master = 0;
  friend bool operator==(const GuildSnapshot&, const GuildSnapshot&) = default;
};

// The member limit the information tab shows a master: level / 10, for a
// class that commands plus command / 10, at most 80.
std::uint32_t guild_member_limit(std::uint16_t level, bool commands, std::uint16_t command);

struct GuildView {
  std::optional<std::size_t> selected;
  std::size_t scroll = 0;
  std::uint8_t left_held = 0;
  std::uint8_t tab = 1;             // 0 information, 1 members, 2 texts
  std::uint8_t button_state = 255;  // 0 pressed and not yet released
  friend bool operator==(const GuildView&, const GuildView&) = default;
};

extern const std::array<draw::Color, 16> GUILD_PALETTE;

void draw_guild_mark(gfx::DrawList& list, const GuildMark& mark, float x, float y, float size);
void draw_line_box(gfx::DrawList& list, const std::optional<texture::TextureInfo>& horizontal,
                   const std::optional<texture::TextureInfo>& vertical, float x, float y, float w, float h);

namespace guild {

inline constexpr std::size_t rows_shown = 18;

namespace result {
inline constexpr std::uint8_t used = 0, close = 1, leave = 2, disband = 3, not_here = 255;
}

struct GuildTextures {
  std::optional<texture::TextureInfo> top, bottom, line, exit, button, scrollbar;
};

struct GuildWindow {
  static GuildTextures load(texture::TextureContext ctx);
  static void draw(const GuildTextures& textures, gfx::DrawList& list, text::Fonts& fonts,
                   const text_table::TextTable& texts, const GuildView& view, const GuildSnapshot* snapshot, float mx,
                   float my);
  // Sound 25 of the button's release is queued on `sounds`.
  static std::uint8_t click(GuildView& view, const FrameInput& in, float x, float y, const GuildSnapshot* snapshot,
                            std::vector<std::uint32_t>& sounds);
};

}  // namespace guild
}  // namespace zarn_3d::ui::interface
