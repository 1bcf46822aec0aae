#pragma once
// Plays an input script into the engine, as a player's fingers would: taps and holds
// become a touch (and mouse button 0) at a point, keys are pressed for one frame,
// drags move a touch from one point to another, "background" sends the app away and
// back with the device clock moved on, "quit" ends the run. Actions happen on the
// first frame whose unscaled game time has reached their time.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/input/InputScript.h"

namespace engine {

class Engine;

class ScriptPlayer {
 public:
  explicit ScriptPlayer(InputScript script);

  // Finds the screen point (pixels, origin bottom-left) of a UI object by its path
  // under the canvas; false with a reason when it is missing, inactive or covered.
  using ClickResolver = std::function<bool(const std::string& path, glm::vec2& point, std::string& error)>;
  void SetClickResolver(ClickResolver resolver) { resolver_ = std::move(resolver); }

  // Applies what is due by nowMicros (the unscaled time the coming frame will have).
  // Call it inside the frame's event pump.
  void Apply(Engine& engine, int64_t nowMicros);

  // All actions played and every touch released.
  bool Done() const;
  // When a headless run with this script ends: one second after its last action.
  double EndSeconds() const { return script_.EndTime() + 1.0; }
  int ErrorCount() const { return errors_; }

 private:
  struct Release {
    enum class Kind { Touch, Key, Foreground } kind;
    int64_t atMicros = 0;     // release when this time is reached...
    uint64_t afterFrame = 0;  // ...and not before the frame after this one
    glm::vec2 point{0.0f};
    KeyCode key = KeyCode::None;
  };
  struct Drag {
    int64_t startMicros, endMicros;
    glm::vec2 from, to;
  };

  glm::vec2 ToScreen(const Engine& engine, float x, float y) const;
  void Press(Engine& engine, const glm::vec2& p);
  void Fail(const ScriptAction& a, const std::string& why);

  InputScript script_;
  size_t next_ = 0;
  std::vector<Release> releases_;
  std::vector<Drag> drags_;
  ClickResolver resolver_;
  int errors_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace engine
