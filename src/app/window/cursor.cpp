/*
 * Loads the cursor pictures and draws the one for the given kind at the mouse, scaled to a 640 by
 * 480 screen. Two kinds are animated from the clock passed in, and no state is kept between draws.
 * A kind without a loaded picture draws nothing.
 */
#include <zarn_3d/app/window/cursor.hpp>

#include <cmath>

namespace zarn_3d::window {

CursorSet load_cursor_textures(Ctx& ctx) {
  // Named so that it lives until the load has finished; an unnamed temporary would end before it.
  texture::KeepScope keep(ctx.textures);
  return CursorSet{texture::load_cursor_set(ctx.texture_context())};
}

namespace {

constexpr float cursor_side = 24;
constexpr gfx::Rect whole{0, 0, 1, 1};
constexpr std::array<float, 4> white{1, 1, 1, 1};

// A square of side `side` centred on (cx, cy), turned by `angle` radians.
void push_turned_quad(gfx::DrawList& list, gfx::TextureId texture, float cx, float cy, float side, float angle) {
  const float c = std::cos(angle), s = std::sin(angle), h = side / 2;
  auto corner = [&](float dx, float dy, float u, float v) {
    return gfx::Vertex{{cx + dx * c - dy * s, cy + dx * s + dy * c, 0}, {u, v}, white};
  };
  list.push_quad_vertices(texture, gfx::state::alpha_blend, corner(-h, -h, 0, 0), corner(-h, h, 0, 1),
                          corner(h, h, 1, 1), corner(h, -h, 1, 0));
}

}  // namespace

void draw_cursor(const CursorSet& cursors, gfx::DrawList& list, std::uint8_t kind, float mouse_x, float mouse_y,
                 float clock_ms) {
  // Kind 9 borrows the picture of slot 5 and differs only in its motion.
  const std::size_t slot = kind == 9 ? 5 : kind;
  if (slot >= cursors.textures.size() || !cursors.textures[slot]) return;
  const auto id = cursors.textures[slot]->id;
  const float lw = list.logical_width > 0 ? list.logical_width : 640.0f;
  const float lh = list.logical_height > 0 ? list.logical_height : 480.0f;
  const float px = std::floor(mouse_x * 640.0f / lw);
  const float py = std::floor(mouse_y * 480.0f / lh);

  list.push_ui_view();
  if (kind == 9) {
    // Swings between the two poses every half period (about 157 ms).
    if (std::sin(clock_ms * 0.02f) > 0) {
      // The centre is px - 2 + 12, so this pose fills the same square as a still cursor. The other
      // pose is turned by 45 degrees.
      push_turned_quad(list, id, px + 10, py + 10, cursor_side, 0);
    } else {
      push_turned_quad(list, id, px + 5, py + 18, cursor_side, -0.785398f);
    }
    return;
  }
  const gfx::Rect at{px - 2, py - 2, cursor_side, cursor_side};
  if (kind == 4) {
    // Six frames of 100 ms over the four cells of the sheet.
    static constexpr std::array<float, 6> u{0, 0.5f, 0, 0.5f, 0, 0.5f};
    // With u this visits the cells 0, 1, 2, 3, 2, 1, back and forth.
    static constexpr std::array<float, 6> v{0, 0, 0.5f, 0.5f, 0.5f, 0};
    // A clock of 1450 gives 14, then frame 2. A negative clock leaves a negative remainder, lifted
    // by 6 below.
    float frame = std::isfinite(clock_ms) ? std::fmod(std::trunc(clock_ms * 0.01f), 6.0f) : 0.0f;
    if (frame < 0) frame += 6;
    const auto n = static_cast<std::size_t>(frame) % 6;
    list.push_quad(id, gfx::state::alpha_blend, at, gfx::Rect{u[n], v[n], 0.5f, 0.5f}, white);
    return;
  }
  list.push_quad(id, gfx::state::alpha_blend, at, whole, white);
}

}  // namespace zarn_3d::window
