/*
 * Decodes JPEG and TGA textures, pads them to power-of-two sides, uploads them and remembers the
 * result by normalised path. The path loaders all end in load_texture, which asks the cache first
 * and stores failures as well as successes. Textures made in memory enter the same cache through
 * upload_named_texture. An entry's keep flag comes from the cache's mark_keep at load time and
 * decides whether free_scene_textures releases it.
 */
#include <zarn_3d/gfx/render/texture.hpp>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>
#include <jpeglib.h>

#include <zarn_client/log.hpp>

namespace zarn_3d::texture {

// Gives the free functions of this file a way to the cache's entries_.
struct CacheAccess {
  static auto& entries(TextureCache& c) { return c.entries_; }
};

namespace {

constexpr std::size_t jpeg_prefix = 24;
constexpr std::size_t tga_prefix = 4;
constexpr std::size_t tga_pixels = 22;  // prefix plus the 18-byte header

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// libjpeg reports errors by calling error_exit, which must not return.
struct JpegErrors {
  // Must stay the first member, because jpeg_fail casts the pointer to it back to the whole
  // struct.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void jpeg_fail(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

void jpeg_quiet(j_common_ptr) {}

// Only C frames lie between setjmp and a longjmp, so no destructor is skipped.
bool decode_jpeg_into(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba,
                      std::uint32_t& width, std::uint32_t& height) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = jpeg_fail;
  errors.mgr.output_message = jpeg_quiet;
  // Set before the decoder is created, since any libjpeg call after this may jump back. The output
  // arguments may be half filled by then, and decode_jpeg drops them.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // Checked before the pixel buffer is sized, so a huge size in the header costs no memory.
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > max_texture_side ||
      cinfo.image_height > max_texture_side) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // CMYK pictures come out as four bytes we convert ourselves; everything
  // else the decoder turns into RGBA.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // The extended RGBA output fills the fourth byte with 255. YCCK also comes out as CMYK, so one
  // conversion below serves both.
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  width = cinfo.output_width;
  height = cinfo.output_height;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  rgba.resize(row * height);
  // jpeg_read_scanlines advances output_scanline, which both picks the row and ends the loop.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW line = rgba.data() + static_cast<std::size_t>(cinfo.output_scanline) * row;
    jpeg_read_scanlines(&cinfo, &line, 1);
  }
  const bool adobe = cinfo.saw_Adobe_marker;
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (cmyk) {
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      // Adobe writes CMYK inverted, so the stored bytes already are 255 - ink.
      unsigned c = rgba[i], m = rgba[i + 1], y = rgba[i + 2], k = rgba[i + 3];
      if (!adobe) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      // By now the values count light, not ink, so black scales each colour: 200 with 128 gives
      // 25600 / 255 = 100.
      rgba[i] = static_cast<std::uint8_t>(c * k / 255);
      rgba[i + 1] = static_cast<std::uint8_t>(m * k / 255);
      rgba[i + 2] = static_cast<std::uint8_t>(y * k / 255);
      rgba[i + 3] = 255;
    }
  }
  return true;
}

// Skips a fixed prefix and hands the rest to libjpeg. A file of exactly 24 bytes passes the check
// but leaves no data, which libjpeg reports as an error.
std::optional<DecodedImage> decode_jpeg(zarn_client::ByteView file) {
  if (file.size() < jpeg_prefix) return std::nullopt;
  DecodedImage image;
  if (!decode_jpeg_into(file.data() + jpeg_prefix, file.size() - jpeg_prefix, image.pixels, image.width,
                        image.height)) {
    return std::nullopt;
  }
  image.alpha = false;
  return image;
}

