#include "platform/app/WindowHost.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/app/GlContext.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/SdlKeyMap.h"
#include "platform/render/GlDevice.h"

namespace engine {
namespace {
constexpr uint64_t kMostStartUpSeconds = 10;
}  // namespace

struct WindowHost::Impl {
  int width;
  int height;
  std::string title;
  bool gles = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<GlDevice> device;
  bool sdlStarted = false;
  bool minimised = false;
  bool backgrounded = false;
  bool uncapped = false;
  bool vsync = false;         // the swap interval now
  bool vsyncRefused = false;  // the driver has no swap interval 1
  uint64_t openTicks = 0;
  uint64_t lastFrameTicks = 0;
  uint64_t frequency = 1;

  // Frames wait for the display only once the game's start-up is over.
  void SetVsync(bool on) {
    if (on == vsync || (on && vsyncRefused)) return;
    if (on && SDL_GL_SetSwapInterval(1) != 0) {
      vsyncRefused = true;
      return;
    }
    if (!on) SDL_GL_SetSwapInterval(0);
    vsync = on;
  }

  glm::vec2 ToEngine(float x, float y) const {
    // Window points (top-left origin) to drawable pixels with the origin bottom-left.
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    const float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
    return {x * sx, static_cast<float>(dh) - y * sy};
  }
};

WindowHost::WindowHost(int width, int height, std::string title, bool gles) : impl_(std::make_unique<Impl>()) {
  impl_->gles = gles;
  impl_->width = width;
  impl_->height = height;
  impl_->title = std::move(title);
}

WindowHost::~WindowHost() {
  impl_->device.reset();  // its GL objects go while the context is still current
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
#ifndef DOGJUMP_SANITIZED_BUILD
  if (impl_->sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
#else
    // Sanitized builds leave the GL driver loaded until the process ends: once it is
    // unloaded, leak reports from inside it lose their library name and cannot be told
    // apart from ours.
#endif
}

bool WindowHost::DisplayAvailable() {
#if defined(__linux__) && !defined(__ANDROID__)
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
#else
  return true;
#endif
}

bool WindowHost::Open(std::string& error) {
  // Touches also arrive as mouse button 0, as on a phone; desktop mice stay mice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // SIGINT and SIGTERM stay with the program's own handlers (QuitSignals), which the
  // game loop reads whatever the host.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return false;
  }
  impl_->sdlStarted = true;
  RequestGlContext(impl_->gles);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  impl_->window = SDL_CreateWindow(impl_->title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, impl_->width,
                                   impl_->height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl_->window) {
    error = SDL_GetError();
    return false;
  }
  impl_->context = SDL_GL_CreateContext(impl_->window);
  if (!impl_->context) {
    error = std::string(GlContextName(impl_->gles)) + " context: " + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  if (!CheckGlContext(impl_->gles, "Window", impl_->width, impl_->height, error)) {
    error = std::string(GlContextName(impl_->gles)) + " context: " + error;
    return false;
  }
  SDL_GL_SetSwapInterval(0);
  impl_->device = std::make_unique<GlDevice>();
  impl_->frequency = SDL_GetPerformanceFrequency();
  impl_->openTicks = impl_->lastFrameTicks = SDL_GetPerformanceCounter();
  return true;
}

void WindowHost::SetUncapped(bool uncapped) { impl_->uncapped = uncapped; }

int64_t WindowHost::NextFrameMicros(const Engine& engine) {
  uint64_t now = SDL_GetPerformanceCounter();
  // The start-up's frames go as they come (for its first seconds at most, should the
  // game never say it is ready); then frames keep to the target rate.
  const bool startingUp = engine.startingUp && now - impl_->openTicks < kMostStartUpSeconds * impl_->frequency;
  const bool paced = !impl_->uncapped && !startingUp;
  impl_->SetVsync(paced);
  const int fps = std::max(1, engine.targetFrameRate);
  const uint64_t budget = paced ? impl_->frequency / static_cast<uint64_t>(fps) : 0;
  // Sleep most of what is left, then spin the last millisecond for an even cadence.
  while (now - impl_->lastFrameTicks < budget) {
    const uint64_t left = budget - (now - impl_->lastFrameTicks);
    const uint64_t leftMs = left * 1000 / impl_->frequency;
    if (leftMs > 1) SDL_Delay(static_cast<Uint32>(leftMs - 1));
    now = SDL_GetPerformanceCounter();
  }
  const uint64_t elapsed = now - impl_->lastFrameTicks;
  impl_->lastFrameTicks = now;
  return static_cast<int64_t>(elapsed * 1000000 / impl_->frequency);
}

void WindowHost::PumpEvents(Engine& engine) {
  // The screen is the drawable, which is larger than the window on high-density displays.
  int drawableW = 0, drawableH = 0;
  SDL_GL_GetDrawableSize(impl_->window, &drawableW, &drawableH);
  if (drawableW > 0 && drawableH > 0 && (drawableW != engine.ScreenWidth() || drawableH != engine.ScreenHeight())) {
    engine.SetScreenSize(drawableW, drawableH);
  }
  InputState& input = engine.input();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        engine.RequestQuit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (!impl_->backgrounded) {
          impl_->backgrounded = true;
          engine.SendApplicationPause(true);
        }
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (impl_->backgrounded) {
          impl_->backgrounded = false;
          engine.SendApplicationPause(false);
        }
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
            if (!impl_->minimised) {
              impl_->minimised = true;
              engine.SendApplicationPause(true);
            }
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            if (impl_->minimised) {
              impl_->minimised = false;
              engine.SendApplicationPause(false);
            }
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            engine.SendApplicationFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            engine.SendApplicationFocus(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
            engine.SetScreenSize(dw, dh);
            break;
          }
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        if (!ev.key.repeat) input.SetKey(KeyCodeFromSdl(ev.key.keysym.sym), true);
        break;
      case SDL_KEYUP:
        input.SetKey(KeyCodeFromSdl(ev.key.keysym.sym), false);
        break;
      case SDL_MOUSEMOTION:
        input.SetMousePosition(impl_->ToEngine(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int button = ev.button.button == SDL_BUTTON_LEFT     ? 0
                           : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                           : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                   : -1;
        input.SetMousePosition(impl_->ToEngine(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        input.SetMouseButton(button, ev.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const glm::vec2 p(ev.tfinger.x * static_cast<float>(engine.ScreenWidth()),
                          (1.0f - ev.tfinger.y) * static_cast<float>(engine.ScreenHeight()));
        const int id = static_cast<int>(ev.tfinger.fingerId);
        if (ev.type == SDL_FINGERDOWN) input.TouchBegan(id, p);
        if (ev.type == SDL_FINGERMOTION) input.TouchMoved(id, p);
        if (ev.type == SDL_FINGERUP) input.TouchEnded(id, p);
        break;
      }
      default:
        break;
    }
  }
}

void WindowHost::Present(Engine&) { SDL_GL_SwapWindow(impl_->window); }

}  // namespace engine
