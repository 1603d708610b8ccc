#pragma once

// A text record beside the goldens that a seeded scene must reproduce line
// for line; ZARN_UPDATE_GOLDENS=1 rewrites it instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace zarn_3d::test {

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
