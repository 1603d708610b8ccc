/*
 * Records a frame as one vertex array plus an ordered list of commands, either a View that sets
 * viewport and matrix or a Batch that draws a vertex range with one state and texture. Quads go
 * through push, which appends their vertices and extends the last batch when it can. A batch is
 * drawn under the latest view before it, so a view has to be pushed first. The file also fits a
 * logical size into a window, which gives the list its viewport.
 */
#include <zarn_3d/gfx/render/draw_list.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace zarn_3d::gfx {

namespace {

// Maps x from 0..width to -1..1 and y from 0..height to 1..-1, so y grows downwards on screen. For
// width 640, x 320 lands on 0. The translation is in the last four values, and z 0 becomes 0.5.
Mat4 screen_matrix(float width, float height) {
  return Mat4{2 / width, 0, 0, 0,  //
              0, -2 / height, 0, 0,  //
              0, 0, -0.5f, 0,        //
              -1, 1, 0.5f, 1};
}

std::uint32_t fit_side(std::uint32_t virtual_side, double scale, std::uint32_t window_side) {
  double r = std::round(static_cast<double>(virtual_side) * scale);
  // The clamp comes before the cast because converting a double outside the integer's range is
  // undefined.
  r = std::clamp(r, 0.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
  auto side = static_cast<std::uint32_t>(r);
  side = std::min(side, window_side);
  return side == 0 ? 1 : side;
}

}  // namespace

Mat4 ui_matrix() { return screen_matrix(640, 480); }

Mat4 text_matrix(float logical_width, float logical_height) { return screen_matrix(logical_width, logical_height); }

DrawList DrawList::for_target(std::uint32_t target_width, std::uint32_t target_height, std::uint32_t logical_width,
                              std::uint32_t logical_height) {
  Viewport vp = fit_viewport(target_width, target_height, logical_width, logical_height);
  DrawList list;
  list.origin_x = vp.x;
  list.origin_y = vp.y;
  list.viewport_width = vp.width;
  list.viewport_height = vp.height;
  list.target_width = target_width;
  list.target_height = target_height;
  // The logical size is kept as given, even when it is 0; fit_viewport raises only its own copies
  // to 1.
  list.logical_width = static_cast<float>(logical_width);
  list.logical_height = static_cast<float>(logical_height);
  return list;
}

void DrawList::reset_for_target(std::uint32_t target_width, std::uint32_t target_height, std::uint32_t logical_width,
                                std::uint32_t logical_height) {
  // The vectors are moved out before the assignment replaces them, then cleared and moved back, so
  // their capacity survives from frame to frame. Every other field returns to what for_target
  // gives.
  std::vector<Vertex> kept_vertices = std::move(vertices);
  std::vector<DrawCommand> kept_commands = std::move(commands);
  *this = for_target(target_width, target_height, logical_width, logical_height);
  kept_vertices.clear();
  kept_commands.clear();
  vertices = std::move(kept_vertices);
  commands = std::move(kept_commands);
}

void DrawList::push(TextureId texture, std::uint64_t packed, std::span<const Vertex> added) {
  if (added.empty()) return;
  auto first = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), added.begin(), added.end());
  auto end = static_cast<std::uint32_t>(vertices.size());
  RenderState s = RenderState::unpack(packed);
  if (!commands.empty()) {
    // Vertices are appended in order, so the last batch ends where the new ones start and
    // extending it is enough. Two quads with the same texture and state make one batch 0..12. A
    // view in between prevents the merge, as the quads may need different matrices.
    if (auto* last = std::get_if<Batch>(&commands.back()); last && last->texture == texture && last->state == s) {
      last->end = end;
      return;
    }
  }
  commands.emplace_back(Batch{s, texture, first, end});
}

