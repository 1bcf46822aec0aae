/*
 * Swaps faded copies of materials into the renderers under the object and puts the originals back
 * at full alpha. Gather records one slot for each matching material entry, and SetAlpha then walks
 * the slots, so an entry must keep its place in its renderer's list.
 */
#include "platform/render/MeshFader.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

void MeshFader::Gather() {
  gathered_ = true;
  for (MeshRenderer* renderer : gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
    for (size_t i = 0; i < renderer->sharedMaterials.size(); ++i) {
      const std::shared_ptr<Material>& material = renderer->sharedMaterials[i];
      if (!material) continue;
      if (!materials.empty() && std::find(materials.begin(), materials.end(), material->name) == materials.end())
        continue;
      slots_.push_back({Handle<MeshRenderer>(renderer), i, material, nullptr});
    }
  }
}

void MeshFader::SetAlpha(float alpha) {
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
  // The meshes may arrive after the fader woke (a spawned model): gather at the first
  // change that finds some.
  if (!gathered_ || slots_.empty()) {
    slots_.clear();
    Gather();
  }
  for (Slot& slot : slots_) {
    MeshRenderer* renderer = slot.renderer.Get();
    // The renderer may be gone, or its material list shorter, since the slots were gathered.
    if (!renderer || slot.index >= renderer->sharedMaterials.size()) continue;
    if (alpha_ >= 1.0f) {
      renderer->sharedMaterials[slot.index] = slot.original;
      continue;
    }
    if (!slot.faded) {
      // Made once and kept in the slot, so later changes of alpha reuse it.
      slot.faded = std::make_shared<Material>(*slot.original);
      slot.faded->name = slot.original->name;
      slot.faded->transparent = true;
      slot.faded->depthPrepass = true;
    }
    // Starting from the original keeps repeated calls from compounding: own alpha 0.8 at fade 0.5
    // gives 0.4 each time.
    const Color& from = slot.original->color;
    const auto towards = [this](float own, float tinted) { return own + (tinted - own) * tint.a; };
    slot.faded->color = Color(towards(from.r, tint.r), towards(from.g, tint.g), towards(from.b, tint.b), from.a * alpha_);
    renderer->sharedMaterials[slot.index] = slot.faded;
  }
}

}  // namespace engine
