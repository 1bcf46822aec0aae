/*
 * Turns pointer events into button clicks with a visible state, and into plain callbacks on a
 * TouchRelay. A press or release updates pressed_ and calls ApplyState, which works out the
 * current state and repaints the target graphic when it differs from the one last shown.
 * LateUpdate makes the same check, so a change to interactable or to a canvas group above shows
 * without the button being told. Sprites named by a template arrive later through a routine
 * started in Awake.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/AtlasCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace engine {
namespace {

// Whether the canvas groups above the object let its buttons work.
bool GroupsAllowInteraction(const GameObject& go) {
  // The walk starts at the object itself and goes up to the root, past any canvas. One active
  // group with interactable off is enough to stop the button, whatever the groups nearer to it
  // say.
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    if (const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>()) {
      if (g->isActiveAndEnabled() && !g->interactable) return false;
    }
  }
  return true;
}

template <class F>
void CallAll(const std::vector<F>& callbacks, GameObject& go) {
  // A callback may add or clear callbacks: walk a copy.
  const std::vector<F> snapshot = callbacks;
  // A callback removed during the walk still runs this time, and one added waits for the next
  // event.
  for (const F& f : snapshot) {
    if (f) f(go);
  }
}

template <class F>
void CallAll(const std::vector<F>& callbacks, GameObject& go, const PointerEvent& e) {
  const std::vector<F> snapshot = callbacks;
  for (const F& f : snapshot) {
    if (f) f(go, e);
  }
}

}  // namespace

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  // With no target set, the first graphic among the object's own components is used; children are
  // not searched.
  for (const auto& c : gameObject().Components()) {
    if (auto* g = dynamic_cast<Graphic*>(c.get())) return g;
  }
  return nullptr;
}

bool Button::IsInteractable() const { return interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject()); }

ButtonState Button::state() const {
  // Disabled wins over a press. pressed_ is kept meanwhile, so a button made interactable again
  // under a held touch shows as pressed again.
  if (!IsInteractable()) return ButtonState::Disabled;
  return pressed_ ? ButtonState::Pressed : ButtonState::Normal;
}

void Button::Click() {
  // Checked again here because the button may have stopped being interactable between press and
  // release.
  if (!IsInteractable()) return;
  // A listener may destroy the button or add listeners: walk a copy.
  const std::vector<std::function<void()>> listeners = onClick_;
  for (const auto& f : listeners) {
    if (f) f();
  }
}

void Button::OnPointerDown(const PointerEvent&) {
  // A press on a button that is not interactable is not recorded, so enabling it under the finger
  // does not make it look pressed.
  pressed_ = IsInteractable();
  ApplyState();
}
void Button::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
  ApplyState();
}
void Button::OnPointerClick(const PointerEvent&) { Click(); }

void Button::Awake() {
  if (pressedSpriteReference_.empty() && disabledSpriteReference_.empty()) return;
  StartRoutine(BindSprites(Handle<Button>(this), pressedSpriteReference_, disabledSpriteReference_), "Button sprites");
}

// Static and given a handle rather than this, as the button may be destroyed while an atlas loads;
// the handle is read only after the last wait.
Task<void> Button::BindSprites(Handle<Button> self, std::string pressed, std::string disabled) {
  std::shared_ptr<Sprite> pressedSprite, disabledSprite;
  if (!pressed.empty()) {
    Task<std::shared_ptr<Sprite>> load = AtlasCache::LoadSprite(pressed);
    pressedSprite = co_await load;
  }
  if (!disabled.empty()) {
    Task<std::shared_ptr<Sprite>> load = AtlasCache::LoadSprite(disabled);
    disabledSprite = co_await load;
  }
  Button* button = self.Get();
  if (!button) co_return;
  // A sprite set in code before the loads finished is kept.
  if (!button->pressedSprite) button->pressedSprite = std::move(pressedSprite);
  if (!button->disabledSprite) button->disabledSprite = std::move(disabledSprite);
  button->everShown_ = false;  // show the state again with the sprites
  button->ApplyState();
}

void Button::Start() {
  started_ = true;
  ApplyState();
}

void Button::LateUpdate() { ApplyState(); }

void Button::OnDisable() {
  pressed_ = false;
  ApplyState();
}

void Button::ApplyState() {
  // Before its first frame a button is not yet enabled and would show its disabled
  // look, which Start would then take for the normal one.
  if (!started_) return;
  const ButtonState now = state();
  // Nothing is repainted while the state stays the same, so a new normalColor on a resting button
  // shows only after the next change of state.
  if (everShown_ && now == shown_) return;
  Graphic* target = Target();
  // shown_ is not updated here, so LateUpdate tries again until there is a target.
  if (!target) return;
  auto* image = dynamic_cast<Image*>(target);
  const bool swapSprites = image && (pressedSprite || disabledSprite);
  if (swapSprites) {
    // The template's sprite is the normal look; remember a sprite set in code meanwhile.
    if (shown_ == ButtonState::Normal || !everShown_) normalSprite_ = image->sprite();
    // A state without a sprite of its own falls back to the normal one: with only pressedSprite
    // set, a disabled button shows normalSprite_. The tint is not touched in this mode.
    std::shared_ptr<Sprite> sprite = normalSprite_;
    if (now == ButtonState::Pressed && pressedSprite) sprite = pressedSprite;
    if (now == ButtonState::Disabled && disabledSprite) sprite = disabledSprite;
    image->SetSprite(sprite);
  } else {
    // The colour replaces the target's tint rather than multiplying it, so a tint set elsewhere is
    // lost at the next change of state.
    target->tint = now == ButtonState::Pressed    ? pressedColor
                   : now == ButtonState::Disabled ? disabledColor
                                                  : normalColor;
  }
  shown_ = now;
  everShown_ = true;
}

TouchRelay* TouchRelay::Get(GameObject& go) {
  // Repeated calls give the same relay, so callbacks from several callers gather on one component.
  if (TouchRelay* relay = go.GetComponent<TouchRelay>()) return relay;
  return go.AddComponent<TouchRelay>();
}

bool TouchRelay::AcceptsPointer() const { return isActiveAndEnabled(); }
void TouchRelay::OnPointerDown(const PointerEvent&) { CallAll(onDown, gameObject()); }
void TouchRelay::OnPointerUp(const PointerEvent&) { CallAll(onUp, gameObject()); }
void TouchRelay::OnPointerClick(const PointerEvent&) { CallAll(onClick, gameObject()); }
void TouchRelay::OnBeginDrag(const PointerEvent& e) { CallAll(onBeginDrag, gameObject(), e); }
void TouchRelay::OnDrag(const PointerEvent& e) { CallAll(onDrag, gameObject(), e); }
void TouchRelay::OnEndDrag(const PointerEvent& e) { CallAll(onEndDrag, gameObject(), e); }

}  // namespace engine
