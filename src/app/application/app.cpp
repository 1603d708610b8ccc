// Building the application and its scene changes: the start, the login
// scene, connecting, going back to the login scene and the system menu.

#include <zarn_client/forms.hpp>

#include <zarn_3d/core/items.hpp>
#include <zarn_3d/app/scenes/world.hpp>
#include <zarn_3d/app/scenes/character/scene.hpp>
#include <zarn_3d/app/scenes/login.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

#include "impl.hpp"

namespace zarn_3d::app {

// The lookup settings are read on the first line because the return moves env into the result
// before the other members are built.
AppServices AppServices::system(paths::Env env) {
  auto lookups = thread_lookups(LookupSettings::from_env(env));
  auto makers = scenes::world::with_world_scene(placeholder_scenes());
  makers.login_background = scenes::login::make_scene;
  makers.character = scenes::character::make_scene;
  return AppServices{std::move(env), std::make_unique<session::Session>(), std::move(lookups), std::move(makers),
                     std::nullopt};
}

namespace {

std::shared_ptr<const client::ItemSpeedTable> load_item_table(const data::DataSource& source) {
  auto table = std::make_shared<client::ItemSpeedTable>();
  for (const auto& [code, speed] : items::ItemTable::load(source).byte43_by_code()) {
    table->set(client::ItemCode{code.first, code.second}, speed);
  }
  return table;
}

}  // namespace

// Builds the application in a fixed order: a session and lookups where the caller gave none, the
// sound switches, fonts and texts, the tables, and only then a scene. A session or lookups passed
// in services are used as they are.
App App::create(Ctx& ctx, start::StartOptions options, AppServices services) {
  if (!services.session) services.session = std::make_unique<session::Session>();
  if (!services.lookups) services.lookups = thread_lookups(LookupSettings::from_env(services.env));

  ctx.sound.set_volume(options.volume);
  ctx.sound.set_music(options.music);
  ctx.sound.set_effects(options.effects);

  std::optional<std::string> font;
  if (options.font) font = options.font->string();
  auto fonts = text::load_fonts(ctx.gfx, font, options.scale);
  auto texts = text_table::load_text_table(*ctx.data);

  // Moves options and services into the state; the code below must read them through a.
  auto impl = std::make_unique<Impl>(ctx, std::move(options), std::move(services), std::move(fonts), std::move(texts));
  auto& a = *impl;
  // Before any scene: the offline world names its monsters from them.
  a.tables = game_tables::load(*ctx.data);
  if (a.options.offline && a.makers.offline_world) a.scene = a.makers.offline_world(ctx, a.options, a.tables);
  // Without a scene here the application was not started offline, has no offline maker, or got
  // nothing from it; each way ends at the login scene.
  if (!a.scene) {
    if (a.options.offline) logger().warn("no offline world to show; starting at the login scene");
    a.load_login_scene();
  }
  a.cursors = window::load_cursor_textures(ctx);
  a.item_table = load_item_table(*ctx.data);
  if (a.options.look_up_address) a.address_rx = a.lookups->spawn_address_lookup();
  // login_action puts this address back when the player picks row 0 after a private server; an
  // address found by the lookup replaces it.
  a.official_address = a.options.server;
  if (!a.options.offline) a.kept = kept::load_kept_state(a.env);
  // Without a configuration folder screenshots go to the working folder.
  a.config_dir = paths::config_dir(a.env).value_or(a.env.working_dir);
  // Logging in by itself needs the login scene to log in from.
  a.auto_login = a.options.username && a.options.password && a.in_login();
  return App(std::move(impl));
}

App::App(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
App::App(App&&) noexcept = default;
// The old state's recordings are finished before it is replaced. A moved-from App holds no state,
// hence the null checks here and in the destructor; the other methods use impl_ unchecked.
App& App::operator=(App&& other) noexcept {
  if (this != &other) {
    if (impl_) impl_->finish_videos();
    impl_ = std::move(other.impl_);
  }
  return *this;
}
// Recordings are finished before anything else goes, the session and the
// lookups among the rest.
App::~App() {
  if (impl_) impl_->finish_videos();
}

void App::connect(std::string account, std::string password) { impl_->connect(std::move(account), std::move(password)); }
void App::wait_server_address(std::string account, std::string password) {
  impl_->wait_server_address(std::move(account), std::move(password));
}
void App::back_to_login(std::optional<std::string> message) { impl_->back_to_login(std::move(message)); }
void App::menu_action(MenuAction action) { impl_->menu_action(action); }
void App::login_action(const ui::LoginAction& action) { impl_->login_action(action); }
void App::record_frame(const gfx::DrawList& list) { impl_->record_frame(list); }
void App::finish_video() { impl_->finish_video(); }
void App::finish_videos() { impl_->finish_videos(); }
bool App::recording() const { return impl_->recording.has_value(); }

std::optional<std::array<float, 2>> App::ime_area() const { return impl_->ime_area; }
// Hands the request over once: the exchange leaves nothing behind for a second call. Screenshot
// requests work the same way.
std::optional<WindowRequest> App::take_window_request() { return std::exchange(impl_->window_request, std::nullopt); }
std::optional<std::filesystem::path> App::take_screenshot_request() {
  return std::exchange(impl_->screenshot_request, std::nullopt);
}
bool App::quit() const { return impl_->quit; }
const GameTables& App::tables() const { return impl_->tables; }
float App::display_scale() const { return impl_->fonts.scale(); }
void App::set_display_scale(float scale) {
  impl_->fonts.set_scale(scale);
  impl_->options.scale = scale;
}
const start::StartOptions& App::options() const { return impl_->options; }
Scene& App::scene() { return *impl_->scene; }
ui::LoginWindow* App::login_window() { return impl_->in_login() ? impl_->login.get() : nullptr; }
float App::clock_ms() const { return impl_->clock_ms; }
float App::tick_acc_ms() const { return impl_->tick_acc_ms; }
MenuAction App::pending_menu() const { return impl_->pending_menu; }
const std::vector<zarn_client::client::ClientEvent>& App::pending_events() const { return impl_->pending_events; }
session::Session& App::session() { return *impl_->session; }

// ---- the login scene

void App::Impl::set_server_list() {
  // Keeps the first 10 names: of 12 the last two are left out. login_action takes row 0 for the
  // official server, so the order counts.
  auto names = server_names(*lookups);
  if (names.size() > 10) names.resize(10);
  login->set_servers(std::move(names));
}

void App::Impl::load_login_scene() {
  auto background = make_scene(Scene::Kind::LoginBackground);
  login = std::make_unique<ui::LoginWindow>(ui::LoginWindow::load(ctx, server_label(texts, chosen_pserver)));
  if (options.server_list) set_server_list();
  login->set_account(options.username.value_or(""), options.password.value_or(""));
  scene = std::move(background);
}

// Asks the configured maker first and the placeholder second, so a maker that is unset or returns
// null falls back to the placeholder of the same kind. Null comes out only when both give nothing.
// The map counts for World alone.
std::unique_ptr<Scene> App::Impl::make_scene(Scene::Kind kind, std::uint8_t map) {
  std::unique_ptr<Scene> made;
  auto fallback = placeholder_scenes();
  for (auto* m : {&makers, &fallback}) {
    switch (kind) {
      case Scene::Kind::LoginBackground: if (m->login_background) made = m->login_background(ctx); break;
      case Scene::Kind::Character: if (m->character) made = m->character(ctx); break;
      case Scene::Kind::World: if (m->world) made = m->world(ctx, map, tables); break;
    }
    if (made) return made;
  }
  return made;
}

// Sound is cut only when a world is left. The login window goes too and must be built again by
// load_login_scene. A null next leaves no scene at all, and the caller has to set one before frame
// reads scene->kind().
void App::Impl::change_scene(std::unique_ptr<Scene> next) {
  if (in_world()) {
    ctx.sound.stop_effects();
    ctx.sound.stop_music();
  }
  texture::free_scene_textures(ctx.textures, ctx.gfx);
  login.reset();
  scene = std::move(next);
}

void App::Impl::change_scene(Scene::Kind kind, std::uint8_t map) {
  // The old scene's textures go before the new scene loads its own, which
  // it keeps for as long as it lives.
  change_scene(nullptr);
  scene = make_scene(kind, map);
}

// ---- connecting

void App::Impl::connect(std::string account, std::string password) {
  // Copied before the moves below: poll_lookups logs in again with them when a retry finds the
  // server at another address.
  credentials = Credentials{account, password};
  auto config = client_config(options.server, std::move(account), std::move(password));
  config.step_ms = 333;
  config.packet_steps = 15;
  config.pause_one_in = 0;
  config.wait_for_pick = true;
  config.create_class = client::never_create;
  config.item_flags = item_table;
  // Always handed in, empty or not: the library must not look for them in
  // a folder of its own.
  config.item_attrs = tables.item_attrs;
  config.monsters = tables.monsters;
  config.terrain_files = data_terrain_files(ctx.data);
  auto started = session->connect(std::move(config));
  if (started) {
    if (in_login()) login->show_waiting({std::string(texts.get(470)), std::string(texts.get(471))});
    return;
  }
  logger().warn("login not started: {}", debug_form(started.error()));
  if (in_login()) login->show_notice({"账号或密码格式不正确"});
}

// Nothing is queued here: while no address is known, the account and password are dropped and at
// most a notice is shown, so the login has to be asked for again.
void App::Impl::wait_server_address(std::string account, std::string password) {
  if (!options.server.empty()) {
    // A login asked for here may look the address up again once. The reconnect in poll_lookups
    // calls connect directly and leaves the flag set, so a second failure is reported instead of
    // looping.
    refetched = false;
    connect(std::move(account), std::move(password));
    return;
  }
  if (!in_login()) return;
  login->show_notice({lookup_failed ? "无法获取服务器地址，请检查网络，稍后再试" : "正在获取服务器地址，请稍候"});
}

// Clears what belonged to the old session, so its events, menu choice and saved view cannot reach
// the next one. A caller that still needs pending_menu must read it first. At the login scene the
// window is kept and only its message changes.
void App::Impl::back_to_login(std::optional<std::string> message) {
  session->disconnect();
  pending_events.clear();
  pending_menu = MenuAction::None;
  saved_view.reset();
  if (!in_login()) {
    change_scene(nullptr);
    load_login_scene();
  }
  if (message) {
    login->show_notice({std::move(*message)});
  } else {
    login->clear_message();
  }
}

// ---- the system menu

void App::Impl::menu_action(MenuAction action) {
  // A pending trip to the character list can still be turned into an exit or a return to the
  // server list; other pending choices stay. So BackToCharacterList then ExitGame is taken,
  // ExitGame then BackToServerList is not.
  const bool may = pending_menu == MenuAction::None ||
                   (pending_menu == MenuAction::BackToCharacterList &&
                    (action == MenuAction::ExitGame || action == MenuAction::BackToServerList));
  if (!may) return;
  auto view = session->world_view();
  // Without a view there is no client whose stop could be awaited, so an exit takes effect at once
  // and other choices are dropped.
  if (!view) {
    if (action == MenuAction::ExitGame) quit = true;
    return;
  }
  switch (action) {
    case MenuAction::ExitGame:
      logger().info("menu: exit game");
      session->quit();
      break;
    case MenuAction::BackToServerList:
      logger().info("menu: back to the server list");
      session->quit();
      break;
    case MenuAction::BackToCharacterList:
      logger().info("menu: back to the character list");
      // world_frame goes on showing this view while the status is Connected, until the character
      // list arrives.
      saved_view = std::move(view);
      session->leave_world();
      break;
    case MenuAction::None: return;
  }
  // Only the request has been made so far; status_switch finishes it when the status becomes
  // Stopped or ChoosingCharacter.
  pending_menu = action;
}

std::string App::Impl::kept_key() const {
  return app::kept_key(chosen_pserver, options.look_up_address, options.server);
}

}  // namespace zarn_3d::app
