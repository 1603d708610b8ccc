/*
 * Draws an item's 3D model inside a rectangle of the 640 by 480 interface. ItemModelDrawer::begin
 * comes first: it stores the mouse point that the hover test reads and pushes the perspective view
 * the models are placed in. draw_item_in_rect then finds the item's display row, turns that into a
 * position and angles, poses the bones and hands the mesh to the item drawing. An item held at the
 * mouse takes the same path with a rectangle centred on the pointer. The drawer keeps its angles
 * between calls, so the order of items can matter.
 */
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/map/terrain/truncate.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>

namespace zarn_3d::ui::interface::item_models {
namespace {

// Degrees a millisecond a hovered or carried item turns by.
constexpr float spin_per_ms = 0.45f;

// The right and bottom edges are excluded, so a point on the border of two touching rectangles is
// inside just one of them.
bool inside(const gfx::Rect& r, const std::array<float, 2>& p) {
  return p[0] >= r.x && p[0] < r.x + r.width && p[1] >= r.y && p[1] < r.y + r.height;
}

}  // namespace

// The camera looks down negative z and maps depth to 0..1: z = -near gives 0 and z = -far gives 1.
// An aspect of zero or less counts as 1.
gfx::Mat4 item_camera(float aspect) {
  const float a = aspect > 0 ? aspect : 1;
  const float f = item_focal, n = item_near, far = item_far;
  return {f / a, 0, 0, 0, 0, f, 0, 0, 0, 0, far / (n - far), -1, 0, 0, n * far / (n - far), 0};
}

void ItemModelDrawer::begin(gfx::DrawList& list, std::array<float, 2> mouse_point) {
  mouse = mouse_point;
  const float aspect = list.logical_height > 0 ? list.logical_width / list.logical_height : 1;
  list.push_view({0, 0, 640, 480}, item_camera(aspect));
}

void draw_item_in_rect(ItemModelDrawer& d, gfx::DrawList& list, gfx::Rect rect, const ItemData& item, bool carried) {
  // Each group spans 512 codes, so group 13, index 3 becomes 13 * 512 + 3 = 6659.
  const auto code = static_cast<std::uint16_t>(item.group * 512 + item.index);
  const character::table::ItemDisplay* row = character::table::item_display(d.rows, code, item.level);
  if (!row) return;
  const bool hovered = (carried || !d.hover_off) && inside(rect, d.mouse);
  const std::int32_t ax = terrain::truncate_i32(rect.x + rect.width * row->params[3]);
  const std::int32_t ay = terrain::truncate_i32(rect.y + rect.height * row->params[4]);
  const float depth = carried ? 0.07f : 0.1f;
  std::array<float, 3> at = character::table::screen_to_view(list.logical_width, list.logical_height, ax, ay, depth);
  for (std::size_t k = 0; k < 3; ++k) at[k] += row->offset[k];

  // A row without angles of its own shows its item as the last one that had them.
  if (row->flags & 1) d.angles = {row->params[0], row->params[1], row->params[2]};
  model::Vec3 angles = d.angles;
  // The spin replaces the row's y angle in a local copy, so it doesn't leak into the next item. At
  // 0.45 degrees a millisecond a full turn takes 800 ms.
  if (hovered) angles[1] = spin_per_ms * d.clock;

  const auto own = character::table::item_of_model(row->model);
  if (!own) return;
  const model::Model* m = d.models.item_model(own->first, own->second);
  if (!m) return;
  const model::Model* skeleton = row->second_model == shared_model_field ? d.shared : m;
  if (!skeleton) return;

  model::ActionState action;
  action.frame = row->frame;
  // The pose has to be filled before the transform below reads its bones.
  skeleton->animate(d.pose.pose, action, model::rotation_from_angles(angles));
  const model_effects::ItemModelLight light =
      model_effects::item_model_light(static_cast<std::int32_t>(row->model), d.clock, d.random);
  m->transform(d.pose.pose.bones, 1, row->scale, at, false, d.pose.pose);

  model::ModelDraw draw;
  draw.flags = model::flag::TRANSLUCENT;
  draw.light = {light.base_light, light.base_light, light.base_light};
  draw.blend_mesh = light.special_mesh;
  draw.blend_light = light.colour_factor;
  draw.scroll = light.scroll;
  draw.hidden_mesh = light.hidden_mesh;
  draw.time = d.clock;
  draw.effect_a = d.models.chrome[0];
  draw.effect_b = d.models.chrome[1];
  draw.effect_c = d.models.chrome[2];
  draw.effect_d = d.models.chrome[3];
  model_effects::ItemModelEffects built_in;
  item_draw::draw_item_model(*m, row->model, list, d.pose, draw,
                             item_shine::level_word(item.level, item.wire[3], item.wire[4]), d.models.effect_textures,
                             d.effects ? *d.effects : built_in);
}

void draw_item_at_cell(ItemModelDrawer& d, gfx::DrawList& list, grid::CellSize size, const ItemData& item) {
  const float w = static_cast<float>(size.width) * grid::cell_size, h = static_cast<float>(size.height) * grid::cell_size;
  draw_item_in_rect(d, list, {d.mouse[0] - w / 2, d.mouse[1] - h / 2, w, h}, item, true);
}

}  // namespace zarn_3d::ui::interface::item_models
