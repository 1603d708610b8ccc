/*
 * Turns parsed arguments and stored settings into the plan the program starts from. plan_hand_over
 * picks a window start or a headless one, and both get their options from build_start_options. A
 * window start wraps that call in a closure, because the scale comes later from whoever calls it,
 * while a headless start takes its scale from the arguments at once. Finding the game data is a
 * separate path through choose_data_path, which reports failure as text.
 */
#include <zarn_3d/core/config/start.hpp>

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include <zarn_client/forms.hpp>
#include <zarn_client/unicode.hpp>

namespace zarn_3d::start {

// The server has three sources, tried in order: a non-blank argument, an address look-up for a
// packaged online start, then the default. A packaged start with the offline option therefore
// still gets the default server.
StartOptions build_start_options(const args::Args& args, const settings::Settings& settings, float scale,
                                 ScreenSize screen, bool fullscreen, bool packaged) {
  StartOptions o;
  // An argument of blanks alone counts as not given, but a real one is stored untrimmed.
  bool server_given = args.server && !zarn_client::unicode::trim(*args.server).empty();
  if (server_given) {
    o.server = *args.server;
  } else if (packaged && !args.offline) {
    o.look_up_address = true;
  } else {
    o.server = std::string(kDefaultServer);
  }
  // The list is wanted only when no server was named, the start is online and the username or
  // password is missing.
  o.server_list = !args.server && !args.offline && (!args.username || !args.password);

  o.username = args.username;
  o.password = args.password;
  o.character = args.character;
  o.create = args.create;
  o.font = args.font;
  o.offline = args.offline;
  o.spawn = args.spawn;
  o.stroll = args.stroll;
  o.kill_at = args.kill_at;
  o.level_up_at = args.level_up_at;
  o.swing_at = args.swing_at;
  o.weather = args.weather;
  o.cast = args.cast;
  o.act = args.act;
  o.monster_cast = args.monster_cast;
  o.raven = args.raven;
  o.castle = args.castle;
  o.dress = args.dress;
  o.drop = args.drop;
  o.demo_interface = args.demo_interface;
  o.demo_trade = args.demo_trade;
  o.demo_party = args.demo_party;
  o.demo_guild = args.demo_guild;

  o.scale = scale;
  o.screen_size = screen;
  o.fullscreen = fullscreen;
  o.save_settings = !args.screenshot;

  o.effects = settings.sound.effects;
  o.music = settings.sound.music;
  o.whisper = settings.sound.whisper;
  // An argument overrides the stored volume for this start.
  o.volume = args.volume.value_or(settings.sound.volume);
  o.auto_attack = settings.game.auto_attack;
  o.free_view = settings.camera.free_view;
  o.distance = settings.camera.distance;
  o.view_range = settings.camera.view_range;
  return o;
}

// Shows a selection of the options. For offline it prints just whether a value is present.
std::string debug_form(const StartOptions& o) {
  // The password is a secret: only whether one was given shows.
  std::optional<std::string> password;
  if (o.password) password = "<hidden>";
  std::optional<std::string> font;
  if (o.font) font = o.font->string();
  return zarn_client::debug::Struct("StartOptions")
      .field("server", o.server)
      .field("look_up_address", o.look_up_address)
      .field("server_list", o.server_list)
      .field("username", o.username)
      .field("password", password)
      .field("character", o.character)
      .field("create", o.create)
      .field("font", font)
      .field("offline", o.offline.has_value())
      .field("scale", o.scale)
      .field("screen_size", fmt::format("{}x{}", o.screen_size.width, o.screen_size.height))
      .field("fullscreen", o.fullscreen)
      .field("save_settings", o.save_settings)
      .field("volume", o.volume)
      .finish();
}

// Width and height fall back to the settings separately and are then raised to at least 800 by
// 600. An argument width of 640 with a stored height of 900 gives 800 by 900.
ScreenSize screen_size(const args::Args& args, const settings::Settings& settings) {
  std::uint32_t w = args.width.value_or(settings.window.width);
  std::uint32_t h = args.height.value_or(settings.window.height);
  return {std::max<std::uint32_t>(w, 800), std::max<std::uint32_t>(h, 600)};
}

float headless_scale(const args::Args& args) { return std::clamp(args.scale, 1.0f, 4.0f); }

// Merges separate argument lists into single sequences, so their order matters: left clicks before
// right clicks, and typed lines before whispers before keys.
HeadlessOptions build_headless_options(const args::Args& args, ScreenSize screen, bool bench) {
  HeadlessOptions h;
  h.path = args.screenshot.value_or(fs::path{});
  h.clicks = args.click;
  for (auto c : args.rclick) {
    c.right = true;
    h.clicks.push_back(c);
  }
  h.lines = args.typed;
  h.lines.insert(h.lines.end(), args.whisper.begin(), args.whisper.end());
  h.lines.insert(h.lines.end(), args.keys.begin(), args.keys.end());
  h.presses = args.press;
  // Zero is dropped and leaves the field unset.
  if (args.every && *args.every > 0) h.every = args.every;
  h.screen_size = screen;
  h.mouse = args.mouse;
  h.points = args.point;
  h.after = args.after;
  h.scale = headless_scale(args);
  h.alt = args.alt;
  h.bench = bench;
  h.lockstep = args.lockstep;
  return h;
}

// The first match wins, so the caller's order is the priority. Both spellings are tried for file
// systems that tell case apart, and the error code keeps an unreadable candidate from throwing.
std::optional<fs::path> find_data_dir(std::span<const fs::path> candidates) {
  for (const auto& dir : candidates) {
    std::error_code ec;
    if (fs::is_directory(dir / "Logo", ec) || fs::is_directory(dir / "logo", ec)) return dir;
  }
  return std::nullopt;
}

std::vector<fs::path> data_dir_candidates(const paths::Env& env) {
  std::vector<fs::path> out{env.in_working_dir("data")};
  if (auto exe_dir = env.executable_dir()) {
    auto beside = *exe_dir / "data";
    // For a program in /a/b/c this adds /a/b/c/data, and the next entry resolves to /a/data, since
    // the first ".." only cancels "data".
    out.push_back(beside);
    // Resolved by name: the kernel would not walk ".." through a "data"
    // beside the executable that does not exist.
    out.push_back((beside / "../../../data").lexically_normal());
  }
  return out;
}

// An explicit path is final: if it doesn't exist the result is an error, with no fall back to the
// search. A packaged start likewise accepts only its pack file.
std::expected<fs::path, std::string> choose_data_path(const args::Args& args, const paths::Env& env, bool packaged) {
  if (args.data_dir) {
    auto path = args.data_dir->is_relative() ? env.in_working_dir(*args.data_dir) : *args.data_dir;
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::unexpected(fmt::format("no such file or folder: {}", args.data_dir->string()));
    return path;
  }
  if (packaged) {
    auto pack = paths::packaged_file(env, paths::kDataPack);
    std::error_code ec;
    if (!pack || !fs::is_regular_file(*pack, ec)) {
      return std::unexpected(fmt::format("{} is missing", pack ? pack->string() : std::string(paths::kDataPack)));
    }
    return *pack;
  }
  auto candidates = data_dir_candidates(env);
  if (auto found = find_data_dir(candidates)) return *found;
  return std::unexpected(std::string(kNoDataText));
}

StartClosure make_start_closure(args::Args args, settings::Settings settings, ScreenSize screen, bool fullscreen,
                                bool packaged) {
  // The closure holds its own copies, so it stays valid after the caller's arguments and settings
  // are gone.
  return [args = std::move(args), settings, screen, fullscreen, packaged](float scale) {
    return build_start_options(args, settings, scale, screen, fullscreen, packaged);
  };
}

HandOver plan_hand_over(const args::Args& args, const settings::Settings& settings, data::SharedSource source,
                        const paths::Env& env, bool packaged) {
  auto screen = screen_size(args, settings);
  if (!args.screenshot) {
    bool fullscreen = settings.window.fullscreen;
    return WindowStart{std::move(source), screen, fullscreen,
                       make_start_closure(args, settings, screen, fullscreen, packaged)};
  }
  // Uses the same headless_scale as build_headless_options, so both option sets agree on the
  // scale.
  auto options = build_start_options(args, settings, headless_scale(args), screen, false, packaged);
  return HeadlessStart{std::move(source), std::move(options), build_headless_options(args, screen, env.bench)};
}

}  // namespace zarn_3d::start
