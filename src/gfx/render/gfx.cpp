/*
 * Draws a DrawList with OpenGL 3.3 and owns the GL objects this takes: programs, buffers,
 * samplers, textures and two render targets. A frame first checks the batches, uploads view
 * matrices and vertices, prepares the pipelines and clears the target, then walks the commands in
 * order, changing state or texture only when they differ from the current ones. The result is
 * blitted to the caller's framebuffer or read back as pixels. Textures are named by their index in
 * a table that never gives an index out twice. GL calls act on the current context, so a windowed
 * caller must have its own current.
 */
#include <zarn_3d/gfx/render/gfx.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <zarn_client/log.hpp>

#include "headless.hpp"
#include "shader.hpp"

namespace zarn_3d::gfx {

namespace {

constexpr std::uint32_t initial_view_capacity = 64;
// Counted in bytes, not vertices. Both buffers start at these sizes and grow in upload when a list
// needs more.
constexpr std::uint64_t initial_vertex_capacity = 1048576;
// One 4 by 4 matrix of floats, 16 times 4 bytes.
constexpr std::uint32_t matrix_bytes = 64;

spdlog::logger& logger() { return zarn_client::log::get("zarn_3d::gfx"); }

// Logs before throwing, so the message is kept even if the exception is swallowed. It does not
// return, which lets checks such as those in live_slot go on without an else.
[[noreturn]] void programming_error(std::string message) {
  logger().error("{}", message);
  throw ProgrammingError(message);
}

// Rounding up, for example 65 to 128, leaves headroom so that slowly growing lists do not
// reallocate on each frame.
std::uint64_t next_pow2(std::uint64_t n) { return std::bit_ceil(std::max<std::uint64_t>(n, 1)); }

// The GL state a RenderState stands for; set as a whole when the state changes.
struct Pipeline {
  GLuint program = 0;
  bool blend = false;
  GLenum src = GL_ONE, dst = GL_ZERO;
  bool depth_test = false;
  bool depth_write = false;
  bool cull = false;
};

// An entry of the texture table. A freed entry stays in place with live false, so later ids do not
// shift and use of the old id can be caught.
struct Slot {
  bool live = false;
  GLuint texture = 0;
  GLuint sampler = 0;  // owned by the sampler cache
  TextureSlotInfo info;
};

// A colour and depth target of one size; the depth follows the colour.
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  std::uint32_t width = 0, height = 0;

  void ensure(std::uint32_t w, std::uint32_t h) {
    // Storage is rebuilt only when the size changes. A new target has undefined contents, which is
    // fine because draw clears it before use.
    if (fbo && width == w && height == h) return;
    release();
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    width = w;
    height = h;
  }
  void release() {
    // The framebuffer name stands for all three objects. Zeroing the names and size afterwards
    // makes a second call harmless and forces the next ensure to build anew.
    if (!fbo) return;
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    width = height = 0;
  }
};

std::expected<GLuint, std::string> compile(GLenum stage, std::string_view define) {
  // All stages come from one source text, and the define selects which entry is compiled. The
  // version line has to come first in GLSL.
  std::string text = fmt::format("#version 330 core\n#define {}\n{}", define, detail::shader_source);
  GLuint shader = glCreateShader(stage);
  const char* src = text.c_str();
  glShaderSource(shader, 1, &src, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    // The failed shader is deleted here, so a caller owns a shader only when it gets one back.
    glDeleteShader(shader);
    return std::unexpected(fmt::format("shader {}: {}", define, log));
  }
  return shader;
}

std::expected<GLuint, std::string> link(GLuint vs, GLuint fs) {
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Once detached, the shaders are no longer held by the program, so the deletes in init free
  // them.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    return std::unexpected(fmt::format("program: {}", log));
  }
  GLuint block = glGetUniformBlockIndex(program, "View");
  // Block binding 0 and texture unit 0 are fixed here once; draw binds its matrix range and its
  // textures to these same numbers.
  glUniformBlockBinding(program, block, 0);
  // glUniform1i writes to the program in use, hence the switch around it.
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "tex"), 0);
  glUseProgram(0);
  return program;
}

