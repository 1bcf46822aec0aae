#pragma once
// The path of a recorded run for drawing: the dog's pose after each physics step,
// counted from the start tap (index 0 is the pose after the first step).
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace game {

struct GhostPath {
  float step = 0.02f;                 // seconds per physics step
  std::vector<glm::vec3> positions;   // world position per step
  std::vector<glm::quat> rotations;   // world rotation per step (same length)
};

}  // namespace game
