#pragma once

// The character scene's system menu: a small framed window in the middle of
// the logical screen with four buttons (exit game, join another server,
// options, close) and the two-second countdown before the game ends. The
// scene opens it, runs its input every frame and acts on the answer.
//
// Laid out in logical-screen pixels; the countdown runs on the game clock
// handed in, so it is exact in tests. Log target zarn_3d::ui::sys_menu.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/app/ui/login_window.hpp>

namespace zarn_3d {
struct Ctx;
}
namespace zarn_3d::sound {
class Sound;
}

namespace zarn_3d::ui {

inline constexpr std::string_view sys_menu_log_target = "zarn_3d::ui::sys_menu";

// What SystemMenu::input answers.
enum class SystemMenuAnswer : std::uint8_t { Nothing = 0, ExitGame = 1, JoinServer = 2, Options = 3 };

struct SystemMenu {
  static constexpr float width = 213, height = 187;
  static constexpr float button_width = 108, button_height = 30;
  static constexpr std::size_t exit_button = 0, join_button = 1, options_button = 2, close_button = 3;

  struct Countdown {
    std::int32_t running = 0;
    std::int32_t seconds_left = 0;
    float elapsed_ms = 0;
    float previous_clock = 0;
    bool has_previous = false;
  };
  struct Textures {
    std::optional<TextureInfo> stone;   // "Interface\op1_stone.jpg"
    std::optional<TextureInfo> top;     // "Interface\op1_back1.tga"
    std::optional<TextureInfo> bottom;  // "Interface\op1_back2.tga"
    std::optional<TextureInfo> left;    // "Interface\op1_back3.jpg"
    std::optional<TextureInfo> right;   // "Interface\op1_back4.jpg"
  };

  Countdown countdown;
  std::array<draw::Button, 4> buttons{make_button(std::nullopt, button_width, button_height),
                                      make_button(std::nullopt, button_width, button_height),
                                      make_button(std::nullopt, button_width, button_height),
                                      make_button(std::nullopt, button_width, button_height)};
  Textures textures;
  bool open = false;

  // The buttons' strip, then the five pictures; one that does not load is
  // left out (its button still clicks where it lies).
  static SystemMenu load(Ctx& ctx);

  // The window's top-left for a logical screen, truncated toward zero.
  static std::array<float, 2> origin(float screen_width, float screen_height);

  // Lays out the buttons, runs the countdown and handles clicks and Escape.
  SystemMenuAnswer input(const text_table::TextTable& texts, const FrameInput& input, float screen_width,
                         float screen_height, sound::Sound& sound, float clock_ms);
  void draw(text::Fonts& fonts, const text_table::TextTable& texts, const FrameInput& input,
            gfx::DrawList& list) const;

  bool counting_down() const { return countdown.running != 0; }

  // Text 380 with every "%d" as the number (empty without text 380).
  static std::string numbered_text(const text_table::TextTable& texts, std::int32_t number);
};

// The world's game menu: five rows on the 640 x 480 interface screen,
// opened and closed with Escape by the interface. Its first three rows end
// the game or change scene; the world scene passes the choice on.
namespace game_menu {

struct Row {
  float y = 0;
  std::uint8_t code = 0;
  std::size_t text = 0;
};
inline constexpr float row_x = 260, row_width = 120, row_height = 22;
inline constexpr std::array<Row, 5> rows{{{60, 0, 381}, {90, 1, 382}, {120, 2, 383}, {150, 3, 385}, {180, 4, 384}}};
// The failure text queued when the chaos-mix dialog holds the player back.
inline constexpr std::size_t chaos_open_text = 592;

enum class Choice : std::uint8_t { ExitGame = 0, ServerList = 1, CharacterList = 2 };

// x 260 to below 380, y 60 to below 202: the menu's part of the screen.
bool covers(float x, float y);
// The row's code under an interface point; none between and beside rows.
std::optional<std::uint8_t> row_at(float x, float y);

struct Click {
  bool used = false;              // the click hit a row
  std::optional<Choice> choice;   // the scene change asked for
  bool queue_chaos_text = false;  // text 592 goes to the chat as a failure
  bool open_options = false;      // the options window at page 0
};
// A left press of this frame at the interface point while the menu is open
// and nothing is carried; a row closes the menu and queues the click sound
// (the interface plays its sounds after the frame).
Click click(bool& open, const FrameInput& input, float x, float y, bool carrying, bool chaos_open,
            std::vector<std::uint32_t>& sounds);
// The rows on the Message_box picture (labels alone without it), the one
// under the mouse (interface units) lit additively.
void draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
          const std::optional<TextureInfo>& message_box, std::array<float, 2> mouse);

}  // namespace game_menu

}  // namespace zarn_3d::ui
