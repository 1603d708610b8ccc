// What the mouse points at, decided once a frame from what the 3D pass has
// just drawn, so the next frame's clicks act on what the player saw.

#include <cmath>
#include <limits>

#include <zarn_3d/gfx/render/pick.hpp>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace {

// Auto-attack does not keep or start a target on these maps; the hero control applies the same
// test.
bool fortress_or_six(std::uint8_t map) { return map == 6 || in_range(map, 18, 23); }

// A group mask takes a box whose group has no bit outside it.
constexpr bool in_group(std::uint8_t group, std::uint8_t mask) { return (group & ~mask) == 0; }

// Indexed by the hero's level and by a monster's tint, so both are checked to be below 5 before
// use.
constexpr std::array<Vec3, 5> tints{{{0.2f, 0.2f, 0.2f},
                                     {-0.4f, -0.4f, -0.4f},
                                     {0.2f, -0.6f, -0.6f},
                                     {1.5f, 1.5f, 1.5f},
                                     {0.3f, 0.2f, -0.5f}}};
constexpr Vec3 dark_tint{-0.4f, -0.4f, -0.4f};

}  // namespace

std::optional<std::uint8_t> WorldScene::area_at(float x, float y) const {
  if (!terrain) return std::nullopt;
  // A tile's area is its first texture layer: the grass, the roads, the
  // floors under roofs.
  const std::span<const std::uint8_t> layer = terrain->mapping.layer1;
  // Positions are 100 units to a tile, so 250 falls in tile 2. Negative values and NaN fail the
  // comparison and go to tile 0, since converting them to an unsigned integer would be undefined.
  const auto tile = [](float v) { return v > 0 ? static_cast<std::size_t>(v / 100) : std::size_t{0}; };
  const std::size_t tx = tile(x), ty = tile(y);
  if (tx >= terrain::grid_side || ty >= terrain::grid_side) return std::nullopt;
  const std::size_t index = terrain::index_of(tx, ty);
  if (index >= layer.size()) return std::nullopt;
  return layer[index];
}

// Cuts the ray against the box one axis at a time and keeps the stretch inside all of them. The
// end point only gives the direction: from 0 towards 10, a box from 20 to 30 is met at t 2 to 3
// and still counts. Because near starts at 0, a box behind the start is missed.
bool ray_hits_box(const Vec3& start, const Vec3& end, const Vec3& lo, const Vec3& hi) {
  float near = 0, far = std::numeric_limits<float>::infinity();
  for (std::size_t a = 0; a < 3; ++a) {
    const float d = end[a] - start[a];
    // A ray parallel to this pair of faces can't be divided by its step; it only has to start
    // between them.
    if (std::fabs(d) < 0.000001f) {
      if (start[a] < lo[a] || start[a] > hi[a]) return false;
      continue;
    }
    const float t1 = (lo[a] - start[a]) / d, t2 = (hi[a] - start[a]) / d;
    near = std::max(near, std::min(t1, t2));
    far = std::min(far, std::max(t1, t2));
    if (far < near) return false;
  }
  return true;
}

std::optional<std::uint16_t> WorldScene::pick_ground_item(const Vec3& start, const Vec3& end) {
  // All items in view are dimmed in a pass of their own, because the search below returns at its
  // first hit and would leave an earlier highlight on the rest.
  for (auto& [id, item] : ground_items.items()) {
    if (!item.in_view) continue;
    item.light = {0.2f, 0.2f, 0.2f};
    item.lit = true;
  }
  for (auto& [id, item] : ground_items.items()) {
    if (!item.in_view || !ray_hits_box(start, end, item.box_min, item.box_max)) continue;
    item.light = {1.5f, 1.5f, 1.5f};
    item.lit = false;
    // The first hit in the container's order wins, not the nearest one.
    return id;
  }
  return std::nullopt;
}

void WorldScene::hover_refresh(const FrameArgs& a) {
  if (seams.hover_refresh) {
    seams.hover_refresh(*this, a);
    return;
  }
  refresh_hover(a.input, {a.list.logical_width, a.list.logical_height}, mouse_over_interface);
}

