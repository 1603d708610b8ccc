#pragma once

// The guild master's dialog, where the hero founds a guild: an
// introduction, the editor with the name field and the 8 x 8 mark painter,
// and a confirmation page. The name is checked with the game's word lists
// and the allowed GBK ranges before the request leaves. The painted mark
// and the chosen colour belong to the window, not the dialog, so a new visit
// starts with the last one's mark.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <zarn_3d/core/data/source.hpp>
#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/core/tables/filter.hpp>
#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/app/ui/interface/windows/guild.hpp>
#include <zarn_3d/app/ui/interface/msg_box.hpp>

namespace zarn_3d::ui::interface {

namespace dialog {
struct GuildMaster {
  std::string name;
  std::uint8_t naming = 0;  // the start button led to the editor
  std::uint8_t page = 0;    // 0 introduction, 1 editor, 2 confirmation
  std::uint8_t pressed = 255;
  std::uint8_t error = 255;
  // Typing belongs to the name only while the field is on the screen: a
  // field left behind on another page must not keep the keyboard.
  bool name_focus() const { return naming && page == 1; }
};
}  // namespace dialog

namespace guild_master {

inline constexpr std::size_t name_limit = 8;  // GBK bytes

namespace error {
inline constexpr std::uint8_t forbidden = 0, bad_character = 1, too_short = 2, empty_mark = 3, passed = 255;
}
// The error's text and its line's y.
struct ErrorLine {
  std::uint64_t text = 0;
  float y = 0;
};
std::optional<ErrorLine> error_line(std::uint8_t code);

namespace input {
struct Ignored {
  friend bool operator==(const Ignored&, const Ignored&) = default;
};
struct Handled {
  friend bool operator==(const Handled&, const Handled&) = default;
};
struct Begin {
  friend bool operator==(const Begin&, const Begin&) = default;
};
struct Close {
  friend bool operator==(const Close&, const Close&) = default;
};
struct Create {
  std::string name;
  GuildMark mark{};
  friend bool operator==(const Create&, const Create&) = default;
};
}  // namespace input
using GuildMasterInput = std::variant<input::Ignored, input::Handled, input::Begin, input::Close, input::Create>;

struct GuildMasterTextures {
  std::optional<texture::TextureInfo> top, bottom, line, name_field, cell, exit, button;
};

struct GuildMasterWindow {
  filter::WordFilter words;
  GuildMasterTextures textures;
  GuildMark mark{};
  std::uint8_t colour = 0;

  static GuildMasterWindow load(texture::TextureContext ctx);

  static GuildMasterInput input(dialog::GuildMaster& dialog, GuildMasterWindow& window, const FrameInput& in,
                                bool text_allowed, float x, float y, const text_table::TextTable& texts,
                                std::vector<std::uint32_t>& sounds);
  static void draw(const GuildMasterWindow& window, gfx::DrawList& list, text::Fonts& fonts,
                   const text_table::TextTable& texts, const dialog::GuildMaster& dialog, float mx, float my,
                   float clock);
  static std::uint8_t check_name(std::string_view name, const GuildMark& mark, const filter::WordFilter& words,
                                 const text_table::TextTable& texts);
};

void draw_mark_cell(const GuildMasterWindow& window, gfx::DrawList& list, float x, float y, float size,
                    std::uint8_t colour);

// Where the input-method area follows the name field, in logical-screen
// units; none off the editor or with an error box up.
std::optional<std::array<float, 2>> ime_area(const dialog::GuildMaster& dialog, text::Fonts& fonts,
                                             std::array<float, 2> screen);

}  // namespace guild_master
}  // namespace zarn_3d::ui::interface
