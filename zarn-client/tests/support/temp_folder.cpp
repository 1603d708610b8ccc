/*
 * Gives a test a private folder under gtest's temp directory, fills it with files and deletes the
 * tree at the end. The constructor fixes path_ once; the writers and mkdir resolve their paths
 * against it, and the destructor removes whatever they left.
 */
#include <support/temp_folder.hpp>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace support {

TempFolder::TempFolder() {
  static std::atomic<unsigned> counter{0};
  std::string name = "zarn";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    name += fmt::format("-{}-{}", info->test_suite_name(), info->name());
  }
  // A random part as well: a folder left by an earlier run under the same
  // process id must not be taken for this one.
  name += fmt::format("-{}-{}-{:08x}", ::getpid(), counter++, std::random_device{}());
  // A slash left in the name would make path_ a nested folder, and the destructor would leave its
  // parent behind.
  for (char& c : name) {
    if (c == '/') c = '_';  // parameterised tests name themselves with slashes
  }
  path_ = std::filesystem::path(::testing::TempDir()) / name;
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code form reports a failure instead of throwing, as an exception leaving a
  // destructor ends the process.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempFolder::write(const std::filesystem::path& rel, std::string_view bytes) const {
  auto full = path_ / rel;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + full.string());
  return full;
}

std::filesystem::path TempFolder::write(const std::filesystem::path& rel, zarn_client::ByteView bytes) const {
  return write(rel, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::filesystem::path TempFolder::mkdir(const std::filesystem::path& rel) const {
  auto full = path_ / rel;
  std::filesystem::create_directories(full);
  return full;
}

std::string read_file(const std::filesystem::path& path) {
  // A file that cannot be opened yields no characters, so the two iterators are equal at once.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace support
