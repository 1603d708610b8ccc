#pragma once

// The application object on the main thread: the shared context's user, the
// session bridge, the current scene, fonts and texts, the kept per-server
// state and its own copy of the start options. The window (or the headless
// run) builds it once with App::create and calls App::frame once a frame,
// then reads what the frame asked of it (screenshot, window size, the input
// method's area, the end of the program).
//
//   auto app = app::App::create(ctx, options, app::AppServices::system(env));
//   app.frame(input, list, dt_ms);       // once a frame
//   if (auto path = app.take_screenshot_request()) ...
//   if (app.quit()) ...
//
// Nothing here waits for the network: the session's tasks and the lookups
// answer through queues that the frame polls.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_client/bytes.hpp>
#include <zarn_client/proto/config.hpp>
#include <zarn_client/client/view.hpp>

#include <zarn_3d/app/application/lookups.hpp>
#include <zarn_3d/app/application/scene.hpp>
#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/config/paths.hpp>
#include <zarn_3d/recording/recording.hpp>
#include <zarn_3d/core/online/session.hpp>
#include <zarn_3d/core/config/start.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

#include <zarn_3d/app/ui/login_window.hpp>

namespace zarn_3d::app {

inline constexpr std::string_view log_target = "zarn_3d::app";
// The program's Chinese name: the official server's entry and label.
inline constexpr std::string_view official_server_name = "天织";
inline constexpr float tick_ms = 40;
inline constexpr float most_ticked_ms = 500;
inline constexpr std::size_t most_pending_events = 50;

// What the application is handed besides the context and the options.
struct AppServices {
  // The process's environment: settings, kept state and configuration folder.
  paths::Env env;
  std::unique_ptr<session::Session> session;
  std::shared_ptr<Lookups> lookups;
  SceneMakers scenes;
  // Where video recording looks for the encoder; none: this process's PATH.
  std::optional<recording::EncoderSearch> encoder;

  // The system's clock and TCP, the lookups on worker threads and the real
  // scenes: the login background, the character scene and the world.
  static AppServices system(paths::Env env);
};

struct WindowRequest {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool full_screen = false;
  friend bool operator==(const WindowRequest&, const WindowRequest&) = default;
};

class App {
 public:
  static App create(Ctx& ctx, start::StartOptions options, AppServices services);
  App(App&&) noexcept;
  App& operator=(App&&) noexcept;
  ~App();

  // One frame of `dt_ms` milliseconds: clocks, lookups, the session's view
  // and events, scene changes, the scene's steps and frame, its requests,
  // the glyph uploads and the cursor.
  void frame(const FrameInput& input, gfx::DrawList& list, float dt_ms);

  // Starts the session with the game server at the options' address.
  void connect(std::string account, std::string password);
  // Connects when the server's address is known, else says why not yet.
  void wait_server_address(std::string account, std::string password);
  // Back to the login scene, with a one-line message or none.
  void back_to_login(std::optional<std::string> message);
  void menu_action(MenuAction action);
  // Carries out what the login window asked for; the frame does this with
  // the window's own action each frame.
  void login_action(const ui::LoginAction& action);
  // Hands this frame to a running video recording; one that fails is
  // logged (WARN "video stopped: {}") and finished.
  void record_frame(const gfx::DrawList& list);
  // Stops a running recording and leaves it to finish while frames go on
  // (each frame then reports the finished ones as notices).
  void finish_video();
  // finish_video, then waits for every recording still finishing. The App
  // does this when it goes.
  void finish_videos();
  bool recording() const;

  // Read by the window after each frame.
  std::optional<std::array<float, 2>> ime_area() const;
  std::optional<WindowRequest> take_window_request();
  std::optional<std::filesystem::path> take_screenshot_request();
  bool quit() const;
  // The display scale of the fonts and the options copy.
  float display_scale() const;
  void set_display_scale(float scale);

  const start::StartOptions& options() const;
  Scene& scene();
  // The login window while the login scene is shown.
  ui::LoginWindow* login_window();
  float clock_ms() const;
  float tick_acc_ms() const;
  MenuAction pending_menu() const;
  const std::vector<zarn_client::client::ClientEvent>& pending_events() const;
  session::Session& session();
  // The tables made from the data at the start.
  const GameTables& tables() const;

  struct Impl;

 private:
  explicit App(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Text 461 with its first "%s" replaced by the private server's name (the
// program's name without one) and its first "%d" by "1"; empty when the
// table has fewer than 462 texts.
std::string server_label(const text_table::TextTable& texts, std::optional<std::string_view> pserver);
// The program's name, then the kept private-server identifiers.
std::vector<std::string> server_names(Lookups& lookups);
// The configuration a connect starts from, before the application's own
// settings and tables.
zarn_client::client::ClientConfig client_config(std::string server, std::string account, std::string password);
// The library's terrain file of a number made from the game data's
// "World{n}\EncTerrain{n}.att": a 3-byte header, then the low byte of each
// tile's attributes; none when the data has no readable file.
std::optional<zarn_client::Bytes> terrain_file_bytes(const data::DataSource& source, std::uint8_t number);
// The terrain files a connect hands the library: made from the data on
// first use and kept.
zarn_client::client::TerrainProvider data_terrain_files(data::SharedSource source);

// The login window's texts for a session's end: the message index of each
// end reason, and the texts by index. An index past the table shows the
// last text, "the connection to the server was lost".
std::size_t message_index(zarn_client::client::EndReason reason);
std::string_view connection_message(std::size_t index);
std::string_view pserver_message(std::size_t kind);
// The key of the kept per-server state: "pserver {name}", "skyloom" for the
// looked-up official server, else the server address.
std::string kept_key(const std::optional<std::string>& pserver, bool looked_up, std::string_view server);

}  // namespace zarn_3d::app
