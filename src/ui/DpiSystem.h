#pragma once
// The screen's aspect class and the layout values that go with it. The class is the
// screen's height over its width, rounded to two decimals, times 100 (1080x1920 is
// 178: DPI_16_9); each class has a row of values for the camera and the UI layout.
// Observers (the popup layer's scaler, the HUD) get the row once the boot has loaded
// the player's data.
#include <glm/glm.hpp>
#include <map>
#include <string_view>
#include <vector>

#include "platform/core/ProcessState.h"
#include "platform/core/Singleton.h"
#include "platform/core/Task.h"

namespace game {

enum class eDPI : int32_t {
  DPI_4_3 = 133,
  DPI_16_10 = 160,
  DPI_16_9 = 178,
  DPI_18_9 = 200,
  DPI_195_90 = 217,
  DPI_21_9 = 233,
};

// The member name ("DPI_16_9"); "" for a value outside the enumeration.
std::string_view eDPIName(eDPI dpi);

struct DpiValue {
  float CameraSize = 0.0f;
  glm::vec2 Resolutions{0.0f};  // the UI's reference resolution: width, height
  float TapToStartY = 0.0f;
  float LevelUpButtonsY = 0.0f;
  float DogChangeButtonY = 0.0f;
  float SafeAreaFixed = 0.0f;
  float AvatarDragAreaHeight = 0.0f;
  float TabletSwitchFixedX = 0.0f;

  bool operator==(const DpiValue&) const = default;
};

class IDpiObserver {
 public:
  virtual ~IDpiObserver() = default;
  virtual void UpdateDPI(DpiValue value) = 0;
};

class DpiSystem final : public engine::Singleton<DpiSystem> {
 public:
  // The aspect class of the screen, set by SetDPI.
  inline static engine::ProcessStatic<eDPI> nowDPI{eDPI::DPI_16_9};
  // One row per class, built on first use.
  static const std::map<eDPI, DpiValue>& DpiValues();

  // The class of a height/width ratio (x: the ratio times 100, already rounded).
  static eDPI ClassOf(float x);
  // Works out the screen's class (Screen::width/height of the running engine) and logs it.
  void SetDPI();
  eDPI NowDPI() const { return nowDPI; }
  // The row of nowDPI.
  DpiValue GetDpiValue() const;

  void Register(IDpiObserver* observer);
  void UnRegister(IDpiObserver* observer);
  // UpdateDPI on each observer, in registration order.
  void Notify(DpiValue value);

  // Notifies the observers once, as soon as the boot has loaded the player's data
  // (PlayerPrefsSystem::IsLoading): at once when it has, else on the first frame after.
  void Init();

  const std::vector<IDpiObserver*>& DpiObservers() const { return dpiObservers_; }

 private:
  friend class engine::Singleton<DpiSystem>;
  DpiSystem() = default;
  static engine::Task<void> NotifyOnceLoaded();

  std::vector<IDpiObserver*> dpiObservers_;
};

}  // namespace game
