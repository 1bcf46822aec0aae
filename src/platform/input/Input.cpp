/*
 * Collects input events into a per-frame picture of keys, mouse buttons and touches. BeginFrame
 * must run before a frame's events: it clears the pressed and released flags, while the held state
 * carries over. The static Input calls read the current engine's InputState.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace engine {

void InputState::BeginFrame() {
  down_.reset();
  up_.reset();
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  // Ended touches stay listed for the rest of their frame so that game code can see them, and go
  // here.
  std::erase_if(touches_,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
}

void InputState::SetKey(KeyCode key, bool down) {
  const size_t i = Index(key);
  if (key == KeyCode::None || i >= kKeys) return;
  // Flags are set on a change of state, so a repeated down event is not a new press. A press and
  // release within one frame sets both flags.
  if (down && !held_[i]) down_[i] = true;
  if (!down && held_[i]) up_[i] = true;
  held_[i] = down;
}

void InputState::SetMouseButton(int b, bool down) {
  if (!Valid(b)) return;
  if (down && !mouseHeld_[b]) mouseDown_[b] = true;
  if (!down && mouseHeld_[b]) mouseUp_[b] = true;
  mouseHeld_[b] = down;
}

void InputState::TouchBegan(int fingerId, const glm::vec2& p) {
  // Keeps one entry per finger id, which the loops below rely on.
  std::erase_if(touches_, [fingerId](const Touch& t) { return t.fingerId == fingerId; });
  touches_.push_back({fingerId, p, glm::vec2(0.0f), TouchPhase::Began});
}

void InputState::TouchMoved(int fingerId, const glm::vec2& p) {
  for (Touch& t : touches_) {
    if (t.fingerId != fingerId) continue;
    // Adds up over a frame: moves of 3 and 4 give 7. A touch that began this frame keeps its Began
    // phase.
    t.deltaPosition += p - t.position;
    t.position = p;
    if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
  }
}

void InputState::TouchEnded(int fingerId, const glm::vec2& p, bool canceled) {
  for (Touch& t : touches_) {
    if (t.fingerId != fingerId) continue;
    t.deltaPosition += p - t.position;
    t.position = p;
    t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
  }
}

void InputState::ReleaseAll() {
  for (size_t i = 0; i < kKeys; ++i) {
    // Going through SetKey records the release, so GetKeyUp reports it this frame.
    if (held_[i]) SetKey(static_cast<KeyCode>(i), false);
  }
  for (int b = 0; b < kMouseButtons; ++b) SetMouseButton(b, false);
  for (Touch& t : touches_) t.phase = TouchPhase::Canceled;
}

bool InputState::anyKey() const {
  return held_.any() || std::any_of(mouseHeld_.begin(), mouseHeld_.end(), [](bool b) { return b; });
}

bool InputState::anyKeyDown() const {
  return down_.any() || std::any_of(mouseDown_.begin(), mouseDown_.end(), [](bool b) { return b; });
}

namespace {
InputState& S() { return Engine::Current().input(); }
}  // namespace

bool Input::GetKeyDown(KeyCode key) { return S().GetKeyDown(key); }
bool Input::anyKey() { return S().anyKey(); }
bool Input::anyKeyDown() { return S().anyKeyDown(); }

}  // namespace engine
