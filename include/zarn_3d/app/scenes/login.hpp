#pragma once

// The login scene's 3D background behind the server list and the login
// box: a fixed camera over the terrain and objects of map 55, two painted
// pictures above the 3D band, one mounted lord with a raven who now and
// then gestures, a floating logo and two scrolling sand layers. No input,
// no server. Log target zarn_3d::scenes::login.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include <zarn_3d/app/application/scene.hpp>
#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/core/creatures/character.hpp>
#include <zarn_3d/core/creatures/character/player_models.hpp>
#include <zarn_3d/core/creatures/companions.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/render/item_draw.hpp>
#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/creatures/raven.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_3d/gfx/map/objects.hpp>

namespace zarn_3d::scenes::login {

namespace ch = zarn_3d::character;

inline constexpr std::string_view log_target = "zarn_3d::scenes::login";
inline constexpr std::uint8_t scene_map = 55;
inline constexpr gfx::Rect band{0, 25, 640, 430};

// The shown lord's nine slots.
ch::Gear shown_gear();
camera::Camera scene_camera();

// The two actions a gesture may start.
inline constexpr std::uint64_t gesture_a = 84, gesture_b = 85;

// Whether a tick at the clock draws a gesture value: the first 100 ms of
// every 2300 ms (the clock as a saturating 32-bit integer, NaN 0).
bool gesture_moment(float clock_ms);
// The sand scroll phase: the clock as a saturating 64-bit integer (NaN 0)
// modulo 100000 ms.
std::uint64_t sand_phase(float clock_ms);

struct LoginScene {
  std::optional<objects::WorldObjects> objects;
  item_draw::ItemInstance scratch;
  model::ModelPose pose;
  effects::Effects effects;
  model_effects::ModelEffects model_effects;
  ch::PlayerModels player_models;
  ch::Character character;
  raven::Ravens ravens;
  std::optional<terrain::Terrain> terrain;
  std::optional<model::Model> logo;
  // Login_Back01, Login_Back02, sand01, sand02.
  std::array<std::optional<texture::TextureInfo>, 4> backgrounds;
  companions::Companions companions;
  camera::Camera camera = scene_camera();
  SceneRandom random{};
  std::uint32_t tick_count = 0;
  std::uint32_t ticks_since_draw = 0;
  float wind = 0;

  // A scene without terrain, models or pictures (tests).
  LoginScene();

  void tick(float clock_ms);
  void draw(sound::Sound& sound, gfx::DrawList& list, float clock_ms);
};

// Never fails: a missing piece is logged and left out.
std::unique_ptr<LoginScene> load_login_assets(Ctx& ctx);

// The scene as the application runs it.
std::unique_ptr<app::Scene> make_scene(Ctx& ctx);

}  // namespace zarn_3d::scenes::login
