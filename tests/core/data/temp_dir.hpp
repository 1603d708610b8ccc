#pragma once

// A fresh folder under the system's temporary folder, removed with its
// contents when the test ends.

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string_view>

#include <zarn_client/bytes.hpp>

#include <zarn_3d/data/error.hpp>

namespace zarn_3d::data {
inline std::ostream& operator<<(std::ostream& os, const DataError& e) { return os << debug_form(e); }
inline void PrintTo(const DataError& e, std::ostream* os) { *os << debug_form(e); }
}  // namespace zarn_3d::data

namespace zarn_3d::data::testing {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("zarn3d-data-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes a file at a relative path, making its folders.
  std::filesystem::path write(const std::filesystem::path& rel, zarn_client::ByteView bytes) const {
    auto full = path_ / rel;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return full;
  }
  std::filesystem::path write(const std::filesystem::path& rel, std::string_view text) const {
    return write(rel, zarn_client::ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

 private:
  std::filesystem::path path_;
};

inline zarn_client::Bytes bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace zarn_3d::data::testing
