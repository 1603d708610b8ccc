/*
 * Loads and caches map attribute grids, and answers tile questions such as where a walk ends and
 * whether a teleport may go ahead. A load looks in the cache first; on a miss the map number
 * becomes a file number, the bytes come from a built-in provider or a folder, and the outcome is
 * stored. A grid's bytes are shared and not changed once the grid is made, so editing rectangles
 * builds a new grid and swaps the cache entry. The teleport check takes its grid as an argument
 * and does not use the cache.
 */
#include <algorithm>

#include <zarn_client/log.hpp>
#include <zarn_client/data/rules.hpp>
#include <zarn_client/data/terrain.hpp>

#include "read_file.hpp"

namespace zarn_client::terrain {

TerrainGrid::TerrainGrid(std::shared_ptr<const GridBytes> bytes) : bytes_(std::move(bytes)) {}

// Copies the bytes, so the grid does not depend on the caller's buffer afterwards.
TerrainGrid TerrainGrid::from_bytes(const GridBytes& bytes) {
  return TerrainGrid(std::make_shared<const GridBytes>(bytes));
}

TerrainSource TerrainSource::maps_folder(const std::filesystem::path& data_folder) {
  return TerrainSource(data_folder / "maps");
}

TerrainSource TerrainSource::builtin(BuiltinTerrain provider) { return TerrainSource(provider); }

std::string debug_form(const TerrainRect& r) {
  return debug::Tuple("TerrainRect").field(r.x1).field(r.y1).field(r.x2).field(r.y2).finish();
}

// The file number is the map number plus one, except that map 6 gives 6 and some runs of maps
// share the file of their first member: 11 to 17 all give 12. Maps outside the listed ranges, such
// as 5 or 31, give none.
std::optional<std::uint8_t> terrain_number(std::uint8_t map) {
  auto n = [](int v) { return std::optional<std::uint8_t>(static_cast<std::uint8_t>(v)); };
  if (map <= 4) return n(map + 1);
  if (map == 6) return n(6);
  if (map >= 7 && map <= 10) return n(map + 1);
  if (map >= 11 && map <= 17) return n(12);
  if (map >= 18 && map <= 23) return n(19);
  if (map >= 24 && map <= 29) return n(25);
  if (map == 30) return n(31);
  if (map >= 32 && map <= 41) return n(map + 1);
  if (map == 44) return n(45);
  if (map >= 51 && map <= 53) return n(map + 1);
  if (map == 71 || map == 72) return n(map + 1);
  return std::nullopt;
}

std::string file_name(std::uint8_t number) { return fmt::format("Terrain{}.att", number); }

namespace {

// The grid of a terrain file's bytes, or none (logged) when it is too short.
std::optional<TerrainGrid> grid_of(ByteView bytes, std::uint8_t map, const std::string& name) {
  // Must come before the copy, which does no bounds check of its own.
  if (bytes.size() < file_size) {
    log::get(log_target).warn("terrain file {} is too short", name);
    return std::nullopt;
  }
  auto grid = std::make_shared<GridBytes>();
  std::copy_n(bytes.begin() + header_size, grid_size, grid->begin());
  // These maps share one file whose 0x20 bit means something only on its own map.
  if (map >= 11 && map <= 17)
    for (auto& b : *grid) b &= static_cast<std::uint8_t>(~0x20);
  return TerrainGrid(std::move(grid));
}

std::optional<TerrainGrid> read_grid(const TerrainSource& source, std::uint8_t map) {
  auto& log = log::get(log_target);
  auto number = terrain_number(map);
  if (!number) {
    log.warn("no terrain file known for map {}", map);
    return std::nullopt;
  }
  auto name = file_name(*number);
  if (auto provider = source.provider()) {
    auto bytes = provider(*number);
    if (!bytes) {
      log.warn("terrain file {} is not built in", name);
      return std::nullopt;
    }
    return grid_of(*bytes, map, name);
  }
  auto path = *source.folder() / name;
  // Only the header and the grid are used; a longer file is not read past them.
  auto bytes = detail::read_file(path, file_size);
  if (!bytes) {
    log.warn("cannot read terrain file {}: {}", path.string(), bytes.error());
    return std::nullopt;
  }
  return grid_of(*bytes, map, name);
}

}  // namespace

// A failed read is cached as none too, so it is not tried or logged again until forget drops the
// entry.
std::optional<TerrainGrid> load(TerrainCache& cache, std::uint8_t map) {
  if (auto it = cache.entries_.find(map); it != cache.entries_.end()) return it->second;
  auto grid = read_grid(cache.source_, map);
  cache.entries_.insert_or_assign(map, grid);
  return grid;
}

void TerrainCache::forget(std::uint8_t map) { entries_.erase(map); }

// Sets or clears the given bits on the tiles of the rectangles. A missing grid or an empty list
// changes nothing. One copy serves the whole call, so grids handed out earlier keep their old
// bytes.
void TerrainCache::apply_rects(std::uint8_t map, std::uint8_t bits, bool clear, std::span<const TerrainRect> rects) {
  auto grid = load(*this, map);
  if (!grid || rects.empty()) return;
  auto copy = std::make_shared<GridBytes>(grid->bytes());
  ++copies_;
  for (const auto& r : rects) {
    // Corners may come in either order and both ends count: x1 = 5 and x2 = 3 cover columns 3 to
    // 5.
    auto [x_lo, x_hi] = std::minmax(r.x1, r.x2);
    auto [y_lo, y_hi] = std::minmax(r.y1, r.y2);
    // Counters wider than a byte let a rectangle that reaches 255 end; a byte would wrap to 0 and
    // loop for ever.
    for (unsigned y = y_lo; y <= y_hi; ++y)
      for (unsigned x = x_lo; x <= x_hi; ++x) {
        auto& b = (*copy)[y * 256 + x];
        b = clear ? static_cast<std::uint8_t>(b & ~bits) : static_cast<std::uint8_t>(b | bits);
      }
  }
  entries_.insert_or_assign(map, TerrainGrid(std::move(copy)));
}

}  // namespace zarn_client::terrain

