#pragma once
// Brings every rectangle of the live canvases up to date (parents first), so that
// touches and drawing see the same layout. Cheap: a walk over the UI objects that
// writes a local position only where an anchored position or a parent's size changed.
namespace engine {

class Transform;

namespace UILayout {
void SyncAll();
void SyncTree(Transform& root);
}  // namespace UILayout

}  // namespace engine
