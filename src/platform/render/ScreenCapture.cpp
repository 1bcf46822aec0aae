/*
 * Reads the drawn frame back from the GL device and encodes it as a PNG. CaptureFramePng does so
 * at once; CaptureScreenshot only queues a path on the renderer, which calls CaptureFramePng after
 * drawing. Both log their failures with the file's name, while WritePng just returns false.
 */
#include "platform/render/ScreenCapture.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Renderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // The encoder trusts the given size, so a short buffer would be read past its end; 2x2 pixels
  // need exactly 16 bytes. Widening before multiplying keeps large sizes from overflowing int.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return false;
  }
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool CaptureFramePng(const std::string& path) {
  GlDevice* device = GlDevice::Current();
  if (!device) {
    Log::Error("Screenshot {} not written: there is no GL context to read the frame from", path);
    return false;
  }
  if (!Engine::HasCurrent()) {
    Log::Error("Screenshot {} not written: no engine is running", path);
    return false;
  }
  const int w = Engine::Current().ScreenWidth();
  const int h = Engine::Current().ScreenHeight();
  std::vector<uint8_t> rgba;
  if (!device->ReadScreen(w, h, rgba)) {
    Log::Error("Screenshot {} not written: the frame ({}x{}) could not be read back", path, w, h);
    return false;
  }
  // Cleared so that an error left by some earlier call is not reported as the reason; if it is
  // still 0 after a failure, the text is "unknown error".
  errno = 0;
  if (!WritePng(path, w, h, rgba)) {
    Log::Error("Screenshot {} not written: cannot write the file ({})", path,
               errno ? std::strerror(errno) : "unknown error");
    return false;
  }
  Log::Info("Screenshot written: {} ({}x{})", path, w, h);
  return true;
}

bool CaptureScreenshot(const std::string& fileName) {
  Renderer* renderer = Renderer::Current();
  if (!renderer) {
    Log::Error("Screenshot {} not written: no renderer is installed", fileName);
    return false;
  }
  const std::filesystem::path file(fileName);
  const std::string folder = Application::persistentDataPath();
  // With the data folder "/data", "a.png" becomes "/data/a.png" and "shots/a.png" stays as it is;
  // with no data folder a bare name is kept too. True means the request is queued, not that the
  // file exists.
  renderer->CaptureNextFrame(
      file.has_parent_path() || folder.empty() ? fileName : (std::filesystem::path(folder) / file).string());
  return true;
}

}  // namespace engine
