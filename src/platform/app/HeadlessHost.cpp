#include "platform/app/HeadlessHost.h"

#include <csignal>

#include "platform/core/Engine.h"

namespace engine {
namespace {
volatile std::sig_atomic_t g_signalled = 0;
void OnSignal(int) { g_signalled = 1; }
}  // namespace

bool HeadlessHost::Open(std::string&) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  return true;
}

int64_t HeadlessHost::FrameMicros(uint64_t k) {
  const auto at = [](uint64_t i) { return static_cast<int64_t>(i * 1000000ULL / 60ULL); };
  return at(k + 1) - at(k);
}

int64_t HeadlessHost::NextFrameMicros(const Engine&) { return FrameMicros(frames_++); }

void HeadlessHost::PumpEvents(Engine& engine) {
  if (g_signalled) engine.RequestQuit();
}

}  // namespace engine
