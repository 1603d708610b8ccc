/*
 * Runs the animated backdrop of the login screen: one armed character on a map with his companions
 * and ravens, a logo, and sand drifting over the picture. Loading builds the whole scene at once,
 * and an adapter then passes the application's ticks and frames on to it. A tick advances the
 * simulation and fills the shared effect pools and sound queues; a draw shows them and empties the
 * queues. The two may run at different rates, so a counter tells each draw how many ticks have
 * passed since the last one. Without terrain the scene still runs, with null ground pointers.
 */
#include <zarn_3d/app/scenes/login.hpp>

#include <cmath>
#include <limits>

#include <zarn_client/log.hpp>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/sound/sound.hpp>
#include <zarn_3d/gfx/map/terrain.hpp>

namespace zarn_3d::scenes::login {

namespace {

spdlog::logger& logger() { return zarn_client::log::get(log_target); }

constexpr std::array<float, 3> logo_position{10680, 15550, 1710};
constexpr draw::Color sand_colour{0.25f, 0.1f, 0.1f, 1.0f};
constexpr std::uint64_t additive = gfx::RenderState{false, false, false, false, 2}.pack();

// Converting a NaN or an out-of-range float to an integer is undefined in C++, so those cases are
// settled before the cast. The bound 9.2e18 lies just under 2^63, which is about 9.223e18.
std::int64_t saturating_i64(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18f) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2e18f) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// Goes through 64 bits so that the clamp works on whole numbers; a clock of 3e9 gives 2147483647.
std::int32_t saturating_i32(float v) {
  const auto wide = saturating_i64(v);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(wide, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// The sand's two triangles over the band with scrolled coordinates.
void sand(gfx::DrawList& list, const texture::TextureInfo& t, float u0, float du, float dv) {
  list.push_quad(t.id, additive, gfx::Rect{band.x, band.y, band.width, band.height}, gfx::Rect{u0, 0, du, dv},
                 sand_colour);
}

}  // namespace

// The one list of what the character wears. Loading walks these slots to fetch the models, and the
// companions and the raven are chosen from it too, so a change here reaches them all.
ch::Gear shown_gear() {
  ch::Gear g;
  auto& s = g.slots;
  s[ch::slot::right_hand] = {1, 2, 14, 13, 0, 0};
  s[ch::slot::left_hand] = {1, 13, 5, 0, 0, 0};
  s[ch::slot::helm] = {1, 7, 28, 7, 0, 0};
  s[ch::slot::armour] = {1, 8, 28, 7, 0, 0};
  s[ch::slot::pants] = {1, 9, 28, 7, 0, 0};
  s[ch::slot::gloves] = {1, 10, 28, 7, 0, 0};
  s[ch::slot::boots] = {1, 11, 28, 7, 0, 0};
  s[ch::slot::wings] = {1, 13, 30, 0, 0, 0};
  s[ch::slot::pet] = {1, 13, 4, 0, 0, 0};
  return g;
}

camera::Camera scene_camera() {
  camera::Camera c;
  c.position = {12778, 12678, 579};
  c.angles = {-96.5f, 0, -36};
  c.fov = 35;
  c.view_distance = 20400;
  return c;
}

// True for the first 100 ms of every 2300 ms: 4650 leaves 50, and 50 * 0.01 is below 1, while 4700
// leaves 100 and fails. The second modulo lifts negative remainders, so -50 counts as 2250.
bool gesture_moment(float clock_ms) {
  const auto a = static_cast<std::int64_t>(saturating_i32(clock_ms));
  const auto r = ((a % 2300) + 2300) % 2300;
  return static_cast<double>(r) * 0.01 < 1;
}

std::uint64_t sand_phase(float clock_ms) {
  const auto s = saturating_i64(clock_ms) % 100000;
  return static_cast<std::uint64_t>(s < 0 ? s + 100000 : s);
}

namespace {

// The lord on his tile, then at his exact place.
ch::Character shown_lord(const terrain::Terrain* ground, const ch::PlayerModels& models) {
  auto lord = ch::Character::create(128, 106, 141, 0, scene_map, ground);
  // The gear is matched against the item models present at this moment, so they should be loaded
  // before this is called.
  lord.set_gear(shown_gear(), models.items);
  // Set after create so that these values replace the tile position. They lie inside tile (106,
  // 141), at 100 units a tile.
  lord.x = 10603;
  lord.y = 14112;
  lord.z = 580;
  lord.heading = 188;
  lord.scale = 1.6f;
  return lord;
}

}  // namespace

// The character made here is a placeholder with no ground and no loaded models. It reads
// player_models, so that member must be declared before character in the class.
LoginScene::LoginScene() : character(shown_lord(nullptr, player_models)) { effects.map = scene_map; }

// Order matters here: the terrain, the player models and the item models must all be in place
// before the character is made again from them. A missing terrain or logo is logged and left out,
// and loading goes on.
std::unique_ptr<LoginScene> load_login_assets(Ctx& ctx) {
  auto s = std::make_unique<LoginScene>();
  auto tc = ctx.texture_context();
  if (auto t = terrain::load(tc, scene_map)) {
    s->terrain = std::move(*t);
  } else {
    logger().warn("login terrain not loaded: {}", t.error());
  }
  s->objects = objects::WorldObjects::load(tc, ctx.sound_registry(), scene_map);
  effects::ContextTextureLoader effect_textures(tc);
  s->effects = effects::Effects(effect_textures, scene_map);
  ctx.sound.play_music("data\\music\\main_theme.mp3");
  if (auto logo = model::Model::load(tc, "Logo\\", "Logo03.bmd")) {
    s->logo = std::move(*logo);
  } else {
    logger().warn("{}", logo.error());
  }
  // This assignment replaces the whole model set, so it has to come before the item models are
  // added to it.
  s->player_models = ch::load_player_models(tc);
  const auto gear = shown_gear();
  for (const auto& slot : gear.slots) {
    if (slot.held()) ch::load_item_model(s->player_models, tc, slot.group, slot.index);
  }
  companions::load_models(s->companions, tc, gear);
  raven::load_model(s->ravens, tc, gear.slots[ch::slot::left_hand]);
  // Replaces the constructor's placeholder now that the ground and the models exist.
  s->character = shown_lord(s->terrain ? &*s->terrain : nullptr, s->player_models);
  auto& cache = ctx.textures;
  // The first call loads the picture with the wanted filter and address mode, and the second then
  // gets its details. A failed load gives an empty entry, which draw skips.
  auto load = [&](std::string_view path, std::uint8_t filter, std::uint8_t address) {
    const auto r = texture::load_texture(cache, ctx.gfx, *ctx.data, path, filter, address);
    return r.loaded ? texture::load_texture_info(tc, path) : std::nullopt;
  };
  // Draw relies on this order: 0 and 1 are the left and right halves of the backdrop, 2 and 3 the
  // sand layers.
  s->backgrounds = {load("Logo\\Login_Back01.jpg", 0, 0), load("Logo\\Login_Back02.jpg", 0, 0),
                    load("Object9\\sand01.jpg", 1, 1), load("Object9\\sand02.jpg", 1, 1)};
  return s;
}

void LoginScene::tick(float clock_ms) {
  // The lights of this tick start again from the ground's own.
  if (terrain) terrain->reset_light();
  if (gesture_moment(clock_ms)) {
    // Both tests read the same number, so at most one gesture starts: each has one chance in six
    // per tick and nothing happens in the other four. A gesture already running is not set again.
    const auto v = random.next();
    if (v % 6 == 1 && character.action.action != gesture_a) character.action.set(gesture_a);
    if (v % 6 == 2 && character.action.action != gesture_b) character.action.set(gesture_b);
  }
  terrain::Terrain* ground = terrain ? &*terrain : nullptr;
  if (objects) objects->update({0, 0, 0}, 0, clock_ms, 0, random, ground, effects, &model_effects, wind);

  bool safe = false;
  if (terrain) {
    // Positions become tiles by dividing by 100, clamped so that the index stays inside the 256 by
    // 256 grid. The starting place gives 106 and 141, so the entry read is 141 * 256 + 106 =
    // 36202.
    const auto tx = static_cast<std::size_t>(std::clamp(std::trunc(character.x / 100), 0.0f, 255.0f));
    const auto ty = static_cast<std::size_t>(std::clamp(std::trunc(character.y / 100), 0.0f, 255.0f));
    safe = (terrain->attrs[ty * 256 + tx] & terrain::tile_attr::safe_zone) != 0;
  }
  const auto& pet = character.gear.pet();
  // The list has one owner, the character as he stands before this tick's own update. Pet codes
  // pack group and index, so group 13 and index 4 give 634 + 6656 + 4 = 7294; -1 means no pet.
  const std::array<companions::CompanionOwner, 1> owners{companions::CompanionOwner{
      .action = character.action.action,
      .position = {character.x, character.y, character.z},
      .heading = character.heading,
      .pet_code = pet.held() ? static_cast<std::int32_t>(634 + pet.group * 512 + pet.index) : -1,
      .safe = safe,
  }};
  companions.sync(owners, scene_map, random);
  companions.update(player_models, owners, scene_map, effects, random, clock_ms);

  character.update(player_models, terrain ? &*terrain : nullptr, false, 0, random);

  // Taken after the character's update, so the ravens perch on where he is now rather than on the
  // previous tick's stance.
  const auto [perch, hand] = raven::perch_point(character, player_models, pose);
  const std::array<raven::RavenOwner, 1> raven_owners{raven::RavenOwner{
      perch, hand, raven::OwnerKey{0, 0}, {character.x, character.y, character.z}, character.heading, safe, 0}};
  ravens.sync(raven_owners, scene_map, terrain ? &*terrain : nullptr);
  // No id has a place in this scene, so every lookup the ravens make comes back empty.
  auto nothing = [](std::uint16_t) -> std::optional<raven::Vec3> { return std::nullopt; };
  ravens.update(raven_owners, scene_map, nothing, effects, random, clock_ms, tick_count);
  // Raised between the two users: the ravens above get the old number and the model effects below
  // the next one.
  ++tick_count;
  ++ticks_since_draw;

  // Every character or monster id is the one character on show; a model
  // effect or no target is nobody.
  const auto pose = [this](std::uint16_t) -> std::optional<model_effects::ModelEffectLookups::Pose> {
    return model_effects::ModelEffectLookups::Pose{{character.x, character.y, character.z}, character.heading};
  };
  const auto action_of = [this](std::uint16_t) -> std::optional<std::uint64_t> { return character.action.action; };
  const auto locate = [this](effects::EffectTarget t) -> std::optional<effects::Vec3> {
    if (t.tag != effects::EffectTarget::Entity) return std::nullopt;
    return effects::Vec3{character.x, character.y, character.z};
  };
  // The pool runs without the ground here: its effects keep the heights
  // they were made with and light no tiles.
  const auto shown = objects ? std::span<objects::MapObject>(objects->objects) : std::span<objects::MapObject>();
  // The fields are filled by position. Here pose is the lambda above, which hides the member of
  // that name passed to perch_point earlier.
  model_effects::tick_show(model_effects, {random, effects, ground, nullptr, clock_ms,
                                           static_cast<std::int32_t>(tick_count), scene_map, pose, locate, action_of,
                                           shown});
}

void LoginScene::draw(sound::Sound& sound, gfx::DrawList& list, float clock_ms) {
  // Sounds gathered over all ticks since the last draw are played together, then cleared so that
  // none repeats.
  for (const auto id : ravens.sounds) sound.play_effect(id, false);
  ravens.sounds.clear();

  list.push_ui_view();
  for (std::size_t k = 0; k < 2; ++k) {
    if (const auto& b = backgrounds[k]) {
      list.push_quad(b->id, gfx::state::opaque_culled, gfx::Rect{320.0f * static_cast<float>(k), 25, 320, 320},
                     gfx::Rect{0, 0, 1, 1}, draw::white);
    }
  }
  const float w = list.logical_width, h = list.logical_height;
  // The height is cut to 430 of 480 parts to get the aspect of the 3D view: 1024 by 768 gives 1024
  // / 688, about 1.49.
  const auto view_projection = camera.view_projection(w / (h * 430 / 480));
  list.push_view(band, view_projection);
  // Reading and zeroing in one step means a second draw without a tick in between gets 0 and does
  // not advance the effects twice.
  const auto ticks = std::exchange(ticks_since_draw, 0);
  const terrain::Terrain* ground = terrain ? &*terrain : nullptr;
  auto volume = camera::login_quad();
  volume.view_projection = view_projection;
  if (terrain) terrain::draw(*terrain, list, volume, clock_ms);

  ch::CharacterEffects fx{effects, model_effects, random, clock_ms, ticks, tick_count,
                                 EntityKey{entity_kind::hero, 0}, nullptr};
  const auto args = ch::draw_args(character, clock_ms, std::nullopt, false, true);
  ch::Character::draw(player_models, scratch, list, ground, scene_map, false, args, &fx);
  ravens.draw(0, 0, pose, list, ground, volume, scene_map, player_models.chrome, effects, model_effects, random,
              clock_ms);
  companions.draw(1.6f, player_models, pose, list, ground, volume, effects, random);
  // Objects need the terrain to be drawn, although tick updates them without it.
  if (terrain && objects) objects->draw(list, ground, volume, random, effects, &model_effects, clock_ms, ticks);
  const gfx::Mat4 view = camera.view_matrix();
  // The character, ravens, companions and objects are all handed the effects while they draw, so
  // the effects are drawn after them to include what they add.
  effects.draw_joints(list, clock_ms);
  effects.draw_sprite_requests(list, view);
  effects.draw(list, view, clock_ms, 0);
  // Nothing here plays them or moves model effects: without this they
  // would pile up for as long as the scene is shown.
  effects.sounds.clear();
  effects.model_moves.clear();

  // The arguments are constant, so the logo holds one fixed pose. The steps share pose and must
  // stay in order: animate, place, draw.
  if (logo) {
    logo->animate_rotated(pose, model::ActionState{0, 0, 0, 0}, {10, 0, 36});
    logo->transform(pose.bones, 1.0f, 2.2f, logo_position, false, pose);
    // A plain draw: the logo's own textures, lit white.
    logo->draw(list, pose, model::ModelDraw{}, {1, 1, 1});
  }

  list.push_ui_view();
  // The layers drift at different speeds. In one second the first moves 0.1 of a texture with 0.3
  // across the band, a third of its width; the second moves 0.5 with 3 across, a sixth.
  const auto s = static_cast<float>(sand_phase(clock_ms));
  if (const auto& t = backgrounds[2]) sand(list, *t, s * 0.0001f, 0.3f, 0.3f);
  if (const auto& t = backgrounds[3]) sand(list, *t, s * 0.0005f, 3, 2);
}

namespace {

// Owns the scene and fits it to the application's interface. The requests argument is ignored, so
// this scene never asks the application for anything.
class SceneAdapter final : public app::Scene {
 public:
  explicit SceneAdapter(std::unique_ptr<LoginScene> scene) : scene_(std::move(scene)) {}
  Kind kind() const override { return Kind::LoginBackground; }
  void tick(float clock_ms) override { scene_->tick(clock_ms); }
  void frame(app::SceneFrame& f, app::SceneRequests&) override { scene_->draw(f.ctx.sound, f.list, f.clock_ms); }

 private:
  std::unique_ptr<LoginScene> scene_;
};

}  // namespace

std::unique_ptr<app::Scene> make_scene(Ctx& ctx) { return std::make_unique<SceneAdapter>(load_login_assets(ctx)); }

}  // namespace zarn_3d::scenes::login
