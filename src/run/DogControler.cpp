#include "run/DogControler.h"

#include <array>

#include "platform/core/Log.h"

namespace game {

std::string_view eDogStateNowName(eDogStateNow state) {
  constexpr std::array<std::string_view, 6> names = {"Idle", "Opening", "Flying", "Ending", "EndingFailed", "Earning"};
  const auto index = static_cast<size_t>(state);
  return index < names.size() ? names[index] : std::string_view();
}

void DogControler::SetState(eDogStateNow state) {
  if (eDogStateNowName(state).empty()) {
    engine::Log::Warning("DogControler.SetState: {0} is not a run state; the dog stays {1}", static_cast<int>(state),
                         eDogStateNowName(DogStateNow));
    return;
  }
  DogStateNow = state;
}

void DogControler::Start() {
  if (engine::FollowCamera* camera = RunCamera.Get()) CameraBody = &camera->GetBody();
}

}  // namespace game
