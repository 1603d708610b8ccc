// Map 34's smoke overlay. The layers are drawn in the interface's space, so
// a view command comes first; the close-up layer goes on top additively.

#include <zarn_3d/gfx/map/objects.hpp>

#include <cmath>
#include <limits>

namespace zarn_3d::objects {
namespace {

constexpr float overlay_bottom = 435;  // the bottom 45 units stay clear

// Converting a float outside the int32 range is undefined in C++, so the ends are clamped and
// not-a-number becomes 0 before the cast.
std::int32_t whole_ms(float time) {
  if (std::isnan(time)) return 0;
  if (time >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (time <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(time);
}

void layer(gfx::DrawList& list, gfx::TextureId texture, std::uint64_t state, float u, float du, float dv,
           const std::array<float, 4>& colour) {
  const gfx::Vertex top_left{{0, 0, 0}, {u, 0}, colour};
  const gfx::Vertex bottom_left{{0, overlay_bottom, 0}, {u, dv}, colour};
  const gfx::Vertex bottom_right{{640, overlay_bottom, 0}, {u + du, dv}, colour};
  const gfx::Vertex top_right{{640, 0, 0}, {u + du, 0}, colour};
  // Two triangles that share the diagonal from top left to bottom right.
  const std::array<gfx::Vertex, 6> six{top_left, bottom_left, bottom_right, top_left, bottom_right, top_right};
  list.push(texture, state, six);
}

std::optional<gfx::TextureId> load_layer(texture::TextureContext ctx, std::string_view path) {
  // The last 1 selects the repeating address mode, which layer relies on: its u and v run past 1.
  const texture::LoadResult r = texture::load_texture(ctx.cache, ctx.gfx, ctx.data, path, 1, 1);
  if (!r.loaded) return std::nullopt;
  return r.id;
}

}  // namespace

MapSmoke MapSmoke::load(texture::TextureContext ctx) {
  return {load_layer(ctx, "Effect\\Map_Smoke1.jpg"), load_layer(ctx, "Effect\\Map_Smoke2.tga")};
}

void MapSmoke::draw(gfx::DrawList& list, float time) const {
  list.push_ui_view();
  // The wrap falls on whole texture repeats, 100000 * 0.0005 = 50 and 100000 * 0.0002 = 20, so
  // neither layer jumps when t returns to 0. A changed speed has to keep that product whole.
  const float t = static_cast<float>(whole_ms(time) % 100000);
  if (smoke2) {
    constexpr std::uint64_t alpha_tested = gfx::RenderState{true, false, true, false, 1}.pack();
    layer(list, *smoke2, alpha_tested, t * 0.0005f, 3, 2, {0.4f, 0.4f, 0.45f, 1});
  }
  if (smoke1) {
    constexpr std::uint64_t additive = gfx::RenderState{false, false, false, false, 2}.pack();
    layer(list, *smoke1, additive, t * 0.0002f, 0.3f, 0.3f, {0.4f, 0.4f, 0.45f, 1});
  }
}

void WorldObjects::draw_map_smoke(gfx::DrawList& list, float time) {
  const bool asked = smoke_request;
  // The request is used up by this call whether or not a smoke overlay exists, so it has to be
  // made again for the next draw.
  smoke_request = false;
  if (asked && smoke) smoke->draw(list, time);
}

}  // namespace zarn_3d::objects
