// Interim bodies so the application can build against the interface.

#include <zarn_3d/ctx.hpp>
#include <zarn_3d/sound.hpp>
#include <zarn_3d/ui/login_window.hpp>

namespace zarn_3d::ui {

// The setters here move the account, the server names, the label and the message lines into the
// window's own state. The functions that take input ignore it and report nothing, so a frame
// always answers with the None action. Whoever reads the window back finds just what was stored
// through the setters.
bool caret_visible(float) { return false; }
bool click_button(draw::Button&, const FrameInput&, std::array<float, 2>) { return false; }
draw::Button make_button(const std::optional<TextureInfo>&, float width, float height) {
  draw::Button b;
  b.blend = 2;
  b.w = width;
  b.h = height;
  return b;
}

void TextField::edit(const FrameInput&) {}
void TextField::draw(text::Fonts&, gfx::DrawList&, float, bool, float) const {}
std::string TextField::shown() const { return text; }

// The whole list is replaced while selected and selected_index stay as they were, so the index may
// now lie past the end.
void ServerList::set_servers(std::vector<std::string> names) { servers = std::move(names); }
// The bounds test covers a selection left over from a longer list: with two servers index 1 is
// open and index 2 is not, and an empty list is never open.
bool ServerList::column_open() const { return selected && selected_index < servers.size(); }
draw::ServerList::Hit ServerList::hit(float, float) const { return std::nullopt; }
void ServerList::draw(gfx::DrawList&, text::Fonts&, std::array<float, 2>) const {}

std::string debug_form(const LoginAction&) { return {}; }
std::string chosen_server_label(const text_table::TextTable&, std::string_view name) { return std::string(name); }

LoginWindow LoginWindow::load(Ctx&, std::string label) {
  LoginWindow w;
  w.server_label = std::move(label);
  return w;
}
void LoginWindow::set_account(std::string a, std::string p) {
  account.text = std::move(a);
  password.text = std::move(p);
}
void LoginWindow::set_server_label(std::string label) { server_label = std::move(label); }
void LoginWindow::replace_label(std::string label) { server_label = std::move(label); }
void LoginWindow::set_servers(std::vector<std::string> names) { server_list.set_servers(std::move(names)); }
// Kind and lines are replaced together, so a notice and a waiting text never show at once.
void LoginWindow::show_waiting(std::vector<std::string> lines) { message = {LoginMessage::Kind::Waiting, std::move(lines)}; }
void LoginWindow::show_notice(std::vector<std::string> lines) { message = {LoginMessage::Kind::Notice, std::move(lines)}; }
void LoginWindow::clear_message() { message = {}; }
LoginAction LoginWindow::frame(text::Fonts&, const text_table::TextTable&, const FrameInput&, gfx::DrawList&,
                               sound::Sound&, float) {
  return login_action::None{};
}

}  // namespace zarn_3d::ui
namespace zarn_3d::ui {
TextField TextField::with_limit(std::uint64_t limit, bool masked) {
  TextField f;
  f.limit = limit;
  f.masked = masked;
  return f;
}
}  // namespace zarn_3d::ui
