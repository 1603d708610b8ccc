// demo-check: compares the demo's pictures with their goldens, each channel
// within the pixel tests' tolerance; ZARN_UPDATE_GOLDENS=1 makes the
// pictures the new goldens instead.
//
//   demo-check GOLDEN_DIR PICTURE_DIR NAME...
//
// Every named picture must match its golden, and every golden in the folder
// must be named: a picture the demo stopped writing fails too.

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <kit/png.hpp>

namespace fs = std::filesystem;
using zarn_3d::test::compare_pictures;
using zarn_3d::test::read_png;

int main(int argc, char** argv) {
  if (argc < 3) {
    fmt::print(stderr, "usage: demo-check GOLDEN_DIR PICTURE_DIR NAME...\n");
    return 2;
  }
  const fs::path goldens = argv[1], pictures = argv[2];
  const std::vector<std::string> names(argv + 3, argv + argc);
  const char* update = std::getenv("ZARN_UPDATE_GOLDENS");
  const bool updating = update && std::string(update) == "1";

  int failed = 0;
  for (const auto& name : names) {
    const auto picture = pictures / name, golden = goldens / name;
    const auto actual = read_png(picture);
    if (!actual) {
      fmt::print("demo-check: {}: no picture at {}\n", name, picture.string());
      ++failed;
      continue;
    }
    if (updating) {
      fs::create_directories(goldens);
      fs::copy_file(picture, golden, fs::copy_options::overwrite_existing);
      fmt::print("demo-check: golden written: {}\n", golden.string());
      continue;
    }
    const auto expected = read_png(golden);
    if (!expected) {
      fmt::print("demo-check: {}: no golden {} (run with ZARN_UPDATE_GOLDENS=1)\n", name, golden.string());
      ++failed;
      continue;
    }
    const auto d = compare_pictures(*expected, *actual);
    if (d.none()) {
      fmt::print("demo-check: {} matches its golden\n", name);
    } else {
      if (d.size) fmt::print("demo-check: {}: {}; the picture is {}\n", name, d.first, picture.string());
      else fmt::print("demo-check: {}: {} pixels differ, first {}; the picture is {}\n", name, d.pixels, d.first,
                      picture.string());
      ++failed;
    }
  }
  if (!updating && fs::is_directory(goldens)) {
    const std::set<std::string> named(names.begin(), names.end());
    for (const auto& entry : fs::directory_iterator(goldens)) {
      const auto file = entry.path().filename().string();
      if (entry.path().extension() == ".png" && !named.contains(file)) {
        fmt::print("demo-check: the golden {} has no picture: the demo no longer writes it\n", file);
        ++failed;
      }
    }
  }
  if (names.empty() && !failed) fmt::print("demo-check: no pictures, and no goldens waiting for one\n");
  return failed ? 1 : 0;
}
