#pragma once
// The developer panel's state. For now the flight reports the dog's position and
// velocity here each frame, and the option popup's hidden image toggles whether the
// flight readouts show (only in developer mode); the panel that shows them (and its
// shortcuts) comes with the developer tools.
#include <glm/glm.hpp>

#include "platform/app/Application.h"
#include "platform/core/ProcessState.h"

namespace game {

class Cheater {
 public:
  static void UpdateNowHeight(const glm::vec3& position) { nowPosition_ = position; }
  static void UpdateNowVelocity(const glm::vec3& velocity) { nowVelocity_ = velocity; }
  static const glm::vec3& NowPosition() { return nowPosition_; }
  static const glm::vec3& NowVelocity() { return nowVelocity_; }

  // Developer mode, fixed for the run.
  static bool CanCheat() { return engine::Application::isDeveloperMode(); }
  // The readouts' toggle: it can only be on in developer mode (off at every launch).
  static bool CheatingForce() { return CanCheat() && isCheatingForce_; }
  static void SetCheatingForce(bool value) { isCheatingForce_ = value && CanCheat(); }
  // The flight readouts show exactly when developer mode is on and show is true.
  static void ShowForce(bool show) { forceShown_ = CanCheat() && show; }
  static bool IsForceShown() { return forceShown_; }

 private:
  inline static engine::ProcessStatic<glm::vec3> nowPosition_{glm::vec3(0.0f)};
  inline static engine::ProcessStatic<glm::vec3> nowVelocity_{glm::vec3(0.0f)};
  inline static engine::ProcessStatic<bool> isCheatingForce_{false};
  inline static engine::ProcessStatic<bool> forceShown_{false};
};

}  // namespace game
