#pragma once

// Items in the interface are their 3D models, posed by the item display
// table and drawn through a camera of one degree's field of view so that
// each fits a rectangle of the 640 x 480 interface screen almost without
// perspective. The world scene builds an ItemModelDrawer every frame over
// its item models, its scratch pose and its random state; the interface
// calls begin once (one camera command) and then draws every item of the
// frame's item-model pass.
//
// A hovered or carried item turns about its vertical axis at 0.45 degrees
// per millisecond of the game clock.

#include <array>
#include <cstdint>
#include <span>

#include <zarn_3d/core/creatures/character/player_models.hpp>
#include <zarn_3d/core/creatures/character/table.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/item_draw.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/app/ui/interface/items/grid.hpp>
#include <zarn_client/types.hpp>

namespace zarn_3d::ui::interface::item_models {

using zarn_client::ItemData;

// The display rows' animation-model value that poses an item on the
// drawer's shared model (the worn parts, which have no bones of their own).
inline constexpr std::uint32_t shared_model_field = 626;

inline constexpr float item_near = 20, item_far = 2000;
// 1 / tan(0.5 degrees).
inline constexpr float item_focal = 114.58865f;

// The item camera: right-handed, one degree vertically, depth 0 at the near
// plane to 1 at the far one.
gfx::Mat4 item_camera(float aspect);

struct ItemModelDrawer {
  // The item models by (group, index), with the effect and chrome textures.
  const character::PlayerModels& models;
  // The model the rows of shared_model_field animate with; without one
  // those rows draw nothing.
  const model::Model* shared = nullptr;
  item_draw::ItemInstance& pose;  // reused for every item
  SceneRandom& random;            // the scene's; the item light draws from it
  std::span<const character::table::ItemDisplay> rows = character::table::item_display_rows();
  item_draw::ItemEffects* effects = nullptr;  // none: the plain item draw

  std::array<float, 2> mouse{-1, -1};  // interface units
  float clock = 0;                     // the game clock, ms
  std::array<float, 3> angles{};       // kept from the last row that gave angles
  // Set while an item is carried: then only the carried item reacts to the
  // pointer.
  bool hover_off = false;

  // Stores the pointer (interface units) and pushes the item camera over
  // the whole screen.
  void begin(gfx::DrawList& list, std::array<float, 2> mouse_point);
};

// The item's model in the rectangle (interface units), nearer and turning
// when carried. Nothing without a display row, for a model id outside the
// items or a model not loaded.
void draw_item_in_rect(ItemModelDrawer& drawer, gfx::DrawList& list, gfx::Rect rect, const ItemData& item,
                       bool carried);
// The carried item centred on the pointer, `size` cells of 20 units.
void draw_item_at_cell(ItemModelDrawer& drawer, gfx::DrawList& list, grid::CellSize size, const ItemData& item);

}  // namespace zarn_3d::ui::interface::item_models
