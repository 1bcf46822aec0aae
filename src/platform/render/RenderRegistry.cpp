/*
 * Keeps three global lists of pointers that own nothing, and hands them out by reference. Each
 * item stores its own index in its list, negative while it is not listed, so adding twice or
 * removing twice does nothing and a removal needs no search.
 */
#include "platform/render/RenderRegistry.h"

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"

namespace engine {
namespace {

std::vector<Camera*> g_cameras;
std::vector<MeshRenderer*> g_renderers;
std::vector<CustomDrawable*> g_custom;

// Cameras keep their order (it breaks ties of depth); renderers are sorted anyway, so
// a removal swaps the last one into the hole.
template <class T>
void AddTo(std::vector<T*>& list, T& item, int32_t& index) {
  if (index >= 0) return;
  index = static_cast<int32_t>(list.size());
  list.push_back(&item);
}

template <class T>
void SwapOut(std::vector<T*>& list, int32_t& index, int32_t T::*indexOf) {
  if (index < 0) return;
  const auto i = static_cast<size_t>(index);
  // Removing A from [A, B, C] moves C into place 0 and leaves [C, B], so C's stored index must
  // change with it.
  list[i] = list.back();
  list[i]->*indexOf = static_cast<int32_t>(i);
  list.pop_back();
  // This comes last: when the item is itself the last one, the line that re-indexes the moved item
  // has just written its old place back.
  index = -1;
}

}  // namespace

void RenderRegistry::Add(Camera& c) { AddTo(g_cameras, c, c.registryIndex_); }

void RenderRegistry::Remove(Camera& c) {
  if (c.registryIndex_ < 0) return;
  g_cameras.erase(g_cameras.begin() + c.registryIndex_);
  // Cameras behind the gap have moved down by one: after removing index 1 of four, the last two go
  // from 2 and 3 to 1 and 2.
  for (size_t i = static_cast<size_t>(c.registryIndex_); i < g_cameras.size(); ++i) {
    g_cameras[i]->registryIndex_ = static_cast<int32_t>(i);
  }
  c.registryIndex_ = -1;
}

void RenderRegistry::Add(MeshRenderer& r) { AddTo(g_renderers, r, r.registryIndex_); }

void RenderRegistry::Remove(MeshRenderer& r) { SwapOut(g_renderers, r.registryIndex_, &MeshRenderer::registryIndex_); }

void RenderRegistry::Add(CustomDrawable& d) { AddTo(g_custom, d, d.customIndex_); }

void RenderRegistry::Remove(CustomDrawable& d) { SwapOut(g_custom, d.customIndex_, &CustomDrawable::customIndex_); }

const std::vector<Camera*>& RenderRegistry::Cameras() { return g_cameras; }
const std::vector<MeshRenderer*>& RenderRegistry::Renderers() { return g_renderers; }
const std::vector<CustomDrawable*>& RenderRegistry::Custom() { return g_custom; }

}  // namespace engine
