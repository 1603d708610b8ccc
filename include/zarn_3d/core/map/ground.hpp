#pragma once

// Items and money lying on the ground: the rules without graphics. How an
// item lies (the display table of 519 rows, searched by bisection), which
// model an item shows, its drop sound, the toss, fall and rest of a tick,
// and where the coins of a money pile go. The collection that loads, ticks
// and draws the items is GroundItems in <zarn_3d/gfx/map/ground.hpp>.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/core/map/terrain.hpp>

namespace zarn_3d::ground {

using Vec3 = std::array<float, 3>;

inline constexpr std::int32_t first_item_model = 634;
// Models from here on have no item model to load.
inline constexpr std::int32_t loadable_models_end = 9338;
inline constexpr std::uint32_t sparkle_every = 48;

// How one model lies on the ground; a scale here replaces the item's own.
struct GroundPose {
  std::optional<float> scale;
  std::int32_t model = 0;
  Vec3 angles{};
  friend bool operator==(const GroundPose&, const GroundPose&) = default;
};
inline constexpr std::size_t display_rows = 519;
// Sorted by model.
std::span<const GroundPose> display_table();
// The model's row; a model without one lies at (0, 0, -45) with no scale.
GroundPose display_pose(std::int32_t model);

// An item as the server reports it: the option word (the level in bits 3
// to 6 of its low byte; the amount for money) and the number word (low 16
// bits the item number, group x 512 + index; high 16 bits a further word
// for the item draw).
struct ItemWords {
  std::uint32_t option = 0;
  std::uint32_t number = 0;
  friend bool operator==(const ItemWords&, const ItemWords&) = default;
};
constexpr std::uint32_t item_number(const ItemWords& w) { return w.number & 0xffff; }
constexpr std::uint8_t item_level(const ItemWords& w) { return static_cast<std::uint8_t>((w.option >> 3) & 15); }
constexpr bool is_money(const ItemWords& w) { return item_number(w) == 14 * 512 + 15; }

// The model an item shows on the ground.
std::int32_t ground_model(const ItemWords& item);
// The words the item is drawn with: a few levels of 13-19 drop their
// option word.
ItemWords shown_item(const ItemWords& item);
// The sound of an item falling to the ground.
std::uint16_t drop_sound(const ItemWords& item);

// The light settings of an item model as the ground items keep them: the
// item models' own light (<zarn_3d/core/items/model_light.hpp>), its base light
// being the scale a lying item starts at (0.8, or 0.7 for the models of
// groups 3 to 5). The flickering models draw from the scene's random.
struct ItemLight {
  float scale = 0.8f;
  std::int32_t blend_mesh = -1;
  float blend_light = 1;
  float scroll_u = 0, scroll_v = 0;
  std::int32_t hidden_mesh = -1;
  friend bool operator==(const ItemLight&, const ItemLight&) = default;
};
ItemLight item_model_light(std::int32_t model, float time, SceneRandom& random);

struct ScreenPoint {
  float x = 0, y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct GroundItem {
  std::optional<ScreenPoint> label_point;
  ItemWords item;
  ItemWords shown_item;
  std::int32_t model = 0;
  Vec3 position{};  // the tile's centre; z the current height
  Vec3 angles{};
  float scale = 1;
  float fall_speed = 0;
  Vec3 light{0.3f, 0.3f, 0.3f};
  std::int32_t blend_mesh = -1;
  float blend_light = 1;
  float scroll_u = 0, scroll_v = 0;
  std::int32_t hidden_mesh = -1;
  std::uint32_t ticks = 1;
  Vec3 box_min{}, box_max{};
  std::uint8_t tile_x = 0, tile_y = 0;
  bool lit = true;
  bool in_view = false;
};

// A new item on a tile (steps of the insert that need no model loading):
// its model, light settings, height (180 up and tossed with 20 when it was
// dropped; 3 and 50 for the models 8934 and 8935) and lying angles.
GroundItem make_item(const ItemWords& item, std::uint8_t tile_x, std::uint8_t tile_y, bool dropped,
                     const terrain::Terrain* terrain, float time, SceneRandom& random);

// Where an item rests: 30 above the ground, 70 for the models of groups 0
// to 5 (30 and 70 without a terrain).
float rest_height(const GroundItem& item, const terrain::Terrain* terrain);
// One tick's toss, fall, landing or rest and the tick count; true when the
// item sparkles this tick.
bool tick_item(GroundItem& item, const terrain::Terrain* terrain);

// The scatter values of a collection: draws 1 to 100 of a generator
// started at state 1, each modulo 360.
std::array<std::int32_t, 100> make_scatter();
// The coins of a pile of `amount`: half the whole square root, at most 80,
// and 3 below 36.
std::uint32_t pile_coins(std::uint32_t amount);
// Where extra coin c (1 to coins - 1) of a pile lies around (x, y).
std::array<float, 2> coin_offset(const std::array<std::int32_t, 100>& scatter, std::uint16_t ground_id,
                                 std::uint32_t c, std::uint32_t coins);
// The ground id as coins and the bob of map 10 read it: 0 from 1000 on.
constexpr std::uint32_t scatter_id(std::uint16_t ground_id) { return ground_id > 999 ? 0 : ground_id; }

}  // namespace zarn_3d::ground
