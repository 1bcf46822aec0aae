#include "platform/ui/UILayout.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine::UILayout {

void SyncTree(Transform& root) {
  GameObject& go = root.gameObject();
  if (!go.activeInHierarchy()) return;
  if (RectTransform* rt = go.GetComponent<RectTransform>()) rt->Sync();
  for (Transform* child : root.Children()) SyncTree(*child);
}

void SyncAll() {
  for (Canvas* canvas : Canvas::All()) SyncTree(canvas->transform());
}

}  // namespace engine::UILayout
