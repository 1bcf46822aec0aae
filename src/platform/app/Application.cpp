/*
 * Answers questions about the running application and its screen by passing them to the state
 * behind them. Launch facts live in one stored AppInfo that SetInfo replaces whole, so a reference
 * from Info() shows the new values afterwards; frame rate, start-up, focus, quitting and screen
 * size go to Engine::Current().
 */
#include "platform/app/Application.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace engine {
namespace {
// What a launch knows of itself; a fresh launch (ResetProcessState) has an empty one,
// with the development switches off, until the host sets it.
AppInfo& Stored() {
  static ProcessStatic<AppInfo> info("Application.Info", AppInfo{});
  return info;
}
std::function<void(const std::string&)>& UrlHandler() {
  // A plain static, not a ProcessStatic like the AppInfo, so a handler stays set until
  // SetOpenUrlHandler replaces it.
  static std::function<void(const std::string&)> handler;
  return handler;
}
}  // namespace

const AppInfo& Application::Info() { return Stored(); }
void Application::SetInfo(AppInfo info) { Stored() = std::move(info); }

int Application::targetFrameRate() { return Engine::Current().targetFrameRate; }

// Stores 1 for a request of 0 or -5, and 1000 for 5000.
void Application::SetTargetFrameRate(int fps) { Engine::Current().targetFrameRate = std::clamp(fps, 1, 1000); }

bool Application::isStartingUp() { return Engine::Current().startingUp; }

void Application::SetStartingUp(bool startingUp) { Engine::Current().startingUp = startingUp; }

bool Application::isFocused() { return Engine::Current().isFocused(); }

void Application::Quit() { Engine::Current().RequestQuit(); }

void Application::OpenURL(const std::string& url) {
  // An empty std::function tests false, so setting an empty handler brings back logging.
  if (UrlHandler()) {
    UrlHandler()(url);
  } else {
    Log::Info("Open URL: {}", url);
  }
}

void Application::SetOpenUrlHandler(std::function<void(const std::string&)> handler) {
  UrlHandler() = std::move(handler);
}

int Screen::width() { return Engine::Current().ScreenWidth(); }
int Screen::height() { return Engine::Current().ScreenHeight(); }

}  // namespace engine
