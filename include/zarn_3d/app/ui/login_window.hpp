#pragma once

// The login window: the server list, the account and password box, the
// waiting and notice box and the footer, drawn over the login scene once a
// frame. It reads the frame's input and hands back what the player asked
// for as a LoginAction; the application connects, picks a server or ends.
//
// The window lays itself out in logical-screen pixels (the text view of the
// draw list); only the server list uses the 640 x 480 interface screen.
// TextField is the one-line editor the character scene's dialogs use too.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d {
struct Ctx;
}
namespace zarn_3d::sound {
class Sound;
}

namespace zarn_3d::ui {

using texture::TextureInfo;

// The sound of a click on a button or a row, and of Enter or Escape in a box.
inline constexpr std::uint16_t click_sound = 25;

// The game's text numbers the window shows.
namespace login_text {
inline constexpr std::size_t account = 450;
inline constexpr std::size_t password = 451;
inline constexpr std::size_t footer_left = 454;
inline constexpr std::size_t footer_right = 455;
// Its first "%s" takes the server generation.
inline constexpr std::size_t version = 456;
// "%s" the server's name, "%d" its entry number: the chosen server's caption.
inline constexpr std::size_t chosen_server = 461;
}  // namespace login_text

// The server generation the footer names.
inline constexpr std::string_view server_generation = "4.61r";

// Whether the caret of a focused field shows at the game clock: 500 ms on,
// 500 ms off, from 0. A clock below 0 (or not a number) counts as 0, one
// past the 64-bit range as its end.
bool caret_visible(float clock_ms);

// The button rule of the login and character screens. `pointer` is the
// mouse in the button's own units. A left press inside marks the button
// held; the release reports a click when it was held and the pointer is
// still inside, and clears the mark; a frame with the left button neither
// down nor released clears it too. A press and its release in one frame
// click. A disabled button never clicks.
bool click_button(draw::Button& button, const FrameInput& input, std::array<float, 2> pointer);

// draw::Button finds the pointer by turning it into interface units; the
// login and character screens place their buttons in logical pixels. This
// is the pointer that turns into the logical pixel the real one is in, so a
// pixel-placed button lights for exactly the pixels it covers.
std::array<float, 2> pixel_button_pointer(const gfx::DrawList& list, std::array<float, 2> mouse);

// A picture 1:1 from the top-left of its texture in the current view;
// nothing without one.
void draw_picture(gfx::DrawList& list, const std::optional<TextureInfo>& texture, float x, float y, float w, float h);

// A button of the given size whose four frames are the texture's strip;
// enabled, at (0, 0), not drawn without a texture.
draw::Button make_button(const std::optional<TextureInfo>& texture, float width, float height);

// A one-line editable text.
struct TextField {
  std::string text;
  std::uint64_t limit = 0;  // the most bytes the text may hold
  float x = 0, y = 0;       // top-left of the text, in the owner's units
  float width = 0;          // the owner's layout width; the field does not read it
  bool masked = false;      // drawn as one "*" per character

  // Appends the frame's typed characters that fit (control characters
  // skipped, a character that does not fit dropped and the next one tried),
  // then takes one whole character off the end per Backspace.
  void edit(const FrameInput& input);
  // The text (or its stars) in white at (x, y) in the current view; when
  // focused, a 1-unit caret after it while caret_visible(clock_ms).
  void draw(text::Fonts& fonts, gfx::DrawList& list, float size, bool focused, float clock_ms) const;
  // What draw shows: the text, or one "*" per character when masked.
  std::string shown() const;

  // An empty field.
  static TextField with_limit(std::uint64_t limit, bool masked = false);
};

// The server list: the servers in a left column and, once one is selected,
// its single entry in a right column, on the 640 x 480 interface screen.
struct ServerList {
  static constexpr std::size_t max_servers = 10;

  bool selected = false;            // a left server is selected: the right column is open
  std::uint64_t selected_index = 0;  // that server
  std::vector<std::string> servers;  // at most max_servers
  std::optional<TextureInfo> box_texture;  // "Interface\Message_box.jpg"; no boxes without it

  // The first max_servers names; clears the selection (the index stays).
  void set_servers(std::vector<std::string> names);
  // The right column is open: a server is selected and it is on the list.
  bool column_open() const;
  // The box under a point of the interface screen (floored units).
  draw::ServerList::Hit hit(float x, float y) const;
  // Pushes the interface view and draws the boxes and labels; `mouse` is in
  // logical-screen units and lights the clickable box under it.
  void draw(gfx::DrawList& list, text::Fonts& fonts, std::array<float, 2> mouse) const;
};

struct LoginMessage {
  enum class Kind : std::uint8_t {
    None = 0,
    Waiting = 1,  // no button; only the application clears it
    Notice = 2,   // one OK button; OK, Enter or Escape clears it
  };
  Kind kind = Kind::None;
  std::vector<std::string> lines;

