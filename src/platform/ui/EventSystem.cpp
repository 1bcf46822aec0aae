/*
 * Turns the pointer input given to Process into press, drag, release and click calls on UI
 * handlers. A raycast finds the topmost graphic, and HandlerFor climbs from it to the nearest
 * object with a handler that accepts the pointer. The press target, the pressed object and the
 * dragged object are kept between calls and read again before each use, as handlers may destroy
 * them. EndPress closes a press and clears them. FindPath and ResolveClick work the other way,
 * from an object's path to a screen point where a touch would land on it.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UILayout.h"

namespace engine {
namespace {

// Only an active group with blocksRaycasts off lets touches through. Groups higher up in the
// canvas need no check here, since HitIn has already passed them on its way down.
bool BlocksRaycasts(const GameObject& go) {
  const CanvasGroup* g = go.GetComponent<CanvasGroup>();
  return !(g && g->isActiveAndEnabled() && !g->blocksRaycasts);
}

// The topmost graphic at the point in this subtree: later children first, children
// before their parent (they draw over it).
Graphic* HitIn(const Transform& t, const glm::vec2& point) {
  const GameObject& go = t.gameObject();
  if (!go.activeInHierarchy() || !BlocksRaycasts(go)) return nullptr;
  // The children are tried without testing this object's own area first, so a child that reaches
  // outside its parent can still be hit.
  const std::vector<Transform*>& children = t.Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (Graphic* hit = HitIn(**it, point)) return hit;
  }
  for (const auto& c : go.Components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (g && g->raycastTarget && g->isActiveAndEnabled() && g->Raycast(point)) return g;
  }
  return nullptr;
}

// Tells whether the object can take the event at all, returning the first handler that fits. The
// event itself goes to all fitting handlers through ToHandlersOn.
IPointerHandler* HandlerOn(GameObject& go, bool wantDrag) {
  for (const auto& c : go.Components()) {
    auto* h = dynamic_cast<IPointerHandler*>(c.get());
    if (h && h->AcceptsPointer() && (!wantDrag || h->HandlesDrag())) return h;
  }
  return nullptr;
}

// Gives the event to every handler on the object that takes it now (a button and a
// relay on one object both hear a press), in component order. The handlers are read
// first: one may add or remove components as it runs.
template <class Call>
void ToHandlersOn(GameObject& go, bool wantDrag, Call call) {
  std::vector<Handle<Component>> handlers;
  for (const auto& c : go.Components()) {
    auto* h = dynamic_cast<IPointerHandler*>(c.get());
    if (h && h->AcceptsPointer() && (!wantDrag || h->HandlesDrag())) handlers.emplace_back(c.get());
  }
  for (const Handle<Component>& handle : handlers) {
    // Each handler is looked up and asked again just before its call, so one that an earlier
    // handler destroyed or disabled is skipped.
    if (auto* h = dynamic_cast<IPointerHandler*>(handle.Get()); h && h->AcceptsPointer()) call(*h);
  }
}

std::string PathOf(const Transform& t) {
  std::string path = t.gameObject().name;
  for (const Transform* p = t.parent(); p; p = p->parent()) path = p->gameObject().name + "/" + path;
  return path;
}

// The delta is position minus last, so passing the same point for both, as a press does, gives a
// delta of zero.
PointerEvent MakeEvent(const glm::vec2& position, const glm::vec2& last, const glm::vec2& press, bool dragging) {
  return {position, position - last, press, dragging};
}

}  // namespace

Graphic* EventSystem::RaycastTop(const glm::vec2& screenPoint) {
  const std::vector<Canvas*>& canvases = Canvas::All();
  // Canvas::All lists the bottom canvas first, so it is walked backwards to ask the topmost one
  // first.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    if (Graphic* hit = HitIn((*it)->transform(), screenPoint)) return hit;
  }
  return nullptr;
}

IPointerHandler* EventSystem::HandlerFor(Graphic* target, GameObject** handlerObject, bool wantDrag) {
  if (handlerObject) *handlerObject = nullptr;
  if (!target) return nullptr;
  // Press and drag searches from one graphic can end at different objects: a button inside a list
  // may take the press while a relay on the list takes the drag. The canvas's own object is still
  // asked before the climb stops.
  for (Transform* t = &target->transform(); t; t = t->parent()) {
    if (IPointerHandler* h = HandlerOn(t->gameObject(), wantDrag)) {
      if (handlerObject) *handlerObject = &t->gameObject();
      return h;
    }
    if (t->gameObject().GetComponent<Canvas>()) break;  // handlers above the canvas are not its
  }
  return nullptr;
}

void EventSystem::Process(const InputState& input, int screenWidth, int screenHeight) {
  UILayout::SyncAll();
  // Without a set threshold it is 1% of the shorter screen side but at least 6 pixels: 1080x1920
  // gives 10.8, while 480x800 would give 4.8 and so gets 6.
  const float threshold =
      dragThreshold > 0.0f ? dragThreshold : std::max(6.0f, 0.01f * static_cast<float>(std::min(screenWidth, screenHeight)));
  const glm::vec2 pos = input.mousePosition();
  overUI_ = false;

  if (input.GetMouseButtonDown(0)) {
    // A new press while the last is still held closes the old one at its last position, with a
    // release and any end of drag but no click.
    if (held_) EndPress(MakeEvent(lastPosition_, lastPosition_, pressPosition_, dragging_), true);
    held_ = true;
    dragging_ = false;
    pressPosition_ = lastPosition_ = pos;
    Graphic* top = RaycastTop(pos);
    // Kept even when no handler takes the press, because a drag handler may still be found from it
    // once the pointer moves.
    targetObject_ = top ? &top->gameObject() : nullptr;
    pressObject_ = nullptr;
    dragObject_ = nullptr;
    if (top) {
      overUI_ = true;
      GameObject* handlerObject = nullptr;
      if (HandlerFor(top, &handlerObject, false)) {
        pressObject_ = handlerObject;
        const PointerEvent down = MakeEvent(pos, pos, pos, false);
        ToHandlersOn(*handlerObject, false, [&](IPointerHandler& h) { h.OnPointerDown(down); });
      }
    }
  } else if (held_) {
    // While held, this follows the object the press began on, not what is under the pointer now. A
    // press that began off the UI stays off it even when moved across a panel.
    overUI_ = targetObject_.Get() != nullptr;
    // If no drag handler is found, dragging_ stays false and the search runs again on later calls;
    // the press can still end as a click however far it moved.
    if (!dragging_ && glm::length(pos - pressPosition_) > threshold) {
      if (GameObject* target = targetObject_.Get()) {
        GameObject* dragObject = nullptr;
        // Any graphic on the object will do here, since HandlerFor uses it only as the place to
        // start climbing.
        Graphic* graphic = target->GetComponent<Graphic>();
        if (HandlerFor(graphic, &dragObject, true)) {
          dragging_ = true;
          dragObject_ = dragObject;
          // A drag taken by another object than the pressed one ends that press without a click.
          if (GameObject* pressed = pressObject_.Get(); pressed && pressed != dragObject) {
            const PointerEvent up = MakeEvent(pos, lastPosition_, pressPosition_, true);
            ToHandlersOn(*pressed, false, [&](IPointerHandler& h) { h.OnPointerUp(up); });
            pressObject_ = nullptr;
          }
          // The first delta covers the whole way from the press: pressed at (100, 100) and now at
          // (112, 100), it is (12, 0).
          const PointerEvent begin = MakeEvent(pos, pressPosition_, pressPosition_, true);
          ToHandlersOn(*dragObject, true, [&](IPointerHandler& h) { h.OnBeginDrag(begin); });
          // Makes the check below see no movement, so the distance just reported by the begin
          // event is not sent again as a drag.
          lastPosition_ = pos;
        }
      }
    }
    if (dragging_ && pos != lastPosition_) {
      if (GameObject* d = dragObject_.Get()) {
        const PointerEvent drag = MakeEvent(pos, lastPosition_, pressPosition_, true);
        ToHandlersOn(*d, true, [&](IPointerHandler& h) { h.OnDrag(drag); });
      }
    }
    lastPosition_ = pos;
  }

  // Not part of the branches above, so a press and release arriving in the same call give both
  // events. Testing the button itself also ends a press whose release was not reported.
  if (held_ && (input.GetMouseButtonUp(0) || !input.GetMouseButton(0))) {
    EndPress(MakeEvent(pos, lastPosition_, pressPosition_, dragging_), false);
  }
}

// Handlers hear the release first, then the click, then the end of the drag. A canceled press
// leaves out only the click.
void EventSystem::EndPress(const PointerEvent& e, bool canceled) {
  held_ = false;
  if (GameObject* pressed = pressObject_.Get()) {
    ToHandlersOn(*pressed, false, [&](IPointerHandler& h) { h.OnPointerUp(e); });
    if (!canceled) {
      // The raycast comes after the release calls, so it sees any change they made to the UI. The
      // handler objects are compared, not the graphics: going down on a button's label and up on
      // its icon is still a click.
      GameObject* upObject = nullptr;
      HandlerFor(RaycastTop(e.position), &upObject, false);
      // The handler may have gone inactive or been destroyed by its own release.
      if (upObject == pressed && pressObject_.Get()) {
        ToHandlersOn(*pressed, false, [&](IPointerHandler& h) { h.OnPointerClick(e); });
      }
    }
  }
  if (dragging_) {
    if (GameObject* d = dragObject_.Get()) {
      ToHandlersOn(*d, true, [&](IPointerHandler& h) { h.OnEndDrag(e); });
    }
  }
  // overUI_ is left as Process set it, so the call that ends a press on the UI still reports the
  // pointer as over it.
  dragging_ = false;
  pressObject_ = nullptr;
  dragObject_ = nullptr;
  targetObject_ = nullptr;
}

Transform* EventSystem::FindPath(const std::string& path) {
  const std::vector<Canvas*>& canvases = Canvas::All();
  Transform* found = nullptr;
  // A path may start with a canvas's own name; otherwise it runs from a canvas root.
  for (auto it = canvases.rbegin(); it != canvases.rend() && !found; ++it) {
    Transform& root = (*it)->transform();
    const std::string& name = root.gameObject().name;
    // For a canvas "Main", the path "Main/Menu" looks for "Menu" below it. The character after the
    // name must be a slash, so "MainMenu/Play" is not taken as starting with that canvas.
    if (path == name) {
      found = &root;
    } else if (path.size() > name.size() && path.compare(0, name.size(), name) == 0 && path[name.size()] == '/') {
      found = root.Find(path.substr(name.size() + 1));
    }
    // The whole path is tried below the root as well, which also finds a child that has the same
    // name as its canvas.
    if (!found) found = root.Find(path);
  }
  return found;
}

// On failure the error says why and the point is left unchanged.
bool EventSystem::ResolveClick(const std::string& path, glm::vec2& point, std::string& error) {
  UILayout::SyncAll();
  Transform* found = FindPath(path);
  if (!found) {
    error = Canvas::All().empty() ? "no UI canvas is showing" : "no such UI object";
    return false;
  }
  if (!found->gameObject().activeInHierarchy()) {
    error = "the object is inactive";
    return false;
  }
  const RectTransform* rt = found->gameObject().GetComponent<RectTransform>();
  if (!rt) {
    error = "the object is not a UI object (no RectTransform)";
    return false;
  }
  glm::vec2 c[4];
  rt->GetScreenCorners(c);
  // The midpoint of two opposite corners: (100, 200) and (300, 260) give (200, 230).
  const glm::vec2 centre = (c[0] + c[2]) * 0.5f;
  Graphic* top = RaycastTop(centre);
  if (!top) {
    error = "nothing at its centre takes touches";
    return false;
  }
  GameObject* handler = nullptr;
  HandlerFor(top, &handler, false);
  const Transform& hit = top->transform();
  // The hit may be the object or something below it, so a button whose label covers its centre
  // passes, while a panel from elsewhere drawn over it does not. A handler is not required: a
  // plain graphic that takes raycasts passes too.
  const bool inside = &hit == found || hit.IsChildOf(*found) || (handler && (&handler->transform() == found ||
                                                                              handler->transform().IsChildOf(*found)));
  if (!inside) {
    error = "covered by \"" + PathOf(hit) + "\"";
    return false;
  }
  point = centre;
  return true;
}

}  // namespace engine
