#pragma once

// The application's state, shared by its source files.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <zarn_client/log.hpp>

#include <zarn_3d/app/application.hpp>
#include <zarn_3d/core/config/kept.hpp>
#include <zarn_3d/app/ui/login_window.hpp>
#include <zarn_3d/app/window/cursor.hpp>

namespace zarn_3d::app {

namespace client = zarn_client::client;
namespace fs = std::filesystem;

inline spdlog::logger& logger() { return zarn_client::log::get(log_target); }

struct PserverLookup {
  std::string name;
  std::size_t index = 0;
  std::shared_ptr<Inbox<PserverAnswer>> inbox;
};

// The one-try lookup after a session ended before it began: the official
// address again, or the chosen private server's.
struct RetryLookup {
  std::shared_ptr<Inbox<AddressAnswer>> address;
  std::shared_ptr<Inbox<PserverAnswer>> pserver;
};

struct FoundPserver {
  std::string name;
  std::string address;
};

struct Credentials {
  std::string account;
  std::string password;
};

struct App::Impl {
  Impl(Ctx& c, start::StartOptions o, AppServices s, text::Fonts f, text_table::TextTable t)
      : ctx(c),
        options(std::move(o)),
        env(std::move(s.env)),
        session(std::move(s.session)),
        lookups(std::move(s.lookups)),
        makers(std::move(s.scenes)),
        encoder(s.encoder ? std::move(*s.encoder) : recording::EncoderSearch::from_process()),
        fonts(std::move(f)),
        texts(std::move(t)) {}

  Ctx& ctx;
  start::StartOptions options;
  paths::Env env;
  std::unique_ptr<session::Session> session;
  std::shared_ptr<Lookups> lookups;
  SceneMakers makers;
  recording::EncoderSearch encoder;

  // The current scene; with the login background, the login window too.
  std::unique_ptr<Scene> scene;
  std::unique_ptr<ui::LoginWindow> login;

  text::Fonts fonts;
  text_table::TextTable texts;
  window::CursorSet cursors;
  // Made once from the data at the start: every connect and every world
  // shares them.
  GameTables tables = GameTables::empty();
  std::shared_ptr<const client::ItemSpeedTable> item_table;
  kept::KeptStates kept;

  std::shared_ptr<Inbox<AddressAnswer>> address_rx;
  std::optional<RetryLookup> retry;
  std::optional<PserverLookup> pserver_lookup;

  std::optional<recording::Recording> recording;
  std::vector<recording::FinishingRecording> video_results;

  std::optional<client::WorldView> saved_view;
  std::string official_address;
  std::vector<client::ClientEvent> pending_events;
  fs::path config_dir;
  std::optional<Credentials> credentials;
  std::optional<std::string> chosen_pserver;
  std::optional<FoundPserver> found_pserver;
  std::optional<fs::path> screenshot_request;
  std::optional<std::string> deferred_notice;
  std::optional<std::array<float, 2>> ime_area;
  std::optional<WindowRequest> window_request;

  float clock_ms = 0;
  float tick_acc_ms = 0;
  std::uint32_t screenshot_counter = 0;
  bool auto_login = false;
  bool lookup_failed = false;
  bool refetched = false;
  bool quit = false;
  // The --create and --character shortcuts of the character list, each
  // used once.
  bool create_used = false;
  bool character_used = false;
  MenuAction pending_menu = MenuAction::None;

  bool in_login() const { return scene && scene->kind() == Scene::Kind::LoginBackground && login; }
  bool in_world() const { return scene && scene->kind() == Scene::Kind::World; }
  WorldLink* world() { return in_world() ? scene->world() : nullptr; }

  // App's operations, so the frame's parts can call them.
  void connect(std::string account, std::string password);
  void wait_server_address(std::string account, std::string password);
  void back_to_login(std::optional<std::string> message);
  void menu_action(MenuAction action);
  void load_login_scene();
  void change_scene(std::unique_ptr<Scene> next);
  // Frees the old scene's textures, then makes the new scene.
  void change_scene(Scene::Kind kind, std::uint8_t map = 0);
  // A fresh scene from the makers, a placeholder when a maker gives none.
  std::unique_ptr<Scene> make_scene(Scene::Kind kind, std::uint8_t map = 0);
  void set_server_list();
  std::string kept_key() const;

  // Video recording: Shift+F3 starts and stops; the finished ones become
  // notices.
  void video_key(const FrameInput& input, const gfx::DrawList& list, std::vector<client::ClientEvent>& events);
  void start_video(const gfx::DrawList& list, std::vector<client::ClientEvent>& events);
  void record_frame(const gfx::DrawList& list);
  void finish_video();
  void finish_videos();
  void finished_videos(std::vector<client::ClientEvent>& events);

  // The frame's parts.
  void poll_lookups();
  void status_switch(const std::optional<client::WorldView>& view);
  void keep_world_state(const std::optional<client::WorldView>& view);
  void world_frame(const FrameInput& input, gfx::DrawList& list, int ticks, const std::optional<client::WorldView>& view,
                   std::vector<client::ClientEvent>& events);
  void character_frame(const FrameInput& input, gfx::DrawList& list, int ticks,
                       const std::optional<client::WorldView>& view);
  void login_frame(const FrameInput& input, gfx::DrawList& list, int ticks);
  void login_action(const ui::LoginAction& action);
  void scene_requests(SceneRequests& requests);
};

// The text with its first `what` replaced by `with`; unchanged without one.
std::string replace_first(std::string_view text, std::string_view what, std::string_view with);

}  // namespace zarn_3d::app
