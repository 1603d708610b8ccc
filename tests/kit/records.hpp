#pragma once

// A text record beside the goldens that a seeded scene must reproduce line
// for line; ZARN_UPDATE_GOLDENS=1 rewrites it instead.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace zarn_3d::test {

// FNV-1a over numbers, floats rounded to 1/1000, so a record can hold one
// line for a whole frame's output and still change with any of it.
struct RecordDigest {
  std::uint64_t h = 1469598103934665603ull;
  void add(std::int64_t v) {
    for (int k = 0; k < 8; ++k) {
      h ^= static_cast<std::uint64_t>(v >> (8 * k)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  void add(float v) { add(static_cast<std::int64_t>(std::llround(static_cast<double>(v) * 1000))); }
  template <class Floats>
    requires requires(const Floats& fs) { static_cast<float>(*std::begin(fs)); }
  void add(const Floats& values) {
    for (float v : values) add(v);
  }
};

inline void expect_matches_record(const std::string& actual, const std::filesystem::path& record) {
  const char* rewrite = std::getenv("ZARN_UPDATE_GOLDENS");
  if (rewrite && std::string_view(rewrite) == "1") {
    std::ofstream(record) << actual;
    std::cout << "record written: " << record.string() << "\n";
    return;
  }
  std::ifstream in(record);
  ASSERT_TRUE(in) << "no record " << record.string() << " (run with ZARN_UPDATE_GOLDENS=1)";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str());
}

}  // namespace zarn_3d::test
