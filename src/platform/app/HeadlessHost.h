#pragma once
#include <memory>

#include "platform/app/Host.h"

namespace engine {

// No visible window and no devices. Frames are 1/60 s each, rounded so that 60 frames
// are exactly one second.
//
// It draws into a hidden window of SDL's offscreen video driver, with a GL context on
// Mesa (no X server needed), at the screen size; only frames that are captured are
// drawn, so a headless run stays fast. If that context cannot be made it logs one
// warning and runs without drawing; an OpenGL ES context (gles) that cannot be made
// fails Open instead.
class HeadlessHost final : public Host {
 public:
  explicit HeadlessHost(int width = 540, int height = 960, bool gles = false);
  ~HeadlessHost() override;

  bool Open(std::string& error) override;
  bool IsHeadless() const override { return true; }
  int64_t NextFrameMicros(const Engine& engine) override;
  void PumpEvents(Engine&) override {}
  void Present(Engine&) override {}

  // True once Open made the GL context.
  bool CanDraw() const;

  static int64_t FrameMicros(uint64_t frameIndex);

 private:
  struct Gl;
  int width_;
  int height_;
  bool gles_;
  uint64_t frames_ = 0;
  std::unique_ptr<Gl> gl_;
};

}  // namespace engine
