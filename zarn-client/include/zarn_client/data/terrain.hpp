#pragma once

// The library's terrain attribute grids: one byte per tile of a map (0
// walkable, 1 walkable safe zone, 2 and above not standable), the terrain
// files they come from, the per-client cache and the small geometric checks
// built on them. Separate from the application's richer terrain.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

#include <zarn_client/bytes.hpp>
#include <zarn_client/proto/config.hpp>
#include <zarn_client/proto/errors.hpp>
#include <zarn_client/forms.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client::terrain {

inline constexpr std::string_view log_target = "zarn_client::terrain";
inline constexpr std::size_t grid_size = 256 * 256;
inline constexpr std::size_t header_size = 3;
inline constexpr std::size_t file_size = header_size + grid_size;  // the least a terrain file holds

using GridBytes = std::array<std::uint8_t, grid_size>;

constexpr std::size_t tile_index(std::uint8_t x, std::uint8_t y) { return std::size_t(y) * 256 + x; }

// One map's attribute bytes, immutable and shared: copies are new references
// to the same bytes; a change builds a new grid.
class TerrainGrid {
 public:
  explicit TerrainGrid(std::shared_ptr<const GridBytes> bytes);
  // A grid from its 65,536 bytes in index order (y * 256 + x).
  static TerrainGrid from_bytes(const GridBytes& bytes);

  std::uint8_t at(std::uint8_t x, std::uint8_t y) const { return (*bytes_)[tile_index(x, y)]; }
  std::uint8_t at(std::size_t index) const { return (*bytes_)[index]; }
  bool walkable(std::uint8_t x, std::uint8_t y) const { return at(x, y) < 2; }
  const GridBytes& bytes() const { return *bytes_; }
  // Two grids share their bytes (the same build, not merely equal content).
  bool same_bytes(const TerrainGrid& other) const { return bytes_ == other.bytes_; }

 private:
  std::shared_ptr<const GridBytes> bytes_;
};

// The application's built-in terrain files: terrain number -> the file's
// bytes, which live as long as the program. It must answer the same bytes
// each time it is asked for a number. The configuration's terrain_files.
using BuiltinTerrain = client::TerrainProvider;

// Where grids come from: a maps folder or the built-in provider.
class TerrainSource {
 public:
  // The data folder with "maps" appended.
  static TerrainSource maps_folder(const std::filesystem::path& data_folder);
  static TerrainSource builtin(BuiltinTerrain provider);

  const std::filesystem::path* folder() const { return std::get_if<std::filesystem::path>(&where_); }
  BuiltinTerrain provider() const {
    auto* p = std::get_if<BuiltinTerrain>(&where_);
    return p ? *p : nullptr;
  }

 private:
  explicit TerrainSource(std::variant<std::filesystem::path, BuiltinTerrain> where) : where_(std::move(where)) {}
  std::variant<std::filesystem::path, BuiltinTerrain> where_;
};

// A tile rectangle, corners in either order, both ends included.
struct TerrainRect {
  std::uint8_t x1 = 0;
  std::uint8_t y1 = 0;
  std::uint8_t x2 = 0;
  std::uint8_t y2 = 0;
  friend bool operator==(const TerrainRect&, const TerrainRect&) = default;
};
std::string debug_form(const TerrainRect& r);

// The per-client cache: map number -> grid, or a remembered miss so a map is
// tried once until forgotten. Not locked itself: its owner keeps it behind
// one mutex and holds it for one operation at a time.
class TerrainCache {
 public:
  explicit TerrainCache(TerrainSource source) : source_(std::move(source)) {}

  const TerrainSource& source() const { return source_; }

  // Drops the map's entry (grid or miss); the next load reads the file again.
  void forget(std::uint8_t map);

  // Sets (or, with `clear`, clears) `bits` on every tile of every rectangle
  // on a fresh copy of the map's grid, which then replaces the cached one;
  // holders of the old grid keep the old bytes. A map without a grid is left
  // alone.
  void apply_rects(std::uint8_t map, std::uint8_t bits, bool clear, std::span<const TerrainRect> rects);

  // Grid copies made by apply_rects so far: one per rectangle list.
  std::size_t grid_copies() const { return copies_; }

 private:
  friend std::optional<TerrainGrid> load(TerrainCache& cache, std::uint8_t map);

  TerrainSource source_;
  std::unordered_map<std::uint8_t, std::optional<TerrainGrid>> entries_;
  std::size_t copies_ = 0;
};

// The map's grid from the cache, or loaded and cached (a failure logs one
// WARN and is cached as a miss).
std::optional<TerrainGrid> load(TerrainCache& cache, std::uint8_t map);

// The terrain file number of a map ("Terrain{}.att"); none for maps without one.
std::optional<std::uint8_t> terrain_number(std::uint8_t map);

// "Terrain{}.att".
std::string file_name(std::uint8_t terrain_number);

}  // namespace zarn_client::terrain

namespace zarn_client {

using terrain::TerrainCache;
using terrain::TerrainGrid;
using terrain::TerrainRect;
using terrain::TerrainSource;

enum class FortressRing : std::uint8_t { Outer = 0, Middle = 1, Inner = 2 };
std::string debug_form(FortressRing ring);

// The four walls (top, right, bottom, left) of one ring of the fortress run.
std::array<TerrainRect, 4> fortress_ring(FortressRing ring);

// Same map and dx^2 + dy^2 <= r^2.
bool within_radius(Pos a, Pos b, std::uint8_t r);

// The tile a walk from (x, y) ends on; each code's low three bits are a
// direction, and a step that would leave the 0..255 grid is skipped whole.
std::pair<std::uint8_t, std::uint8_t> walk_end(std::uint8_t x, std::uint8_t y, std::span<const std::uint8_t> codes);

// What the teleport check reads of the hero's world state.
struct TeleportState {
  Pos hero;
  bool alive = true;
  bool knows_teleport = false;  // skill 6 among the known skills
  std::uint16_t mana = 0;
  bool busy = false;  // a teleport or gate reply pending, or a walk under way
};

inline constexpr std::uint16_t teleport_mana = 30;
inline constexpr std::uint8_t teleport_radius = 8;

// The checks the teleport command runs before it sends anything, first
// failure wins. Without a grid the target is refused as Blocked within
// radius 8 and TooFar beyond. Never answers NotInWorld, NoReply or Stopped:
// those belong to the command around it.
std::expected<void, client::TeleportError> check_teleport(const TeleportState& hero, const std::optional<terrain::TerrainGrid>& grid,
                                                    std::uint8_t x, std::uint8_t y);

// The folder "data" at the top of the source tree this library was built from.
std::filesystem::path default_data_folder();

}  // namespace zarn_client
