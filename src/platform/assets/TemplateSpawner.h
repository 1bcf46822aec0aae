#pragma once
// Places a template's instance under this object when the object starts: the scene
// file names the template by address, the asset store loads it, and the instance
// appears a few frames later (an error line when it cannot be loaded). For scenery and
// props that a scene simply contains.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class TemplateSpawner final : public Component {
 public:
  std::string templateAddress;  // e.g. "Assets/Templates/StreetBlocks/Map01.prefab"
  std::string playState;        // an Animator state to play on the instance, if any

  // The instance once it exists.
  Handle<GameObject> instance;

 protected:
  void Start() override;

 private:
  Task<void> Spawn(std::string address);
};

void RegisterTemplateSpawner();

}  // namespace engine
