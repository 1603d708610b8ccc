/*
 * Holds the GLSL for both stages: vertices go through the bound view matrix and keep their uv and
 * clamped colour, and fragments multiply the texture by that colour. The preprocessor leaves
 * exactly one main().
 */
#include "shader.hpp"

namespace zarn_3d::gfx::detail {

// The depth step maps z = 0 to -w and leaves z = w at w. The alpha test also discards at exactly
// 0.25.
const std::string_view shader_source = R"glsl(
// One view matrix per View command; the slot is chosen by binding a range of
// the views buffer.
layout(std140) uniform View {
  mat4 view_matrix;
};

#if defined(ENTRY_VS)
layout(location = 0) in vec3 pos;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
out vec2 v_uv;
out vec4 v_color;

void vs() {
  vec4 p = view_matrix * vec4(pos, 1.0);
  // The matrices put depth in 0..w; GL clips z to -w..w.
  gl_Position = vec4(p.xy, 2.0 * p.z - p.w, p.w);
  v_uv = uv;
  v_color = clamp(color, 0.0, 1.0);
}

void main() { vs(); }
#else
uniform sampler2D tex;
in vec2 v_uv;
in vec4 v_color;
out vec4 frag;

vec4 shade() { return texture(tex, v_uv) * v_color; }

void fs() { frag = shade(); }

void fs_alpha_test() {
  vec4 c = shade();
  if (c.a <= 0.25) discard;
  frag = c;
}

#if defined(ENTRY_FS_ALPHA_TEST)
void main() { fs_alpha_test(); }
#else
void main() { fs(); }
#endif
#endif
)glsl";

}  // namespace zarn_3d::gfx::detail
