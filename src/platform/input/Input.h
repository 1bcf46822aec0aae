#pragma once
// Input state for one frame: keys, mouse buttons and touches held, pressed this frame
// and released this frame, and the pointer position (pixels, origin at the bottom
// left, y up). A window host feeds it from SDL; a headless run from its input script.
#include <array>
#include <bitset>
#include <glm/glm.hpp>
#include <vector>

#include "platform/input/KeyCode.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

class InputState {
 public:
  static constexpr int kMouseButtons = 3;

  // Clears what happened in the last frame; called before the frame's events.
  void BeginFrame();

  void SetKey(KeyCode key, bool down);
  void SetMouseButton(int button, bool down);
  void SetMousePosition(const glm::vec2& p) { mousePosition_ = p; }
  void TouchBegan(int fingerId, const glm::vec2& p);
  void TouchMoved(int fingerId, const glm::vec2& p);
  void TouchEnded(int fingerId, const glm::vec2& p, bool canceled = false);
  // Lets go of everything (focus lost): keys and buttons read as released.
  void ReleaseAll();

  bool GetKey(KeyCode key) const { return held_[Index(key)]; }
  bool GetKeyDown(KeyCode key) const { return down_[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return up_[Index(key)]; }
  // Any key or mouse button held / pressed this frame.
  bool anyKey() const;
  bool anyKeyDown() const;

  bool GetMouseButton(int b) const { return Valid(b) && mouseHeld_[b]; }
  bool GetMouseButtonDown(int b) const { return Valid(b) && mouseDown_[b]; }
  bool GetMouseButtonUp(int b) const { return Valid(b) && mouseUp_[b]; }
  const glm::vec2& mousePosition() const { return mousePosition_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }

 private:
  static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
  static bool Valid(int b) { return b >= 0 && b < kMouseButtons; }
  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

  std::bitset<kKeys> held_, down_, up_;
  std::array<bool, kMouseButtons> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  glm::vec2 mousePosition_{0.0f};
  std::vector<Touch> touches_;
};

// The current engine's input, read through static calls so that game code needs no
// engine reference: keys pressed this frame, and whether any key is held or pressed.
class Input {
 public:
  static bool GetKeyDown(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();
};

}  // namespace engine
