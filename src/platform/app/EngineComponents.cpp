#include "platform/app/EngineComponents.h"

#include "platform/assets/TemplateSpawner.h"
#include "platform/render/RenderComponents.h"

namespace engine {

void RegisterEngineComponents() {
  RegisterRenderComponents();
  RegisterTemplateSpawner();
}

}  // namespace engine
