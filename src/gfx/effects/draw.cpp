// Sprites and one-frame requests as camera-facing quads in the frame's draw
// list. Drawing only reads the sprite pool; slots are drawn in index order,
// so batches merge in slot order.

#include <cmath>

#include <zarn_3d/gfx/effects.hpp>

#include "internal.hpp"

namespace zarn_3d::effects {
namespace {

using detail::deg_to_rad;

constexpr std::uint64_t packed(bool alpha_test, bool depth_test, bool depth_write, gfx::BlendMode blend) {
  return gfx::RenderState{alpha_test, depth_test, depth_write, false, static_cast<std::uint8_t>(blend)}.pack();
}

constexpr std::uint64_t additive_state = packed(false, true, false, gfx::BlendMode::Additive);
constexpr std::uint64_t alpha_state = packed(true, true, false, gfx::BlendMode::Alpha);
constexpr std::uint64_t blended_state = packed(false, true, false, gfx::BlendMode::Alpha);
constexpr std::uint64_t darkening_state = packed(false, true, false, gfx::BlendMode::Darken);
constexpr std::uint64_t soft_additive_state = packed(false, true, false, gfx::BlendMode::InverseAdditive);
constexpr std::uint64_t request_alpha_state = packed(true, true, true, gfx::BlendMode::Alpha);

constexpr std::array<float, 4> whole_texture{0, 0, 1, 1};

// Of these choices only 2 writes depth, so later quads behind such a request are hidden. A number
// outside 1 to 3 falls back to additive, so a request still draws.
std::uint64_t request_state(std::uint32_t blend) {
  switch (blend) {
    case 1: return darkening_state;
    case 2: return request_alpha_state;
    case 3: return soft_additive_state;
    default: return additive_state;
  }
}

// How one sprite is drawn, when it is.
struct Look {
  std::uint64_t state;
  float rotation;
  std::array<float, 4> rect = whole_texture;
  // The texture row gives the size of the whole sheet, so a kind that shows one cell uses these to
  // shrink the quad with it. Sheets that leave them at 1 stretch one cell over the full size.
  float width_factor = 1, height_factor = 1;
  Vec3 colour;
};

bool one_of(std::uint32_t v, std::initializer_list<std::uint32_t> set) {
  for (std::uint32_t x : set) {
    if (x == v) return true;
  }
  return false;
}

// Turns a sprite's kind, sub kind and frame into state, rotation, texture rectangle and colour. An
// empty result means the sprite is not drawn while its slot stays alive. A kind missing from the
// switch ends the same way, so a new kind needs a case here as well as a texture row.
std::optional<Look> look_of(const SpriteEffect& s, std::size_t slot, float time, std::uint64_t kind_state) {
  const std::uint32_t sub = s.sub_kind;
  Look look{kind_state, s.rotation, whole_texture, 1, 1, s.light};
  switch (s.kind) {
    case 133: case 134: case 1958: case 1982: case 1983: case 1987: case 1998: case 2003: case 2007: case 2037:
    case 2041: case 2049: case 2050: case 2051: case 2084: case 2211: case 2228: case 2296: case 2297: case 2298:
    case 2301: case 2302: case 2303: case 2304: case 2305: case 2358: case 2377:
      return look;
    case 1957:
      if (!one_of(sub, {1, 6, 7, 9})) return std::nullopt;
      return look;
    case 2056:
      if (sub != 4 && s.life == 60) return std::nullopt;
      return look;
    case 2197:
      if (sub == 0) look.state = darkening_state;
      return look;
    case 2028: case 2031:
      look.state = blended_state;
      return look;
    case 2229:
      if (sub == 2) return std::nullopt;
      look.state = blended_state;
      return look;
    case 2030:
      look.state = (sub == 3 || sub == 4) ? darkening_state : blended_state;
      return look;
    case 2027:
      if (one_of(sub, {2, 5, 12, 14, 15, 20, 21, 29, 37, 38})) {
        look.state = darkening_state;
      } else if (sub == 6) {
        look.rotation = 0;
      }
      return look;
    case 2002: case 2004: case 2005:
      // Sub kinds outside this list turn by angle[0] in place of rotation. The fall through then
      // gives both groups the four-column strip.
      if (!one_of(sub, {5, 7, 8, 11, 12, 13})) look.rotation = s.angle[0];
      [[fallthrough]];
    case 2238: {
      const std::int32_t c = s.frame % 4;
      look.rect = {static_cast<float>(c) * 0.25f, 0, 0.25f, 1.0f};
      look.width_factor = 0.25f;
      return look;
    }
    case 2213: {
      const std::int32_t c = s.frame % 8;
      look.rotation = s.angle[0];
      look.rect = {0, static_cast<float>(c) * 0.125f, 1.0f, 0.125f};
      look.height_factor = 0.125f;
      return look;
    }
    case 2013: {
      const std::int32_t column = s.frame % 2, row = s.frame / 2;
      look.rotation = 0;
      look.rect = {static_cast<float>(column) * 0.5f, static_cast<float>(row) * 0.5f, 0.5f, 0.5f};
      return look;
    }
    case 2048: {
      std::int32_t cell = s.frame % 9;
      // The remainder keeps the sign of the frame, so a frame of -1 gives -1 and is lifted to cell
      // 8, column 2 of row 2.
      if (cell < 0) cell += 9;
      look.rotation = 0;
      // Cells lie on a quarter grid. Starting 0.005 in and spanning 0.24 leaves an equal margin on
      // both sides, which helps keep filtering off the neighbouring cell.
      look.rect = {static_cast<float>(cell % 3) * 0.25f + 0.005f, static_cast<float>(cell / 3) * 0.25f + 0.005f,
                   0.24f, 0.24f};
      return look;
    }
    case 2022: {
      const std::int32_t column = s.frame % 4, row = s.frame / 4;
      look.rotation = 0;
      look.rect = {static_cast<float>(column) * 0.25f + 0.005f, static_cast<float>(row) * 0.25f + 0.005f, 0.24f,
                   0.24f};
      return look;
    }
    case 2075: {
      if ((sub >= 12 && sub <= 19) || sub > 20) return std::nullopt;
      if (sub == 0 || sub == 3 || sub == 8) {
        // Even and odd slots turn in opposite directions. With time 1000, extra[0] 1 and origin[1]
        // 0, an even slot stands at 20 degrees and an odd one at -20.
        const float d = slot % 2 == 0 ? 0.02f : -0.02f;
        look.rotation = d * time * s.extra[0] + s.origin[1];
      }
      if (sub == 8 || sub == 9) {
        for (float& c : look.colour) c *= s.alpha;
      }
      return look;
    }
    default: return std::nullopt;
  }
}

}  // namespace

// Takes the first two rows of the view's rotation, the matrix being stored by columns. For a view
// without scaling these are the camera's right and up directions in world space, so a quad spanned
// by them faces the camera.
BillboardAxes billboard_axes(const gfx::Mat4& view) {
  return {{view[0], view[4], view[8]}, {view[1], view[5], view[9]}};
}

void draw_billboard(const BillboardAxes& axes, gfx::DrawList& list, gfx::TextureId texture, bool additive,
                    std::uint64_t state, const Vec3& centre, float width, float height, const Vec3& colour,
                    float rotation, const std::array<float, 4>& rect) {
  const float w = width * 0.5f, h = height * 0.5f;
  const auto [u, v, du, dv] = rect;
  // Corners run anticlockwise from the lower left. v grows downwards in the texture, so the lower
  // corners take v + dv.
  const std::array<gfx::PlanePoint, 4> corners{{{{-w, -h}, {u, v + dv}},
                                                {{w, -h}, {u + du, v + dv}},
                                                {{w, h}, {u + du, v}},
                                                {{-w, h}, {u, v}}}};
  // For a row that is not additive the first colour channel doubles as the vertex alpha, so
  // dimming the light also lowers the alpha.
  gfx::Plane plane{.transform = std::nullopt,
                   .origin = centre,
                   .u_axis = axes.right,
                   .v_axis = axes.up,
                   .color = {colour[0], colour[1], colour[2], additive ? 1.0f : colour[0]}};
  if (rotation != 0 || std::isnan(rotation)) {
    const float a = rotation * deg_to_rad, c = std::cos(a), sn = std::sin(a);
    plane.transform = gfx::Mat2x3{{{c, -sn, 0}, {sn, c, 0}}};
  }
  std::array<gfx::Vertex, 4> made{};
  for (std::size_t i = 0; i < 4; ++i) made[i] = gfx::plane_point_vertex(corners[i], plane);
  const std::array<gfx::Vertex, 6> six{made[0], made[1], made[2], made[0], made[2], made[3]};
  list.push(texture, state, six);
}

// The rows of the last kind asked for: neighbouring slots mostly share
// their kinds, and the table does not change while a frame draws.
class RowMemo {
 public:
  explicit RowMemo(const Effects& fx) : fx_(fx) {}
  const EffectTexture* operator()(EffectKind kind) {
    // known_ is needed because kind_ starts at 0, which would otherwise pass for a lookup already
    // made. A missing row is remembered too, as null.
    if (!known_ || kind != kind_) {
      kind_ = kind;
      row_ = fx_.texture_row(static_cast<std::int32_t>(kind));
      known_ = true;
    }
    return row_;
  }

