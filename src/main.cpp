// The zarn-3d executable: decides how it is installed, sets up logging,
// reads the command line and the settings, finds and opens the game data and
// hands over to the window or the headless run.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <zarn_client/log.hpp>

#include <zarn_3d/core/config/args.hpp>
#include <zarn_3d/core/data/open.hpp>
#include <zarn_3d/app/application/hand_over.hpp>
#include <zarn_3d/core/config/paths.hpp>
#include <zarn_3d/core/config/settings.hpp>
#include <zarn_3d/core/config/start.hpp>

namespace {

namespace log = zarn_client::log;
using namespace zarn_3d;

// Start-up failures go to standard error alone, logging or not.
[[noreturn]] void fail(std::string_view message) {
  fmt::print(stderr, "zarn-3d: {}\n", message);
  std::fflush(stderr);
  std::exit(1);
}

void install_logging() {
  auto sink = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
  sink->set_pattern("%Y-%m-%dT%H:%M:%S.%e %^%-5l%$ %n: %v");
  log::add_sink(std::move(sink));
  log::Filter fallback(log::Level::info);
  fallback.set("zarn_3d::gfx", log::Level::warn);
  log::set_filter_from_env(fallback);
}

}  // namespace

int main(int argc, char** argv) {
  auto env = paths::Env::from_process();
  const bool packaged = paths::is_packaged(env);
  // A packaged run installs no log output at all.
  if (!packaged) install_logging();

  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  args::Args args;
  if (packaged) {
    args = args::read_lenient(arguments);
  } else {
    auto read = args::read_args(arguments);
    if (!read) {
      std::fputs(read.error().text.c_str(), read.error().help() ? stdout : stderr);
      return read.error().code;
    }
    args = std::move(*read);
  }

  auto settings = settings::Settings::load(env);

  auto data_path = start::choose_data_path(args, env, packaged);
  if (!data_path) fail(data_path.error());
  // A folder gives a data-folder source, anything else is opened as a pack.
  auto source = data::open_data_source(*data_path);
  if (!source) fail(source.error());

  if (auto done = hand_over(start::plan_hand_over(args, settings, std::move(*source), env, packaged), env); !done) {
    fail(done.error());
  }
  return 0;
}
