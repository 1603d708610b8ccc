#pragma once

// The one shader of the renderer, shared by every program.

#include <string_view>

namespace zarn_3d::gfx::detail {

// GLSL without its #version line; compiled once per entry point with
// ENTRY_VS, ENTRY_FS or ENTRY_FS_ALPHA_TEST defined, which picks the main().
extern const std::string_view shader_source;

}  // namespace zarn_3d::gfx::detail
