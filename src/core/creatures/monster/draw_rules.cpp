// How a monster is drawn, as plain rules: its colour and tints, the
// outline of a highlighted one, its shadow and where its model stands.

#include <zarn_3d/core/creatures/monster.hpp>

#include "common.hpp"

namespace zarn_3d::monster {

using namespace detail;

namespace {

// Classes 201 to 259, both ends included; outline_passes gives them green in place of the usual
// colours.
bool guard_class(const Monster& m) {
  const std::uint16_t c = m.class_row.class_number;
  return c >= 201 && c <= 259;
}

// Red, hugging the body by its scale.
std::array<OutlinePass, 2> red_outline(float scale) {
  // Dividing by the scale keeps the rim about equally thick on small and large bodies: scale 0.5
  // gives 1.2 and 1.08, scale 2 gives 1.05 and 1.02. The scale must not be 0.
  return {{{1 + 0.1f / scale, {0.1f, 0.01f, 0}}, {1 + 0.04f / scale, {0.7f, 0.07f, 0}}}};
}

}  // namespace

// The first rule that fits wins, and the fixed colours ignore ground and own light alike. Only a
// monster that meets none of them gets the lit colour.
Vec3 draw_colour(const Monster& m, const Vec3& ground, std::uint8_t map) {
  const float k = m.class_row.lit != 0 ? 1.0f : 0.1f;
  const Vec3 lit{ground[0] * k + m.light[0], ground[1] * k + m.light[1], ground[2] * k + m.light[2]};
  // one is also true when both bits are set, so both has to be tested first below.
  const bool both = (m.status_flags & 3) == 3, one = (m.status_flags & 3) != 0;
  // Needs status_flags to be wholly 0, so any status bit, even one outside the lowest two, takes
  // this colour away.
  if (m.kind() == 0 && m.class_row.variant == 403 && m.model_type() == 403 && m.status_flags == 0) {
    return {0.3f, 1.0f, 0.5f};
  }
  if (both) return {0.3f, 1.0f, 0.8f};
  if (one) return {0.3f, 1.0f, 0.5f};
  if (m.kind() == 0) {
    if (m.model_type() == 458) return {0.6f, 0.6f, 0.6f};
    if (m.model_type() == 421 && map == 9) return {0, 0.3f, 1.0f};
  }
  return lit;
}

// On a fortress map all monsters get the red outline, guards included. Elsewhere guards are green,
// and other monsters are red for kind 0 and orange for the rest.
std::array<OutlinePass, 2> outline_passes(const Monster& m, std::uint8_t map) {
  const bool fortress = character::fortress_map(map);
  if (m.kind() == 0) {
    if (guard_class(m) && !fortress) return {{{1.2f, {0.02f, 0.1f, 0}}, {1.08f, {0.16f, 0.7f, 0}}}};
    return red_outline(m.scale);
  }
  if (fortress) return red_outline(m.scale);
  if (guard_class(m)) return {{{1.2f, {0.02f, 0.1f, 0}}, {1.18f, {0.16f, 0.7f, 0}}}};
  return {{{1.2f, {0.1f, 0.03f, 0}}, {1.18f, {0.7f, 0.2f, 0}}}};
}

bool casts_shadow(const Monster& m, std::uint8_t map) {
  const std::uint16_t c = m.class_row.class_number;
  if (any_of(c, {22, 25, 42, 59, 63, 152, 242}) || (c >= 100 && c <= 110)) return false;
  if (map == 10 || map == 36 || (map >= 24 && map <= 29)) return false;
  if (m.alpha < 0.3f) return false;
  const std::uint16_t t = m.model_type();
  if (t == 463 || t == 464) return false;
  // These two types lose their shadow only while in action 6, the one weapon_gear treats as dead.
  if ((t == 513 || t == 518) && m.action.action == 6) return false;
  return true;
}

std::int32_t shadow_hidden_mesh(const Monster& m) {
  const std::uint16_t c = m.class_row.class_number;
  return (c == 232 || c == 233) ? 2 : m.class_row.hidden_mesh;
}

// Moves only the drawn model along y; the monster's own position is unchanged.
Vec3 draw_position(const Monster& m) {
  float dy = 0;
  if (m.model_type() == 463) dy = 120;
  if (m.model_type() == 464) dy = 60;
  return {m.x, m.y + dy, m.z};
}

}  // namespace zarn_3d::monster