void DrawList::push_quad(TextureId texture, std::uint64_t packed, Rect r, Rect t, std::array<float, 4> color) {
  auto corner = [&](float x, float y, float u, float v) { return Vertex{{x, y, 0}, {u, v}, color}; };
  Vertex tl = corner(r.x, r.y, t.x, t.y);
  Vertex bl = corner(r.x, r.y + r.height, t.x, t.y + t.height);
  Vertex br = corner(r.x + r.width, r.y + r.height, t.x + t.width, t.y + t.height);
  Vertex tr = corner(r.x + r.width, r.y, t.x + t.width, t.y);
  // Both triangles run counterclockwise on screen, which is the front face in Gfx. A rect with one
  // negative side reverses them, and states that cull then hide it.
  const std::array<Vertex, 6> v{tl, bl, br, tl, br, tr};
  push(texture, packed, v);
}

// The corners must go round the quad in order, since the triangles share the diagonal from a to c.
void DrawList::push_quad_vertices(TextureId texture, std::uint64_t packed, const Vertex& a, const Vertex& b,
                                  const Vertex& c, const Vertex& d) {
  const std::array<Vertex, 6> v{a, b, c, a, c, d};
  push(texture, packed, v);
}

void DrawList::push_ui_view() {
  commands.emplace_back(
      View{Rect{0, 0, static_cast<float>(viewport_width), static_cast<float>(viewport_height)}, ui_matrix()});
}

void DrawList::push_text_view() {
  commands.emplace_back(View{Rect{0, 0, static_cast<float>(viewport_width), static_cast<float>(viewport_height)},
                             text_matrix(logical_width, logical_height)});
}

// The rect is in 640 by 480 units and is stored in viewport pixels: with a viewport 1280 wide, x
// 320 becomes 640. The list's origin is added only when drawing.
void DrawList::push_view(Rect r, const Mat4& matrix) {
  float sx = static_cast<float>(viewport_width) / 640.0f;
  float sy = static_cast<float>(viewport_height) / 480.0f;
  commands.emplace_back(View{Rect{r.x * sx, r.y * sy, r.width * sx, r.height * sy}, matrix});
}

std::size_t DrawList::view_count() const {
  return static_cast<std::size_t>(
      std::count_if(commands.begin(), commands.end(), [](const DrawCommand& c) { return std::holds_alternative<View>(c); }));
}

Viewport fit_viewport(std::uint32_t ww, std::uint32_t wh, std::uint32_t vw, std::uint32_t vh) {
  ww = std::max(ww, 1u);
  wh = std::max(wh, 1u);
  vw = std::max(vw, 1u);
  vh = std::max(vh, 1u);
  double sx = static_cast<double>(ww) / vw;
  double sy = static_cast<double>(wh) / vh;
  // The smaller ratio wins, so the whole logical area fits with its shape kept. For 640 by 480 in
  // 1920 by 1080 the ratios are 3 and 2.25, giving 1440 by 1080 at x 240, y 0.
  double scale = std::isnan(sy) ? sx : std::min(sx, sy);
  Viewport v;
  v.width = fit_side(vw, scale, ww);
  v.height = fit_side(vh, scale, wh);
  v.x = v.width > ww ? 0 : (ww - v.width) / 2;
  v.y = v.height > wh ? 0 : (wh - v.height) / 2;
  return v;
}

std::string to_string(BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque: return "opaque";
    case BlendMode::Alpha: return "alpha";
    case BlendMode::Additive: return "additive";
    case BlendMode::Darken: return "darken";
    case BlendMode::InverseAdditive: return "inverse additive";
    case BlendMode::Multiply: return "multiply";
  }
  // RenderState holds the blend as a number, so a value outside the enum is printed as such.
  return fmt::format("blend {}", static_cast<int>(mode));
}

std::string debug_form(const RenderState& s) {
  return zarn_client::debug::Struct("RenderState")
      .field("alpha_test", s.alpha_test)
      .field("depth_test", s.depth_test)
      .field("depth_write", s.depth_write)
      .field("cull", s.cull)
      .field("blend", s.blend)
      .finish();
}

std::string debug_form(const Viewport& v) {
  return zarn_client::debug::Struct("Viewport")
      .field("x", v.x)
      .field("y", v.y)
      .field("width", v.width)
      .field("height", v.height)
      .finish();
}

}  // namespace zarn_3d::gfx
