/*
 * Asks SDL for one of two GL APIs and, once a context is current, compares what the driver made
 * with what was asked. Both steps must be given the same gles flag.
 */
#include "platform/app/GlContext.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/core/Log.h"

namespace engine {

void RequestGlContext(bool gles) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

const char* GlContextName(bool gles) { return gles ? "OpenGL ES 3.0" : "OpenGL 3.3"; }

bool CheckGlContext(bool gles, std::string_view host, int width, int height, std::string& error) {
  const auto text = [](GLenum name) {
    // glGetString can return null, and building a std::string from null is undefined, hence the
    // fallback text.
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "unknown");
  };
  const std::string version = text(GL_VERSION);
  // A desktop version string is the bare number; an ES one starts "OpenGL ES".
  const bool gotGles = !epoxy_is_desktop_gl();
  // Only the API family is compared; the version number just goes into the log or the error.
  if (gotGles != gles) {
    error = "the driver made \"" + version + "\" instead";
    return false;
  }
  Log::Info("{} {}x{}, {}{} ({}, vendor {})", host, width, height, gotGles ? "" : "OpenGL ", version, text(GL_RENDERER),
            text(GL_VENDOR));
  return true;
}

}  // namespace engine
