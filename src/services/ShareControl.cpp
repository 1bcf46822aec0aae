/*
 * Captures the screen to a file over several frames. The shorter Share overloads fill in the
 * default path and name and end in the four-argument one, which starts Run as a routine; Run
 * awaits Ready, then WaitingCaptrue. The wait goes by the file's existence alone, which is why
 * Ready removes the old capture before asking for a new one.
 */
#include "services/ShareControl.h"

#include <filesystem>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "platform/render/ScreenCapture.h"

namespace game {
namespace {

bool FileThere(const std::string& path) {
  std::error_code ec;
  // With the error_code overload a failed query does not throw; it counts as not there.
  return std::filesystem::exists(path, ec);
}

}  // namespace

std::string ShareControl::PHOTO_PATH_NAME() {
  return (std::filesystem::path(engine::Application::persistentDataPath()) / SHARE_PHOTO_NAME).string();
}

void ShareControl::Share() { Share(PHOTO_PATH_NAME(), SHARE_PHOTO_NAME, nullptr, nullptr); }

void ShareControl::Share(std::function<void()> before, std::function<void()> after) {
  Share(PHOTO_PATH_NAME(), SHARE_PHOTO_NAME, std::move(before), std::move(after));
}

void ShareControl::Share(std::string pathName, std::string fileName, std::function<void()> before,
                         std::function<void()> after) {
  if (!engine::Engine::HasCurrent()) {
    engine::Log::Error("ShareControl: no engine is running; nothing is captured");
    return;
  }
  engine::StartRoutine(Run(std::move(pathName), std::move(fileName), std::move(before), std::move(after)),
                       "ShareControl.Share");
}

engine::Task<void> ShareControl::Run(std::string pathName, std::string fileName, std::function<void()> before,
                                     std::function<void()> after) {
  // pathName is copied here because the wait below still needs it; the rest is moved.
  engine::Task<void> ready = Ready(pathName, std::move(fileName), std::move(before), std::move(after));
  co_await ready;
  engine::Task<void> wait = WaitingCaptrue(std::move(pathName));
  co_await wait;
}

engine::Task<void> ShareControl::Ready(std::string pathName, std::string fileName, std::function<void()> before,
                                       std::function<void()> after) {
  if (before) before();
  co_await engine::NextFrame();
  if (FileThere(pathName)) {
    std::error_code ec;
    std::filesystem::remove(pathName, ec);
    if (ec) engine::Log::Warning("ShareControl: the old capture {0} could not be removed: {1}", pathName, ec.message());
  }
  // The capture goes by fileName while the removal and the wait go by pathName, so a caller must
  // pass two names for the same file.
  co_await engine::NextFrame();
  (void)engine::CaptureScreenshot(fileName);
  co_await engine::NextFrame();
  if (after) after();
  co_await engine::NextFrame();
}

engine::Task<void> ShareControl::WaitingCaptrue(std::string pathName) {
  float timer = 0.0f;
  // Frames of 0.25 s reach the limit after four rounds; running out of time is not reported.
  while (!FileThere(pathName) && timer < WAITTING_TIME) {
    co_await engine::NextFrame();
    timer += engine::Time::deltaTime();
  }
}

}  // namespace game