 private:
  const Effects& fx_;
  bool known_ = false;
  EffectKind kind_ = 0;
  const EffectTexture* row_ = nullptr;
};

void Effects::draw(gfx::DrawList& list, const gfx::Mat4& view, float time, std::uint8_t mode) const {
  const BillboardAxes axes = billboard_axes(view);
  RowMemo drawn_row(*this), kind_row(*this);
  for (std::size_t i = 0; i < sprites_.size(); ++i) {
    const SpriteEffect& s = sprites_[i];
    if (!s.alive) continue;
    // Mode 2 keeps sprites whose z is above 300. Written as a negated test, it also drops a NaN
    // height.
    if (mode == 2 && !(s.position[2] > 300)) continue;
    const EffectTexture* row = drawn_row(s.texture_kind);
    if (!row) continue;
    // The blend follows the behaviour's own row, whichever texture it shows.
    const EffectTexture* own = kind_row(s.kind);
    const std::uint64_t kind_state = own && own->additive ? additive_state : alpha_state;
    const auto look = look_of(s, i, time, kind_state);
    if (!look) continue;
    // The texture row sets the size and the vertex alpha, while the look sets state and cell. A
    // row 256 wide at scale 0.5 with a width factor of 0.25 gives a quad 32 wide.
    draw_billboard(axes, list, row->texture, row->additive, look->state, s.position,
                   row->width * s.scale * look->width_factor, s.scale * row->height * look->height_factor,
                   look->colour, look->rotation, look->rect);
  }
}

void Effects::push_sprite_request(EffectKind kind, const Vec3& position, float scale, const Vec3& light,
                                  float rotation, std::uint32_t blend) {
  request_sprite(kind, blend, scale, position, light, rotation);
}

// Takes the first free slot at or after request_floor_. Slots below the floor are already taken,
// so a run of requests does not scan them again; draw_sprite_requests puts the floor back to 0 as
// it empties the pool.
std::optional<std::size_t> Effects::request_sprite(EffectKind kind, std::uint32_t blend, float scale,
                                                   const Vec3& position, const Vec3& light, float rotation) {
  for (std::size_t i = request_floor_; i < requests_.size(); ++i) {
    SpriteRequest& r = requests_[i];
    if (r.pending) continue;
    r = {kind, blend, scale, position, light, rotation, true};
    request_floor_ = i + 1;
    return i;
  }
  // A full pool moves the floor to the end, so later requests fail at once until the next draw.
  request_floor_ = requests_.size();
  return std::nullopt;
}

void Effects::draw_sprite_requests(gfx::DrawList& list, const gfx::Mat4& view) {
  const BillboardAxes axes = billboard_axes(view);
  RowMemo row_of(*this);
  request_floor_ = 0;
  for (SpriteRequest& r : requests_) {
    if (!r.pending) continue;
    // Cleared before the row lookup, so a request without a texture is dropped and not kept for
    // the next frame.
    r.pending = false;
    const EffectTexture* row = row_of(r.kind);
    if (!row) continue;
    draw_billboard(axes, list, row->texture, row->additive, request_state(r.blend), r.position, row->width * r.scale,
                   r.scale * row->height, r.light, r.rotation, whole_texture);
  }
}

}  // namespace zarn_3d::effects
