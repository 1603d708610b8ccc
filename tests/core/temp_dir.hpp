#pragma once

// The application tests' name for the one temporary folder of the test kit.

#include <support/temp_folder.hpp>

namespace zarn_3d::testing {

using TempDir = support::TempFolder;
using support::read_file;

}  // namespace zarn_3d::testing
