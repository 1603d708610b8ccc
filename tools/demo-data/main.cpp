// demo-data: writes the demo's data folder (and, with --pack, the same files
// as one data pack) from the test kit's fixture writers.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <kit/demo/demo_data.hpp>

int main(int argc, char** argv) {
  std::filesystem::path dir;
  // Stays empty unless --pack is given, and that decides below whether a pack is written.
  std::filesystem::path pack;
  CLI::App app{"Writes the zarn-3d demo's data folder: game files made by code, for the demo and its tests."};
  app.add_option("DIR", dir, "the data folder to write (replaced whole)")->required();
  app.add_option("--pack", pack, "also write the files as one data pack to this file");
  // On bad arguments or --help this macro returns from main with the parser's exit code, so the
  // code below can rely on DIR being set.
  CLI11_PARSE(app, argc, argv);

  try {
    const auto files = zarn_3d::test::demo::demo_files();
    files.write_folder(dir);
    std::size_t bytes = 0;
    for (const auto& [path, content] : files.files()) bytes += content.size();
    // Whole-number division rounds down: 2047 bytes are shown as 1 kB.
    fmt::print("demo-data: {} files ({} kB) in {}\n", files.files().size(), bytes / 1024, dir.string());
    if (!pack.empty()) {
      const auto packed = files.pack();
      std::ofstream out(pack, std::ios::binary);
      out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
      // An ofstream does not throw by default. A file that could not be opened leaves the stream
      // failed, and this turns that into the exception the handler below reports with exit code 1.
      if (!out) throw std::runtime_error("cannot write " + pack.string());
      fmt::print("demo-data: the pack in {}\n", pack.string());
    }
  } catch (const std::exception& e) {
    fmt::print(stderr, "demo-data: {}\n", e.what());
    return 1;
  }
  return 0;
}
