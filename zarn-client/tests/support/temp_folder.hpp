#pragma once

// A folder of its own for one test, removed with everything in it when the
// object goes. Tests run as separate processes in parallel, so the name
// carries the test's name, the process id and a count.
//
//   support::TempFolder dir;
//   dir.write("Local/Text.bmd", bytes);     // makes Local/ on the way
//   load(dir / "Local/Text.bmd");

#include <filesystem>
#include <string>
#include <string_view>

#include <zarn_client/bytes.hpp>

namespace support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }

  // Writes a file at a path below the folder, making its folders; throws
  // std::runtime_error when it cannot.
  std::filesystem::path write(const std::filesystem::path& rel, std::string_view bytes) const;
  std::filesystem::path write(const std::filesystem::path& rel, zarn_client::ByteView bytes) const;
  std::filesystem::path mkdir(const std::filesystem::path& rel) const;

 private:
  std::filesystem::path path_;
};

// The whole file as text; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace support
