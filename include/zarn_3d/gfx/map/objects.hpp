#pragma once

// A map's placed objects with their models: the load (model slots, the
// placement file, the map's sounds and textures, the ripple water), the
// 40 ms update (fade, animation, the map's tick routines) and the frame's
// drawing (view tests, one scratch pose, the map's model and effect
// routines, and the late pass of maps 37 to 39). The records and the rules
// that need no graphics are in <zarn_3d/core/map/objects.hpp>; the per-map routines
// plug in through <zarn_3d/gfx/map/objects/routines.hpp>.
//
// The world, character and login scenes drive the same operations. Main
// thread only. Log target zarn_3d::objects.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/creatures/monster/table.hpp>
#include <zarn_3d/core/map/objects.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/core/map/water.hpp>

namespace zarn_3d::objects {

// A loaded texture with its alpha flag; absent when it did not load.
using ObjectTexture = std::optional<model::TextureOverride>;

// Map 34's smoke overlay: two scrolling layers over the whole 3D view,
// drawn in the interface's 640 x 480 space at the start of the 2D pass in
// the frames the map's objects ask for it.
struct MapSmoke {
  std::optional<gfx::TextureId> smoke1;  // "Effect\Map_Smoke1.jpg", the drifting close-up, additive
  std::optional<gfx::TextureId> smoke2;  // "Effect\Map_Smoke2.tga", the tiled layer, alpha blended

  // A layer whose texture does not load is left out (the loader logs it).
  static MapSmoke load(texture::TextureContext ctx);
  // A view command over the logical screen, then each loaded layer; the
  // scroll repeats every 100000 ms of `time`.
  void draw(gfx::DrawList& list, float time) const;
};

struct Maps37To39Assets {
  ObjectTexture chrome01, chrome02, chrome06, shiny01;
  ObjectTexture tower;  // map 39 only
};

// What the world scene writes about the hero before the object operations.
struct HeroSnapshot {
  Vec3 position{};  // the reference point without a hero
  std::uint64_t action = 0;
  Vec3 angles{};  // 0, 0 and the heading
  bool safe = false;
};
struct HeroInfo {
  std::uint16_t level = 0;
  std::uint8_t class_byte = 0;
};

// The event of maps 11 to 23, written from the server's event messages.
struct EventState {
  std::int32_t event_map = -1;
  std::int32_t type = -1;
  std::int32_t countdown = -1;
  float speed = -1;
  std::uint8_t start = 1;
  std::uint8_t stage = 255;  // none
};

// The sounds the routines of maps 37 to 39 collect during one tick, each
// id once, in the order first added.
class TickSounds {
 public:
  static constexpr std::size_t capacity = 32;
  void add(std::uint16_t id) {
    for (std::size_t k = 0; k < size_; ++k) {
      if (ids_[k] == id) return;
    }
    if (size_ < capacity) ids_[size_++] = id;
  }
  std::span<const std::uint16_t> ids() const { return std::span(ids_).first(size_); }
  void clear() { size_ = 0; }

 private:
  std::array<std::uint16_t, capacity> ids_{};
  std::size_t size_ = 0;
};

struct MapRoutines;

struct WorldObjects {
  std::vector<std::optional<model::Model>> models;  // by type
  std::vector<Type79Point> type79_points;
  std::vector<MapObject> objects;
  // Every object is animated and skinned into it right before it is drawn.
  model::ModelPose pose;
  std::vector<Debris> debris;
  std::optional<water::RippleWater> water;
  std::int32_t ambience_played = 0;
  float ambience_time = 0;
  std::optional<MapSmoke> smoke;  // map 34 only
  std::optional<Maps37To39Assets> late_assets;
  ObjectTexture chrome;        // "Effect\Chrome01.jpg"
  ObjectTexture flag_texture;  // "Object31\Flag.tga"
  std::int32_t weather_counter = 0;
  float flare_angle = 0;
  HeroSnapshot hero;
  std::optional<HeroInfo> hero_info;
  EventState event;
  std::int32_t tick_count = 0;
  std::int32_t bob_counter = 0;
  bool map30_flag = false;
  bool character_scene = false;  // set by the character scene after loading
  // Set while a frame draws an object that wants the smoke; the frame's 2D
  // pass reads and clears it.
  bool smoke_request = false;
  bool map9_active = false;
  std::uint8_t map = 0;
  bool alt_effects = false;
  // The per-map routines; the map's own row of the table when none.
  const MapRoutines* routines = nullptr;

  // Never fails: a model, file or texture that does not load is logged and
  // left out. Sounds go to the registry in the order the map lists them.
  static WorldObjects load(texture::TextureContext ctx, monster::table::SoundRegistry& sounds, std::uint8_t map);

  // One 40 ms tick. reference: the point the camera follows ((0, 0, 0)
  // outside the world scene); area: the hero's area byte.
  void update(const Vec3& reference, std::uint64_t hero_action, float time, std::uint8_t area, SceneRandom& random,
              terrain::Terrain* terrain, effects::Effects& effects, model_effects::ModelEffects* model_effects,
              float& wind);
  // One frame; `ticks` is how many ticks ran since the last frame.
  void draw(gfx::DrawList& list, const terrain::Terrain* terrain, const camera::ViewVolume& view,
            SceneRandom& random, effects::Effects& effects, model_effects::ModelEffects* model_effects, float time,
            std::uint32_t ticks);
  // Maps 37 to 39: the types drawn over the characters.
  void draw_second_pass(gfx::DrawList& list, const terrain::Terrain* terrain, const camera::ViewVolume& view,
                        effects::Effects& effects, float time);

  // Reads and clears smoke_request and, when it was set, draws the smoke.
  void draw_map_smoke(gfx::DrawList& list, float time);

  const MapRoutines& map_routines() const;
};

// Loads "Object{folder}\{file}" into the slot; a file the data source does
// not have leaves the slot empty without a message.
void load_model(texture::TextureContext ctx, std::vector<std::optional<model::Model>>& slots, std::uint32_t folder,
                std::size_t slot, std::string_view file);
// Maps 37 to 39: their sounds, then the chrome and shiny textures (and
// map 39's tower texture).
Maps37To39Assets load_maps37_39_assets(texture::TextureContext ctx, monster::table::SoundRegistry& sounds,
                                       std::uint8_t map);

// Skins the posed object and gives the draw it is drawn with; none when its
// box (1200 x scale across, 2500 x scale up and down, scale at least 1) is
// out of view.
std::optional<model::ModelDraw> draw_object(const model::Model& model, const MapObject& object,
                                            const terrain::Terrain* terrain, const camera::ViewVolume& view,
                                            model::ModelPose& pose);

// The falling stones, with the model of slot 9 and its glow.
void draw_debris(WorldObjects& world, gfx::DrawList& list, const terrain::Terrain* terrain,
                 const camera::ViewVolume& view, float time);

}  // namespace zarn_3d::objects
