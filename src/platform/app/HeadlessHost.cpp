#include "platform/app/HeadlessHost.h"

#include <SDL2/SDL.h>

#include "platform/app/GlContext.h"
#include "platform/core/Log.h"
#include "platform/render/GlDevice.h"

namespace engine {
struct HeadlessHost::Gl {
  bool sdlStarted = false;
  bool glLoaded = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<GlDevice> device;

  bool Make(int width, int height, bool gles, std::string& error) {
    // Offscreen whatever the environment says: no display server is involved.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return false;
    }
    sdlStarted = true;
    // Before the library loads: the profile picks which GL library goes with EGL.
    RequestGlContext(gles);
    // Held until the end, so that the driver stays loaded while the window comes and goes.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
      error = SDL_GetError();
      return false;
    }
    glLoaded = true;
    window = SDL_CreateWindow("dogjump", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
      error = SDL_GetError();
      return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
      error = SDL_GetError();
      return false;
    }
    SDL_GL_MakeCurrent(window, context);
    if (!CheckGlContext(gles, "Headless", width, height, error)) return false;
    device = std::make_unique<GlDevice>();
    device->drawOnDemand = true;
    return true;
  }

  ~Gl() {
    device.reset();  // its GL objects go while the context is still current
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
#ifndef DOGJUMP_SANITIZED_BUILD
    if (glLoaded) SDL_GL_UnloadLibrary();
    if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
#else
      // Sanitized builds keep the GL driver loaded to the end, so that leak reports from
      // inside it keep their library names (and their suppressions match).
#endif
  }
};

HeadlessHost::HeadlessHost(int width, int height, bool gles) : width_(width), height_(height), gles_(gles) {}

HeadlessHost::~HeadlessHost() = default;

bool HeadlessHost::Open(std::string& error) {
  gl_ = std::make_unique<Gl>();
  if (std::string why; !gl_->Make(width_, height_, gles_, why)) {
    gl_.reset();
    why = std::string(GlContextName(gles_)) + " context: " + why;
    // Asked for the phones' API, a run on another one (or none) would prove nothing.
    if (gles_) {
      error = why;
      return false;
    }
    Log::Warning("Headless drawing is off ({}); screenshots cannot be written", why);
    return true;
  }
  return true;
}

bool HeadlessHost::CanDraw() const { return gl_ && gl_->device; }

int64_t HeadlessHost::FrameMicros(uint64_t k) {
  const auto at = [](uint64_t i) { return static_cast<int64_t>(i * 1000000ULL / 60ULL); };
  return at(k + 1) - at(k);
}

int64_t HeadlessHost::NextFrameMicros(const Engine&) { return FrameMicros(frames_++); }

}  // namespace engine
