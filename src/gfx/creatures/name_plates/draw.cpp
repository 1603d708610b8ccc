// Drawing the name plates in the 2D pass: each plate over its owner,
// pushed apart from the others, its box, balloon, title, name and speech.

#include <zarn_3d/core/creatures/name_plates.hpp>

#include <algorithm>
#include <cmath>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/gfx/render/pick.hpp>
#include <zarn_3d/core/map/terrain/truncate.hpp>
#include <zarn_3d/gfx/render/text.hpp>

namespace zarn_3d::name_plates {
namespace {

// Places and paints the name plates in three stages. draw first measures each plate that is
// showing and whose owner can be found and projected, then pushes overlapping boxes apart, and
// only then clamps and paints them. Places are kept in a virtual space of 640 by 480 while text is
// measured in the list's logical units, so each box carries its width in both. An owner missing
// from the entities yields null here, and its plate is left out.
const NamedEntity* find_owner(std::span<const NamedEntity> entities, const EntityKey& owner) {
  const auto it = std::ranges::find_if(entities, [&](const NamedEntity& e) { return e.key == owner; });
  return it == entities.end() ? nullptr : &*it;
}

std::int32_t floor_width(text::Fonts& fonts, std::string_view text, float size) {
  return terrain::truncate_i32(std::floor(fonts.text_width(text, size)));
}

}  // namespace

void NamePlates::draw(text::Fonts& fonts, gfx::DrawList& list, const PlateView& view,
                      std::span<const NamedEntity> entities) {
  const std::int32_t W = terrain::truncate_i32(list.logical_width);
  const std::int32_t H = terrain::truncate_i32(list.logical_height);
  // A minimised window has a side of 0: there is nothing to place plates on.
  if (W <= 0 || H <= 0) return;
  const auto s = static_cast<std::int32_t>(draw::ui_text_size(list));
  const float size = static_cast<float>(s);
  // Height kept for one plate, five text lines in virtual units: size 12 on a height of 600 gives
  // 28800 / 600 = 48. H must not be 0, hence the early return above.
  const std::int32_t pitch = 5 * s * 480 / H;
  const std::array<float, 2> screen{list.logical_width, list.logical_height};

  boxes_.clear();
  for (std::size_t i = 0; i < plates.size(); ++i) {
    const NamePlate& p = plates[i];
    // A plate shows while its own timer or its first speech timer runs; speech_timer2 alone does
    // not keep it up.
    if (!p.name || (p.show_timer < 1 && p.speech_timer1 < 1)) continue;
    const NamedEntity* owner = find_owner(entities, p.owner);
    if (!owner) continue;
    const Vec3 head{owner->position[0], owner->position[1], owner->position[2] + 60};
    const auto at = pick::world_to_screen(view.camera, view.viewport, screen, head);
    if (!at) continue;
    // Prefix and name are measured as one string because they are painted side by side on the
    // first row.
    label_.assign(p.prefix ? *p.prefix : std::string_view());
    label_ += *p.name;
    std::int32_t b = floor_width(fonts, label_, size) + 3;
    if (p.speech_timer1 > 0) b = std::max(b, floor_width(fonts, p.line1, size) + 3);
    if (p.speech_timer2 > 0) b = std::max(b, floor_width(fonts, p.line2, size) + 3);
    // The product is taken in 64 bits so a wide text cannot overflow it. A width of 150 on a
    // screen 1280 wide becomes 75.
    const std::int32_t c = static_cast<std::int32_t>(std::int64_t{b} * 640 / W);
    boxes_.push_back({i, at->x - c / 2, at->y - 36, b, c});
  }

  // Overlapping plates move a pitch up or down, in list order.
  for (Box& a : boxes_) {
    for (const Box& o : boxes_) {
      if (&o == &a) continue;
      // Strict comparisons: boxes that only touch do not count as overlapping.
      const bool across = o.x < a.x + a.virtual_width && a.x < o.x + o.virtual_width;
      const bool along = o.y < a.y + pitch && a.y < o.y + pitch;
      // The nearer side wins. With a pitch of 40 and o at 110, a plate at 100 goes to 70 and one
      // at 135 goes to 150. It then lies exactly one pitch away, and the boxes after o are tested
      // against the new place.
      if (across && along) a.y = a.y < o.y + pitch / 2 ? o.y - pitch : o.y + pitch;
    }
  }

  // Leaves before the text view is pushed, so the view change stays paired with the one at the
  // end.
  if (boxes_.empty()) return;
  list.push_text_view();
  const float sx = list.logical_width / 640, sy = list.logical_height / 480;
  for (const Box& box : boxes_) {
    const NamePlate& p = plates[box.plate];
    std::int32_t x = std::min(box.x, 640 - box.virtual_width);
    std::int32_t y = std::min(box.y, 480 - pitch);
    // The left and top edges are clamped last, so a plate wider than the screen starts at 0 and
    // runs off to the right.
    if (x < 1) x = 0;
    if (y < 1) y = 0;
    const float px = static_cast<float>(x) * sx, py = static_cast<float>(y) * sy;
    const float width = static_cast<float>(box.width);
    draw::fill_rect(list, gfx::state::alpha_blend, {px, py, width, size}, box_colour(p.prefix_flag));
    const float lines = p.speech_timer2 > 0 ? 2.0f : p.speech_timer1 >= 1 ? 1.0f : 0.0f;
    if (lines > 0) {
      draw::fill_rect(list, gfx::state::alpha_blend, {px, py + size, width, size * lines},
                      balloon_colour(p.prefix_flag));
    }
    float name_x = px;
    // push_text gives back the advance, which puts the name directly after the prefix.
    if (p.prefix) name_x += fonts.push_text(list, px, py, *p.prefix, size, prefix_colour(p.prefix_flag));
    fonts.push_text(list, name_x, py, *p.name, size, name_colour(p.name_colour));
    if (p.speech_timer2 > 0) {
      // With two lines, line2 takes the row under the name and line1 the one below; alone, line1
      // moves up to the first row.
      fonts.push_text(list, px, py + size, p.line2, size, speech_colour(p.speech_timer2));
      fonts.push_text(list, px, py + 2 * size, p.line1, size, speech_colour(p.speech_timer1));
    } else if (p.speech_timer1 >= 1) {
      fonts.push_text(list, px, py + size, p.line1, size, speech_colour(p.speech_timer1));
    }
  }
  list.push_ui_view();
}

}  // namespace zarn_3d::name_plates
