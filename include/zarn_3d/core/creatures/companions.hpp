#pragma once

// Mounts and pets that go with a character: the flying pet 13-0 that roams
// about its owner, the mounts 13-2 and 13-3 and the dark horse 13-4 drawn
// under their riders. One scene holds at most ten; the world tick matches
// them to the characters (sync), then moves them (update), and the frame
// draws them. Pet 13-1 is drawn with its owner and the raven 13-5 by the
// ravens.
//
// The slots and their matching are here, without GL. The update poses the
// dark horse and starts effects and the drawing needs the renderer's
// models, so those (and loading) are defined in zarn_3d_gfx
// (src/gfx/creatures/companions/). Every random draw takes the scene's SceneRandom
// in the order the rules give.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/core/creatures/character/gear.hpp>
#include <zarn_3d/core/creatures/character/player_models.hpp>
#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::effects {
class Effects;
}

namespace zarn_3d::companions {

using model::ActionState;
using Vec3 = std::array<float, 3>;

// Companion model keys.
namespace key {
inline constexpr std::uint32_t pet = 7290;          // 13-0, its item model
inline constexpr std::uint32_t rider = 216;         // 13-2
inline constexpr std::uint32_t flying_rider = 301;  // 13-3
inline constexpr std::uint32_t dark_horse = 209;    // 13-4
}  // namespace key

// The key of a pet slot's item code (-1 none); none for a pet without one.
std::optional<std::uint32_t> model_key(std::int32_t pet_code);

// What the world tick tells about each character: the hero first, then
// the players.
struct CompanionOwner {
  std::uint64_t action = 0;
  float head_yaw = 0, head_pitch = 0;
  Vec3 position{};
  float heading = 0;
  std::int32_t pet_code = -1;  // 634 + group x 512 + index of the pet slot
  bool is_player = false;
  std::uint16_t id = 0;  // 0 for the hero
  bool hidden = false;   // its target alpha is 0
  bool safe = false;
};

namespace state {
inline constexpr std::uint16_t hero = 0;
inline constexpr std::uint16_t player = 1;
inline constexpr std::uint16_t free = 2;
}  // namespace state

struct Companion {
  std::array<float, 2> head_angles{};  // yaw, pitch
  ActionState animation{};
  std::uint32_t model_key = 0;
  Vec3 position{};
  Vec3 angles{};  // degrees; z is the heading
  Vec3 velocity{};  // the pet's, in its own frame
  float alpha = 0, target_alpha = 1;
  std::int32_t special_mesh = -1;
  Vec3 light{3, 3, 3};
  float animation_speed = 0.5f;
  std::uint16_t state = state::free;
  std::uint16_t owner_id = 0;
};

// Models by key; nothing records one that failed and is not tried again.
using CompanionModels = std::unordered_map<std::uint32_t, std::optional<model::Model>>;

class Companions {
 public:
  static constexpr std::size_t slot_count = 10;

  std::array<Companion, slot_count> slots{};
  CompanionModels models;
  std::array<Vec3, slot_count> saved_velocities{};

  // Frees the slots whose owner left or changed pets, then gives a slot to
  // each owner with a companion that has none (not on maps 18 to 23).
  void sync(std::span<const CompanionOwner> owners, std::uint8_t map, SceneRandom& random);
  bool all_free() const;
  // The slot's owner in the list, if it is still there.
  static const CompanionOwner* owner_of(const Companion& slot, std::span<const CompanionOwner> owners);

  // ---- (zarn_3d_gfx) ----
  // One tick: fading, following, dust, breath, sparkles, animation, the
  // pet's flight.
  void update(const character::PlayerModels& players, std::span<const CompanionOwner> owners, std::uint8_t map,
              effects::Effects& effects, SceneRandom& random, float time);
  void draw(float scale, const character::PlayerModels& players, model::ModelPose& pose, gfx::DrawList& list,
            const terrain::Terrain* terrain, const camera::ViewVolume& volume, effects::Effects& effects,
            SceneRandom& random) const;

 private:
  model::ModelPose breath_pose_;  // the dark horse posed for its breath
};

// Whether a world point lies inside the view's ground quadrilateral: every
// edge value of its tile position above -20, so a point just outside still
// counts.
bool in_view(const camera::ViewVolume& volume, float x, float y);

// ---- (zarn_3d_gfx) ----
// Loads the mount the gear's pet slot holds (13-2, 13-3, 13-4) once per
// scene; a failure logs the loader's text (target zarn_3d::companions) and
// is remembered.
void load_models(Companions& companions, texture::TextureContext ctx, const character::Gear& gear);

}  // namespace zarn_3d::companions
