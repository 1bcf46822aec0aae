/*
 * Builds the list of draws for a frame. Build first gathers mesh renderers and custom drawables
 * into one array of objects, then sorts the cameras and has AddPass cull, split and sort those
 * objects for each of them. Items name their object by index and passes name ranges of items, so
 * the arrays belong together. The result is the builder's own list, which the next Build
 * overwrites, and it points at meshes, materials and cameras that must outlive its use.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

const DrawList& DrawListBuilder::Build(std::span<Camera* const> cameras, std::span<MeshRenderer* const> renderers,
                                       int screenWidth, int screenHeight, std::span<CustomDrawable* const> custom) {
  DrawList& out = list_;
  out.passes.clear();
  out.items.clear();
  out.objects.clear();
  out.drawCalls = 0;
  out.triangles = 0;

  for (const MeshRenderer* r : renderers) {
    // AddPass dereferences sharedMesh without a test, so renderers lacking one have to be dropped
    // here.
    if (!r->isActiveAndEnabled() || !r->sharedMesh || r->sharedMesh->vertexCount() == 0) continue;
    DrawObject o;
    o.renderer = r;
    o.model = r->transform().localToWorldMatrix();
    o.worldBounds = r->sharedMesh->bounds().Transformed(o.model);
    // A negative determinant means the matrix flips the winding of triangles: scale (-1, 1, 1)
    // gives -1 and is mirrored, while (-1, -1, 1) gives +1 and is not.
    o.mirrored = glm::determinant(glm::mat3(o.model)) < 0.0f;
    o.layer = r->gameObject().layer;
    out.objects.push_back(o);
  }
  for (CustomDrawable* c : custom) {
    CustomDraw draw;
    if (!c->PrepareDraw(draw) || !draw.mesh || !draw.material || draw.mesh->indices().size() < 3) continue;
    DrawObject o;
    // The renderer stays unset for a custom object, which is how AddPass tells the two kinds apart
    // and knows to use the mesh and material stored here.
    o.custom = c;
    o.model = draw.model;
    o.worldBounds = draw.worldBounds;
    o.mirrored = glm::determinant(glm::mat3(o.model)) < 0.0f;
    o.layer = draw.layer;
    o.mesh = draw.mesh;
    o.material = draw.material;
    out.objects.push_back(o);
  }

  // Cameras with a render target first, so the screen can show this frame's image;
  // then by depth, ties in the order they were enabled.
  order_.clear();
  for (const Camera* c : cameras) {
    if (c->isActiveAndEnabled() && c->DrawsThisFrame()) order_.push_back(c);
  }
  // Insertion sort: stable, and a handful of cameras need no scratch buffer.
  const auto before = [](const Camera* a, const Camera* b) {
    const bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
    if (at != bt) return at;
    return a->depth < b->depth;
  };
  // Equal cameras are never swapped, which keeps ties in their incoming order. Screen cameras A
  // (depth 1) and B (depth 0) followed by C (depth 5, with a texture) end as C, B, A.
  for (size_t i = 1; i < order_.size(); ++i) {
    for (size_t j = i; j > 0 && before(order_[j], order_[j - 1]); --j) std::swap(order_[j], order_[j - 1]);
  }
  bool screenCamera = false;
  for (const Camera* c : order_) {
    screenCamera = screenCamera || c->targetTexture == nullptr;
    AddPass(c, screenWidth, screenHeight);
  }
  // The screen gets a pass even when no camera draws to it; that pass holds no items and comes
  // after those of the render targets.
  if (!screenCamera) AddPass(nullptr, screenWidth, screenHeight);
  return out;
}

// Needs out.objects to be complete, and appends one pass with its items. A null camera keeps the
// pass's default view, position and clear settings.
void DrawListBuilder::AddPass(const Camera* camera, int screenWidth, int screenHeight) {
  DrawList& out = list_;
  CameraPass pass;
  pass.camera = camera;
  if (camera && camera->targetTexture) {
    pass.target = camera->targetTexture.get();
    pass.width = std::max(1, pass.target->width);
    pass.height = std::max(1, pass.target->height);
  } else {
    pass.width = std::max(1, screenWidth);
    pass.height = std::max(1, screenHeight);
  }
  const float aspect = static_cast<float>(pass.width) / static_cast<float>(pass.height);
  if (camera) {
    pass.view = camera->worldToCameraMatrix();
    pass.projection = camera->ProjectionMatrix(aspect);
    pass.position = camera->transform().position();
    pass.clear = camera->clearFlags;
    pass.background = camera->backgroundColor;
  } else {
    pass.projection = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
  }
  pass.viewProjection = pass.projection * pass.view;
  if (pass.clear == CameraClearFlags::Sky) {
    // The sky has no DrawItem, so it is added to the totals here.
    ++out.drawCalls;
    ++out.triangles;
  }

  // Ranges are kept as indices because items may reallocate as this and later passes append to it.
  pass.opaqueBegin = static_cast<uint32_t>(out.items.size());
  transparent_.clear();
  if (camera) {
    const Frustum frustum(pass.viewProjection);
    for (uint32_t i = 0; i < out.objects.size(); ++i) {
      const DrawObject& o = out.objects[i];
      if (!camera->DrawsLayer(o.layer) || !frustum.Intersects(o.worldBounds)) continue;
      const Mesh& mesh = o.renderer ? *o.renderer->sharedMesh : *o.mesh;
      const glm::vec3 toCentre = o.worldBounds.center - pass.position;
      // The squared distance orders just as well and saves a root. It is measured to the centre of
      // the object's box, so all its submeshes share one value.
      const float distanceSq = glm::dot(toCentre, toCentre);
      const size_t subMeshes = o.renderer ? mesh.subMeshCount() : 1;
      for (size_t s = 0; s < subMeshes; ++s) {
        // A custom mesh is drawn whole as one range, rounded down to full triangles: 8 indices
        // become 6.
        const SubMesh range =
            o.renderer ? mesh.GetSubMesh(s) : SubMesh{0, static_cast<uint32_t>(mesh.indices().size() / 3 * 3)};
        if (range.indexCount < 3) continue;
        const Material* material = o.renderer ? &o.renderer->MaterialFor(s) : o.material;
        // A blended surface faded right out draws nothing (and hides nothing behind it).
        if (material->transparent && material->color.a <= 0.0f) continue;
        DrawItem item;
        item.mesh = &mesh;
        item.material = material;
        item.object = i;
        item.subMesh = static_cast<uint32_t>(s);
        item.indexStart = range.indexStart;
        item.indexCount = range.indexCount;
        item.distanceSq = distanceSq;
        (item.material->transparent ? transparent_ : out.items).push_back(item);
        // Totals count every pass, so an object seen by two cameras is counted twice.
        ++out.drawCalls;
        out.triangles += range.indexCount / 3;
      }
    }
  }
  // Taken only after the loop, since push_back could invalidate it. Sorting from here on leaves
  // the ranges of earlier passes untouched.
  const auto opaqueBegin = out.items.begin() + pass.opaqueBegin;
  std::sort(opaqueBegin, out.items.end(), [](const DrawItem& a, const DrawItem& b) {
    // Puts draws that share a material, then a mesh, next to each other. Object and submesh settle
    // the ties, because std::sort alone does not keep equal items in order.
    if (a.material->Id() != b.material->Id()) return a.material->Id() < b.material->Id();
    if (a.mesh->Id() != b.mesh->Id()) return a.mesh->Id() < b.mesh->Id();
    if (a.object != b.object) return a.object < b.object;
    return a.subMesh < b.subMesh;
  });
  std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
    // Farthest first, so nearer surfaces blend over what is behind them: squared distances 4, 25,
    // 9 are drawn as 25, 9, 4.
    if (a.distanceSq != b.distanceSq) return a.distanceSq > b.distanceSq;
    if (a.object != b.object) return a.object < b.object;
    return a.subMesh < b.subMesh;
  });
  // Must be read before the blended items are appended. With opaqueBegin 10, five opaque and two
  // blended items, the opaque range is 10 to 15 and the transparent one 15 to 17, ends excluded.
  pass.opaqueEnd = static_cast<uint32_t>(out.items.size());
  pass.transparentBegin = pass.opaqueEnd;
  out.items.insert(out.items.end(), transparent_.begin(), transparent_.end());
  pass.transparentEnd = static_cast<uint32_t>(out.items.size());
  out.passes.push_back(pass);
}

}  // namespace engine
