#pragma once

// A draw list read back as quads, for tests that check where things were
// drawn without a renderer.

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

#include <zarn_3d/gfx/render/draw_list.hpp>

namespace zarn_3d::test {

struct Quad {
  gfx::TextureId texture = 0;
  std::uint64_t state = 0;
  gfx::Rect rect, tex;  // from the top-left corner to the bottom-right one
  std::array<float, 4> color{};
};

// Every six vertices of every batch, in drawing order.
inline std::vector<Quad> list_quads(const gfx::DrawList& l) {
  std::vector<Quad> out;
  for (const auto& c : l.commands) {
    const auto* b = std::get_if<gfx::Batch>(&c);
    if (!b) continue;
    for (std::uint32_t i = b->first; i + 6 <= b->end; i += 6) {
      const auto& tl = l.vertices[i];
      const auto& br = l.vertices[i + 2];
      out.push_back({b->texture, b->state.pack(),
                     gfx::Rect{tl.pos[0], tl.pos[1], br.pos[0] - tl.pos[0], br.pos[1] - tl.pos[1]},
                     gfx::Rect{tl.uv[0], tl.uv[1], br.uv[0] - tl.uv[0], br.uv[1] - tl.uv[1]}, tl.color});
    }
  }
  return out;
}

}  // namespace zarn_3d::test
