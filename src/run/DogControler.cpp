#include "run/DogControler.h"

#include <array>

#include "platform/core/Log.h"

namespace game {

// The run states are being written; the controller keeps its interface meanwhile.
class IDogState {};
class DogStateContext {};

std::string_view eDogStateNowName(eDogStateNow state) {
  constexpr std::array<std::string_view, 6> names = {"Idle", "Opening", "Flying", "Ending", "EndingFailed", "Earning"};
  const auto index = static_cast<size_t>(state);
  return index < names.size() ? names[index] : std::string_view();
}

DogControler::DogControler() = default;
DogControler::~DogControler() = default;

void DogControler::SetState(eDogStateNow state) {
  if (eDogStateNowName(state).empty()) return;
  DogStateNow = state;
}
void DogControler::SetState(eDogStateNow state, std::string) {
  if (state == eDogStateNow::Earning) DogStateNow = state;
}
glm::vec3 DogControler::ActorPosition() const { return transform().localPosition(); }
void DogControler::Init() {}
void DogControler::InitDog() {}
void DogControler::InitDecorate() {}
void DogControler::InitTreasure() {}
void DogControler::SetTreasure(const std::string&) {}
void DogControler::ResetGame() { SetState(eDogStateNow::Idle); }
void DogControler::SetRigibody() {}
IDogState* DogControler::CurrentState() const { return nullptr; }
void DogControler::Start() {
  if (engine::FollowCamera* camera = RunCamera.Get()) CameraBody = &camera->GetBody();
}
void DogControler::Update() {}
void DogControler::FixedUpdate() {}
void DogControler::LateUpdate() {}

}  // namespace game
