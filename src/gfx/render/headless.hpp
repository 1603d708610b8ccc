#pragma once

// A GL context without any window, for the headless run and the tests.

#include <expected>
#include <memory>

#include <zarn_3d/gfx/render/gfx.hpp>

namespace zarn_3d::gfx::detail {

class HeadlessContext {
 public:
  // Creates an OpenGL 3.3 core context through EGL and makes it current.
  static std::expected<std::unique_ptr<HeadlessContext>, GfxError> open();
  ~HeadlessContext();
  HeadlessContext(const HeadlessContext&) = delete;
  HeadlessContext& operator=(const HeadlessContext&) = delete;

  void make_current() const;

 private:
  HeadlessContext(void* display, void* context) : display_(display), context_(context) {}
  void* display_;
  void* context_;
};

}  // namespace zarn_3d::gfx::detail
