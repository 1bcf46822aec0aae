#pragma once
// Gives touches to UI objects. Once a frame, after the fixed steps and before Update,
// it reads the pointer (mouse button 0, which touches also drive) and:
//   - on a press, finds the topmost raycast target under it (canvases from the highest
//     sortingOrder down, in each the last-drawn first, skipping inactive objects and
//     subtrees whose canvas group blocks no raycasts) and gives the press to the
//     nearest pointer handler at or above that target; a target with no handler above
//     it swallows the touch. So a touch on a button is never also a touch on the
//     press-to-start area behind it.
//   - while held, starts a drag once the touch moved more than dragThreshold pixels
//     (the drag goes to the nearest drag handler at or above the press's target) and
//     reports each move;
//   - on release, tells the pressed handler, clicks it when the touch came up over
//     it and did not drag it, and ends the drag.
// pointerOverUI says whether this frame's touch (pressed or held) belongs to the UI,
// for game code that also reads raw input.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Object.h"
#include "platform/ui/Button.h"

namespace engine {

class Canvas;
class Engine;
class GameObject;
class Graphic;
class InputState;
class Transform;

class EventSystem {
 public:
  // Pixels a touch must move before it drags (scaled with the screen: the default
  // is 1% of the screen's shorter side, at least 6).
  float dragThreshold = 0.0f;

  // Handles this frame's pointer.
  void Process(const InputState& input, int screenWidth, int screenHeight);

  bool pointerOverUI() const { return overUI_; }

  // The topmost raycast target at a screen point (pixels, origin bottom-left), or null.
  static Graphic* RaycastTop(const glm::vec2& screenPoint);
  // The handler a press on that target goes to, and its object; null when none.
  static IPointerHandler* HandlerFor(Graphic* target, GameObject** handlerObject, bool wantDrag);

  // For input scripts: the screen point at the centre of the UI object at the path (a
  // canvas's name may lead it; otherwise it is looked up under every canvas, topmost
  // first). False with a reason when it is missing, inactive, or covered by another
  // object at that point.
  static bool ResolveClick(const std::string& path, glm::vec2& point, std::string& error);
  // The UI object at such a path, active or not; null when there is none.
  static Transform* FindPath(const std::string& path);

 private:
  void EndPress(const PointerEvent& e, bool canceled);

  Handle<GameObject> pressObject_;   // whose handler got the press
  Handle<GameObject> dragObject_;    // whose handler gets the drag
  Handle<GameObject> targetObject_;  // the raycast target that was pressed
  glm::vec2 pressPosition_{0.0f};
  glm::vec2 lastPosition_{0.0f};
  bool held_ = false;
  bool dragging_ = false;
  bool overUI_ = false;
};

}  // namespace engine
