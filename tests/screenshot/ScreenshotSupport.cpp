#include "ScreenshotSupport.h"

#include <algorithm>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace screenshot_test {

glm::vec3 Image::Mean(int x0, int y0, int w, int h) const {
  glm::vec3 sum(0.0f);
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) sum += At(x, y);
  }
  return sum / static_cast<float>(w * h);
}

float Image::MaxDeviation(int x0, int y0, int w, int h, const glm::vec3& colour) const {
  float worst = 0.0f;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const glm::vec3 d = glm::abs(At(x, y) - colour);
      worst = std::max({worst, d.x, d.y, d.z});
    }
  }
  return worst;
}

::testing::AssertionResult LoadPng(const std::string& path, Image& out) {
  int channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &out.width, &out.height, &channels, 4);
  if (!pixels) return ::testing::AssertionFailure() << path << ": " << stbi_failure_reason();
  out.rgba.assign(pixels, pixels + static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  stbi_image_free(pixels);
  return ::testing::AssertionSuccess();
}

}  // namespace screenshot_test
