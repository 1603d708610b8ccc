/*
 * Draws the party in three forms, a window with one row per member, a compact list at a given
 * right edge and a life gauge at a screen point, and turns clicks in the window into a member
 * index or a close request. Nothing is kept between calls: members, own name and mouse are passed
 * in each time. The layout numbers are written out in both draw and click, so a button that moves
 * must be changed in both. The first member in the list counts as the leader.
 */
#include <zarn_3d/app/ui/interface/windows/party.hpp>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include <zarn_3d/core/items/tooltip.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

namespace zarn_3d::ui::interface {
namespace {

constexpr auto interface_state = gfx::state::alpha_test_blend;
// The overhead gauge draws without alpha test, additively over the world.
constexpr std::uint64_t gauge_state = gfx::RenderState{.blend = 2}.pack();
constexpr draw::Color white{1, 1, 1, 1};

draw::Color bytes(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return draw::rgba_from_bytes(r, g, b, 255); }

void quad(gfx::DrawList& list, std::uint64_t state, float x0, float y0, float x1, float y1, draw::Color c) {
  // Takes two corners, while fill_rect wants a corner and a size.
  draw::fill_rect(list, state, {x0, y0, x1 - x0, y1 - y0}, c);
}

// Leaves out the upper bound, so neighbouring ranges never both match.
bool in(float v, float lo, float hi) { return v >= lo && v < hi; }

}  // namespace

ExitBoxTextures load_exit_box(texture::TextureContext ctx) {
  return {texture::load_texture_info(ctx, "Interface\\exit_01.jpg"),
          texture::load_texture_info(ctx, "Interface\\exit_02.jpg"),
          texture::load_texture_info(ctx, "Interface\\Message_box2.jpg")};
}

// Chooses a text number for the map and looks it up. Maps without a case of their own use map +
// 30, so map 3 reads text 33; ranges such as 11 to 17 share a single name.
std::string map_name(const text_table::TextTable& texts, std::uint8_t map) {
  // These two names are written here directly and do not come from the text table.
  if (map == 71) return "翡翠湖";
  if (map == 72) return "失落沼泽";
  // Widened before adding, and overwritten by the cases below. Map 32 takes 39, the same text that
  // map 9 gets from this sum.
  std::size_t n = std::size_t{map} + 30;
  if (map == 10) n = 55;
  else if (map >= 11 && map <= 17) n = 56;
  else if (map >= 18 && map <= 23) n = 57;
  else if ((map >= 24 && map <= 29) || map == 36) n = 58;
  else if (map == 30) n = 669;
  else if (map == 31) n = 59;
  else if (map == 32) n = 39;
  else if (map == 33) n = 1850;
  else if (map == 34) n = 1851;
  else if (map >= 37 && map <= 39) n = std::size_t{map} + 2140;
  else if (map == 40) n = 2324;
  else if (map >= 45 && map <= 50) n = 2369;
  return std::string{texts.get(n)};
}

namespace party {

// Length of the life bar in screen units, from 0 to 90. A life of 50 out of 200 gives 22.5.
float life_fill(std::uint32_t life, std::uint32_t life_max) {
  // Without a maximum the division has no meaning, so the bar stays empty.
  if (life_max == 0) return 0;
  // Life above the maximum is cut to it, otherwise the bar would run out of its 90-unit trough.
  return 90.0f * static_cast<float>(std::min(life, life_max)) / static_cast<float>(life_max);
}

namespace {
// The rows that carry a put-out (or leave) button.
bool has_button(std::span<const PartyMember> members, std::string_view own, std::size_t i) {
  // The leader gets a button on every row, others only on their own. The index must be within the
  // list, as it is not checked here.
  const bool leads = !members.empty() && members[0].name == own;
  return leads || members[i].name == own;
}
}  // namespace

void PartyWindow::draw(const ExitBoxTextures& exit, gfx::DrawList& list, text::Fonts& fonts,
                       const text_table::TextTable& texts, const FrameTextures& frame,
                       std::span<const PartyMember> members, std::string_view own, float mx, float my, bool left_down) {
  list.push_ui_view();
  draw::push_rect(list, frame.top, interface_state, {450, 0, 190, 256}, {0, 0, 190.0f / 256, 1}, white);
  draw::push_rect(list, frame.bottom, interface_state, {450, 256, 190, 177}, {0, 0, 190.0f / 256, 177.0f / 256},
                  white);
  draw::draw_text_centered_in(fonts, list, 485, 12, 120, texts.get(190), bytes(220, 220, 220), bytes(20, 20, 20), true);
  if (members.empty()) {
    const auto c = bytes(230, 230, 230);
    static constexpr std::array<float, 7> ys{50, 65, 80, 100, 115, 130, 145};
    // Without a party, seven consecutive texts, 191 to 197, fill the window at uneven heights.
    for (std::size_t k = 0; k < ys.size(); ++k) draw::draw_text(fonts, list, 470, ys[k], texts.get(191 + k), c);
  }
  const auto pale = bytes(255, 230, 210);
  for (std::size_t i = 0; i < members.size(); ++i) {
    const auto& m = members[i];
    // Rows are 35 units apart, the same step that click uses to find the row again.
    const float r = 35 * static_cast<float>(i);
    if (i == 0)
      draw::draw_bold_text(fonts, list, 470, 52 + r, m.name, white, bytes(40, 40, 150));
    else
      draw::draw_bold_text(fonts, list, 470, 52 + r, m.name, {210.0f / 255, 230.0f / 255, 1, 1});
    draw::draw_text(fonts, list, 470, 60 + r, map_name(texts, m.map), pale);
    draw::draw_text(fonts, list, 540, 60 + r, fmt::format("{},{}", m.x, m.y), pale);
    list.push_ui_view();
    // The dark trough reaches one unit beyond the bar on every side: 469 to 561 around a bar of
    // 470 to at most 560.
    quad(list, interface_state, 469, 69 + r, 561, 74 + r, {0.2f, 0, 0, 1});
    quad(list, interface_state, 470, 70 + r, 470 + life_fill(m.life, m.life_max), 73 + r, {0.882f, 0.059f, 0, 1});
    draw::draw_text(fonts, list, 506, 75 + r, fmt::format("( {} / {} )", m.life, m.life_max), pale);
    if (!has_button(members, own, i)) continue;
    list.push_ui_view();
    draw::push_rect(list, exit.button, interface_state, {590, 55 + r, 24, 24}, {0, 0, 0.75f, 0.75f}, white);
    const bool over = in(mx, 590, 614) && in(my, 55 + r, 79 + r);
    // The pressed picture is laid over the normal one already drawn at the same place.
    if (over && left_down)
      draw::push_rect(list, exit.pressed, interface_state, {590, 55 + r, 24, 24}, {0, 0, 0.75f, 0.75f}, white);
    if (over) draw::draw_text(fonts, list, 590, 42 + r, texts.get(189), white, {0, 0, 0, 1});
  }
  list.push_ui_view();
  draw::push_rect(list, exit.button, interface_state, {475, 395, 24, 24}, {0, 0, 0.75f, 0.75f}, white);
  if (in(mx, 475, 499) && in(my, 395, 419)) draw::draw_framed_text(fonts, list, 475, 382, texts.get(221));
}

// Hangs the list from its right edge e, with 19 units per member starting at y 5. For a party of
// three the lower strip lies at 5 + 19 * 3 = 62.
void PartyWindow::draw_member_list(const ExitBoxTextures& exit, gfx::DrawList& list, text::Fonts& fonts,
                                   std::span<const PartyMember> members, float e, float mx, float my) {
  // Leaves before the strips and side lines, which would otherwise frame an empty list.
  if (members.empty()) return;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const auto& m = members[i];
    const float y = 5 + 19 * static_cast<float>(i);
    list.push_ui_view();
    if (m.in_view) {
      const bool over = mx >= e - 53 && mx <= e && my >= y && my <= y + 19;
      quad(list, interface_state, e - 53, y, e - 3, y + 19, over ? draw::Color{0.5f, 0.5f, 0.5f, 0.8f}
                                                                  : draw::Color{0.1f, 0.1f, 0.1f, 0.7f});
    }
    quad(list, interface_state, e - 52, y + 12, e - 9, y + 16, {0.196f, 0.039f, 0, 1});
    // The gauge has room for ten segments, so larger values are cut. Each is 3 units wide with a
    // gap of 1; the tenth ends at e - 11, inside the trough that ends at e - 9.
    const auto segments = std::min<std::uint8_t>(m.life_tenths, 10);
    for (std::uint8_t k = 0; k < segments; ++k) {
      const float kx = 4 * static_cast<float>(k);
      quad(list, interface_state, e - 50 + kx, y + 13, e - 47 + kx, y + 15, {0.98f, 0.039f, 0, 1});
    }
    // Drawn after the gauge so that it tints the whole row of a member out of view, but before the
    // name, which keeps its full white.
    if (!m.in_view) quad(list, interface_state, e - 53, y, e - 3, y + 19, {0.3f, 0, 0, 0.5f});
    draw::draw_text(fonts, list, std::trunc(e - 50), std::trunc(y) + 2, m.name, white);
  }
  const float n = static_cast<float>(members.size());
  list.push_ui_view();
  draw::push_rect(list, exit.strip, interface_state, {e - 55, 2, 54, 3}, {0, 0, 0.832031f, 0.625f}, white);
  draw::push_rect(list, exit.strip, interface_state, {e - 55, 5 + 19 * n, 54, 3}, {0, 0, 0.832031f, 0.625f}, white);
  quad(list, interface_state, e - 54, 5, e - 53, 5 + 19 * n, {0.722f, 0.592f, 0.38f, 0.5f});
  quad(list, interface_state, e - 3, 5, e - 2, 5 + 19 * n, {0.722f, 0.592f, 0.38f, 0.5f});
}

void PartyWindow::draw_overhead_hp(gfx::DrawList& list, text::Fonts& fonts, std::int32_t x, std::int32_t y,
                                   std::uint8_t life_tenths, float mx, float my) {
  // The gauge is placed from a point 19 units left of x, and the hover range of 38 units is
  // therefore centred on x.
  const float fx = static_cast<float>(x) - 19, fy = static_cast<float>(y);
  if (in(mx, fx, fx + 38) && in(my, fy - 2, fy + 6)) {
    const std::uint64_t tenths = life_tenths;
    // The format puts a 0 behind the number, so 7 tenths read as 70.
    draw::draw_text(fonts, list, fx, fy - 6, draw::fill_percent_args("HP : %d0%%", {&tenths, 1}),
                    bytes(255, 230, 210));
  }
  list.push_ui_view();
  // The shadow uses the ordinary state because black added to the world would change nothing.
  quad(list, interface_state, fx + 1, fy + 1, fx + 43, fy + 6, {0, 0, 0, 0.5f});
  quad(list, gauge_state, fx, fy, fx + 42, fy + 5, {0.2f, 0, 0, 1});
  quad(list, gauge_state, fx + 2, fy + 2, fx + 40, fy + 3, {0.196f, 0.039f, 0, 1});
  const auto segments = std::min<std::uint8_t>(life_tenths, 10);
  for (std::uint8_t k = 0; k < segments; ++k) {
    const float kx = 4 * static_cast<float>(k);
    quad(list, gauge_state, fx + 2 + kx, fy + 2, fx + 5 + kx, fy + 4, {0.98f, 0.039f, 0, 1});
  }
}

// Uses the same button places and the same has_button rule as draw, so rows without a button do
// not react. When no member is hit the index is members.size(), which must not be used to read the
// list.
PartyClick PartyWindow::click(std::span<const PartyMember> members, std::string_view own, float x, float y) {
  if (!members.empty() && in(x, 590, 614)) {
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (!has_button(members, own, i)) continue;
      const float r = 35 * static_cast<float>(i);
      // For the second row r is 35, so its button answers from y 90 up to but not including 114.
      if (in(y, 55 + r, 79 + r)) return {click_kind::member, i};
    }
  }
  if (in(x, 475, 499) && in(y, 395, 419)) return {click_kind::close, members.size()};
  return {click_kind::nothing, members.size()};
}

}  // namespace party

void Interface::draw_party_invite(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                                  const msg_box::BoxSet& boxes, std::string_view name, std::array<float, 2> mouse) {
  std::string first{texts.get(418)};
  // Replaces the first placeholder only. If the text has none it is shown as it is, without the
  // name.
  if (const auto at = first.find("%s"); at != std::string::npos) first.replace(at, 2, name);
  msg_box::draw_simple(boxes, list, fonts, {{std::move(first), 69, 0}, {std::string{texts.get(425)}, 81, 0}}, 2,
                       mouse);
}

}  // namespace zarn_3d::ui::interface
