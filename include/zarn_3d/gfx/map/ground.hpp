#pragma once

// The items and money lying on the ground of the world scene, by the
// server's 16-bit ground id: inserted when reported (tossed up when just
// dropped), ticked every 40 ms (fall, landing, sparkle), drawn every frame
// with their model from the player model set's item cache, and given a
// screen point for their name label and a box for the mouse. The rules are
// in <zarn_3d/core/map/ground.hpp>. Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/core/creatures/character/player_models.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/map/ground.hpp>
#include <zarn_3d/gfx/render/item_draw.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::ground {

// What pick::world_to_screen needs to place the labels.
struct ScreenProjection {
  const camera::Camera& camera;
  gfx::Rect viewport;               // the 3D view in 640 x 480 units
  std::array<float, 2> screen{};    // logical screen size
};

// What the item model draw hands on: the pools its model effects go to
// (none: no particles) and the item effects (none: the plain item draw).
struct ItemDrawContext {
  effects::Effects* effects = nullptr;
  model_effects::ModelEffects* model_effects = nullptr;
  SceneRandom* random = nullptr;
  std::uint32_t frame_ticks = 0;
  item_draw::ItemEffects* item_effects = nullptr;
};

class GroundItems {
 public:
  GroundItems();

  // Adds the item, or starts the item of that ground id over; loads its
  // model into the set's cache. The drop sound when `dropped`.
  std::optional<std::uint16_t> insert(texture::TextureContext ctx, character::PlayerModels& models,
                                      std::uint16_t ground_id, const ItemWords& item, std::uint8_t tile_x,
                                      std::uint8_t tile_y, bool dropped, const terrain::Terrain* terrain, float time,
                                      SceneRandom& random);
  // The same without loading the model (a set whose models are made by hand).
  std::optional<std::uint16_t> insert_loaded(std::uint16_t ground_id, const ItemWords& item, std::uint8_t tile_x,
                                             std::uint8_t tile_y, bool dropped, const terrain::Terrain* terrain,
                                             float time, SceneRandom& random);
  void remove(std::uint16_t ground_id) { items_.erase(ground_id); }

  // One tick, in ascending ground id. The sparkles go straight into the
  // sprite pool.
  void update(const terrain::Terrain* terrain, effects::Effects& effects, SceneRandom& random);
  // One frame, in ascending ground id; `scratch` poses every item.
  void draw(const character::PlayerModels& models, item_draw::ItemInstance& scratch, gfx::DrawList& list,
            const terrain::Terrain* terrain, const camera::ViewVolume& view, std::uint8_t map, float time,
            const ScreenProjection& projection, const ItemDrawContext& context);

  const std::map<std::uint16_t, GroundItem>& items() const { return items_; }
  std::map<std::uint16_t, GroundItem>& items() { return items_; }
  const std::array<std::int32_t, 100>& scatter() const { return scatter_; }

 private:
  std::array<std::int32_t, 100> scatter_;
  std::map<std::uint16_t, GroundItem> items_;
};

}  // namespace zarn_3d::ground