bool readable(SurfaceFormat f) { return f == SurfaceFormat::Rgba8Unorm || f == SurfaceFormat::Bgra8Unorm; }

}  // namespace

// Holds the GL objects and the caches and scratch vectors reused between frames. The textures in
// slots and the samplers in the cache are owned separately, since many textures can share one
// sampler.
struct Gfx::Impl {
  // Declared first so it is destroyed last, after every GL object is gone.
  std::unique_ptr<detail::HeadlessContext> headless;
  // The targets are GL_RGBA8 whatever this says. It decides whether render_offscreen may read
  // pixels back and in which channel order GL delivers them.
  SurfaceFormat format = SurfaceFormat::Rgba8Unorm;
  GLuint program_fs = 0, program_alpha_test = 0;
  GLuint vao = 0;
  // One uniform buffer with a matrix every view_stride bytes, in the order the views appear in the
  // list.
  GLuint views = 0;
  std::uint32_t view_capacity = initial_view_capacity;
  std::uint32_t view_stride = matrix_bytes;
  GLuint vertices = 0;
  std::uint64_t vertex_capacity = initial_vertex_capacity;
  // Filled on first use of a state and never emptied, so its size is the number of distinct states
  // drawn so far.
  std::unordered_map<RenderState, Pipeline> pipelines;
  std::unordered_map<std::uint16_t, GLuint> samplers;
  // A TextureId is an index into this vector.
  std::vector<Slot> slots;
  Target window_target, offscreen_target;
  std::vector<std::uint8_t> view_bytes;
  RenderStats stats;
  // Kept from frame to frame: an order-free run's ranges by texture.
  struct RunRange {
    TextureId texture = 0;
    std::uint32_t first = 0, count = 0;
  };
  std::vector<RunRange> run_ranges;
  std::vector<GLint> run_firsts;
  std::vector<GLsizei> run_counts;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Also runs when init failed halfway, so each name is checked before it is deleted. The context
  // must be current first, because deletes act on whichever context is.
  ~Impl() {
    make_current();
    for (auto& s : slots) {
      if (s.live) glDeleteTextures(1, &s.texture);
    }
    for (auto& [key, sampler] : samplers) glDeleteSamplers(1, &sampler);
    window_target.release();
    offscreen_target.release();
    if (vertices) glDeleteBuffers(1, &vertices);
    if (views) glDeleteBuffers(1, &views);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (program_fs) glDeleteProgram(program_fs);
    if (program_alpha_test) glDeleteProgram(program_alpha_test);
  }

  // A headless Gfx owns its context; more than one may live on a thread.
  void make_current() const {
    if (headless) headless->make_current();
  }

