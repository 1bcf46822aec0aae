#pragma once
// What UI objects do with touches. The event system (EventSystem.h) finds the topmost
// raycast target under a touch and gives the touch to the nearest object at or above
// it that has a pointer handler: a Button or a TouchRelay.
//
// Button: a click when a touch that went down on it comes up on it, while it is
// interactable (and no canvas group above it says otherwise). Its target graphic shows
// the state: tinted by the colours, or given the pressed and disabled sprites when
// they are set (an Image target).
//
// TouchRelay: hands every touch event to callbacks, each receiving the object (the
// drag ones also the event): press-down, release, click, begin-drag, drag, end-drag.
// A disabled relay receives nothing (the touch goes on to a handler above it, if any;
// the object still covers what is behind it when its graphic is a raycast target).
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace engine {

class Graphic;
class GameObject;

struct PointerEvent {
  glm::vec2 position{0.0f};       // screen pixels, origin bottom-left
  glm::vec2 delta{0.0f};          // since the last event of this touch
  glm::vec2 pressPosition{0.0f};  // where it went down
  bool dragging = false;
};

class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  // Whether the handler takes touches now. One that does not (a disabled component)
  // is passed over: the touch goes on to a handler further up, as if it were not there.
  // A button that is not interactable still takes the touch and does nothing with it.
  virtual bool AcceptsPointer() const = 0;
  // Whether it wants drags (otherwise a drag goes on to a drag handler above it).
  virtual bool HandlesDrag() const { return false; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
};

enum class ButtonState : uint8_t { Normal, Pressed, Disabled };

class Button final : public Component, public IPointerHandler {
 public:
  bool interactable = true;
  Handle<Graphic> targetGraphic;  // the object's own graphic when empty
  Color normalColor = Color::White();
  Color pressedColor = Color::FromBytes(200, 200, 200);
  Color disabledColor = Color::FromBytes(200, 200, 200, 128);
  std::shared_ptr<Sprite> pressedSprite;   // sprite swap when set (an Image target)
  std::shared_ptr<Sprite> disabledSprite;

  // Called on each click, in the order added.
  void AddListener(std::function<void()> onClick) { onClick_.push_back(std::move(onClick)); }
  // Clicks as a touch would (for code and tests); nothing when not interactable.
  void Click();

  ButtonState state() const;
  bool IsInteractable() const;

  bool AcceptsPointer() const override { return isActiveAndEnabled(); }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  friend void RegisterUIComponents();
  static Task<void> BindSprites(Handle<Button> self, std::string pressed, std::string disabled);
  Graphic* Target() const;
  // "<atlas>/<sprite>" from a template, bound at Awake.
  std::string pressedSpriteReference_, disabledSpriteReference_;
  void ApplyState();

  std::vector<std::function<void()>> onClick_;
  std::shared_ptr<Sprite> normalSprite_;
  bool pressed_ = false;
  bool started_ = false;
  ButtonState shown_ = ButtonState::Normal;
  bool everShown_ = false;
};

class TouchRelay final : public Component, public IPointerHandler {
 public:
  using Callback = std::function<void(GameObject&)>;
  using DragCallback = std::function<void(GameObject&, const PointerEvent&)>;

  // The object's relay, added when it has none.
  static TouchRelay* Get(GameObject& go);

  std::vector<Callback> onDown, onUp, onClick;
  std::vector<DragCallback> onBeginDrag, onDrag, onEndDrag;

  bool AcceptsPointer() const override;
  bool HandlesDrag() const override { return !onBeginDrag.empty() || !onDrag.empty() || !onEndDrag.empty(); }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
};

}  // namespace engine
