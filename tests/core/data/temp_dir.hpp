#pragma once

// The data tests' names for the test kit's temporary folder, and DataError
// printed in test failures.

#include <ostream>
#include <string_view>

#include <zarn_client/bytes.hpp>

#include <zarn_3d/core/data/error.hpp>

#include <support/temp_folder.hpp>

namespace zarn_3d::data {
inline std::ostream& operator<<(std::ostream& os, const DataError& e) { return os << debug_form(e); }
inline void PrintTo(const DataError& e, std::ostream* os) { *os << debug_form(e); }
}  // namespace zarn_3d::data

namespace zarn_3d::data::testing {

using TempDir = support::TempFolder;

inline zarn_client::Bytes bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace zarn_3d::data::testing
