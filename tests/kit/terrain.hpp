#pragma once

// Writers of a map's terrain files (attributes, tile layers, heights, light
// map) and tile textures, from grids painted by code. Plain functions giving
// bytes, or adding the files to a source or a data folder, so tests and the
// demo data generator make the same files the terrain reader takes.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include <zarn_3d/core/data/key.hpp>
#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/map/terrain.hpp>

#include <kit/textures.hpp>

namespace zarn_3d::test {

using Rgb8 = std::array<std::uint8_t, 3>;

// Every grid is 256 x 256, indexed y * 256 + x, as the files store them.
struct TerrainGrids {
  static constexpr std::size_t side = terrain::grid_side;
  static constexpr std::size_t cells = terrain::grid_cells;

  std::array<std::uint8_t, 4> header{0, 0, 255, 255};  // of the attribute file
  bool wide_attributes = false;                        // two bytes per tile, the second 0
  std::vector<std::uint8_t> attrs = std::vector<std::uint8_t>(cells);
  std::vector<std::uint8_t> layer1 = std::vector<std::uint8_t>(cells);
  std::vector<std::uint8_t> layer2 = std::vector<std::uint8_t>(cells, terrain::no_layer);
  std::vector<std::uint8_t> alpha = std::vector<std::uint8_t>(cells);    // 255 = layer2 covers the vertex
  std::vector<std::uint8_t> heights = std::vector<std::uint8_t>(cells);  // x 1.5 world units (x 3 on map 55)
  // The light map as the picture stores it: RGB, top row first, so vertex
  // (x, y) takes the pixel in row 255 - y.
  std::vector<std::uint8_t> light = std::vector<std::uint8_t>(cells * 3, 255);

  static std::size_t at(std::size_t x, std::size_t y) { return y * side + x; }

