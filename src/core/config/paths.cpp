#include <zarn_3d/core/config/paths.hpp>

#include <cstdlib>
#include <system_error>

#include <zarn_client/log.hpp>

namespace zarn_3d::paths {
namespace {

constexpr std::string_view kTarget = "zarn_3d::paths";
constexpr std::string_view kUserFolder = "Skyloom";

std::optional<std::string> read_var(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

bool regular_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// Where a packaged run keeps per-user files on this platform.
std::optional<fs::path> user_folder(const Env& env, const PackageDir& pkg) {
#if defined(__APPLE__)
  if (pkg.kind == PackageDir::Kind::Packed) return pkg.dir;
  if (!env.home) return std::nullopt;
  return fs::path(*env.home) / "Library/Application Support" / kUserFolder;
#else
  (void)pkg;
  // Every packaged run, packed or bundled, follows the XDG base-directory
  // convention: an installed program's folder is usually not the user's to
  // write. A relative XDG_CONFIG_HOME is ignored, as that convention asks.
  if (env.xdg_config_home && !env.xdg_config_home->empty() && fs::path(*env.xdg_config_home).is_absolute()) {
    return fs::path(*env.xdg_config_home) / kUserFolder;
  }
  if (!env.home || env.home->empty()) return std::nullopt;
  return fs::path(*env.home) / ".config" / kUserFolder;
#endif
}

}  // namespace

Env Env::from_process() {
  Env env;
  // Only Linux tells us the executable; elsewhere every run counts as
  // unpackaged, so the macOS folders above are never reached.
#if defined(__linux__)
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) env.executable = exe;
#endif
  env.home = read_var("HOME");
  env.xdg_config_home = read_var("XDG_CONFIG_HOME");
  env.log_filter = read_var("SPDLOG_LEVEL");
  env.bench = std::getenv("ZARN3D_BENCH") != nullptr;
  return env;
}

std::optional<fs::path> Env::executable_dir() const {
  if (!executable || !executable->has_parent_path()) return std::nullopt;
  return executable->parent_path();
}

std::optional<PackageDir> package_dir(const Env& env) {
  if (!env.executable) return std::nullopt;
  std::error_code ec;
  fs::path exe = fs::canonical(*env.executable, ec);
  if (ec) exe = *env.executable;

  if (exe.has_parent_path()) {
    auto p1 = exe.parent_path();
    if (p1.has_parent_path() && p1.parent_path() != p1) {
      auto p2 = p1.parent_path();
      if (p2.has_parent_path() && p2.parent_path() != p2) {
        auto p3 = p2.parent_path();
        if (p1.filename() == "MacOS" && p2.filename() == "Contents" && p3.extension() == ".app") {
          return PackageDir{PackageDir::Kind::Bundle, p2};
        }
      }
    }
    if (regular_file(p1 / kDataPack)) return PackageDir{PackageDir::Kind::Packed, p1};
  }
  return std::nullopt;
}

bool is_packaged(const Env& env) { return package_dir(env).has_value(); }

std::optional<fs::path> packaged_file(const Env& env, std::string_view name) {
  auto pkg = package_dir(env);
  if (!pkg) return std::nullopt;
  if (pkg->kind == PackageDir::Kind::Bundle) return pkg->dir / "Resources" / name;
  return pkg->dir / name;
}

std::optional<fs::path> config_dir(const Env& env) {
  auto pkg = package_dir(env);
  if (!pkg) return std::nullopt;
  auto dir = user_folder(env, *pkg);
  if (!dir) return std::nullopt;
  if (*dir == pkg->dir) return dir;
  std::error_code ec;
  fs::create_directories(*dir, ec);
  if (ec) zarn_client::log::get(kTarget).warn("{}: {}", dir->string(), ec.message());
  return dir;
}

}  // namespace zarn_3d::paths
