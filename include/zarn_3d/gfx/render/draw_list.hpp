#pragma once

// What a frame draws, before any GPU is involved: vertices, render states and
// the command list that scenes, windows and effects append to. Everything here
// is plain data so it can be built and checked without a graphics context.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <zarn_client/forms.hpp>

namespace zarn_3d::gfx {

// Index into the renderer's texture table. 0 is the permanent 1 x 1 white
// texture: drawing with it gives flat vertex colour.
using TextureId = std::uint32_t;
inline constexpr TextureId white_texture = 0;

// The GPU vertex, tightly packed: position at 0, texture coordinate at 12,
// colour (red, green, blue, alpha) at 20. Colours outside 0..1 are clamped
// by the vertex stage.
struct Vertex {
  std::array<float, 3> pos{};
  std::array<float, 2> uv{};
  std::array<float, 4> color{};

  friend bool operator==(const Vertex&, const Vertex&) = default;
};
static_assert(sizeof(Vertex) == 36);
static_assert(offsetof(Vertex, uv) == 12);
static_assert(offsetof(Vertex, color) == 20);

// Colour and alpha use the same factors; the operation is always add.
enum class BlendMode : std::uint8_t {
  Opaque = 0,           // the fragment replaces the target
  Alpha = 1,            // src alpha, 1 - src alpha
  Additive = 2,         // one, one
  Darken = 3,           // zero, 1 - src colour
  InverseAdditive = 4,  // 1 - src colour, one
  Multiply = 5,         // zero, src colour
};

// Everything that differs between draws besides the texture. Callers pass it
// packed in 64 bits, one byte each from bit 0: alpha_test, depth_test,
// depth_write, cull, blend. The flags are booleans (any non-zero byte is
// true); blend is kept whole, so an unknown blend byte still makes its own
// state (it draws opaque).
struct RenderState {
  bool alpha_test = false;   // discard fragments with alpha <= 0.25
  bool depth_test = false;   // less-or-equal against the depth buffer
  bool depth_write = false;  // only with depth_test
  bool cull = false;         // back faces; counter-clockwise is front
  std::uint8_t blend = 0;    // a BlendMode value

  static constexpr RenderState unpack(std::uint64_t packed) {
    return RenderState{
        .alpha_test = (packed & 0xff) != 0,
        .depth_test = ((packed >> 8) & 0xff) != 0,
        .depth_write = ((packed >> 16) & 0xff) != 0,
        .cull = ((packed >> 24) & 0xff) != 0,
        .blend = static_cast<std::uint8_t>((packed >> 32) & 0xff),
    };
  }
  constexpr std::uint64_t pack() const {
    return std::uint64_t{alpha_test} | std::uint64_t{depth_test} << 8 | std::uint64_t{depth_write} << 16 |
           std::uint64_t{cull} << 24 | std::uint64_t{blend} << 32;
  }
  friend constexpr bool operator==(const RenderState&, const RenderState&) = default;
};

// Packed states the drawing code uses most.
namespace state {
// Alpha blending only: text, interface rectangles.
inline constexpr std::uint64_t alpha_blend = 0x1'0000'0000;
// Alpha test, depth-write byte, alpha blending: digits and frames.
inline constexpr std::uint64_t alpha_test_blend = 0x1'0001'0001;
// Depth-write and cull bytes, opaque.
inline constexpr std::uint64_t opaque_culled = 0x101'0000;
}  // namespace state

using Mat4 = std::array<float, 16>;  // column-major, applied to column vectors

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A change of viewport (pixels relative to the letterbox rectangle) and view
// matrix. Each one takes a slot of the renderer's view buffer.
struct View {
  Rect rect;
  Mat4 matrix{};
  friend bool operator==(const View&, const View&) = default;
};

// Vertices first up to (not including) end, drawn as a triangle list.
struct Batch {
  RenderState state;
  TextureId texture = white_texture;
  std::uint32_t first = 0;
  std::uint32_t end = 0;
  friend bool operator==(const Batch&, const Batch&) = default;
};

using DrawCommand = std::variant<View, Batch>;

// The 640 x 480 interface screen, y downwards; z = 0 lies at depth 0.5.
Mat4 ui_matrix();
// The same form over the logical screen, for text in logical pixels.
Mat4 text_matrix(float logical_width, float logical_height);

// One frame's geometry and commands plus the sizes it is drawn at.
struct DrawList {
  std::vector<Vertex> vertices;
  std::vector<DrawCommand> commands;
  std::uint32_t origin_x = 0, origin_y = 0;            // letterbox top-left inside the target
  std::uint32_t target_width = 0, target_height = 0;   // whole target, also the depth size
  float logical_width = 0, logical_height = 0;         // logical screen, the unit space of text
  std::array<float, 4> clear_color{0, 0, 0, 1};
  std::uint32_t viewport_width = 0, viewport_height = 0;  // letterbox size

  // The list a window builds each redraw: letterboxed logical screen inside
  // a target of the window's size, cleared to opaque black, nothing in it.
  static DrawList for_target(std::uint32_t target_width, std::uint32_t target_height, std::uint32_t logical_width,
                             std::uint32_t logical_height);
  // Makes this list the one for_target builds, keeping the storage of its
  // vertices and commands: a window that reuses one list allocates nothing
  // for it once the list has grown to the size of its frames.
  void reset_for_target(std::uint32_t target_width, std::uint32_t target_height, std::uint32_t logical_width,
                        std::uint32_t logical_height);

  // Appends the vertices; extends the last command when it is a batch of the
  // same texture and state, else starts a batch. Nothing for no vertices.
  void push(TextureId texture, std::uint64_t state, std::span<const Vertex> vertices);
  // Six vertices: (x, y) takes (u, v), (x, y + h) takes (u, v + dv),
  // (x + w, y + h) takes (u + du, v + dv), (x + w, y) takes (u + du, v);
  // triangles top-left, bottom-left, bottom-right and top-left,
  // bottom-right, top-right; z = 0.
  void push_quad(TextureId texture, std::uint64_t state, Rect screen, Rect tex, std::array<float, 4> color);
  // a, b, c and a, c, d.
  void push_quad_vertices(TextureId texture, std::uint64_t state, const Vertex& a, const Vertex& b,
                          const Vertex& c, const Vertex& d);
  // The whole letterbox with the interface matrix.
  void push_ui_view();
  // The whole letterbox with the text matrix.
  void push_text_view();
  // A rectangle in 640 x 480 units, scaled to the letterbox.
  void push_view(Rect rect_640x480, const Mat4& matrix);

  std::size_t view_count() const;
};

struct Viewport {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The largest centred rectangle of the virtual aspect inside the window.
// Zero sizes count as 1.
Viewport fit_viewport(std::uint32_t window_width, std::uint32_t window_height, std::uint32_t virtual_width,
                      std::uint32_t virtual_height);

std::string to_string(BlendMode mode);
std::string debug_form(const RenderState& s);
std::string debug_form(const Viewport& v);

}  // namespace zarn_3d::gfx

template <>
struct std::hash<zarn_3d::gfx::RenderState> {
  std::size_t operator()(const zarn_3d::gfx::RenderState& s) const noexcept {
    return std::hash<std::uint64_t>{}(s.pack());
  }
};