  // Rectangles of tiles or vertices, both corners included.
  template <class T>
  static void fill(std::vector<T>& grid, std::size_t x1, std::size_t y1, std::size_t x2, std::size_t y2, T value) {
    for (std::size_t y = y1; y <= y2 && y < side; ++y) {
      for (std::size_t x = x1; x <= x2 && x < side; ++x) grid[at(x, y)] = value;
    }
  }
  TerrainGrids& paint(std::vector<std::uint8_t>& grid, std::size_t x1, std::size_t y1, std::size_t x2,
                      std::size_t y2, std::uint8_t v) {
    fill(grid, x1, y1, x2, y2, v);
    return *this;
  }
  using Size = std::size_t;
  TerrainGrids& fill_attrs(Size x1, Size y1, Size x2, Size y2, std::uint8_t v) { return paint(attrs, x1, y1, x2, y2, v); }
  TerrainGrids& fill_layer1(Size x1, Size y1, Size x2, Size y2, std::uint8_t v) { return paint(layer1, x1, y1, x2, y2, v); }
  TerrainGrids& fill_layer2(Size x1, Size y1, Size x2, Size y2, std::uint8_t v) { return paint(layer2, x1, y1, x2, y2, v); }
  TerrainGrids& fill_alpha(Size x1, Size y1, Size x2, Size y2, std::uint8_t v) { return paint(alpha, x1, y1, x2, y2, v); }
  TerrainGrids& fill_heights(Size x1, Size y1, Size x2, Size y2, std::uint8_t v) { return paint(heights, x1, y1, x2, y2, v); }
  // A round hill of height bytes: `peak` at vertex (cx, cy), falling as a
  // cosine to 0 at `radius` vertices; raises, never lowers.
  TerrainGrids& hill(std::size_t cx, std::size_t cy, double radius, std::uint8_t peak) {
    for (std::size_t y = 0; y < side; ++y) {
      for (std::size_t x = 0; x < side; ++x) {
        const double d = std::hypot(double(x) - double(cx), double(y) - double(cy));
        if (d >= radius) continue;
        const auto h = static_cast<std::uint8_t>(std::lround(peak * 0.5 * (1 + std::cos(d / radius * 3.14159265))));
        heights[at(x, y)] = std::max(heights[at(x, y)], h);
      }
    }
    return *this;
  }
  TerrainGrids& vertex_light(std::size_t x, std::size_t y, Rgb8 c) {
    std::copy(c.begin(), c.end(), light.begin() + static_cast<std::ptrdiff_t>(at(x, side - 1 - y) * 3));
    return *this;
  }
  // The light map as the decoder gives it: RGBA, top row first.
  std::vector<std::uint8_t> light_rgba() const {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(cells * 4);
    for (std::size_t i = 0; i < cells; ++i) rgba.insert(rgba.end(), {light[i * 3], light[i * 3 + 1], light[i * 3 + 2], 255});
    return rgba;
  }
  TerrainGrids& fill_light(Rgb8 c) {
    for (std::size_t i = 0; i < cells; ++i) std::copy(c.begin(), c.end(), light.begin() + static_cast<std::ptrdiff_t>(i * 3));
    return *this;
  }
};

// The ground quadrilateral around tiles x0 .. x1 - 1 and y0 .. y1 - 1 (tile
// units), in the corner order whose edge values are positive inside; no box
// test.
inline camera::ViewVolume square_volume(float x0, float y0, float x1, float y1) {
  camera::ViewVolume v;
  v.quad_x = {x0, x0, x1, x1};
  v.quad_y = {y0, y1, y1, y0};
  return v;
}

// What `cam` sees of the ground in a picture of width x height, with the
// box test on, as the world scene builds it.
inline camera::ViewVolume picture_volume(const camera::Camera& cam, std::uint32_t width, std::uint32_t height) {
  const float aspect = float(width) / float(height);
  camera::ViewVolume v = cam.ground_polygon(aspect, 0, 400, 300);
  v.box_test = true;
  v.view_projection = cam.view_projection(aspect);
  return v;
}

// The world scene's camera (angles -48.5, 0, -45; 35 degrees) looking at
// `target` from `distance` away.
inline camera::Camera world_camera_at(const camera::Vec3& target, float distance, float view_distance = 2000) {
  camera::Camera cam;
  const auto inv = camera::mat4_inverse(cam.view_matrix());
  const camera::Vec4 f = camera::mat4_apply(inv.value(), {0, 0, -1, 0});
  cam.position = {target[0] - f[0] * distance, target[1] - f[1] * distance, target[2] - f[2] * distance};
  cam.view_distance = view_distance;
  return cam;
}

// The batches of a list in order, and the vertices of one.
inline std::vector<gfx::Batch> batches(const gfx::DrawList& list) {
  std::vector<gfx::Batch> out;
  for (const auto& c : list.commands) {
    if (const auto* b = std::get_if<gfx::Batch>(&c)) out.push_back(*b);
  }
  return out;
}
inline std::span<const gfx::Vertex> batch_vertices(const gfx::DrawList& list, const gfx::Batch& b) {
  return std::span(list.vertices).subspan(b.first, b.end - b.first);
}

// ---- the files' plain contents, before scrambling ----

inline Bytes attribute_plain(const TerrainGrids& g) {
  Bytes plain(g.header.begin(), g.header.end());
  for (std::uint8_t a : g.attrs) {
    plain.push_back(a);
    if (g.wide_attributes) plain.push_back(0);
  }
  return plain;
}

inline Bytes mapping_plain(const TerrainGrids& g) {
  Bytes plain{0, 0};
  // g++ 12 inlines the insert and warns wrongly on its reallocating path: it
  // takes the copy of the elements after end() (there are none) for an access
  // past the new buffer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  plain.insert(plain.end(), g.layer1.begin(), g.layer1.end());
  plain.insert(plain.end(), g.layer2.begin(), g.layer2.end());
  plain.insert(plain.end(), g.alpha.begin(), g.alpha.end());
#pragma GCC diagnostic pop
  return plain;
}

// ---- the files as stored ----

// The reader takes the 16-byte table step off first and the 3-byte XOR
// second, so the writer puts them on the other way round.
inline Bytes attribute_file_of(Bytes plain) {
  data::scramble_xor3(plain);
  return data::scramble_terrain_file(plain);
}
inline Bytes attribute_file(const TerrainGrids& g) { return attribute_file_of(attribute_plain(g)); }

inline Bytes mapping_file_of(const Bytes& plain) { return data::scramble_terrain_file(plain); }
inline Bytes mapping_file(const TerrainGrids& g) { return mapping_file_of(mapping_plain(g)); }

// An 8-bit grey bitmap of 256 x 256 whose pixels start at byte 1,084.
inline Bytes height_file(const TerrainGrids& g) {
  constexpr std::uint32_t pixels_at = 1084;
  Bytes f(pixels_at, 0);
  auto u32 = [&](std::size_t at, std::uint32_t v) {
    for (std::size_t k = 0; k < 4; ++k) f[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
  };
  f[0] = 'B';
  f[1] = 'M';
  u32(2, pixels_at + static_cast<std::uint32_t>(g.heights.size()));
  u32(10, pixels_at);
  u32(14, 40);
  u32(18, 256);
  u32(22, 256);
  f[26] = 1;
  f[28] = 8;
  u32(46, 256);
  for (std::uint32_t i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    f[54 + i * 4] = f[55 + i * 4] = f[56 + i * 4] = v;
  }
  f.insert(f.end(), g.heights.begin(), g.heights.end());
  return f;
}

inline Bytes light_file(const TerrainGrids& g) { return write_ozj(write_jpeg(256, 256, 3, g.light)); }

// ---- paths ----

inline std::string attribute_path(std::uint8_t map) {
  return fmt::format("{}\\EncTerrain{}.att", terrain::folder_name(map), terrain::world_folder(map));
}
inline std::string mapping_path(std::uint8_t map) {
  return fmt::format("{}\\EncTerrain{}.map", terrain::folder_name(map), terrain::world_folder(map));
}
inline std::string height_path(std::uint8_t map) { return terrain::folder_name(map) + "\\TerrainHeight.bmp"; }
inline std::string light_path(std::uint8_t map) { return terrain::folder_name(map) + "\\TerrainLight.jpg"; }
inline std::string tile_texture_path(std::uint8_t map, std::size_t slot) {
  return terrain::folder_name(map) + "\\" + terrain::tile_texture_file(slot, map);
}

// The four files of a map under their game paths.
inline std::vector<std::pair<std::string, Bytes>> terrain_files(std::uint8_t map, const TerrainGrids& g) {
  return {{attribute_path(map), attribute_file(g)},
          {mapping_path(map), mapping_file(g)},
          {height_path(map), height_file(g)},
          {light_path(map), light_file(g)}};
}

// A tile texture of w x h: a checkerboard of squares of `square` texels in
// two colours (one colour when both are the same), as .jpg or .tga by the
// slot's name.
inline Bytes tile_texture(std::string_view file, std::uint32_t w, std::uint32_t h, Rgb8 a, Rgb8 b,
                          std::uint32_t square = 8) {
  std::string ext(file.substr(file.size() >= 4 ? file.size() - 4 : 0));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool tga = ext == ".tga";
  std::vector<std::uint8_t> rgb, stored;
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const Rgb8& c = ((x / square + y / square) % 2 == 0) ? a : b;
      rgb.insert(rgb.end(), c.begin(), c.end());
    }
  }
  if (!tga) return write_ozj(write_jpeg(w, h, 3, rgb));
  // Bottom row first, blue, green, red, alpha.
  for (std::uint32_t y = h; y-- > 0;) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
      stored.insert(stored.end(), {rgb[i + 2], rgb[i + 1], rgb[i], 255});
    }
  }
  return write_ozt(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), stored);
}

