#pragma once
// A host runs the engine's frames somewhere: in an SDL window with a GL context, or
// headless (no window, no sound device, fixed 1/60 s frames).
#include <cstdint>
#include <string>

namespace engine {

class Engine;

class Host {
 public:
  virtual ~Host() = default;
  // Opens the window (or nothing, headless). False with a reason on failure.
  virtual bool Open(std::string& error) = 0;
  virtual bool IsHeadless() const = 0;
  // Length of the coming frame in microseconds; a window host first waits out the
  // frame-rate cap.
  virtual int64_t NextFrameMicros(const Engine& engine) = 0;
  // Delivers the platform's events (input, lifecycle, quit) to the engine.
  virtual void PumpEvents(Engine& engine) = 0;
  // Shows the frame.
  virtual void Present(Engine& engine) = 0;
};

}  // namespace engine
