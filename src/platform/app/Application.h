#pragma once
// Facts about the running application (version, package id, data folder, device
// language, development switches) and the few things the game asks of it (frame rate,
// quit, opening a link), plus the screen's size.
#include <functional>
#include <string>

namespace engine {

struct AppInfo {
  std::string Version;
  std::string PackageId;
  std::string ProductName;
  std::string PersistentDataPath;
  std::string SystemLanguage;  // a language tag such as "en-US", "zh-TW", "ja"
  std::string DeviceUniqueIdentifier;
  bool IsEditor = false;       // the development host: file saves, videos granted at once
  bool DeveloperMode = false;
  bool Headless = false;
};

class Application {
 public:
  static const AppInfo& Info();
  static void SetInfo(AppInfo info);

  static const std::string& version() { return Info().Version; }
  static const std::string& identifier() { return Info().PackageId; }
  static const std::string& persistentDataPath() { return Info().PersistentDataPath; }
  static const std::string& systemLanguage() { return Info().SystemLanguage; }
  static const std::string& deviceUniqueIdentifier() { return Info().DeviceUniqueIdentifier; }
  static bool isEditor() { return Info().IsEditor; }
  static bool isDeveloperMode() { return Info().DeveloperMode; }
  static bool isHeadless() { return Info().Headless; }

  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  // The game ends its start-up once its first interactive frame is out; from then on a
  // window host holds frames to the target rate (and the display's refresh).
  static bool isStartingUp();
  static void SetStartingUp(bool startingUp);
  static bool isFocused();
  // Ends the program after this frame; the quit handlers run first.
  static void Quit();
  // Opens a link in the system's browser or store (a window host); headless, logs it.
  static void OpenURL(const std::string& url);
  static void SetOpenUrlHandler(std::function<void(const std::string&)> handler);
};

class Screen {
 public:
  static int width();
  static int height();
};

}  // namespace engine
