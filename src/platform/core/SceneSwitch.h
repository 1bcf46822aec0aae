#pragma once
// Loads another scene by build index a while after this object starts: a splash or a
// boot scene hands over to the next one this way.
#include "platform/core/Component.h"

namespace engine {

class SceneSwitch final : public Component {
 public:
  int buildIndex = 1;
  float afterSeconds = 0.0f;  // game time after Start

 protected:
  void Start() override;

 private:
  Task<void> SwitchLater(int index, float seconds);
};

}  // namespace engine
