#pragma once
// The developer panel's readouts of the flight. For now the flight only reports the
// dog's position and velocity here each frame; the panel that shows them (and its
// shortcuts) comes with the developer tools.
#include <glm/glm.hpp>

#include "platform/core/ProcessState.h"

namespace game {

class Cheater {
 public:
  static void UpdateNowHeight(const glm::vec3& position) { nowPosition_ = position; }
  static void UpdateNowVelocity(const glm::vec3& velocity) { nowVelocity_ = velocity; }
  static const glm::vec3& NowPosition() { return nowPosition_; }
  static const glm::vec3& NowVelocity() { return nowVelocity_; }

 private:
  inline static engine::ProcessStatic<glm::vec3> nowPosition_{glm::vec3(0.0f)};
  inline static engine::ProcessStatic<glm::vec3> nowVelocity_{glm::vec3(0.0f)};
};

}  // namespace game
