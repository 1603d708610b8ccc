/*
 * Builds an OpenGL context that draws to no window, in a fixed order: find a display, initialise
 * it, choose the API and a config, create the context and bind it with no surfaces. Failures up to
 * the config stage come back as no_adapter, later ones as no_device. The finished object holds the
 * display and the context, and destroying it gives up only the context.
 */
#include "headless.hpp"

#include <epoxy/egl.h>
#include <fmt/format.h>

#include <zarn_client/log.hpp>

namespace zarn_3d::gfx::detail {

namespace {

// eglGetError also resets the stored error, so this has to run after the failing call and before
// any other EGL call.
std::string egl_error(std::string_view what) { return fmt::format("{} failed (EGL error {:#x})", what, eglGetError()); }

// Mesa's surfaceless platform needs neither a display server nor a GPU
// (llvmpipe serves); otherwise whatever EGL's default display is.
EGLDisplay open_display() {
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d != EGL_NO_DISPLAY) return d;
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

std::expected<std::unique_ptr<HeadlessContext>, GfxError> HeadlessContext::open() {
  EGLDisplay display = open_display();
  if (display == EGL_NO_DISPLAY) return std::unexpected(GfxError::no_adapter("no EGL display"));
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return std::unexpected(GfxError::no_adapter(egl_error("eglInitialize")));
  // The bound API is per-thread state that decides what eglCreateContext makes; without this call
  // the default is OpenGL ES.
  if (!eglBindAPI(EGL_OPENGL_API)) return std::unexpected(GfxError::no_adapter(egl_error("binding desktop OpenGL")));

  // No surface is ever made, so any surface type will do.
  const EGLint config_attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, config_attribs, &config, 1, &count) || count < 1) {
    // A display may offer no matching config and still allow a context made without one, so only
    // lacking both is an error.
    if (!epoxy_has_egl_extension(display, "EGL_KHR_no_config_context")) {
      return std::unexpected(GfxError::no_adapter("no EGL config for desktop OpenGL"));
    }
    config = EGL_NO_CONFIG_KHR;
  }
  const EGLint context_attribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                    3,
                                    EGL_CONTEXT_MINOR_VERSION,
                                    3,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                    EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attribs);
  if (context == EGL_NO_CONTEXT) return std::unexpected(GfxError::no_device(egl_error("creating an OpenGL 3.3 context")));
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    // The message is built before eglDestroyContext, which would overwrite the error code.
    auto message = egl_error("making the context current without a surface");
    eglDestroyContext(display, context);
    return std::unexpected(GfxError::no_device(message));
  }
  zarn_client::log::get("zarn_3d::gfx").debug("headless EGL {}.{} context made", major, minor);
  return std::unique_ptr<HeadlessContext>(new HeadlessContext(display, context));
}

void HeadlessContext::make_current() const {
  if (eglGetCurrentContext() != context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

HeadlessContext::~HeadlessContext() {
  // A context that is still current is only marked for deletion, so it is unbound first.
  if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  // The display is shared by every context of the process, so it is not
  // terminated here: another Gfx may still be using it.
}

}  // namespace zarn_3d::gfx::detail
