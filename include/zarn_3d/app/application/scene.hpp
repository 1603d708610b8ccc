#pragma once

// The one interface every 3D scene of the application plugs into: the login
// scene's background, the character scene and the world scene. The
// application owns the current scene, runs its fixed 40 ms steps and then
// its frame once per frame, and carries out what the frame leaves in
// SceneRequests; the login window, which the application drives itself,
// draws over the login background.
//
// Scenes are made by SceneMakers, which the application is given; the
// placeholders of placeholder_scenes() draw nothing and ask for nothing, so
// a maker left empty still gives a scene and a test can run the application
// whole without the real ones.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include <zarn_client/client/events.hpp>
#include <zarn_client/client/view.hpp>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/core/tables/game_tables.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/online/session.hpp>
#include <zarn_3d/core/config/start.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

namespace zarn_3d::ui::interface {
struct KeptInterface;
}

namespace zarn_3d::app {

// The system menu's choice, also the application's pending action.
enum class MenuAction : std::uint8_t {
  ExitGame = 0,
  BackToServerList = 1,
  BackToCharacterList = 2,
  None = 255,
};

// What the character scene asks for in a frame.
namespace character_action {
struct Enter {
  std::string name;
  friend bool operator==(const Enter&, const Enter&) = default;
};
// The code is the one the player typed for the server to check.
struct Delete {
  std::string name;
  std::string code;
  friend bool operator==(const Delete&, const Delete&) = default;
};
struct Create {
  std::string name;
  std::uint8_t class_index = 0;  // 0 to 4: Dw, Dk, Elf, Mg, Dl
  friend bool operator==(const Create&, const Create&) = default;
};
struct ExitGame {
  friend bool operator==(const ExitGame&, const ExitGame&) = default;
};
struct BackToServerList {
  friend bool operator==(const BackToServerList&, const BackToServerList&) = default;
};
}  // namespace character_action
using CharacterAction =
    std::variant<std::monostate, character_action::Enter, character_action::Delete, character_action::Create,
                 character_action::ExitGame, character_action::BackToServerList>;

struct ViewOptions {
  std::uint32_t width = 1024;
  std::uint32_t height = 768;
  float camera_distance = 1000;
  float view_range = 2;
  bool full_screen = false;
  bool camera_drag = false;
  friend bool operator==(const ViewOptions&, const ViewOptions&) = default;
};

struct SoundOptions {
  bool music = true;
  bool sound = true;
  bool whisper = false;
  std::uint8_t volume = 5;  // 0 to 10
  friend bool operator==(const SoundOptions&, const SoundOptions&) = default;
};

// What a frame leaves for the application; each is read and reset after the
// frame, the menu action first.
struct SceneRequests {
  std::optional<MenuAction> menu{};
  std::optional<ViewOptions> view{};
  std::optional<SoundOptions> sound{};
  std::optional<bool> auto_attack{};
  CharacterAction character{};  // the character scene's action; monostate for none

  bool empty() const {
    return !menu && !view && !sound && !auto_attack && std::holds_alternative<std::monostate>(character);
  }
};

// The options a new world scene starts with, from the application's copy of
// the start options.
struct WorldOptions {
  ViewOptions view;
  SoundOptions sound;
  bool auto_attack = true;  // off: the scene's auto attack starts idle
};
// The start options' current camera, view, sound and game options (the
// saved settings under what the command line gave).
WorldOptions world_options(const start::StartOptions& options);

// The interface parts a world hands to the next world on a map change: the
// chat history, the notices, the result box, the skill in hand and the
// minimap's placement. Only a world scene fills it in; from any other scene
// there is nothing to carry.
struct KeptInterface {
  KeptInterface();
  explicit KeptInterface(ui::interface::KeptInterface parts);
  KeptInterface(KeptInterface&&) noexcept;
  KeptInterface& operator=(KeptInterface&&) noexcept;
  ~KeptInterface();

  // None: nothing to carry.
  std::unique_ptr<ui::interface::KeptInterface> parts;
};

// What the application sets on, and reads back from, a world scene between
// frames.
struct WorldLink {
  std::uint8_t map = 0;
  WorldOptions options;
  bool show_names = false;
  // The skill in hand, an index into the hero's skill list.
  std::optional<std::size_t> skill_in_hand;
  // A remembered skill the world puts back in hand once the hero's skill
  // list holds it; the application leaves the skill in hand alone meanwhile.
  std::optional<std::uint8_t> restore_skill;
};

// Everything a scene's frame may read or draw into. Built by the
// application each frame.
struct SceneFrame {
  Ctx& ctx;
  const FrameInput& input;
  gfx::DrawList& list;
  text::Fonts& fonts;
  const text_table::TextTable& texts;
  session::Session& session;
  float clock_ms = 0;
  // The view to show: none without a client (the world's is the saved one
  // while it leaves for the character list).
  const zarn_client::client::WorldView* view = nullptr;
  // World scene: this frame's events, the buffered ones first. Others: none.
  std::span<const zarn_client::client::ClientEvent> events;
  // Character scene: the character results taken from the session this
  // frame, in the order they were pushed.
  std::span<const session::CharacterResult> character_results;
};

class Scene {
 public:
  enum class Kind : std::uint8_t { LoginBackground, Character, World };

  virtual ~Scene() = default;
  virtual Kind kind() const = 0;

  // One fixed step of 40 ms; `clock_ms` is the game clock.
  virtual void tick(float clock_ms) = 0;
  // Once a frame after the steps: events, input, drawing; wishes go into
  // `requests`.
  virtual void frame(SceneFrame& frame, SceneRequests& requests) = 0;

  // The cursor kind 0 to 9 under the mouse (the world's choice; 0 elsewhere).
  virtual std::uint8_t cursor_kind(const FrameInput&) const { return 0; }
  // Where typed text goes while a text field has focus, logical units.
  virtual std::optional<std::array<float, 2>> ime_area(text::Fonts&, gfx::DrawList&) { return std::nullopt; }

  // Character scene: the application has asked to enter the world.
  virtual void set_entering() {}

  // World scene only: the shared fields and the interface's kept parts.
  virtual WorldLink* world() { return nullptr; }
  virtual KeptInterface take_kept_interface() { return {}; }
  virtual void restore_kept_interface(KeptInterface) {}
};

using game_tables::GameTables;

// How the application makes its scenes. Each maker may be asked again and
// again over a run (every scene change makes a fresh scene). The world
// makers are handed the application's tables, which outlive the scene.
struct SceneMakers {
  // The login scene's 3D background.
  std::function<std::unique_ptr<Scene>(Ctx&)> login_background;
  std::function<std::unique_ptr<Scene>(Ctx&)> character;
  // A world scene of the map; the application then sets its WorldLink.
  std::function<std::unique_ptr<Scene>(Ctx&, std::uint8_t map, const GameTables&)> world;
  // The offline world of --offline, filled from the development options
  // and the start options' current options; none makes the application
  // start at the login scene instead.
  std::function<std::unique_ptr<Scene>(Ctx&, const start::StartOptions&, const GameTables&)> offline_world;
};

// Scenes that draw and ask for nothing; the offline maker logs that nothing
// is shown and gives an empty world of the map.
SceneMakers placeholder_scenes();

}  // namespace zarn_3d::app
