/*
 * Waits in a routine, then queues the scene load; the settings are copied at Start, so later
 * changes have no effect.
 */
#include "platform/core/SceneSwitch.h"

#include "platform/core/Engine.h"

namespace engine {

void SceneSwitch::Start() { StartRoutine(SwitchLater(buildIndex, afterSeconds), "SceneSwitch"); }

Task<void> SceneSwitch::SwitchLater(int index, float seconds) {
  if (seconds > 0.0f) co_await Seconds(seconds);
  (void)Engine::Current().Scenes().LoadSceneAsync(index);
}

}  // namespace engine
