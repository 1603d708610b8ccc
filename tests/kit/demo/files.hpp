#pragma once

// The demo data folder's files by the game's own paths ("Interface\Cursor.tga"),
// and the two forms it is written in: a data folder (image extensions as the
// game's .OZJ/.OZT) or one data pack.

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include <zarn_3d/core/data/key.hpp>
#include <zarn_3d/core/data/pack_writer.hpp>
#include <zarn_client/bytes.hpp>

namespace zarn_3d::test::demo {

using zarn_client::Bytes;

class DemoFiles {
 public:
  // Two parts writing the same file would hide one of them: refused.
  void add(std::string path, Bytes bytes) {
    if (!keys_.emplace(data::data_key(path), path).second) throw std::logic_error("demo file written twice: " + path);
    files_.emplace(std::move(path), std::move(bytes));
  }
  const std::map<std::string, Bytes>& files() const { return files_; }
  bool contains(std::string_view path) const { return keys_.contains(data::data_key(path)); }

  // The path below the folder: slashes, no leading "Data\" (the folder is
  // the game's data folder itself), and the image extensions the game
  // stores (.jpg as .OZJ, .tga as .OZT, .bmp as .OZB).
  static std::filesystem::path disk_path(std::string_view game_path) {
    std::string p(game_path);
    std::string head = p.substr(0, 5);
    for (char& c : head) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (head == "data\\" || head == "data/") p = p.substr(5);
    for (char& c : p) {
      if (c == '\\') c = '/';
    }
    const auto dot = p.rfind('.');
    if (dot != std::string::npos) {
      std::string ext = p.substr(dot + 1);
      for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      const std::string_view stored = ext == "jpg" ? "OZJ" : ext == "tga" ? "OZT" : ext == "bmp" ? "OZB" : "";
      if (!stored.empty()) p = p.substr(0, dot + 1) + std::string(stored);
    }
    return p;
  }

  // Replaces what the folder held before, so no file of an older demo stays.
  void write_folder(const std::filesystem::path& dir) const {
    std::filesystem::remove_all(dir);
    for (const auto& [path, bytes] : files_) {
      const auto target = dir / disk_path(path);
      std::filesystem::create_directories(target.parent_path());
      std::ofstream out(target, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out) throw std::runtime_error("cannot write " + target.string());
    }
  }

  Bytes pack() const { return data::write_data_pack(files_); }

 private:
  std::map<std::string, Bytes> files_;
  std::map<std::string, std::string> keys_;
};

}  // namespace zarn_3d::test::demo
