#include "platform/ui/UILayout.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine::UILayout {

namespace {

// Parents first, each handing its rectangle down, so no rectangle looks up its parents.
void Walk(Transform& t, const UIRect& parentRect) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  UIRect rect = parentRect;
  if (RectTransform* rt = go.GetComponent<RectTransform>()) {
    rt->Sync(parentRect);
    rect = rt->RectIn(parentRect);
  }
  for (Transform* child : t.Children()) Walk(*child, rect);
}

}  // namespace

void SyncTree(Transform& root) {
  const RectTransform* rt = root.gameObject().GetComponent<RectTransform>();
  Walk(root, rt ? rt->ParentRect() : UIRect{});
}

void SyncAll() {
  for (Canvas* canvas : Canvas::All()) SyncTree(canvas->transform());
}

}  // namespace engine::UILayout
