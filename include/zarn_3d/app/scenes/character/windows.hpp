#pragma once

// The 2D windows of the character scene, in logical-screen pixels over the
// 3D band: the message box that also takes the delete code, the button row
// at the bottom and the name labels over the shown characters. The scene
// owns one of each, runs their input and draws them at the end of a frame.
// A default-built window has no pictures; its buttons still click.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/app/ui/login_window.hpp>

namespace zarn_3d {
struct Ctx;
}
namespace zarn_3d::sound {
class Sound;
}

namespace zarn_3d::scenes::character {

using texture::TextureInfo;
using ui::TextField;

// 0 no button, 1 OK, 2 OK and Cancel, 3 the code field with OK and Cancel.
enum class BoxStyle : std::uint8_t { Plain = 0, Ok = 1, OkCancel = 2, Code = 3 };
enum class BoxAnswer : std::uint8_t { Nothing = 0, Ok = 1, Cancel = 2 };

struct CharacterMessageBox {
  static constexpr std::uint64_t code_limit = 7;
  static constexpr float width = 352, height = 113;

  TextField code = TextField::with_limit(code_limit, true);  // emptied whenever a message is shown
  std::optional<std::vector<std::string>> lines;              // none: closed
  std::uint16_t kind = 0;
  BoxStyle style = BoxStyle::Plain;
  std::optional<TextureInfo> back;       // "Interface\message_back.tga", 352 x 113
  std::optional<TextureInfo> code_back;  // "Interface\delete_secret_number.tga", 171 x 23
  draw::Button ok = ui::make_button(std::nullopt, 54, 30);
  draw::Button cancel = ui::make_button(std::nullopt, 54, 30);

  static CharacterMessageBox load(Ctx& ctx);

  bool is_open() const { return lines.has_value(); }
  void open(std::string line, std::uint16_t kind, BoxStyle style);
  void close() { lines.reset(); }
  // Only while open; plays the click for a clicked button or a key taken.
  BoxAnswer input(const FrameInput& input, float screen_width, float screen_height, sound::Sound& sound);
  void draw(text::Fonts& fonts, const FrameInput& input, gfx::DrawList& list, float clock_ms) const;
};

enum class RowButton : std::uint8_t { Nothing = 0, Connect = 1, Menu = 2, Create = 3, Delete = 4 };

struct CharacterButtonRow {
  std::optional<TextureInfo> deco;       // "Interface\deco.tga", 189 x 103
  std::optional<TextureInfo> label_box;  // "Interface\character_ex.tga", 118 x 54
  draw::Button create = ui::make_button(std::nullopt, 54, 30);
  draw::Button menu = ui::make_button(std::nullopt, 54, 30);
  draw::Button connect = ui::make_button(std::nullopt, 54, 30);
  draw::Button remove = ui::make_button(std::nullopt, 54, 30);  // the delete button

  static CharacterButtonRow load(Ctx& ctx);

  // The top of the row: floor(0.945 x H) - 54.
  static float top(float screen_height);
  // Places the buttons and tests them in the order connect, menu, create,
  // delete; the first click found, with its sound.
  RowButton input(const FrameInput& input, float screen_width, float screen_height, sound::Sound& sound);
  void draw(const FrameInput& input, gfx::DrawList& list) const;
};

// A name over a shown character; the point is in the 640 x 480 screen.
struct NameLabel {
  std::string name;
  std::array<float, 2> point{};
  std::uint16_t level = 0;
  std::uint8_t class_byte = 0;
  friend bool operator==(const NameLabel&, const NameLabel&) = default;
};

// The text number of a class title: the third tier (bit 0x08) first, then
// the second (bit 0x10, for the classes below 0x60), else the base class.
std::size_t class_title_text(std::uint8_t class_byte);

void draw_name_labels(const CharacterButtonRow& row, text::Fonts& fonts, const text_table::TextTable& texts,
                      gfx::DrawList& list, std::span<const NameLabel> labels);

}  // namespace zarn_3d::scenes::character
