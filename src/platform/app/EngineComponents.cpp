/*
 * Fills the component registry by calling one registration function per engine area, then
 * registers SceneSwitch directly through the shared registry instance.
 */
#include "platform/app/EngineComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateSpawner.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneSwitch.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/EffectComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UIComponents.h"

namespace engine {

void RegisterEngineComponents() {
  RegisterRenderComponents();
  RegisterEffectComponents();
  RegisterTemplateSpawner();
  RegisterUIComponents();
  RegisterPhysicsComponents();
  RegisterAudioComponents();
  // The field names are strings kept apart from the member pointers, so renaming a C++ member does
  // not change them.
  ComponentRegistry::Instance()
      .Register<SceneSwitch>("SceneSwitch")
      .Field("buildIndex", &SceneSwitch::buildIndex)
      .Field("afterSeconds", &SceneSwitch::afterSeconds);
}

}  // namespace engine