  std::expected<void, std::string> init() {
    auto vs = compile(GL_VERTEX_SHADER, "ENTRY_VS");
    // Nothing else has been created yet, so this can return at once. Later failures have to pass
    // the deletes below.
    if (!vs) return std::unexpected(vs.error());
    auto fs = compile(GL_FRAGMENT_SHADER, "ENTRY_FS");
    auto fs_alpha = compile(GL_FRAGMENT_SHADER, "ENTRY_FS_ALPHA_TEST");
    std::expected<void, std::string> result;
    if (!fs) {
      result = std::unexpected(fs.error());
    } else if (!fs_alpha) {
      result = std::unexpected(fs_alpha.error());
    } else {
      auto p1 = link(*vs, *fs);
      auto p2 = link(*vs, *fs_alpha);
      // A program that linked is stored even if the other one failed, so the destructor frees it.
      if (p1) program_fs = *p1;
      if (p2) program_alpha_test = *p2;
      if (!p1) result = std::unexpected(p1.error());
      else if (!p2) result = std::unexpected(p2.error());
    }
    glDeleteShader(*vs);
    if (fs) glDeleteShader(*fs);
    if (fs_alpha) glDeleteShader(*fs_alpha);
    if (!result) return result;

    GLint align = 0;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
    // With an alignment of 256 the stride is 256; with 48 it starts at 64 and is rounded up to 96.
    // glBindBufferRange rejects offsets that are not multiples of the alignment.
    view_stride = std::max<std::uint32_t>(matrix_bytes, static_cast<std::uint32_t>(std::max(align, 0)));
    // The stride must keep every slot aligned, so round it up to the alignment.
    if (align > 0) view_stride = (view_stride + align - 1) / align * align;
    glGenBuffers(1, &views);
    glBindBuffer(GL_UNIFORM_BUFFER, views);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(view_capacity) * view_stride, nullptr, GL_DYNAMIC_DRAW);

    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vertices);
    // The buffer must be bound before the layout is set, because the vertex array records it with
    // each attribute. When upload reallocates, the buffer keeps its name, so the layout stays
    // valid.
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertex_capacity), nullptr, GL_DYNAMIC_DRAW);
    set_vertex_layout();
    glBindVertexArray(0);
    return {};
  }

  // Locations 0, 1 and 2 carry position, texture coordinates and color, and have to agree with the
  // shader's inputs. A change to Vertex must be carried over here.
  void set_vertex_layout() const {
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
  }

  GLuint sampler(std::uint8_t filter, std::uint8_t address) {
    // Filter in the high byte and address mode in the low one keep pairs distinct: filter 1 with
    // address 0 is 256, filter 0 with address 1 is 1. Values other than 1 mean nearest and clamp,
    // but still get an entry of their own.
    std::uint16_t key = static_cast<std::uint16_t>(filter << 8 | address);
    if (auto it = samplers.find(key); it != samplers.end()) return it->second;
    GLuint s = 0;
    glGenSamplers(1, &s);
    GLint f = filter == 1 ? GL_LINEAR : GL_NEAREST;
    GLint wrap = address == 1 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, f);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, f);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_R, wrap);
    glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, 0.0f);
    glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, 32.0f);
    samplers.emplace(key, s);
    return s;
  }

  // Translates a state once and then serves it from the cache. The reference stays good when
  // others are added, since unordered_map does not move its elements.
  const Pipeline& pipeline(const RenderState& s) {
    if (auto it = pipelines.find(s); it != pipelines.end()) return it->second;
    Pipeline p;
    p.program = s.alpha_test ? program_alpha_test : program_fs;
    p.depth_test = s.depth_test;
    // Recorded as off without the test, because GL writes no depth then.
    p.depth_write = s.depth_test && s.depth_write;
    p.cull = s.cull;
    p.blend = true;
    switch (static_cast<BlendMode>(s.blend)) {
      case BlendMode::Alpha: p.src = GL_SRC_ALPHA, p.dst = GL_ONE_MINUS_SRC_ALPHA; break;
      case BlendMode::Additive: p.src = GL_ONE, p.dst = GL_ONE; break;
      case BlendMode::Darken: p.src = GL_ZERO, p.dst = GL_ONE_MINUS_SRC_COLOR; break;
      case BlendMode::InverseAdditive: p.src = GL_ONE_MINUS_SRC_COLOR, p.dst = GL_ONE; break;
      case BlendMode::Multiply: p.src = GL_ZERO, p.dst = GL_SRC_COLOR; break;
      default: p.blend = false; break;  // Opaque, and any byte we do not know
    }
    return pipelines.emplace(s, p).first->second;
  }

  static void apply(const Pipeline& p) {
    glUseProgram(p.program);
    if (p.blend) {
      glEnable(GL_BLEND);
      glBlendEquation(GL_FUNC_ADD);
      glBlendFunc(p.src, p.dst);
    } else {
      glDisable(GL_BLEND);
    }
    // Without the test GL writes no depth either, which is what we want.
    if (p.depth_test) {
      glEnable(GL_DEPTH_TEST);
      // Equal depth passes, so among quads at the same depth the later one is drawn over the
      // earlier.
      glDepthFunc(GL_LEQUAL);
      glDepthMask(p.depth_write ? GL_TRUE : GL_FALSE);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    if (p.cull) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    } else {
      glDisable(GL_CULL_FACE);
    }
  }

  // Batches whose picture does not depend on the order they are drawn in:
  // blending that adds a term of the fragment alone (additive, inverse
  // additive; the sum saturates the same in any order) and no depth
  // written (the depth test then reads what every order reads).
  static bool order_free(const RenderState& s) {
    const auto blend = static_cast<BlendMode>(s.blend);
    return (blend == BlendMode::Additive || blend == BlendMode::InverseAdditive) && !(s.depth_test && s.depth_write);
  }

  // A run of order-free batches of one state, commands [from, to): drawn
  // texture by texture, each texture's ranges in one multi-draw. Sprites of
  // many kinds drawn in turn would otherwise bind a texture and draw for
  // every sprite.
  template <class UseState, class UseTexture>
  void draw_order_free(const std::vector<DrawCommand>& commands, std::size_t from, std::size_t to,
                       UseState& use_state, UseTexture& use_texture) {
    run_ranges.clear();
    for (std::size_t k = from; k < to; ++k) {
      const auto& b = std::get<Batch>(commands[k]);
      // Empty batches are left out, and a run with nothing else changes no state.
      if (b.end > b.first) run_ranges.push_back({b.texture, b.first, b.end - b.first});
    }
    if (run_ranges.empty()) return;
    use_state(std::get<Batch>(commands[from]).state);
    // Each range counts as a batch, while draw calls count textures: batches with textures 5, 7,
    // 5, 7 add 4 batches but only 2 draw calls.
    stats.batches += run_ranges.size();
    // Any order gives the same picture: by texture, then by vertex range.
    std::sort(run_ranges.begin(), run_ranges.end(), [](const RunRange& x, const RunRange& y) {
      return x.texture != y.texture ? x.texture < y.texture : x.first < y.first;
    });
    for (std::size_t k = 0; k < run_ranges.size();) {
      const TextureId t = run_ranges[k].texture;
      std::size_t end = k + 1;
      while (end < run_ranges.size() && run_ranges[end].texture == t) ++end;
      run_firsts.clear();
      run_counts.clear();
      for (std::size_t j = k; j < end; ++j) {
        run_firsts.push_back(static_cast<GLint>(run_ranges[j].first));
        run_counts.push_back(static_cast<GLsizei>(run_ranges[j].count));
      }
      // The texture is looked up only now, so a freed id raises its error here, after earlier
      // textures of the run were drawn.
      use_texture(t);
      glMultiDrawArrays(GL_TRIANGLES, run_firsts.data(), run_counts.data(), static_cast<GLsizei>(run_firsts.size()));
      ++stats.draw_calls;
      k = end;
    }
  }

  // Checks the range first and then whether the slot is live. Lookups by id go through here,
  // except in free_texture, which allows a second free.
  const Slot& live_slot(TextureId id) const {
    if (id >= slots.size()) programming_error(fmt::format("texture {} is not in the table", id));
    const Slot& s = slots[id];
    if (!s.live) programming_error(fmt::format("texture {} used after it was freed", id));
    return s;
  }

  // Copies the list's matrices and vertices to the GPU before drawing starts. Both buffers are
  // refilled from offset 0 on every call, so growing one need not keep its old contents.
  void upload(const DrawList& list) {
    std::size_t view_count = list.view_count();
    if (view_count > view_capacity) {
      view_capacity = static_cast<std::uint32_t>(next_pow2(view_count));
      glBindBuffer(GL_UNIFORM_BUFFER, views);
      glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(view_capacity) * view_stride, nullptr,
                   GL_DYNAMIC_DRAW);
    }
    if (view_count > 0) {
      // Zero fills the gap between a 64 byte matrix and the next stride.
      view_bytes.assign(view_count * view_stride, 0);
      std::size_t i = 0;
      for (const auto& c : list.commands) {
        if (const auto* v = std::get_if<View>(&c)) {
          // Slot i belongs to the i-th view of the list; draw counts views the same way, so the
          // two loops must visit the commands in the same order.
          std::memcpy(view_bytes.data() + i * view_stride, v->matrix.data(), matrix_bytes);
          ++i;
        }
      }
      glBindBuffer(GL_UNIFORM_BUFFER, views);
      glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(view_bytes.size()), view_bytes.data());
    }

    std::uint64_t bytes = list.vertices.size() * sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    if (bytes > vertex_capacity) {
      // Capacity is in bytes and never shrinks: a list that needs 1,500,000 bytes raises it to
      // 2,097,152.
      vertex_capacity = next_pow2(bytes);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertex_capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.vertices.data());
  }

  void draw(Target& target, const DrawList& list, std::uint32_t ox, std::uint32_t oy, std::uint32_t tw,
            std::uint32_t th) {
    // All ranges are checked before any GL call, so a bad list fails without drawing part of a
    // frame or reading beyond the vertex buffer.
    for (const auto& c : list.commands) {
      if (const auto* b = std::get_if<Batch>(&c)) {
        if (b->first > b->end || b->end > list.vertices.size()) {
          programming_error(fmt::format("batch {}..{} beyond {} vertices", b->first, b->end, list.vertices.size()));
        }
      }
    }
    upload(list);
    for (const auto& c : list.commands) {
      // Called for its effect on the cache: use_state looks pipelines up with at, which throws for
      // a missing state.
      if (const auto* b = std::get_if<Batch>(&c)) pipeline(b->state);
    }
    // GL cannot use a target without area, so a size of 0 is raised to 1.
    target.ensure(std::max(tw, 1u), std::max(th, 1u));

    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    // The scissor box would limit the clear as well as the blit that follows in render.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A previous frame may have ended with depth writes off, and glClear leaves the depth buffer
    // alone while the mask is false.
    glDepthMask(GL_TRUE);
    glClearColor(list.clear_color[0], list.clear_color[1], list.clear_color[2], list.clear_color[3]);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthRange(0.0, 1.0);
    glFrontFace(GL_CCW);
    glBindVertexArray(vao);
    glActiveTexture(GL_TEXTURE0);

    const float vw = static_cast<float>(list.viewport_width);
    const float vh = static_cast<float>(list.viewport_height);
    // Points into the list's commands, which stay unchanged for the whole call.
    const RenderState* current_state = nullptr;
    // Optional because 0 is a real texture id, the first slot in the table. It starts empty on
    // each call, as other code may have bound textures in between.
    std::optional<TextureId> bound;
    bool seen_view = false;
    std::uint32_t view_index = 0;
    stats = {};
    const auto use_state = [&](const RenderState& s) {
      if (current_state && *current_state == s) return;
      apply(pipelines.at(s));
      current_state = &s;
      ++stats.state_changes;
    };
    const auto use_texture = [&](TextureId id) {
      if (bound && *bound == id) return;
      const Slot& s = live_slot(id);
      glBindTexture(GL_TEXTURE_2D, s.texture);
      // A bound sampler overrides the texture's own filter and wrap settings, which create_texture
      // therefore does not set.
      glBindSampler(0, s.sampler);
      bound = id;
      ++stats.texture_binds;
    };
    const auto& commands = list.commands;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      if (const auto* v = std::get_if<View>(&commands[i])) {
        float xc = std::clamp(v->rect.x, 0.0f, vw);
        float yc = std::clamp(v->rect.y, 0.0f, vh);
        // A view is cut to the list's viewport but keeps at least one pixel each way, even if its
        // rect is empty or lies outside.
        float w = std::max(std::min(v->rect.width, vw - xc), 1.0f);
        float h = std::max(std::min(v->rect.height, vh - yc), 1.0f);
        // GL counts viewport rows from the bottom of the target.
        float left = xc + static_cast<float>(ox);
        float top = yc + static_cast<float>(oy);
        auto x0 = std::lround(left);
        auto x1 = std::lround(left + w);
        // For a target 600 high, a view with top 100 and height 200 covers GL rows 300 to 500.
        // Both edges are rounded, rather than an edge and a size, so views that share an edge meet
        // without a gap.
        auto y0 = std::lround(static_cast<float>(th) - (top + h));
        auto y1 = std::lround(static_cast<float>(th) - top);
        glViewport(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(std::max(x1 - x0, 1L)),
                   static_cast<GLsizei>(std::max(y1 - y0, 1L)));
        glBindBufferRange(GL_UNIFORM_BUFFER, 0, views, static_cast<GLintptr>(view_index) * view_stride,
                          matrix_bytes);
        ++view_index;
        seen_view = true;
        continue;
      }
      const auto& b = std::get<Batch>(commands[i]);
      // Without a view this list has set neither viewport nor matrix, so batches ahead of the
      // first one are skipped.
      if (!seen_view) continue;
      if (order_free(b.state)) {
        // The run of batches of this state up to the next view or state.
        std::size_t end = i + 1;
        // State alone decides where the run ends; textures may differ, which is what makes
        // grouping worthwhile. A lone batch takes the plain path below.
        while (end < commands.size()) {
          const auto* next = std::get_if<Batch>(&commands[end]);
          if (!next || !(next->state == b.state)) break;
          ++end;
        }
        if (end - i > 1) {
          draw_order_free(commands, i, end, use_state, use_texture);
          // The loop's own increment then moves on to end.
          i = end - 1;
          continue;
        }
      }
      if (b.end > b.first) {
        use_state(b.state);
        use_texture(b.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.end - b.first));
        ++stats.batches;
        ++stats.draw_calls;
      }
    }
    glBindVertexArray(0);
  }
};