  bool shown() const { return kind != Kind::None; }
};

namespace login_action {
struct None {
  friend bool operator==(const None&, const None&) = default;
};
// The box was submitted with both fields filled.
struct Login {
  std::string account;
  std::string password;
  friend bool operator==(const Login&, const Login&) = default;
};
// Column 0: a server of the left list; column 1: the right column's entry
// of the selected server.
struct ServerChosen {
  std::uint64_t column = 0;
  std::uint64_t index = 0;
  friend bool operator==(const ServerChosen&, const ServerChosen&) = default;
};
struct Quit {
  friend bool operator==(const Quit&, const Quit&) = default;
};
}  // namespace login_action

using LoginAction =
    std::variant<login_action::None, login_action::Login, login_action::ServerChosen, login_action::Quit>;

// "Login { account: \"a\", password: <hidden> }": the password never
// reaches a log line.
std::string debug_form(const LoginAction& action);

// The paths of the window's pictures.
namespace login_paths {
inline constexpr std::string_view server_box = "Interface\\Message_box.jpg";
inline constexpr std::string_view box = "Interface\\login_back.tga";
inline constexpr std::string_view field = "Interface\\login_me.tga";
inline constexpr std::string_view deco = "Interface\\deco.tga";
inline constexpr std::string_view message = "Interface\\message_back.tga";
inline constexpr std::string_view ok_button = "Interface\\message_ok_b_all.tga";
inline constexpr std::string_view cancel_button = "Interface\\loding_cancel_b_all.tga";
inline constexpr std::string_view menu_button = "Interface\\server_menu_b_all.tga";
inline constexpr std::string_view credit_button = "Interface\\server_credit_b_all.tga";
}  // namespace login_paths

// Text 461 for a chosen server: its first "%d" as "1", then its first "%s"
// as the name.
std::string chosen_server_label(const text_table::TextTable& texts, std::string_view name);

struct LoginWindow {
  static constexpr std::uint64_t account_limit = 10;
  static constexpr std::uint64_t password_limit = 20;
  static constexpr float button_width = 54, button_height = 30;

  struct Textures {
    std::optional<TextureInfo> box;      // 329 x 245
    std::optional<TextureInfo> field;    // 156 x 23, behind each field
    std::optional<TextureInfo> deco;     // 189 x 103
    std::optional<TextureInfo> message;  // 352 x 113
  };
  struct Buttons {
    draw::Button ok = make_button(std::nullopt, button_width, button_height);
    draw::Button cancel = make_button(std::nullopt, button_width, button_height);
    draw::Button server_menu = make_button(std::nullopt, button_width, button_height);
    draw::Button server_credit = make_button(std::nullopt, button_width, button_height);
    draw::Button message_ok = make_button(std::nullopt, button_width, button_height);
  };

  ServerList server_list;
  LoginMessage message;
  TextField account = TextField::with_limit(account_limit);
  TextField password = TextField::with_limit(password_limit, true);
  std::string server_label;  // the chosen server's caption in the box
  Textures textures;
  Buttons buttons;
  std::uint64_t focus = 0;  // 0 the account field, 1 the password field
  bool box_shown = true;    // else the server list
  bool can_go_back = false;  // Cancel and Escape return to the list instead of quitting

  // The window as a login scene starts it, with its pictures loaded (each
  // one that does not load is left out, with the texture loader's WARN).
  static LoginWindow load(Ctx& ctx, std::string label);

  // Replaces both texts; a non-empty account moves the focus to the password.
  void set_account(std::string account_text, std::string password_text);
  // Replaces the caption and shows the box.
  void set_server_label(std::string label);
  // Replaces the caption only.
  void replace_label(std::string label);
  // The list's names; shows the list, from which the box can go back to it.
  void set_servers(std::vector<std::string> names);
  void show_waiting(std::vector<std::string> lines);
  void show_notice(std::vector<std::string> lines);
  void clear_message();

  // One frame of input and drawing; the frame's input is read, the window
  // drawn into `list` (whose logical size is the screen's), click sounds
  // played. Always None while a message shows.
  LoginAction frame(text::Fonts& fonts, const text_table::TextTable& texts, const FrameInput& input,
                    gfx::DrawList& list, sound::Sound& sound, float clock_ms);
};

}  // namespace zarn_3d::ui
