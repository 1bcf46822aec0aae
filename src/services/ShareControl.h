#pragma once
// Screen capture: the frame as drawn, written as "ScreenShot.png" into the app's data
// folder (replacing the one before). The capture runs over a few frames and returns at
// once; what follows the file (a share sheet) is left to the caller's callbacks.
//
//   ShareControl::Share();                                      // the developer panel's S key
//   ShareControl::Share([] { hide(); }, [] { show(); });        // around the capture
#include <functional>
#include <string>

#include "platform/core/Task.h"

namespace game {

class ShareControl {
 public:
  ShareControl() = delete;

  static constexpr const char* SHARE_PHOTO_NAME = "ScreenShot.png";
  // The longest wait, in game seconds, for the file once the capture was asked for.
  static constexpr float WAITTING_TIME = 1.0f;

  // The data folder + "/ScreenShot.png".
  static std::string PHOTO_PATH_NAME();
  static std::string PathName() { return PHOTO_PATH_NAME(); }

  static void Share();
  static void Share(std::function<void()> before, std::function<void()> after);
  // Ready (one step a frame: before, the old file removed, the capture into fileName,
  // after), then WaitingCaptrue(pathName).
  static void Share(std::string pathName, std::string fileName, std::function<void()> before,
                    std::function<void()> after);

  static engine::Task<void> Ready(std::string pathName, std::string fileName, std::function<void()> before,
                                  std::function<void()> after);
  // Until the file is at pathName, or WAITTING_TIME of game time has gone.
  static engine::Task<void> WaitingCaptrue(std::string pathName);

 private:
  static engine::Task<void> Run(std::string pathName, std::string fileName, std::function<void()> before,
                                std::function<void()> after);
};

}  // namespace game
