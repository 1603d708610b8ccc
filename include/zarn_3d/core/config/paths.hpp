#pragma once

// How the program is installed and where its per-user files go. Nothing is
// cached: every call looks at the file system afresh. What the process knows
// about itself (its executable, the environment, the working folder) comes in
// as an Env so tests never touch the real environment.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zarn_3d::paths {

namespace fs = std::filesystem;

struct Env {
  std::optional<fs::path> executable;  // as the operating system reports it
  std::optional<std::string> home;             // HOME
  std::optional<std::string> xdg_config_home;  // XDG_CONFIG_HOME
  std::optional<std::string> log_filter;       // SPDLOG_LEVEL
  bool bench = false;                          // ZARN3D_BENCH is set, to anything
  // The folder relative paths are taken from; empty means the process's own.
  fs::path working_dir;

  static Env from_process();

  // A relative name in the working folder.
  fs::path in_working_dir(const fs::path& name) const { return working_dir.empty() ? name : working_dir / name; }
  // The executable's folder, when its path is known and has one.
  std::optional<fs::path> executable_dir() const;
};

struct PackageDir {
  enum class Kind { Bundle, Packed };
  Kind kind = Kind::Packed;
  // Bundle: the bundle's "Contents" folder; Packed: the executable's folder.
  fs::path dir;
  friend bool operator==(const PackageDir&, const PackageDir&) = default;
};

inline constexpr std::string_view kDataPack = "skyloom.data";

std::optional<PackageDir> package_dir(const Env& env);
bool is_packaged(const Env& env);
// Where a packaged run finds a shipped file; not checked for existence.
std::optional<fs::path> packaged_file(const Env& env, std::string_view name);
// The per-user configuration folder of a packaged run, created when missing.
std::optional<fs::path> config_dir(const Env& env);

}  // namespace zarn_3d::paths
