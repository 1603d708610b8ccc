#pragma once

// Writers of the texture files the tests read, and an in-memory data source
// that counts its reads.

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/data/source.hpp>

namespace zarn_3d::test {

using zarn_client::Bytes;

// A JPEG stream of w x h pixels with 1 (grey) or 3 (RGB) components a pixel.
inline Bytes write_jpeg(std::uint32_t w, std::uint32_t h, int components, const std::vector<std::uint8_t>& pixels,
                        int quality = 100) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = w;
  cinfo.image_height = h;
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // No chroma subsampling, so solid blocks keep their colour.
  for (int i = 0; i < cinfo.num_components; ++i) cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t row = static_cast<std::size_t>(w) * static_cast<std::size_t>(components);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW line = const_cast<std::uint8_t*>(pixels.data() + cinfo.next_scanline * row);
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes bytes(out, out + size);
  std::free(out);
  return bytes;
}

// ".ozj": 24 bytes the reader skips, then the JPEG.
inline Bytes write_ozj(const Bytes& jpeg) {
  Bytes file(24, 0xAB);
  // g++ 12 inlines the insert and warns wrongly on its reallocating path: it
  // takes the copy of the elements after end() (there are none) for an
  // access past the new buffer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  file.insert(file.end(), jpeg.begin(), jpeg.end());
#pragma GCC diagnostic pop
  return file;
}

// An RGB .ozj of one colour.
inline Bytes solid_ozj(std::uint32_t w, std::uint32_t h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> px;
  for (std::uint32_t i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b});
  return write_ozj(write_jpeg(w, h, 3, px));
}

// ".ozt": 4 bytes the reader skips, an 18-byte TGA header, then the pixels as
// stored (blue, green, red, alpha; bottom row first).
inline Bytes write_ozt(std::uint16_t w, std::uint16_t h, const std::vector<std::uint8_t>& stored,
                       std::uint8_t bits = 32) {
  Bytes file{'O', 'Z', 'T', 0};
  const std::uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(w & 0xff),
                                   static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(h & 0xff),
                                   static_cast<std::uint8_t>(h >> 8), bits, 8};
  // The same false warnings of g++ 12 as in write_ozj.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  file.insert(file.end(), std::begin(header), std::end(header));
  file.insert(file.end(), stored.begin(), stored.end());
#pragma GCC diagnostic pop
  return file;
}

// Files by their exact path; every read is counted.
class MemorySource : public data::DataSource {
 public:
  void add(std::string path, Bytes bytes) { files_[std::move(path)] = std::move(bytes); }
  std::expected<Bytes, data::DataError> read(std::string_view path) const override {
    ++reads_[std::string(path)];
    auto it = files_.find(std::string(path));
    if (it == files_.end()) return std::unexpected(data::no_such_data_file(path));
    return it->second;
  }
  bool exists(std::string_view path) const override { return files_.contains(std::string(path)); }
  int reads() const {
    int n = 0;
    for (const auto& [p, c] : reads_) n += c;
    return n;
  }

 private:
  std::map<std::string, Bytes> files_;
  mutable std::map<std::string, int> reads_;
};

// A data::MemorySource (files under their data key) that lists every read
// in order, by the path asked for.
class CountingSource : public data::DataSource {
 public:
  data::MemorySource files;

  std::expected<Bytes, data::DataError> read(std::string_view path) const override {
    {
      std::lock_guard lock(mutex_);
      reads_.emplace_back(path);
    }
    return files.read(path);
  }
  bool exists(std::string_view path) const override { return files.exists(path); }
  std::vector<std::string> reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
  }
  int reads_of(std::string_view path) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& r : reads_) n += r == path;
    return n;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::vector<std::string> reads_;
};

}  // namespace zarn_3d::test
