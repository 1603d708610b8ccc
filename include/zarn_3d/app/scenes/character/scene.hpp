#pragma once

// The character scene: the account's characters (at most five slots) stand
// in a row on map 54 before a fixed camera, with their name labels and the
// button row below. The player selects one and enters the world, creates
// one in the creation panel, deletes one after two questions and the delete
// code, or leaves through the system menu. The scene talks to no server:
// what it wants done comes back as a CharacterSceneAction, and the answers
// come in through the world view's character list and the session's
// character results. Log target zarn_3d::scenes::character.
//
// The frame is split so its rules run without a renderer: `step` (list,
// results, input; textures and models only through the optional texture
// context) and `draw`.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <zarn_client/client/view.hpp>

#include <zarn_3d/app/application/scene.hpp>
#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/core/creatures/character.hpp>
#include <zarn_3d/core/creatures/character/appearance.hpp>
#include <zarn_3d/core/creatures/character/player_models.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/render/item_draw.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/app/scenes/character/windows.hpp>
#include <zarn_3d/core/online/session/results.hpp>
#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_3d/app/ui/char_make.hpp>
#include <zarn_3d/app/ui/sys_menu.hpp>
#include <zarn_3d/gfx/map/objects.hpp>

namespace zarn_3d::scenes::character {

inline constexpr std::string_view log_target = "zarn_3d::scenes::character";
inline constexpr std::uint8_t scene_map = 54;
inline constexpr std::size_t slots = 5;
inline constexpr float stand_height = 163;
inline constexpr float double_click_ms = 500;
// Deleting needs a character below this level; from it Mg may be created.
inline constexpr std::uint16_t delete_level_limit = 220;
inline constexpr gfx::Rect band{0, 25, 640, 430};

// The message kinds the scene shows (any other kind shows text 401).
namespace kind {
inline constexpr std::uint16_t create_failed = 54;
inline constexpr std::uint16_t slots_full = 55;
inline constexpr std::uint16_t waiting = 93;
inline constexpr std::uint16_t delete_question = 94;
inline constexpr std::uint16_t delete_code = 95;
inline constexpr std::uint16_t deleted = 96;
inline constexpr std::uint16_t name_too_short = 121;
inline constexpr std::uint16_t delete_level_too_high = 131;
inline constexpr std::uint16_t delete_failed = 137;
inline constexpr std::uint16_t enter_failed = 138;
}  // namespace kind

struct StandPlace {
  float x = 0, y = 0, heading = 0;
};
inline constexpr std::array<StandPlace, slots> stand_places{{
    {12880, 15046, 100}, {12863, 15251, 75}, {12974, 15425, 50}, {13151, 15533, 25}, {13349.6f, 15527, 0}}};

// The scene's fixed camera.
camera::Camera scene_camera();

using CharacterSceneAction = app::CharacterAction;
using ListEntry = zarn_client::client::CharacterEntry;

struct CharacterChoice {
  std::string name;
  std::uint16_t level = 0;
  std::optional<zarn_3d::character::AppearanceBlock> appearance;
  std::uint8_t slot = 0;
  std::uint8_t class_byte = 0;
  zarn_3d::character::Character character;

  // The same character: slot, level, class byte, name and block all equal.
  bool shows(const ListEntry& entry) const;
};

// The text a refused create shows (kind 54), or none where a numbered
// message stands instead (rule 2: kinds 55 and 54).
std::optional<std::string> refusal_text(const session::character_result::Created& result);

class CharacterScene {
 public:
  // A scene without pictures, models or terrain (tests).
  CharacterScene();
  // Terrain, objects, effects, models and pictures of map 54; a missing
  // piece is logged and left out.
  static std::unique_ptr<CharacterScene> create(Ctx& ctx);

  // One 40 ms step.
  void update(float clock_ms);
  // The whole frame: step, then draw.
  CharacterSceneAction frame(Ctx& ctx, text::Fonts& fonts, const text_table::TextTable& texts,
                             const FrameInput& input, gfx::DrawList& list, std::span<const ListEntry> list_entries,
                             std::span<const session::CharacterResult> results, float clock_ms);
  // List sync, results and input. Item models load through `models` when
  // given.
  CharacterSceneAction step(const text_table::TextTable& texts, const FrameInput& input, float screen_width,
                            float screen_height, sound::Sound& sound, std::span<const ListEntry> list_entries,
                            std::span<const session::CharacterResult> results, float clock_ms,
                            texture::TextureContext* models);
  void draw(text::Fonts& fonts, const text_table::TextTable& texts, const FrameInput& input, gfx::DrawList& list,
            float clock_ms);

  void sync_list(std::span<const ListEntry> entries, texture::TextureContext* models);
  void apply_results(const text_table::TextTable& texts, std::span<const session::CharacterResult> results);
  void show_message(const text_table::TextTable& texts, std::uint16_t kind);
  void ask_delete(const text_table::TextTable& texts);
  // The windows' part of a frame's input.
  CharacterSceneAction input(const text_table::TextTable& texts, const FrameInput& input, float screen_width,
                             float screen_height, sound::Sound& sound, float clock_ms);
  // 3 while a character of level 220 or more below class byte 0x60 is
  // listed (Mg is offered), else 2.
  std::uint64_t creation_rule() const;
  const CharacterChoice* selected_choice() const;
  std::vector<NameLabel> collect_name_labels(const gfx::DrawList& list) const;
  void collect_name_labels(const gfx::DrawList& list, std::vector<NameLabel>& labels) const;

  std::optional<objects::WorldObjects> objects;
  effects::Effects effects;
  model_effects::ModelEffects model_effects;
  zarn_3d::character::PlayerModels player_models;
  item_draw::ItemInstance scratch;
  std::vector<CharacterChoice> choices;
  std::vector<NameLabel> name_labels;  // this frame's, kept for their storage
  CharacterMessageBox message_box;
  ui::CharMake char_make;
  std::optional<terrain::Terrain> terrain;
  std::array<std::optional<texture::TextureInfo>, 2> backgrounds;
  bool click_armed = false;
  float click_time = 0;
  ui::SystemMenu system_menu;
  CharacterButtonRow button_row;
  camera::Camera camera = scene_camera();
  SceneRandom random{};
  std::uint32_t tick_count = 0;
  std::uint32_t ticks_since_frame = 0;
  std::optional<std::uint8_t> selected;
  std::optional<std::uint8_t> hovered;
  bool entering = false;
  float wind = 0;

 private:
  void pick(const FrameInput& input, float screen_width, float screen_height);
};

// The scene as the application runs it: the frame's character list and
// results handed in, the action handed back.
class SceneHost final : public app::Scene {
 public:
  explicit SceneHost(std::unique_ptr<CharacterScene> scene) : scene_(std::move(scene)) {}
  Kind kind() const override { return Kind::Character; }
  void tick(float clock_ms) override { scene_->update(clock_ms); }
  void frame(app::SceneFrame& f, app::SceneRequests& requests) override;
  void set_entering() override { scene_->entering = true; }
  const CharacterScene& scene() const { return *scene_; }

 private:
  std::unique_ptr<CharacterScene> scene_;
};

std::unique_ptr<app::Scene> make_scene(Ctx& ctx);

}  // namespace zarn_3d::scenes::character
