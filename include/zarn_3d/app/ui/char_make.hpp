#pragma once

// The character creation panel of the character scene: a turning preview
// of the chosen class's face model, five class buttons, the class's
// starting stats and description, the name field, OK and Cancel. The scene
// opens it with set_buttons (which decides the classes offered), steps the
// preview every tick, runs its input while open and draws it every frame;
// the panel only says what the player asked for.
//
// Laid out in logical-screen pixels. A default-built panel has no models
// or pictures; its buttons still click.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/app/ui/login_window.hpp>

namespace zarn_3d {
struct Ctx;
}
namespace zarn_3d::sound {
class Sound;
}

namespace zarn_3d::ui {

namespace char_make {
inline constexpr std::size_t classes = 5;
inline constexpr std::size_t longest_name = 10;   // width units
inline constexpr std::size_t shortest_name = 4;   // width units
inline constexpr std::uint16_t name_too_short = 121;  // the message kind

struct ShowMessage {
  std::uint16_t kind = 0;
  friend bool operator==(const ShowMessage&, const ShowMessage&) = default;
};
struct CreateRequest {
  std::string name;
  std::uint8_t class_index = 0;
  friend bool operator==(const CreateRequest&, const CreateRequest&) = default;
};
}  // namespace char_make

using CharMakeResult = std::variant<std::monostate, char_make::ShowMessage, char_make::CreateRequest>;

struct CharMake {
  static constexpr float width = 454, height = 406;

  TextField name;  // no byte limit: the width-unit rule cuts it
  model::ModelPose pose;
  std::array<std::optional<model::Model>, char_make::classes> faces;  // "Logo\NewFace01.bmd" .. 05
  std::optional<TextureInfo> name_box;                               // "Interface\cha_id.tga", 346 x 38
  model::ActionState preview{1, 1, 0, 0};
  std::uint64_t class_index = 0;
  std::uint64_t highest = 2;
  std::optional<TextureInfo> class_strip;  // "Interface\cha_bt.tga", four frames of 26 rows
  std::array<draw::Button, char_make::classes> class_buttons{
      make_button(std::nullopt, 108, 26), make_button(std::nullopt, 108, 26), make_button(std::nullopt, 108, 26),
      make_button(std::nullopt, 108, 26), make_button(std::nullopt, 108, 26)};
  draw::Button ok = make_button(std::nullopt, 54, 30);
  draw::Button cancel = make_button(std::nullopt, 54, 30);
  bool open = false;

  CharMake() { name.limit = UINT64_MAX; }
  static CharMake load(Ctx& ctx);

  static std::array<float, 2> origin(float screen_width, float screen_height);

  // Opens the panel with the classes 0 to n offered; a chosen class above
  // them goes back to the first. Gives min(n, 4).
  std::uint64_t set_buttons(std::uint64_t n);
  void tick();
  CharMakeResult input(const FrameInput& input, float screen_width, float screen_height, sound::Sound& sound);
  void draw_preview(gfx::DrawList& list);
  void draw(text::Fonts& fonts, const text_table::TextTable& texts, const FrameInput& input, gfx::DrawList& list,
            float clock_ms) const;

 private:
  void choose(std::uint64_t k);
  void layout(float screen_width, float screen_height);
};

}  // namespace zarn_3d::ui
