#include "ui/DpiSystem.h"

#include <algorithm>
#include <cmath>

#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"

namespace game {

std::string_view eDPIName(eDPI dpi) {
  switch (dpi) {
    case eDPI::DPI_4_3:
      return "DPI_4_3";
    case eDPI::DPI_16_10:
      return "DPI_16_10";
    case eDPI::DPI_16_9:
      return "DPI_16_9";
    case eDPI::DPI_18_9:
      return "DPI_18_9";
    case eDPI::DPI_195_90:
      return "DPI_195_90";
    case eDPI::DPI_21_9:
      return "DPI_21_9";
  }
  return "";
}

const std::map<eDPI, DpiValue>& DpiSystem::DpiValues() {
  static const std::map<eDPI, DpiValue> values = {
      {eDPI::DPI_4_3, {9.6f, {1440.0f, 1920.0f}, -130.0f, 400.0f, 100.0f, 0.0f, 650.0f, 150.0f}},
      {eDPI::DPI_16_10, {9.6f, {1200.0f, 1920.0f}, -130.0f, 400.0f, 100.0f, 0.0f, 650.0f, 60.0f}},
      {eDPI::DPI_16_9, {9.6f, {1080.0f, 1920.0f}, -130.0f, 400.0f, 100.0f, 0.0f, 650.0f, 0.0f}},
      {eDPI::DPI_18_9, {10.0f, {1150.0f, 2300.0f}, -280.0f, 440.0f, 150.0f, -70.0f, 900.0f, 0.0f}},
      {eDPI::DPI_195_90, {11.0f, {1080.0f, 2340.0f}, -280.0f, 450.0f, 175.0f, -75.0f, 900.0f, 0.0f}},
      {eDPI::DPI_21_9, {12.6f, {1150.0f, 2686.0f}, -420.0f, 480.0f, 200.0f, -100.0f, 1200.0f, 0.0f}},
  };
  return values;
}

eDPI DpiSystem::ClassOf(float x) {
  if (x <= 133.0f) return eDPI::DPI_4_3;
  if (x <= 160.0f) return eDPI::DPI_16_10;
  if (x <= 178.0f) return eDPI::DPI_16_9;
  if (x <= 200.0f) return eDPI::DPI_18_9;
  if (x < 233.0f) return eDPI::DPI_195_90;
  return eDPI::DPI_21_9;
}

void DpiSystem::SetDPI() {
  if (!engine::Engine::HasCurrent()) {
    engine::Log::Error("DpiSystem.SetDPI: no engine is running; the aspect class stays {0}", eDPIName(nowDPI));
    return;
  }
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  const float ratio = width > 0 ? static_cast<float>(height) / static_cast<float>(width) : 0.0f;
  // Two decimals, a midpoint to the even neighbour (the default rounding mode), then
  // times 100: a whole number, so the class bounds compare exactly.
  const float x = static_cast<float>(std::nearbyint(static_cast<double>(ratio) * 100.0));
  nowDPI = ClassOf(x);
  const std::string_view rule = "============================================";
  engine::Log::Info("{}", rule);
  // No notch on this platform: the safe area is the whole screen.
  engine::Log::Info("safeArea: {0} : {1}", height, width);
  engine::Log::Info("normal: {0} : {1}", height, width);
  engine::Log::Info("{0}, @dpi = {1}", x, eDPIName(nowDPI));
  engine::Log::Info("{}", rule);
}

DpiValue DpiSystem::GetDpiValue() const {
  const auto& values = DpiValues();
  const auto it = values.find(nowDPI);
  return it != values.end() ? it->second : values.at(eDPI::DPI_16_9);
}

void DpiSystem::Register(IDpiObserver* observer) {
  if (!observer) return;
  if (std::find(dpiObservers_.begin(), dpiObservers_.end(), observer) == dpiObservers_.end())
    dpiObservers_.push_back(observer);
}

void DpiSystem::UnRegister(IDpiObserver* observer) { std::erase(dpiObservers_, observer); }

void DpiSystem::Notify(DpiValue value) {
  // A copy: an observer may register or unregister while it is told; one that was
  // unregistered meanwhile is not told.
  const std::vector<IDpiObserver*> observers = dpiObservers_;
  for (IDpiObserver* observer : observers) {
    if (std::find(dpiObservers_.begin(), dpiObservers_.end(), observer) != dpiObservers_.end())
      observer->UpdateDPI(value);
  }
}

engine::Task<void> DpiSystem::NotifyOnceLoaded() {
  while (!PlayerPrefsSystem::IsLoading) co_await engine::NextFrame();
  // The singleton lives for the process; it is read afresh after the waits.
  DpiSystem& self = Instance();
  self.Notify(self.GetDpiValue());
}

void DpiSystem::Init() { engine::StartRoutine(NotifyOnceLoaded(), "DpiSystem.Init"); }

}  // namespace game
