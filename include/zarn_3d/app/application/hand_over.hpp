#pragma once

// Where the start-up ends: main hands what it prepared to the window event
// loop (WindowStart) or to the headless screenshot run (HeadlessStart). An
// error text goes to main's fail and exit code 1; success ends with 0.

#include <expected>
#include <string>

#include <zarn_3d/core/config/paths.hpp>
#include <zarn_3d/core/config/start.hpp>

namespace zarn_3d {

std::expected<void, std::string> hand_over(start::HandOver plan, const paths::Env& env);

}  // namespace zarn_3d
