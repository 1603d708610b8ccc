/*
 * Runs the login screen one frame at a time: it lays out and draws the footer, then either the
 * account box or the server list, then a message on top, and returns what the user decided. The
 * box_shown flag picks between box and list, and the setters flip it as servers arrive or one is
 * chosen. A shown message blocks input to everything under it. Positions are worked out again in
 * each frame before buttons and fields are tested or drawn, so they follow the size of the draw
 * list.
 */
#include <cmath>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/sound/sound.hpp>
#include <zarn_3d/app/ui/login_window.hpp>
#include <zarn_client/proto/config.hpp>
#include <zarn_client/forms.hpp>
#include <zarn_client/log.hpp>

namespace zarn_3d::ui {

namespace {

constexpr draw::Color footer_color{0.8f, 0.7f, 0.6f, 1};

// Replaces one occurrence at most, and returns the text unchanged when the mark is not in it.
std::string replace_first(std::string text, std::string_view what, std::string_view with) {
  if (auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

void picture(gfx::DrawList& list, const std::optional<TextureInfo>& texture, float x, float y, float w, float h) {
  draw_picture(list, texture, x, y, w, h);
}

void place(draw::Button& b, float x, float y) {
  b.x = x;
  b.y = y;
}

bool has(const FrameInput& input, UiKeyKind kind) { return input.has_key(kind); }

}  // namespace

void draw_picture(gfx::DrawList& list, const std::optional<TextureInfo>& texture, float x, float y, float w,
                  float h) {
  // A picture that failed to load is simply left out, and the rest of the window still works.
  if (texture) draw::draw_texture_region(list, *texture, gfx::Rect{x, y, w, h}, 0, 0);
}

std::array<float, 2> pixel_button_pointer(const gfx::DrawList& list, std::array<float, 2> mouse) {
  // A list without a size yet falls back to 640 by 480, which makes the scale 1.
  const float lw = list.logical_width > 0 ? list.logical_width : 640;
  const float lh = list.logical_height > 0 ? list.logical_height : 480;
  // Aims at the middle of a unit before scaling: 100.7 becomes 100.5, which on a 1280-wide list is
  // 201.
  return {(std::floor(mouse[0]) + 0.5f) * lw / 640, (std::floor(mouse[1]) + 0.5f) * lh / 480};
}

std::string debug_form(const LoginAction& action) {
  namespace debug = zarn_client::debug;
  // Each alternative needs its own branch, since nothing is returned after the last one.
  return std::visit(
      [](const auto& a) -> std::string {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, login_action::None>) return "None";
        if constexpr (std::is_same_v<T, login_action::Quit>) return "Quit";
        if constexpr (std::is_same_v<T, login_action::Login>) {
          return debug::Struct("Login")
              .field("account", a.account)
              .field("password", zarn_client::client::Secret(a.password))
              .finish();
        }
        if constexpr (std::is_same_v<T, login_action::ServerChosen>) {
          return debug::Struct("ServerChosen").field("column", a.column).field("index", a.index).finish();
        }
      },
      action);
}

std::string chosen_server_label(const text_table::TextTable& texts, std::string_view name) {
  // The name goes in last, so a "%d" inside a server name is not replaced.
  return replace_first(replace_first(std::string(texts.get(login_text::chosen_server)), "%d", "1"), "%s", name);
}

LoginWindow LoginWindow::load(Ctx& ctx, std::string label) {
  auto load = [&](std::string_view path) { return texture::load_texture_info(ctx.texture_context(), path); };
  LoginWindow w;
  w.server_list.box_texture = load(login_paths::server_box);
  w.textures = Textures{load(login_paths::box), load(login_paths::field), load(login_paths::deco),
                        load(login_paths::message)};
  // One loaded picture serves both the box's OK button and the one on messages.
  const auto ok = load(login_paths::ok_button);
  w.buttons = Buttons{make_button(ok, button_width, button_height),
                      make_button(load(login_paths::cancel_button), button_width, button_height),
                      make_button(load(login_paths::menu_button), button_width, button_height),
                      make_button(load(login_paths::credit_button), button_width, button_height),
                      make_button(ok, button_width, button_height)};
  w.server_label = std::move(label);
  return w;
}

void LoginWindow::set_account(std::string account_text, std::string password_text) {
  account.text = std::move(account_text);
  password.text = std::move(password_text);
  // With an account already filled in, typing starts in the password field, which is focus 1. An
  // empty account leaves the focus alone.
  if (!account.text.empty()) focus = 1;
}

// Also opens the account box, whereas replace_label changes the text without touching what is
// shown.
void LoginWindow::set_server_label(std::string label) {
  server_label = std::move(label);
  box_shown = true;
}

void LoginWindow::replace_label(std::string label) { server_label = std::move(label); }

void LoginWindow::set_servers(std::vector<std::string> names) {
  server_list.set_servers(std::move(names));
  box_shown = false;
  // Once there has been a list, Cancel in the box leads back to it; before that, Cancel quits.
  can_go_back = true;
}

// A waiting message has no OK button and ignores Enter and Escape. It stays until clear_message is
// called or another message replaces it.
void LoginWindow::show_waiting(std::vector<std::string> lines) {
  message = LoginMessage{LoginMessage::Kind::Waiting, std::move(lines)};
}

void LoginWindow::show_notice(std::vector<std::string> lines) {
  message = LoginMessage{LoginMessage::Kind::Notice, std::move(lines)};
}

void LoginWindow::clear_message() { message = LoginMessage{}; }

// Returns at most one action, and a later step overwrites an earlier one. If Enter and Escape
// arrive together with both fields filled and no list to go back to, the result is Quit.
LoginAction LoginWindow::frame(text::Fonts& fonts, const text_table::TextTable& texts, const FrameInput& input,
                               gfx::DrawList& list, sound::Sound& sound, float clock_ms) {
  const float w = list.logical_width, h = list.logical_height;
  const auto size = static_cast<float>(draw::ui_text_size(list));
  const auto mouse = input.mouse;
  const auto button_pointer = pixel_button_pointer(list, mouse);
  // A message shown at the start of the frame takes every key and click.
  const bool modal = message.shown();
  LoginAction result = login_action::None{};
  auto click = [&] { sound.play_effect(click_sound, false); };

  list.push_text_view();

  // Footer.
  {
    const float y = std::round(0.99791664f * h - size);
    // The two footer texts meet at this point: the left one ends here and the right one begins
    // here.
    const float m = std::round(0.5234375f * w);
    const std::string_view left = texts.get(login_text::footer_left);
    fonts.push_text(list, m - std::floor(fonts.text_width(left, size)), y, left, size, footer_color);
    fonts.push_text(list, m, y, texts.get(login_text::footer_right), size, footer_color);
    const std::string version = replace_first(std::string(texts.get(login_text::version)), "%s", server_generation);
    fonts.push_text(list, 0, y, version, size, footer_color);

    // Both footer buttons and the picture hang from this line. At height 480 it is 453, which puts
    // the button tops at 412.
    const float bottom = std::floor(0.945f * h);
    place(buttons.server_menu, 30, bottom - 41);
    place(buttons.server_credit, w - 84, bottom - 41);
    picture(list, textures.deco, w - 189, bottom - 100, 189, 103);
    if (!modal) {
      // They only answer with a click.
      if (click_button(buttons.server_menu, input, mouse)) click();
      if (click_button(buttons.server_credit, input, mouse)) click();
    }
    buttons.server_menu.draw(list, button_pointer);
    buttons.server_credit.draw(list, button_pointer);
  }

  if (box_shown) {
    const float x0 = std::floor((w - 329) * 0.5f);
    // A third of the spare height is left below the box. On 640 by 480 its corner lands at 155,
    // 156.
    const float y0 = std::floor((h - 245) * 2 / 3);
    picture(list, textures.box, x0, y0, 329, 245);
    picture(list, textures.field, x0 + 109, y0 + 106, 156, 23);
    picture(list, textures.field, x0 + 109, y0 + 131, 156, 23);
    account.x = x0 + 115;
    account.y = y0 + 112;
    password.x = x0 + 115;
    password.y = y0 + 137;
    account.width = password.width = 144;
    place(buttons.ok, x0 + 150, y0 + 178);
    place(buttons.cancel, x0 + 211, y0 + 178);

    if (!modal) {
      if (input.left_pressed && mouse[0] >= x0 + 109 && mouse[0] < x0 + 265) {
        if (mouse[1] >= y0 + 106 && mouse[1] < y0 + 129) focus = 0;
        if (mouse[1] >= y0 + 131 && mouse[1] < y0 + 154) focus = 1;
      }
      // Tab is handled before editing, so other input of the same frame goes to the newly focused
      // field.
      if (has(input, UiKeyKind::Tab)) focus = focus == 0 ? 1 : 0;
      (focus == 0 ? account : password).edit(input);

      const bool ok = click_button(buttons.ok, input, mouse);
      if (ok) click();
      if (ok || has(input, UiKeyKind::Enter)) {
        // Submitting with a gap moves the focus to the empty field, account first, and sends
        // nothing. Login is returned only when both hold text.
        if (account.text.empty()) {
          focus = 0;
        } else if (!password.text.empty()) {
          zarn_client::log::get("zarn_3d::ui").debug("login box submitted");
          result = login_action::Login{account.text, password.text};
        } else {
          focus = 1;
        }
      }
      const bool cancel = click_button(buttons.cancel, input, mouse);
      if (cancel) click();
      if (cancel || has(input, UiKeyKind::Escape)) {
        // Going back only hides the box; the account and password texts stay as typed.
        if (can_go_back) {
          box_shown = false;
        } else {
          result = login_action::Quit{};
        }
      }
    }

    fonts.push_text(list, x0 + 30, y0 + 113, texts.get(login_text::account), size, draw::white);
    fonts.push_text(list, x0 + 30, y0 + 139, texts.get(login_text::password), size, draw::white);
    fonts.push_text(list, x0 + 111, y0 + 80, server_label, size, draw::white);
    // The active flag is off under a message, since the field takes no input then.
    account.draw(fonts, list, size, focus == 0 && !modal, clock_ms);
    password.draw(fonts, list, size, focus == 1 && !modal, clock_ms);
    buttons.ok.draw(list, button_pointer);
    buttons.cancel.draw(list, button_pointer);
  } else {
    if (!modal) {
      if (input.left_pressed) {
        // The list is tested in 640 by 480 units, so the position is scaled by the list size
        // first: 300 on a 1280-wide list becomes 150.
        const float vx = std::floor(mouse[0] * 640 / w);
        const float vy = std::floor(mouse[1] * 480 / h);
        if (auto hit = server_list.hit(vx, vy)) {
          // A row hit reports column 0 with the row's own index. The other kind of hit reports
          // column 1 with the index selected in the list.
          if (const auto* row = std::get_if<draw::ServerList::Row>(&*hit)) {
            result = login_action::ServerChosen{0, row->index};
          } else {
            result = login_action::ServerChosen{1, server_list.selected_index};
          }
        }
      }
      if (has(input, UiKeyKind::Escape)) result = login_action::Quit{};
    }
    // Under a message the list gets a pointer position outside, so no entry reacts to the mouse.
    server_list.draw(list, fonts, modal ? FrameInput::outside : mouse);
    // Sets the text view again after the list, because the message below is laid out in it.
    list.push_text_view();
  }

  if (modal) {
    const float x0 = std::floor((w - 352) / 2);
    const float y0 = std::floor((h - 113) / 2);
    picture(list, textures.message, x0, y0, 352, 113);
    const bool notice = message.kind == LoginMessage::Kind::Notice;
    // The middle of the text block sits higher in a notice to leave room for the OK button.
    const float b = notice ? 30 : 44;
    const auto n = static_cast<float>(message.lines.size());
    for (std::size_t k = 0; k < message.lines.size(); ++k) {
      const std::string& line = message.lines[k];
      const float lx = std::round((352 - fonts.text_width(line, size)) * 0.5f + x0);
      // Centres the block on that middle for any number of lines. With two lines of size 12 the
      // step is 16, so they start 8 above and 8 below it.
      const float ly = y0 + b - (n - 1) * (4 + size) * 0.5f + static_cast<float>(k) * (4 + size);
      fonts.push_text(list, lx, ly, line, size, draw::white);
    }
    if (notice) {
      place(buttons.message_ok, x0 + 149, y0 + 69);
      const bool ok = click_button(buttons.message_ok, input, mouse);
      if (ok) click();
      // The box and list were already passed over in this frame, so the Enter that closes a notice
      // cannot also submit the login.
      if (ok || has(input, UiKeyKind::Enter) || has(input, UiKeyKind::Escape)) clear_message();
      buttons.message_ok.draw(list, button_pointer);
    }
    return login_action::None{};
  }
  // The buttons play their sound where they are tested; a server choice has no button, so its
  // sound comes here.
  if (std::holds_alternative<login_action::ServerChosen>(result)) click();
  return result;
}

}  // namespace zarn_3d::ui
