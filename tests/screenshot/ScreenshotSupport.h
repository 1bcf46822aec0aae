#pragma once
// Reading PNGs back and looking at their pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Color.h"

namespace engine {
class Component;
}

namespace screenshot_test {

inline std::string ArtefactPath(const std::string& file) { return std::string(SCREENSHOT_DIR) + "/" + file; }

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows from the top

  // Channels in [0, 1]; y counts rows from the top.
  glm::vec3 At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
  }
  // The mean colour of a rectangle.
  glm::vec3 Mean(int x0, int y0, int w, int h) const;
  // The largest distance of any pixel of the rectangle from a colour (per channel).
  float MaxDeviation(int x0, int y0, int w, int h, const glm::vec3& colour) const;
};

// False (with the reason in the failure) when the file is not a readable PNG.
::testing::AssertionResult LoadPng(const std::string& path, Image& out);

// A rectangle of an image: x, y (rows from the top), width, height.
struct Box {
  int x, y, w, h;
};
// The image rectangle of a UI object on a screen of the height, shrunk by a margin.
Box ScreenBox(const engine::Component& c, int height, int margin = 0);
// Pixels of the box within a tolerance of the colour (per channel).
int CountNear(const Image& shot, const Box& b, const glm::vec3& colour, float tolerance);
// Pixels of the box farther than a distance from the colour (anything drawn over a
// plain background).
int CountFar(const Image& shot, const Box& b, const glm::vec3& colour, float distance);

// Runs a shell command; its exit status (-1 when it did not run or end normally) and
// what it printed on both streams.
int RunCommand(const std::string& command, std::string& output);

inline glm::vec3 Rgb(const engine::Color& c) { return {c.r, c.g, c.b}; }

inline ::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "colour (" << actual.x << ", " << actual.y << ", " << actual.z
                                       << ") is not near (" << expected.x << ", " << expected.y << ", " << expected.z
                                       << ")";
}

}  // namespace screenshot_test
