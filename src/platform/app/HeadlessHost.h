#pragma once
#include "platform/app/Host.h"

namespace engine {

// No window and no devices. Frames are 1/60 s each, rounded so that 60 frames are
// exactly one second. SIGINT and SIGTERM ask the game to quit.
class HeadlessHost final : public Host {
 public:
  bool Open(std::string& error) override;
  bool IsHeadless() const override { return true; }
  int64_t NextFrameMicros(const Engine& engine) override;
  void PumpEvents(Engine& engine) override;
  void Present(Engine&) override {}

  static int64_t FrameMicros(uint64_t frameIndex);

 private:
  uint64_t frames_ = 0;
};

}  // namespace engine