void WorldScene::refresh_hover(const FrameInput& input, std::array<float, 2> screen, bool over_interface) {
  // 1. the ray
  std::optional<pick::ViewRay> ray;
  const camera::Camera cam = update_camera();
  if (!over_interface && screen[0] > 0 && screen[1] > 0) {
    // The world's part of the 640 by 480 layout: its width depends on the interface, and the
    // bottom 48 rows belong to the bar.
    const gfx::Rect viewport{0, 0, static_cast<float>(world_width(interface)), 432};
    ray = pick::mouse_ray(cam, viewport, screen, input.mouse);
  }

  // 2. the party member under the mouse in the party list, while the skill
  // in hand is a party buff (never the hero itself, nor one dying)
  std::optional<std::uint16_t> party_member;
  if (party_target && *party_target != interface.own_name) {
    const auto p = std::ranges::find_if(players, [&](const auto& e) {
      return e.second.name == *party_target && e.second.dying_counter == 0;
    });
    if (p != players.end()) party_member = p->first;
  }

  // 3. a target auto-attack keeps
  std::optional<std::pair<std::uint16_t, std::uint16_t>> kept;
  // Read from the old hover before it is reset below. A target that is no longer engaged switches
  // auto-attack off, while a busy mouse or a dying hero only lets go of the target for a new pick.
  if (hover.target_kind != 0xffff) {
    const auto m = hover.target_kind == entity_kind::monster ? monsters.find(hover.target_id) : monsters.end();
    const bool engaged = auto_attack == 1 && !fortress_or_six(map) && m != monsters.end() &&
                         monster::targetable(m->second.dying != 0, m->second.class_row) &&
                         !in_range(m->second.class_row.class_number, 201, 259);
    const bool busy = click_pending || auto_attack_mode == 2 || input.left_down || input.left_pressed ||
                      input.right_down || input.right_pressed || (hero && hero->dying_counter != 0);
    if (!engaged) {
      auto_attack_mode = 2;
    } else if (hero && !busy) {
      kept = {{hover.target_kind, hover.target_id}};
    }
  }

  // 4. start over
  hover = Hover{};
  if (kept) {
    hover.target_kind = kept->first;
    hover.target_id = kept->second;
  }

  const auto finish = [&] {
    if (hover.target_kind == 0xffff) auto_attack_mode = 2;
  };
  // Without a ray a kept target survives, so auto-attack goes on while the mouse is over the
  // interface.
  if (!ray) return finish();

  // 6. the order of the groups
  std::array<std::uint8_t, 3> order{34, 1, 4};
  if (input.alt) {
    hover.ground_item = pick_ground_item(ray->start, ray->end);
    // Alt puts ground items before everything else, even before a kept target or the party member.
    if (hover.ground_item || kept) return finish();
    order = {4, 34, 1};
  } else if (party_member) {
    hover.target_kind = entity_kind::player;
    hover.target_id = *party_member;
    return finish();
  } else if (kept) {
    return finish();
  }

  // 7. the groups
  for (const std::uint8_t mask : order) {
    // Lights are set group by group, just before that group is searched, so groups after the
    // winner's keep theirs. Mask 34 takes groups made of bits 32 and 2.
    for (const auto& d : drawn) {
      if (!in_group(d.group, mask) || !(d.scale > 0)) continue;
      if (d.kind == entity_kind::hero) {
        if (hero && hero_level <= 4) hero->light = tints[hero_level];
      } else if (d.kind == entity_kind::monster) {
        if (auto m = monsters.find(d.id); m != monsters.end()) {
          if (m->second.class_row.tint < 5) m->second.light = tints[m->second.class_row.tint];
          if (m->second.class_row.part_tint >= 6) m->second.light = dark_tint;
        }
      } else if (auto p = players.find(d.id); p != players.end() && p->second.name_colour >= 6) {
        p->second.light = dark_tint;
      }
    }
    const DrawnCharacter* winner = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    for (const auto& d : drawn) {
      // The hero is lit above but can't be picked.
      if (!in_group(d.group, mask) || d.dying || !(d.scale > 0) || d.kind == entity_kind::hero) continue;
      if (!ray_hits_box(ray->start, ray->end, d.box_min, d.box_max)) continue;
      // Who stands in a closed area is picked only from inside it.
      if (terrain && (map == 0 || map == 2)) {
        const std::uint8_t closed = map == 0 ? 4 : 3;
        const auto a = area_at(d.position[0], d.position[1]);
        // A position without a known area is not filtered out.
        if (a && *a == closed && area != closed) continue;
      }
      const float dx = cam.position[0] - d.position[0], dy = cam.position[1] - d.position[1],
                  dz = cam.position[2] - d.position[2];
      // The squared distance to the camera is enough to compare. On a tie the one drawn first
      // stays.
      const float dist = dx * dx + dy * dy + dz * dz;
      if (dist < nearest) {
        nearest = dist;
        winner = &d;
      }
    }
    // The next group is tried only when this one has no hit, so a nearer character of a later
    // group does not win.
    if (!winner) continue;
    if (mask == 4) {
      // A player winning in this group sets nothing, yet still ends the search before items and
      // seats.
      if (winner->kind == entity_kind::monster) hover.npc = winner->id;
    } else {
      hover.target_kind = winner->kind;
      hover.target_id = winner->id;
    }
    return finish();
  }

  // 8. ground items
  if (!input.alt) {
    hover.ground_item = pick_ground_item(ray->start, ray->end);
    if (hover.ground_item) return finish();
  }

  // 9. seats
  for (auto& o : objects.objects) {
    // Kept outside the map 30 test, so seats lose their highlight there even when picking is off.
    if (o.seat && o.visible && o.effect_state == -1) o.light = {0.2f, 0.2f, 0.2f};
  }
  if (!(map == 30 && objects.map30_flag)) {
    for (std::size_t k = 0; k < objects.objects.size(); ++k) {
      auto& o = objects.objects[k];
      if (!o.seat || !o.visible) continue;
      const Vec3 lo{o.position[0] + o.seat_box_min[0], o.position[1] + o.seat_box_min[1], o.position[2] + o.seat_box_min[2]};
      const Vec3 hi{o.position[0] + o.seat_box_max[0], o.position[1] + o.seat_box_max[1], o.position[2] + o.seat_box_max[2]};
      if (!ray_hits_box(ray->start, ray->end, lo, hi)) continue;
      o.light = {1.5f, 1.5f, 1.5f};
      // Stored as an index, which its users check against the list's size before they read the
      // object.
      hover.object = k;
      break;
    }
  }
  finish();
}

}  // namespace zarn_3d::scenes::world
