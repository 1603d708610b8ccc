#pragma once

// The renderer: one OpenGL 3.3 core context (functions through libepoxy), one
// shader with a fixed vertex layout, pipeline state cached per RenderState,
// the texture table and its samplers, and the view and vertex buffers. It
// renders one DrawList a frame, into the window's framebuffer or off screen
// with read-back.
//
// Main thread only. The GL context must be current whenever a Gfx is used:
// a headless Gfx makes its own EGL context current when it is made; a window
// makes its context current and then calls Gfx::create.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_client/forms.hpp>

namespace zarn_3d::gfx {

// The colour format of the target the renderer draws into.
enum class SurfaceFormat : std::uint8_t { Rgba8Unorm, Bgra8Unorm, Rgba8UnormSrgb, Bgra8UnormSrgb };

// Set-up failures: without these nothing can be drawn, and the caller reports
// them ("zarn-3d: a graphics adapter").
struct GfxError {
  enum class Kind : std::uint8_t { NoAdapter, NoDevice };
  Kind kind = Kind::NoAdapter;
  std::string detail;  // what the platform said, for the log

  static GfxError no_adapter(std::string detail) { return {Kind::NoAdapter, std::move(detail)}; }
  static GfxError no_device(std::string detail) { return {Kind::NoDevice, std::move(detail)}; }
};

// Misuse of the renderer by our own code ("texture {} used after it was
// freed"); never caused by input. Left uncaught it stops the program.
class ProgrammingError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

struct TextureSlotInfo {
  std::uint32_t padded_width = 0, padded_height = 0;
  std::uint32_t image_width = 0, image_height = 0;
  bool alpha = false;
  friend bool operator==(const TextureSlotInfo&, const TextureSlotInfo&) = default;
};

// What the last render did: the list's batches, the GL draw calls made for
// them (an order-free run takes one multi-draw per texture), and the
// switches between them.
struct RenderStats {
  std::size_t batches = 0;        // drawn batches of the list (after a view, not empty)
  std::size_t draw_calls = 0;     // glDrawArrays and glMultiDrawArrays calls
  std::size_t state_changes = 0;  // pipeline switches
  std::size_t texture_binds = 0;
  friend bool operator==(const RenderStats&, const RenderStats&) = default;
};

struct TextureStats {
  std::size_t live = 0;     // the white texture included
  std::uint64_t bytes = 0;  // padded width x padded height x 4 each
  friend bool operator==(const TextureStats&, const TextureStats&) = default;
};

class Gfx {
 public:
  // A context of its own through EGL without any window (Mesa's surfaceless
  // platform when offered), drawing into off-screen targets.
  static std::expected<Gfx, GfxError> new_headless(SurfaceFormat format = SurfaceFormat::Rgba8Unorm);
  // On the GL context current on this thread (the window's).
  static std::expected<Gfx, GfxError> create(SurfaceFormat format);

  Gfx(Gfx&&) noexcept;
  Gfx& operator=(Gfx&&) noexcept;
  ~Gfx();

  SurfaceFormat surface_format() const;

  // Draws the list into a target of width x height pixels with the letterbox
  // at (origin_x, origin_y): the framebuffer's GL name, 0 for the window.
  void render(std::uint32_t framebuffer, const DrawList& list, std::uint32_t origin_x, std::uint32_t origin_y,
              std::uint32_t target_width, std::uint32_t target_height);
  // The letterbox rectangle's picture: RGBA8, rows of viewport_width x 4
  // bytes, top row first.
  std::vector<std::uint8_t> render_offscreen(const DrawList& list);

  // pixels: RGBA8 rows of padded_width x 4 bytes for the whole padded size.
  // filter: 0 nearest, 1 linear; address_mode: 0 clamp to edge, 1 repeat.
  // Ids are never reused.
  TextureId create_texture(std::uint32_t padded_width, std::uint32_t padded_height, std::uint32_t image_width,
                           std::uint32_t image_height, std::span<const std::uint8_t> pixels, bool alpha,
                           std::uint8_t filter, std::uint8_t address_mode);
  // Rows of width x 4 bytes.
  void write_texture_region(TextureId id, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                            std::uint32_t height, std::span<const std::uint8_t> pixels);
  // The bytes freed, 0 when the slot was free already.
  std::uint64_t free_texture(TextureId id);
  TextureSlotInfo texture_info(TextureId id) const;
  TextureStats texture_stats() const;

  // Sizes of the growing buffers and caches, for tests and diagnostics.
  std::uint32_t view_capacity() const;
  std::uint32_t view_stride() const;
  std::uint64_t vertex_capacity() const;
  std::size_t pipeline_count() const;
  std::size_t sampler_count() const;
  RenderStats last_render_stats() const;

  // The GL objects behind the renderer, for code that drives GL itself on
  // the same context beside it (the frame benchmark's replay of a list with
  // the same programs and textures): the program of each fragment entry,
  // and a live texture's GL name with its sampler.
  struct NativeTexture {
    std::uint32_t texture = 0, sampler = 0;
  };
  std::uint32_t native_program(bool alpha_test) const;
  NativeTexture native_texture(TextureId id) const;

  struct Impl;

 private:
  explicit Gfx(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

std::string to_string(SurfaceFormat format);
std::string to_string(const GfxError& e);
std::string debug_form(const GfxError& e);

}  // namespace zarn_3d::gfx

ZARN_DISPLAY(zarn_3d::gfx::SurfaceFormat);
ZARN_DISPLAY(zarn_3d::gfx::GfxError);