inline std::pair<std::string, Bytes> tile_texture_entry(std::uint8_t map, std::size_t slot, std::uint32_t w,
                                                        std::uint32_t h, Rgb8 a, Rgb8 b, std::uint32_t square = 8) {
  return {tile_texture_path(map, slot), tile_texture(terrain::tile_texture_file(slot, map), w, h, a, b, square)};
}

// Into any source with add(path, bytes): data::MemorySource or the
// read-counting test::MemorySource.
template <class Source>
void add_files(Source& source, const std::vector<std::pair<std::string, Bytes>>& files) {
  for (const auto& [path, bytes] : files) source.add(path, bytes);
}
template <class Source>
void add_terrain(Source& source, std::uint8_t map, const TerrainGrids& g) {
  add_files(source, terrain_files(map, g));
}

// Into a data folder, each file under its data key (what FolderSource
// finds). Throws std::runtime_error (or the filesystem's error) when a file
// cannot be written.
inline void write_files(const std::filesystem::path& root, const std::vector<std::pair<std::string, Bytes>>& files) {
  for (const auto& [path, bytes] : files) {
    const std::filesystem::path at = root / data::data_key(path);
    std::filesystem::create_directories(at.parent_path());
    std::ofstream out(at, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + at.string());
  }
}
inline void write_terrain_folder(const std::filesystem::path& root, std::uint8_t map, const TerrainGrids& g) {
  write_files(root, terrain_files(map, g));
}

}  // namespace zarn_3d::test
