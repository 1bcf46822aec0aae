/*
 * Ties one UIRenderer and one EventSystem to an engine through three callbacks. Install sets them
 * and the destructor takes them back. Each callback reaches its state through this object, so it
 * has to outlive the frames that run them.
 */
#include "platform/ui/UISystem.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UIRenderer.h"

namespace engine {

UISystem::UISystem() : uiRenderer_(std::make_unique<UIRenderer>()) {}

UISystem::~UISystem() {
  if (renderer_ && overlay_) renderer_->RemoveOverlay(overlay_);
  // Comparing addresses leaves engine_ untouched unless it is still the current engine.
  if (engine_ && Engine::HasCurrent() && &Engine::Current() == engine_) engine_->SetPointerEvents({});
  Camera::RemoveTargetShownQuery(this);
}

void UISystem::Install(Engine& engine, Renderer& renderer) {
  engine_ = &engine;
  renderer_ = &renderer;
  engine.SetPointerEvents([this] {
    Engine& e = *engine_;
    events_.Process(e.input(), e.ScreenWidth(), e.ScreenHeight());
  });
  // A camera drawing into a render texture draws only while a drawn graphic shows it.
  Camera::SetTargetShownQuery(
      [](void* context, const RenderTexture& target) {
        // The lambda captures nothing, so this object arrives as the context argument.
        UISystem& ui = *static_cast<UISystem*>(context);
        return ui.uiRenderer_->Shows(target, ui.engine_->ScreenWidth(), ui.engine_->ScreenHeight());
      },
      this);
  overlay_ = renderer.AddOverlay([this](int w, int h, RenderStats& stats) { uiRenderer_->Draw(w, h, stats); },
                                 kOverlayOrder);
}

}  // namespace engine
