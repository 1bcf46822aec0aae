#pragma once
// The avatar screen's touch states: Idle waits for a drag over the drag area; OnDrag
// turns the dog with the pointer until the drag ends. Each change makes a fresh state
// (its constructor writes the screen's StateNow), ends the old one and starts the new.
//
// The turn: every drag event turns the dog controller's object about the dog's own up
// axis by (pointer movement in screen pixels) · (the main camera's forward), in
// degrees; with the dog upside down the camera's forward is taken reversed, so on the
// screen the dog still turns the way the pointer goes. No threshold, damping or
// inertia: it turns exactly with the pointer and stops with it.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/Object.h"

namespace engine {
class Transform;
}

namespace game {

enum class eAvatarStateNow : int32_t { Idle = 0, OnDrag = 1 };

class PopupAvatar;

class IAvatarState {
 public:
  explicit IAvatarState(engine::Handle<game::PopupAvatar> owner) : PopupAvatar(owner) {}
  virtual ~IAvatarState() = default;
  IAvatarState(const IAvatarState&) = delete;
  IAvatarState& operator=(const IAvatarState&) = delete;

  // The screen.
  engine::Handle<game::PopupAvatar> PopupAvatar;

  // pointer: the pointer's screen position in pixels (origin bottom left).
  virtual void StateStart() = 0;
  virtual void StateOnBeginDrag(glm::vec2 pointer) = 0;
  virtual void StateOnDrag(glm::vec2 pointer) = 0;
  virtual void StateOnEndDrag(glm::vec2 pointer) = 0;
  virtual void StateEnd() = 0;
};

class AvatarStateIdle final : public IAvatarState {
 public:
  explicit AvatarStateIdle(engine::Handle<game::PopupAvatar> owner);

  void StateStart() override {}
  // Keeps the pointer as the screen's PrevPos and switches to OnDrag.
  void StateOnBeginDrag(glm::vec2 pointer) override;
  void StateOnDrag(glm::vec2) override {}
  void StateOnEndDrag(glm::vec2) override {}
  void StateEnd() override {}
};

class AvatarStateOnDrag final : public IAvatarState {
 public:
  explicit AvatarStateOnDrag(engine::Handle<game::PopupAvatar> owner);

  // What turns: the dog controller's object, taken when the state starts.
  engine::Handle<engine::Transform> TransformRotate;
  // The last pointer movement (screen pixels, z 0).
  glm::vec3 PosDelta{0.0f};

  void StateStart() override;
  void StateOnBeginDrag(glm::vec2) override {}
  void StateOnDrag(glm::vec2 pointer) override;
  // Back to Idle.
  void StateOnEndDrag(glm::vec2 pointer) override;
  void StateEnd() override {}
};

class AvatarStateContext {
 public:
  // The current state; none before the first SetState.
  std::unique_ptr<IAvatarState> AvatarState;

  // Ends the current state (if any), stores next and starts it.
  void SetState(std::unique_ptr<IAvatarState> next);
  // Forward to the current state; nothing before the first one.
  void StateOnBeginDrag(glm::vec2 pointer);
  void StateOnDrag(glm::vec2 pointer);
  void StateOnEndDrag(glm::vec2 pointer);

 private:
  // The state replaced last, kept until the next change: a state asks for the change
  // from inside its own operation, which must not find itself destroyed on return.
  std::unique_ptr<IAvatarState> previous_;
};

}  // namespace game
