#pragma once
// The base of every popup: a component on the popup's root object. A popup is shown by
// moving it under the popup layer's visible container (drawn over the other popups)
// and hidden by moving it under the hidden container, an inactive object, so nothing
// of it is drawn or updated meanwhile. It is open while its parent is the visible
// container.
//
// A popup may ask to stay on top while it is open (StaysOnTop): the quit question
// must keep its answers within reach whatever comes up after it.
//
// A popup class declares its id (see eUI.h); one that the popup queue shows calls
// UIStation::RemoveAction with that id in its Hide() right after GUIBase::Hide(), so
// the next queued popup can come up.
#include <functional>
#include <optional>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/core/Tween.h"
#include "platform/ui/RectTransform.h"

namespace game {

class GUIBase : public engine::Component {
 public:
  // The popup's own rectangle, taken when it is created.
  engine::Handle<engine::RectTransform> thisRectTrans;
  // Where an open popup sits, and where a hidden one waits (see SetAbleCanvas).
  engine::Handle<engine::RectTransform> enableCanvas;
  engine::Handle<engine::RectTransform> disableCanvas;
  // The pop-in scale curve, loaded on the first ShowPopupScale.
  std::optional<engine::AnimationCurve> AnimationCurveScale;

  // The duration of the pop-in, seconds.
  static constexpr float kPopupScaleSeconds = 0.5f;
  // The data object that holds the pop-in curve (DataObject category).
  static constexpr const char* kScaleCurveFile = "AnimationCurve/AnimationCurve";

  // The popup's parent is the visible container.
  bool IsOpen() const;

  // Moves the popup under the visible container, above the other popups, and turns the
  // sound effects down to half (the music stays as it is).
  virtual void Show();
  // Moves the popup under the hidden container and turns the sound effects back up.
  virtual void Hide();
  // The back key while this is the topmost open popup: Hide().
  virtual void EscapeDo();
  // A popup that stays above every other one while it is open: one shown after it
  // comes up under it.
  virtual bool StaysOnTop() const { return false; }

  void SetAbleCanvas(engine::Handle<engine::RectTransform> enable, engine::Handle<engine::RectTransform> disable);

  // Pops the rectangle in: its scale goes to 0 at once, then to 1 over half a second
  // along the scale curve (which overshoots), and action (if any) runs when it ends.
  // The first call of a popup loads the curve first; later calls start at once.
  void ShowPopupScale(engine::Handle<engine::RectTransform> popup, std::function<void()> action);

 protected:
  // Takes thisRectTrans, then calls OnCreate. A popup puts its own set-up in OnCreate.
  void Awake() override;
  // The creation hook: runs once, when the popup's object is created.
  virtual void OnCreate() {}

 private:
  static engine::Task<void> PopIn(engine::Handle<GUIBase> self, engine::Handle<engine::RectTransform> popup,
                                  std::function<void()> action);
  void StartScaleTween(engine::RectTransform& popup, std::function<void()> action);

  engine::Tween scaleTween_;
};

}  // namespace game