// Low byte first, so the bytes 0 and 1 give 256. The caller must make sure both bytes exist.
std::uint16_t u16_at(zarn_client::ByteView b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Any ID field or colour map the header announces is ignored: the pixels
// always follow the 18-byte header.
std::optional<DecodedImage> decode_tga(zarn_client::ByteView file) {
  // The size test comes first so that the header bytes can be read. Only 32 bits per pixel are
  // accepted.
  if (file.size() < tga_pixels || file[tga_prefix + 16] != 32) return std::nullopt;
  const std::uint32_t w = u16_at(file, tga_prefix + 12);
  const std::uint32_t h = u16_at(file, tga_prefix + 14);
  if (w == 0 || h == 0 || w > max_texture_side || h > max_texture_side) return std::nullopt;
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  // Subtracting cannot wrap here, as the size was checked above. Bytes after the pixels are
  // ignored.
  if (file.size() - tga_pixels < row * h) return std::nullopt;
  DecodedImage image;
  image.width = w;
  image.height = h;
  image.alpha = true;
  image.pixels.resize(row * h);
  // Stored from the bottom row up, each pixel blue, green, red, alpha.
  for (std::uint32_t r = 0; r < h; ++r) {
    const std::uint8_t* src = file.data() + tga_pixels + r * row;
    // Turns the picture upright: with 3 rows, stored row 0 goes to row 2.
    std::uint8_t* dst = image.pixels.data() + (h - 1 - r) * row;
    for (std::size_t x = 0; x < row; x += 4) {
      dst[x] = src[x + 2];
      dst[x + 1] = src[x + 1];
      dst[x + 2] = src[x];
      dst[x + 3] = src[x + 3];
    }
  }
  return image;
}

spdlog::logger& texture_log() { return zarn_client::log::get("zarn_3d::texture"); }

std::optional<TextureInfo> info_of(gfx::Gfx& gfx, LoadResult r) {
  if (!r.loaded) return std::nullopt;
  gfx::TextureSlotInfo s = gfx.texture_info(r.id);
  return TextureInfo{r.id, s.padded_width, s.padded_height, s.image_width, s.image_height, s.alpha};
}

}  // namespace

// Makes one key of the spellings of a path: "Effect/A.JPG" and "effect\a.jpg" share an entry.
std::string normalize_path(std::string_view path) {
  std::string key(path);
  for (char& c : key) c = c == '/' ? '\\' : lower(c);
  return key;
}

std::string normalize_name(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = lower(c);
  return key;
}

// The last four characters alone choose the decoder, in either case, so ".jpeg" is not recognised.
// .ozj and .ozt are read just like .jpg and .tga.
std::optional<DecodedImage> decode_texture_bytes(std::string_view path, zarn_client::ByteView file) {
  if (path.size() < 4) return std::nullopt;
  const std::string ext = normalize_name(path.substr(path.size() - 4));
  if (ext == ".jpg" || ext == ".ozj") return decode_jpeg(file);
  if (ext == ".tga" || ext == ".ozt") return decode_tga(file);
  return std::nullopt;
}

std::optional<DecodedImage> decode_texture(const data::DataSource& source, std::string_view path) {
  auto bytes = data::read_data_file(source, path);
  if (!bytes) return std::nullopt;
  return decode_texture_bytes(path, *bytes);
}

// Keeps the picture in the top left corner and leaves the rest transparent black: 300 x 200
// becomes 512 x 256. Texture coordinates must therefore be scaled by image size over padded size.
PaddedImage pad_to_power_of_two(const DecodedImage& image) {
  PaddedImage out;
  out.width = std::bit_ceil(std::max(image.width, 1u));
  out.height = std::bit_ceil(std::max(image.height, 1u));
  if (out.width == image.width && out.height == image.height) {
    out.pixels = image.pixels;
    return out;
  }
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  const std::size_t src_row = static_cast<std::size_t>(image.width) * 4;
  const std::size_t dst_row = static_cast<std::size_t>(out.width) * 4;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    std::memcpy(out.pixels.data() + y * dst_row, image.pixels.data() + y * src_row, src_row);
  }
  return out;
}

// A failed load has an entry too, so a result that is not null still needs its loaded flag
// checked.
const TextureEntry* TextureCache::find(std::string_view path) const {
  auto it = entries_.find(normalize_path(path));
  return it == entries_.end() ? nullptr : &it->second;
}

Freed TextureCache::free_unkept(gfx::Gfx& gfx) {
  Freed freed;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.keep) {
      ++it;
      continue;
    }
    // Failed entries are dropped without being counted, which lets the next load try the file
    // again.
    if (it->second.loaded) {
      ++freed.count;
      freed.bytes += gfx.free_texture(it->second.id);
    }
    it = entries_.erase(it);
  }
  return freed;
}

// Takes tightly packed RGBA. A byte count that does not match the sides is the caller's mistake
// and throws before anything is uploaded.
TextureId upload_texture(gfx::Gfx& gfx, const DecodedImage& image, std::uint8_t filter, std::uint8_t address_mode) {
  if (image.width == 0 || image.height == 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    throw gfx::ProgrammingError(fmt::format("image of {} x {} holds {} bytes", image.width, image.height,
                                            image.pixels.size()));
  }
  PaddedImage padded = pad_to_power_of_two(image);
  return gfx.create_texture(padded.width, padded.height, image.width, image.height, padded.pixels, image.alpha,
                            filter, address_mode);
}

