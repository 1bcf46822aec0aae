#pragma once
#include <memory>
#include <string>

#include "platform/app/Host.h"

namespace engine {

// An SDL window with an OpenGL 3.3 core context, or OpenGL ES 3.0 (gles), portrait and
// resizable. It feeds keys, mouse and touches to the input state, turns minimise/restore
// and the mobile background/foreground events into pause/resume, focus changes into
// focus calls, and caps the frame rate at the engine's target once the game's start-up
// is over (Engine::startingUp; the start-up's frames go uncapped). It makes the GL device that the renderer
// draws with, and presents each frame once it is drawn.
class WindowHost final : public Host {
 public:
  WindowHost(int width, int height, std::string title, bool gles = false);
  ~WindowHost() override;

  bool Open(std::string& error) override;
  bool IsHeadless() const override { return false; }
  int64_t NextFrameMicros(const Engine& engine) override;
  void PumpEvents(Engine& engine) override;
  void Present(Engine& engine) override;

  // Frames as fast as they go: no frame-rate cap and no vsync, to measure what a frame
  // costs. Set before Open.
  void SetUncapped(bool uncapped);

  // True when this process can reach a display at all (checked before opening).
  static bool DisplayAvailable();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
