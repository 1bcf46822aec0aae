/*
 * Decodes a PNG into an RGBA buffer, measures rectangles of it, and runs shell commands whose
 * output the caller wants. LoadPng fills the Image that the measuring functions then read through
 * At, which does no bounds check. Mean and MaxDeviation therefore need a rectangle inside the
 * image, while the two counters clip theirs first.
 */
#include "ScreenshotSupport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sys/wait.h>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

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
  // The area must not be zero, as it is the divisor.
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
  // Four channels were requested, so the size is width * height * 4 whatever the file holds; the
  // copy must precede the free.
  out.rgba.assign(pixels, pixels + static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  stbi_image_free(pixels);
  return ::testing::AssertionSuccess();
}

Box ScreenBox(const engine::Component& c, int height, int margin) {
  glm::vec2 corners[4];
  c.gameObject().GetComponent<engine::RectTransform>()->GetScreenCorners(corners);
  const int x0 = static_cast<int>(corners[0].x) + margin, x1 = static_cast<int>(corners[2].x) - margin;
  // Corner y grows upwards but image rows grow downwards, so y is flipped. With height 1000,
  // corner y from 100 to 300 and margin 10, top is 710, bottom 890 and the box 180 high.
  const int top = height - static_cast<int>(corners[2].y) + margin;
  const int bottom = height - static_cast<int>(corners[0].y) - margin;
  return {x0, top, x1 - x0, bottom - top};
}

namespace {
template <class Counts>
int CountIn(const Image& shot, const Box& b, Counts counts) {
  int n = 0;
  // A box wholly outside the image leaves the loops empty and counts 0.
  for (int y = std::max(0, b.y); y < std::min(shot.height, b.y + b.h); ++y) {
    for (int x = std::max(0, b.x); x < std::min(shot.width, b.x + b.w); ++x) {
      if (counts(shot.At(x, y))) ++n;
    }
  }
  return n;
}
}  // namespace

int CountNear(const Image& shot, const Box& b, const glm::vec3& colour, float tolerance) {
  return CountIn(shot, b, [&](const glm::vec3& c) {
    return glm::all(glm::lessThanEqual(glm::abs(c - colour), glm::vec3(tolerance)));
  });
}

int CountFar(const Image& shot, const Box& b, const glm::vec3& colour, float distance) {
  // Straight-line distance, not per channel: 0.2 off in all three is about 0.35, so it exceeds
  // 0.25.
  return CountIn(shot, b, [&](const glm::vec3& c) { return glm::length(c - colour) > distance; });
}

int RunCommand(const std::string& command, std::string& output) {
  // The redirection folds stderr into the one pipe; output is appended to, not cleared.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer{};
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  // Reached after end of file; pclose waits for the shell, and a death by signal gives -1.
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace screenshot_test