namespace zarn_client {

std::string debug_form(FortressRing ring) {
  switch (ring) {
    case FortressRing::Outer: return "Outer";
    case FortressRing::Middle: return "Middle";
    case FortressRing::Inner: return "Inner";
  }
  return "Outer";
}

// Four strips, two tiles thick, that close a frame without overlapping; raising n by one moves
// each side in by two. With n = 0 the top strip is x 23 to 44, y 75 to 76, and the right one
// starts below it at y 77.
std::array<TerrainRect, 4> fortress_ring(FortressRing ring) {
  int n = static_cast<int>(ring);
  auto b = [](int v) { return static_cast<std::uint8_t>(v); };
  return {{
      {b(23 + 2 * n), b(75 + 2 * n), b(44 - 2 * n), b(76 + 2 * n)},
      {b(43 - 2 * n), b(77 + 2 * n), b(44 - 2 * n), b(108 - 2 * n)},
      {b(23 + 2 * n), b(107 - 2 * n), b(42 - 2 * n), b(108 - 2 * n)},
      {b(23 + 2 * n), b(77 + 2 * n), b(24 + 2 * n), b(106 - 2 * n)},
  }};
}

// Compares squares, edge included: dx 3 and dy 4 are within radius 5, as 25 <= 25.
bool within_radius(Pos a, Pos b, std::uint8_t r) {
  if (a.map != b.map) return false;
  int dx = int(a.x) - int(b.x);
  int dy = int(a.y) - int(b.y);
  return dx * dx + dy * dy <= int(r) * int(r);
}

// The low three bits of a code give the direction. A step that would leave the 0 to 255 range is
// dropped whole, and the walk goes on from the same tile.
std::pair<std::uint8_t, std::uint8_t> walk_end(std::uint8_t x, std::uint8_t y, std::span<const std::uint8_t> codes) {
  int cx = x, cy = y;
  for (auto code : codes) {
    auto [dx, dy] = direction_offset(static_cast<Direction>(code & 7));
    int nx = cx + dx, ny = cy + dy;
    if (nx < 0 || nx > 255 || ny < 0 || ny > 255) continue;
    cx = nx;
    cy = ny;
  }
  return {static_cast<std::uint8_t>(cx), static_cast<std::uint8_t>(cy)};
}

// The order of the checks decides which error is reported when several apply.
std::expected<void, client::TeleportError> check_teleport(const TeleportState& hero, const std::optional<TerrainGrid>& grid,
                                                    std::uint8_t x, std::uint8_t y) {
  if (!hero.alive) return std::unexpected(client::TeleportError::Dead);
  if (!hero.knows_teleport) return std::unexpected(client::TeleportError::NotHeld);
  if (hero.mana < teleport_mana) return std::unexpected(client::TeleportError::Mana);
  if (hero.busy) return std::unexpected(client::TeleportError::Busy);
  Pos target{hero.hero.map, x, y};
  if (grid) {
    // The byte 1, not the bit: a tile with other bits beside 0x01 (an event
    // run's wall over a town tile, say) is no safe zone for the teleport, so
    // the check goes on to the target. The region reads the bit instead.
    if (grid->at(hero.hero.x, hero.hero.y) == 1) return std::unexpected(client::TeleportError::SafeZone);
    if (!within_radius(hero.hero, target, teleport_radius)) return std::unexpected(client::TeleportError::TooFar);
    // Only the bytes 0 and 1 are accepted at the target.
    if (grid->at(x, y) >= 2) return std::unexpected(client::TeleportError::Blocked);
    return {};
  }
  // With no grid the teleport is refused either way; the distance only picks the error.
  return std::unexpected(within_radius(hero.hero, target, teleport_radius) ? client::TeleportError::Blocked
                                                                           : client::TeleportError::TooFar);
}

std::filesystem::path default_data_folder() { return std::filesystem::path(ZARN_SOURCE_ROOT) / "data"; }

}  // namespace zarn_client