// The first load of a path fixes its filter and address mode; a later call with other modes gets
// the same texture back.
LoadResult load_texture(TextureCache& cache, gfx::Gfx& gfx, const data::DataSource& source, std::string_view path,
                        std::uint8_t filter, std::uint8_t address_mode) {
  auto& entries = CacheAccess::entries(cache);
  std::string key = normalize_path(path);
  if (auto it = entries.find(key); it != entries.end()) {
    // Only ever raises the flag, so a kept texture stays kept when a scene asks for it again.
    if (cache.mark_keep) it->second.keep = true;
    return LoadResult{it->second.loaded, it->second.id};
  }
  auto image = decode_texture(source, path);
  if (!image) {
    texture_log().warn("texture not loaded: {}", path);
    // Remembering the failure avoids reading the file and warning again at each request.
    entries.emplace(std::move(key), TextureEntry{false, 0, cache.mark_keep});
    return LoadResult{false, 0};
  }
  TextureId id = upload_texture(gfx, *image, filter, address_mode);
  entries.emplace(std::move(key), TextureEntry{true, id, cache.mark_keep});
  return LoadResult{true, id};
}

// Uploads before touching the cache, so an upload that throws leaves the old entry in place. An
// older texture of the same name is freed, so ids held from it are no longer valid.
TextureId upload_named_texture(TextureCache& cache, gfx::Gfx& gfx, std::string_view name, const DecodedImage& image,
                               std::uint8_t filter, std::uint8_t address_mode) {
  TextureId id = upload_texture(gfx, image, filter, address_mode);
  auto& entries = CacheAccess::entries(cache);
  TextureEntry entry{true, id, cache.mark_keep};
  auto [it, inserted] = entries.try_emplace(normalize_name(name), entry);
  if (!inserted) {
    // The new entry replaces the keep flag too, not just the id.
    TextureEntry old = std::exchange(it->second, entry);
    if (old.loaded) gfx.free_texture(old.id);
  }
  return id;
}

Freed free_scene_textures(TextureCache& cache, gfx::Gfx& gfx) {
  Freed freed = cache.free_unkept(gfx);
  gfx::TextureStats left = gfx.texture_stats();
  // Whole megabytes, rounded down, so small totals show as 0.
  zarn_client::log::get("zarn_3d").info("scene textures freed: {} ({} MB); {} left ({} MB)", freed.count,
                                        freed.bytes / 1048576, left.live, left.bytes / 1048576);
  return freed;
}

std::optional<TextureInfo> load_texture_info(TextureContext ctx, std::string_view path) {
  return info_of(ctx.gfx, load_texture(ctx.cache, ctx.gfx, ctx.data, path, 0, 0));
}

// Results stand in the order of paths, with an empty one for each texture that failed.
std::vector<std::optional<TextureInfo>> load_texture_infos(TextureContext ctx, std::span<const std::string_view> paths) {
  std::vector<std::optional<TextureInfo>> out;
  out.reserve(paths.size());
  for (auto p : paths) out.push_back(load_texture_info(ctx, p));
  return out;
}

// The name comes without folder or extension: "Foo" loads Interface\Foo.jpg.
std::optional<TextureInfo> load_interface_texture(TextureContext ctx, std::string_view name) {
  return load_texture_info(ctx, fmt::format("Interface\\{}.jpg", name));
}

// Appends to out and leaves what it already holds.
void load_interface_textures(TextureContext ctx, std::span<const std::string_view> names,
                             std::vector<std::optional<TextureInfo>>& out) {
  for (auto n : names) out.push_back(load_interface_texture(ctx, n));
}

std::array<std::optional<TextureInfo>, 9> load_cursor_set(TextureContext ctx,
                                                          const std::array<std::string_view, 9>& paths) {
  std::array<std::optional<TextureInfo>, 9> out;
  for (std::size_t i = 0; i < paths.size(); ++i) out[i] = load_texture_info(ctx, paths[i]);
  return out;
}

// Callers tell the four results apart by position. The modes given here apply only if the texture
// was not cached before.
std::array<LoadResult, 4> load_chrome_textures(TextureContext ctx) {
  auto load = [&](std::string_view path, std::uint8_t f, std::uint8_t a) {
    return load_texture(ctx.cache, ctx.gfx, ctx.data, path, f, a);
  };
  return {load("Effect\\Chrome01.jpg", 1, 1), load("Effect\\Chrome02.jpg", 0, 0), load("Effect\\Chrome06.jpg", 0, 0),
          load("Effect\\Shiny01.jpg", 1, 0)};
}

MessageBoxTextures message_box_textures(TextureContext ctx) {
  // The first member starts empty; only the second is loaded here.
  return MessageBoxTextures{{}, load_texture_info(ctx, "Interface\\Message_box.jpg")};
}

}  // namespace zarn_3d::texture
