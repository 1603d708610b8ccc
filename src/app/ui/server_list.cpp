/*
 * Keeps the server names and draws them as a column of labelled boxes, with a second column once a
 * valid row is selected. Drawing and hit-testing both ask column_open(), so an index past the end
 * opens nothing in either. The boxes are rebuilt from the current names on each draw, and no
 * layout is kept between calls.
 */
#include <cmath>

#include <zarn_3d/app/ui/login_window.hpp>
#include <zarn_client/log.hpp>

namespace zarn_3d::ui {

namespace {

constexpr draw::Color gold{1, 0.85f, 0.5f, 1};
constexpr draw::Color lit{0.8f, 0.6f, 0.4f, 1};
constexpr float box_width = 120, box_height = 22;
// The part of the box picture a box shows.
constexpr gfx::Rect box_tex{0, 0, 0.83203125f, 1};

constexpr std::uint64_t opaque = gfx::RenderState{.alpha_test = true, .depth_write = true, .blend = 0}.pack();
constexpr std::uint64_t additive = gfx::RenderState{.alpha_test = true, .depth_write = true, .blend = 2}.pack();

struct Box {
  float x, y;
  // A view, not a copy: the names in servers and the literals outlive the local box list in draw.
  std::string_view label;
  draw::Color color;
  bool clickable;
  bool selected_row;
};

}  // namespace

void ServerList::set_servers(std::vector<std::string> names) {
  if (names.size() > max_servers) {
    zarn_client::log::get("zarn_3d::ui").info("server list shows {} of {} servers", max_servers, names.size());
    names.resize(max_servers);
  }
  servers = std::move(names);
  // The old index referred to the old names, so the selection is dropped with them.
  selected = false;
}

// The application sets the selection directly; an index past the list
// opens nothing rather than naming a server that is not there.
bool ServerList::column_open() const { return selected && selected_index < servers.size(); }

draw::ServerList::Hit ServerList::hit(float x, float y) const {
  const draw::ServerList boxes{.second_column = column_open(),
                               .selected = column_open() ? static_cast<std::uint32_t>(selected_index) : 0,
                               .count = static_cast<std::uint32_t>(servers.size())};
  return boxes.hit(x, y);
}

void ServerList::draw(gfx::DrawList& list, text::Fonts& fonts, std::array<float, 2> mouse) const {
  list.push_ui_view();
  const float lw = list.logical_width > 0 ? list.logical_width : 640;
  const float lh = list.logical_height > 0 ? list.logical_height : 480;
  // Boxes are placed on a 640 by 480 screen, so the mouse is scaled to it: at a logical width of
  // 1280, x 500 becomes 250.
  const float mx = std::floor(mouse[0] * 640 / lw);
  const float my = std::floor(mouse[1] * 480 / lh);

  std::vector<Box> boxes;
  boxes.push_back({190, 90, "选择服务器", gold, false, false});
  for (std::size_t i = 0; i < servers.size(); ++i) {
    // Rows are 30 apart and boxes 22 high, which leaves a gap of 8 where no row lights up.
    boxes.push_back({190, 120 + 30 * static_cast<float>(i), servers[i], draw::white, true,
                     column_open() && i == selected_index});
  }
  if (column_open()) {
    boxes.push_back({330, 90, servers[selected_index], gold, false, false});
    boxes.push_back({330, 120, "服务器 1", draw::white, true, false});
  }

  for (const Box& b : boxes) {
    const gfx::Rect rect{b.x, b.y, box_width, box_height};
    draw::push_rect(list, box_texture, opaque, rect, box_tex, draw::white);
    const bool hovered = mx >= b.x && mx < b.x + box_width && my >= b.y && my < b.y + box_height;
    if ((b.clickable && hovered) || b.selected_row) draw::push_rect(list, box_texture, additive, rect, box_tex, lit);
  }
  // A second pass, so the labels enter the list after the box pictures; 60 is half the box width.
  for (const Box& b : boxes) draw::draw_text_centered(fonts, list, b.x + 60, b.y + 5, b.label, b.color);
}

}  // namespace zarn_3d::ui