Gfx::Gfx(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Gfx::Gfx(Gfx&&) noexcept = default;
Gfx& Gfx::operator=(Gfx&&) noexcept = default;
// Defined here, like the moves, because unique_ptr needs the complete Impl to destroy it. A Gfx
// that was moved from has no Impl and must not be used until assigned again.
Gfx::~Gfx() = default;

std::expected<Gfx, GfxError> Gfx::create(SurfaceFormat format) {
  // A context must be current already. The version is major times ten plus minor, so 33 is 3.3.
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    return std::unexpected(GfxError::no_device(
        fmt::format("OpenGL 3.3 core is needed, the context offers {}", epoxy_gl_version())));
  }
  auto impl = std::make_unique<Impl>();
  impl->format = format;
  if (auto r = impl->init(); !r) return std::unexpected(GfxError::no_device(r.error()));
  logger().info("renderer: {}, OpenGL {}", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  Gfx gfx(std::move(impl));
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Made before any other texture so that it takes the first id, which the check compares with
  // white_texture. Plain colored rects sample it and so keep their color unchanged.
  TextureId id = gfx.create_texture(1, 1, 1, 1, white, false, 0, 1);
  if (id != white_texture) programming_error(fmt::format("the white texture got id {}", id));
  return gfx;
}

std::expected<Gfx, GfxError> Gfx::new_headless(SurfaceFormat format) {
  // The context has to exist before create, which queries GL. If create fails, the context is
  // closed only on return, after the partly built Impl has released its objects.
  auto context = detail::HeadlessContext::open();
  if (!context) return std::unexpected(context.error());
  auto gfx = create(format);
  if (!gfx) return gfx;
  gfx->impl_->headless = std::move(*context);
  return gfx;
}

SurfaceFormat Gfx::surface_format() const { return impl_->format; }

// Draws into a target of its own and then copies the color across, so the caller's framebuffer
// needs no depth buffer. The origin shifts the list's viewport inside the target, and the area
// around it shows the clear color.
void Gfx::render(std::uint32_t framebuffer, const DrawList& list, std::uint32_t origin_x, std::uint32_t origin_y,
                 std::uint32_t target_width, std::uint32_t target_height) {
  impl_->make_current();
  Target& t = impl_->window_target;
  impl_->draw(t, list, origin_x, origin_y, target_width, target_height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  auto w = static_cast<GLint>(t.width);
  auto h = static_cast<GLint>(t.height);
  // Source and destination have the same size, so nothing is scaled and nearest filtering copies
  // pixels exactly.
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns rows from top to bottom, 4 bytes per pixel in RGBA order for either readable format. The
// size is the list's viewport, and its origin is ignored.
std::vector<std::uint8_t> Gfx::render_offscreen(const DrawList& list) {
  impl_->make_current();
  if (!readable(impl_->format)) programming_error(fmt::format("no readback of {}", impl_->format));
  const std::uint32_t w = std::max(list.viewport_width, 1u);
  const std::uint32_t h = std::max(list.viewport_height, 1u);
  Target& t = impl_->offscreen_target;
  impl_->draw(t, list, 0, 0, w, h);

  // The pixels are read straight into the picture handed back, its one
  // buffer, and put in order there.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> out(row * h);
  const bool bgra = impl_->format == SurfaceFormat::Bgra8Unorm;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
  // Rows of 4 byte pixels are already multiples of 4, so GL adds no padding and row * h is the
  // exact size.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE,
               out.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL's first row is the bottom one: the rows swap ends in place.
  for (std::uint32_t y = 0; y < h / 2; ++y) {
    // With an odd height the middle row stays put: for h 5, rows 0 and 4 swap, then 1 and 3.
    auto top = out.begin() + static_cast<std::ptrdiff_t>(y * row);
    std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(row),
                     out.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
  }
  if (bgra) {
    // GL delivered blue first here, so swapping bytes 0 and 2 of each pixel gives red first.
    for (std::size_t i = 0; i < out.size(); i += 4) std::swap(out[i], out[i + 2]);
  }
  return out;
}

// Pixels must hold exactly pw * ph * 4 bytes. The sizes iw and ih are only recorded for
// texture_info. The new id is always the end of the table, never a freed slot.
TextureId Gfx::create_texture(std::uint32_t pw, std::uint32_t ph, std::uint32_t iw, std::uint32_t ih,
                              std::span<const std::uint8_t> pixels, bool alpha, std::uint8_t filter,
                              std::uint8_t address_mode) {
  impl_->make_current();
  if (pw == 0 || ph == 0 || pixels.size() != static_cast<std::size_t>(pw) * ph * 4) {
    programming_error(fmt::format("texture of {} x {} given {} bytes", pw, ph, pixels.size()));
  }
  Slot s;
  s.live = true;
  s.info = TextureSlotInfo{pw, ph, iw, ih, alpha};
  glGenTextures(1, &s.texture);
  glBindTexture(GL_TEXTURE_2D, s.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // Only level 0 exists; limiting the range to it makes the texture complete without mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(pw), static_cast<GLsizei>(ph), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  s.sampler = impl_->sampler(filter, address_mode);
  impl_->slots.push_back(s);
  return static_cast<TextureId>(impl_->slots.size() - 1);
}

void Gfx::write_texture_region(TextureId id, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                               std::uint32_t height, std::span<const std::uint8_t> pixels) {
  impl_->make_current();
  const Slot& s = impl_->live_slot(id);
  // The sums are made in 64 bits, as in 32 an x of 4294967295 plus a width of 2 would wrap to 1
  // and pass.
  if (std::uint64_t{x} + width > s.info.padded_width || std::uint64_t{y} + height > s.info.padded_height ||
      pixels.size() != static_cast<std::size_t>(width) * height * 4) {
    programming_error(fmt::format("region {} x {} at ({}, {}) of texture {} given {} bytes", width, height, x, y, id,
                                  pixels.size()));
  }
  // An empty region comes after the checks, so a bad id or position is still reported.
  if (width == 0 || height == 0) return;
  glBindTexture(GL_TEXTURE_2D, s.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                  static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Returns the bytes given back, 32768 for a texture of 128 by 64, and 0 if it was already free.
// The sampler stays in the cache, where other textures may use it.
std::uint64_t Gfx::free_texture(TextureId id) {
  impl_->make_current();
  if (id == white_texture) programming_error("the white texture is never freed");
  if (id >= impl_->slots.size()) programming_error(fmt::format("texture {} is not in the table", id));
  Slot& s = impl_->slots[id];
  if (!s.live) return 0;
  glDeleteTextures(1, &s.texture);
  std::uint64_t bytes = std::uint64_t{s.info.padded_width} * s.info.padded_height * 4;
  // Resetting the slot clears live, so later lookups through live_slot raise an error instead of
  // using a deleted name.
  s = Slot{};
  return bytes;
}

TextureSlotInfo Gfx::texture_info(TextureId id) const { return impl_->live_slot(id).info; }

// Counts 4 bytes per texel of the padded size of live slots, the same sum free_texture returns, so
// the two agree.
TextureStats Gfx::texture_stats() const {
  TextureStats stats;
  for (const auto& s : impl_->slots) {
    if (!s.live) continue;
    ++stats.live;
    stats.bytes += std::uint64_t{s.info.padded_width} * s.info.padded_height * 4;
  }
  return stats;
}

std::uint32_t Gfx::view_capacity() const { return impl_->view_capacity; }
std::uint32_t Gfx::view_stride() const { return impl_->view_stride; }
std::uint64_t Gfx::vertex_capacity() const { return impl_->vertex_capacity; }
std::size_t Gfx::pipeline_count() const { return impl_->pipelines.size(); }
std::size_t Gfx::sampler_count() const { return impl_->samplers.size(); }
// The numbers are from the latest draw, whether to a window or offscreen, since draw resets them
// each time.
RenderStats Gfx::last_render_stats() const { return impl_->stats; }

std::uint32_t Gfx::native_program(bool alpha_test) const {
  return alpha_test ? impl_->program_alpha_test : impl_->program_fs;
}

// The names stay owned by Gfx. The texture is valid until free_texture or the end of the Gfx, so
// callers must not delete either one.
Gfx::NativeTexture Gfx::native_texture(TextureId id) const {
  const Slot& s = impl_->live_slot(id);
  return {s.texture, s.sampler};
}

std::string to_string(SurfaceFormat format) {
  switch (format) {
    case SurfaceFormat::Rgba8Unorm: return "Rgba8Unorm";
    case SurfaceFormat::Bgra8Unorm: return "Bgra8Unorm";
    case SurfaceFormat::Rgba8UnormSrgb: return "Rgba8UnormSrgb";
    case SurfaceFormat::Bgra8UnormSrgb: return "Bgra8UnormSrgb";
  }
  return "unknown format";
}

// Names only what could not be had; the detail text appears in debug_form.
std::string to_string(const GfxError& e) {
  return e.kind == GfxError::Kind::NoAdapter ? "a graphics adapter" : "a graphics device";
}

std::string debug_form(const GfxError& e) {
  return zarn_client::debug::Struct(e.kind == GfxError::Kind::NoAdapter ? "NoAdapter" : "NoDevice")
      .field("detail", e.detail)
      .finish();
}

}  // namespace zarn_3d::gfx
