#pragma once

// Game textures: ".ozj"/".jpg" (a JPEG after a 24-byte prefix) and
// ".ozt"/".tga" (a 32-bit TGA after a 4-byte prefix) read through the data
// source, decoded to RGBA8, padded to powers of two and uploaded to the
// renderer; and the cache that makes each path load once. Textures not marked
// as kept are freed together when the scene changes.
//
// Decoding and key normalisation are plain functions that need no graphics
// context.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <zarn_3d/core/data/source.hpp>
#include <zarn_3d/gfx/render/gfx.hpp>
#include <zarn_client/bytes.hpp>

namespace zarn_3d::texture {

using gfx::TextureId;

// RGBA8, rows of width x 4 bytes, top row first.
struct DecodedImage {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0, height = 0;
  bool alpha = false;  // TGA files carry an alpha channel
};

// Larger images are refused: they cannot become a texture, and a few bytes
// of JPEG header could otherwise ask for gigabytes.
inline constexpr std::uint32_t max_texture_side = 16384;

// Chooses the format by the last four bytes of the lower-cased path; none
// for an unknown extension or a file that does not decode.
std::optional<DecodedImage> decode_texture_bytes(std::string_view path, zarn_client::ByteView file);
// Reads the file first; a read error gives none (and is not logged here).
std::optional<DecodedImage> decode_texture(const data::DataSource& source, std::string_view path);

// Slashes to backslashes, ASCII letters lowered: the cache key of a path.
std::string normalize_path(std::string_view path);
// ASCII letters lowered: the cache key of a named upload.
std::string normalize_name(std::string_view name);

// The image in the top-left corner of a power-of-two buffer, the rest
// transparent black.
struct PaddedImage {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0, height = 0;
};
PaddedImage pad_to_power_of_two(const DecodedImage& image);

struct TextureEntry {
  bool loaded = false;  // false: the load failed and is not tried again while the entry lives
  TextureId id = 0;     // only when loaded
  bool keep = false;    // survives free_unkept
  friend bool operator==(const TextureEntry&, const TextureEntry&) = default;
};

struct Freed {
  std::size_t count = 0;
  std::uint64_t bytes = 0;
  friend bool operator==(const Freed&, const Freed&) = default;
};

class TextureCache {
 public:
  // While true every load and every cache hit marks its entry kept.
  bool mark_keep = false;

  const TextureEntry* find(std::string_view path) const;
  std::size_t size() const { return entries_.size(); }

  // Frees every texture not kept and forgets those entries, failed loads
  // included, so those paths are tried again later.
  Freed free_unkept(gfx::Gfx& gfx);

 private:
  friend struct CacheAccess;
  std::unordered_map<std::string, TextureEntry> entries_;
};

// Sets mark_keep for its lifetime and puts the previous value back.
class KeepScope {
 public:
  explicit KeepScope(TextureCache& cache) : cache_(cache), previous_(cache.mark_keep) { cache.mark_keep = true; }
  ~KeepScope() { cache_.mark_keep = previous_; }
  KeepScope(const KeepScope&) = delete;
  KeepScope& operator=(const KeepScope&) = delete;

 private:
  TextureCache& cache_;
  bool previous_;
};

struct LoadResult {
  bool loaded = false;
  TextureId id = 0;
  friend bool operator==(const LoadResult&, const LoadResult&) = default;
};

// filter: 0 nearest, 1 linear; address_mode: 0 clamp to edge, 1 repeat. The
// first load of a path decides its sampler.
LoadResult load_texture(TextureCache& cache, gfx::Gfx& gfx, const data::DataSource& source, std::string_view path,
                        std::uint8_t filter, std::uint8_t address_mode);
TextureId upload_texture(gfx::Gfx& gfx, const DecodedImage& image, std::uint8_t filter, std::uint8_t address_mode);
// An image made at run time, under a name ("zarn-3d minimap"); replaces and
// frees the texture of an earlier upload of that name.
TextureId upload_named_texture(TextureCache& cache, gfx::Gfx& gfx, std::string_view name, const DecodedImage& image,
                               std::uint8_t filter, std::uint8_t address_mode);

// Called whenever the application changes scene; logs what was freed and
// what is left.
Freed free_scene_textures(TextureCache& cache, gfx::Gfx& gfx);

// A loaded texture with its sizes. The image covers u from 0 to
// image_width / padded_width and v from 0 to image_height / padded_height.
struct TextureInfo {
  TextureId id = 0;
  std::uint32_t padded_width = 0, padded_height = 0;
  std::uint32_t image_width = 0, image_height = 0;
  bool alpha = false;
  friend bool operator==(const TextureInfo&, const TextureInfo&) = default;
};

// What every texture loader needs; the application's context hands one out.
struct TextureContext {
  TextureCache& cache;
  gfx::Gfx& gfx;
  const data::DataSource& data;
};

// Nearest filter, clamped; none when the load failed.
std::optional<TextureInfo> load_texture_info(TextureContext ctx, std::string_view path);
std::vector<std::optional<TextureInfo>> load_texture_infos(TextureContext ctx, std::span<const std::string_view> paths);
// "Interface\{name}.jpg".
std::optional<TextureInfo> load_interface_texture(TextureContext ctx, std::string_view name);
void load_interface_textures(TextureContext ctx, std::span<const std::string_view> names,
                             std::vector<std::optional<TextureInfo>>& out);

// The cursor images by cursor kind.
inline constexpr std::array<std::string_view, 9> cursor_paths{
    "Interface\\Cursor.tga",           "Interface\\CursorPush.tga",        "Interface\\CursorAttack.tga",
    "Interface\\CursorGet.tga",        "Interface\\CursorTalk.tga",        "Interface\\CursorRepair.tga",
    "Interface\\CursorLeanAgainst.tga", "Interface\\CursorSitDown.tga",    "Interface\\CursorDontMove.tga",
};
std::array<std::optional<TextureInfo>, 9> load_cursor_set(TextureContext ctx,
                                                          const std::array<std::string_view, 9>& paths = cursor_paths);

// The surfaces of the chrome and shiny passes: Chrome01 (linear, repeat),
// Chrome02 and Chrome06 (nearest, clamped), Shiny01 (linear, clamped).
std::array<LoadResult, 4> load_chrome_textures(TextureContext ctx);

struct MessageBoxTextures {
  std::vector<std::string> lines;
  std::optional<TextureInfo> box;  // "Interface\Message_box.jpg"
};
MessageBoxTextures message_box_textures(TextureContext ctx);

}  // namespace zarn_3d::texture
