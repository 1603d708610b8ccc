// Reading every file of a 50 MB data set of 1,000 files: from the enciphered
// pack (stored and deflated) against the same files in a data folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include <zarn_3d/core/data/folder.hpp>
#include <zarn_3d/core/data/pack.hpp>
#include <zarn_3d/core/data/pack_writer.hpp>

namespace {

using namespace zarn_3d::data;
namespace fs = std::filesystem;

// Writes one generated data set to a temporary directory in three forms, a folder tree, a stored
// pack and a deflated pack, then times reading it back through the DataSource interface.
// data_set() builds everything on its first call, ahead of the timed loop, and the benchmarks
// share the result until the program ends. read_all asks each source for the same paths in the
// same order, so the byte rates can be compared.
constexpr int file_count = 1000;
constexpr std::size_t file_size = 50 * 1000;

// Half text-like rows, half noise: textures and models compress about so.
Bytes file_bytes(int n) {
  // Seeding with the file number gives file n the same content in every run.
  std::mt19937 rng(static_cast<unsigned>(n));
  Bytes out;
  out.reserve(file_size);
  // A row has at most 17 bytes, so the last one can pass the halfway mark by up to 16; the noise
  // loop then tops the file up to exactly file_size, the length the disk write relies on.
  while (out.size() < file_size / 2) {
    std::string row = "mesh " + std::to_string(rng() % 500) + " bone " + std::to_string(rng() % 40) + "\n";
    out.insert(out.end(), row.begin(), row.end());
  }
  while (out.size() < file_size) out.push_back(static_cast<std::uint8_t>(rng()));
  return out;
}

struct DataSet {
  // The random suffix keeps runs from sharing a directory, which matters because the destructor
  // removes the whole tree.
  fs::path root = fs::temp_directory_path() / ("zarn3d-pack-bench-" + std::to_string(std::random_device{}()));
  std::vector<std::string> paths;

  DataSet() {
    std::map<std::string, Bytes> files;
    for (int i = 0; i < file_count; ++i) {
      // Both sources are asked for this backslash form, while the disk copy uses the platform's
      // separators: i = 27 gives Folder7\File27.bmd here and File27.bmd inside data/Folder7 on
      // disk.
      std::string path = "Folder" + std::to_string(i % 20) + "\\File" + std::to_string(i) + ".bmd";
      paths.push_back(path);
      files[path] = file_bytes(i);
      fs::path disk = root / "data" / ("Folder" + std::to_string(i % 20)) / ("File" + std::to_string(i) + ".bmd");
      fs::create_directories(disk.parent_path());
      std::ofstream(disk, std::ios::binary)
          .write(reinterpret_cast<const char*>(files[path].data()), static_cast<std::streamsize>(file_size));
    }
    // Both packs come from the same map and key, so the deflate flag is their only difference.
    for (bool deflate : {false, true}) {
      Bytes pack = write_data_pack(files, PackKey::built_in(), deflate);
      std::ofstream(pack_path(deflate), std::ios::binary)
          .write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
    }
  }
  ~DataSet() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do; a
    // failed removal just leaves files behind.
    fs::remove_all(root, ec);
  }
  fs::path pack_path(bool deflate) const { return root / (deflate ? "deflated.data" : "stored.data"); }
};

const DataSet& data_set() {
  static const DataSet set;
  return set;
}

void read_all(benchmark::State& state, const DataSource& source) {
  const auto& set = data_set();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& path : set.paths) {
      auto data = source.read(path);
      if (!data) {
        state.SkipWithError(to_string(data.error()).c_str());
        // SkipWithError does not leave the function by itself, so the return stops the reading.
        return;
      }
      // Summed over all iterations, as SetBytesProcessed expects a total: each full pass adds
      // 50,000,000.
      bytes += data->size();
      benchmark::DoNotOptimize(data->data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_Folder(benchmark::State& state) {
  FolderSource folder(data_set().root / "data");
  read_all(state, folder);
}

void BM_Pack(benchmark::State& state) {
  // Opened outside the timed loop, so the cost of opening the pack is not in the result.
  auto pack = DataPack::open(data_set().pack_path(state.range(0) != 0));
  if (!pack) {
    state.SkipWithError(pack.error().message.c_str());
    return;
  }
  PackSource source(std::move(*pack));
  read_all(state, source);
}

BENCHMARK(BM_Folder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pack)->ArgName("deflated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
