/*
 * Runs the dog through its states and looks after the pooled models it shows. Start launches a
 * chain of routines: the dog table loads first, then the dog's model and the treasure box load
 * side by side, and once the model is in, InitDecorate and ResetGame run and the first state is
 * entered. From then on the engine's update calls go on to the current state. The routines hold
 * the controller by handle and fetch it again after a wait, since it may be gone by then.
 */
#include "run/DogControler.h"

#include <array>

#include "content/PoolSystem.h"
#include "content/ResourceStation.h"
#include "content/eBundle.h"
#include "flow/GameStateControler.h"
#include "flow/GameSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "platform/core/FindObjects.h"
#include "platform/core/Log.h"
#include "replay/ReplayRecorder.h"
#include "run/DogPart.h"
#include "run/DogStates.h"
#include "run/StreetControler.h"
#include "run/Treasure.h"
#include "ui/CanvasMain.h"

namespace game {

namespace {

using engine::RigidbodyConstraints;

// The body during the run-up and the flight: it moves in the street's plane and only
// pitches.
constexpr RigidbodyConstraints kIdleConstraints =
    RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY | RigidbodyConstraints::FreezeRotationZ;

// Null when the scene has no GameSystem; the callers below then search the scene for the wanted
// component itself.
GameSystem* FindGameSystem() { return engine::FindObjectOfType<GameSystem>(); }

}  // namespace

std::string_view eDogStateNowName(eDogStateNow state) {
  constexpr std::array<std::string_view, 6> names = {"Idle", "Opening", "Flying", "Ending", "EndingFailed", "Earning"};
  // A negative value turns into a huge index in this cast, so the one comparison below catches
  // both ends: -1 and 6 both give an empty name.
  const auto index = static_cast<size_t>(state);
  return index < names.size() ? names[index] : std::string_view();
}

// The constructor and destructor are defined here because the header only declares
// DogStateContext, and unique_ptr needs the whole type to delete it.
DogControler::DogControler() : DogStateContext(std::make_unique<game::DogStateContext>()) {}
DogControler::~DogControler() = default;

// The new state is built before the context receives it, so its constructor runs while the
// previous state is still the current one.
void DogControler::SetState(eDogStateNow state) {
  std::unique_ptr<IDogState> next;
  switch (state) {
    case eDogStateNow::Idle:
      next = std::make_unique<DogStateIdle>(this);
      break;
    case eDogStateNow::Opening:
      next = std::make_unique<DogStateOpening>(this);
      break;
    case eDogStateNow::Flying:
      next = std::make_unique<DogStateFlying>(this);
      break;
    case eDogStateNow::Ending:
      next = std::make_unique<DogStateEnding>(this);
      break;
    case eDogStateNow::EndingFailed:
      next = std::make_unique<DogStateEndingFailed>(this);
      break;
    case eDogStateNow::Earning:
      next = std::make_unique<DogStateEarning>(this);
      break;
    default:
      engine::Log::Warning("DogControler.SetState: {0} is not a run state; the dog stays {1}", static_cast<int>(state),
                           eDogStateNowName(DogStateNow));
      // Leaves before the context is touched; going on would hand it a null state.
      return;
  }
  DogStateContext->SetState(std::move(next));
}

void DogControler::SetState(eDogStateNow state, std::string itemID) {
  if (state != eDogStateNow::Earning) return;
  DogStateContext->SetState(std::make_unique<DogStateEarning>(this, std::move(itemID)));
}

IDogState* DogControler::CurrentState() const { return DogStateContext->DogState.get(); }

// Uses the box anchor when its local y is exactly 0 and its z is not, otherwise the actor with
// half a unit added along z. With the dog at (0, 0, 10), an anchor at (0, 0, 2) gives z 12; an
// anchor at (0, 1, 2) is passed over, and an actor at (0, 1, 0) gives (0, 1, 10.5).
glm::vec3 DogControler::ActorPosition() const {
  const glm::vec3 dog = transform().localPosition();
  if (const engine::Transform* box = TransformBoxAnchor.Get()) {
    const glm::vec3 b = box->localPosition();
    if (b.y == 0.0f && b.z != 0.0f) return dog + b;
  }
  const glm::vec3 actor = TransformActor ? TransformActor->localPosition() : glm::vec3(0.0f);
  return dog + actor + glm::vec3(0.0f, 0.0f, 0.5f);
}

// The handle found is kept, so the scene is searched only while it is unset. A search that finds
// nothing is repeated on the next call, and the result can be null. Hud and GameStates work the
// same way.
StreetControler* DogControler::Street() const {
  if (!street_) {
    GameSystem* system = FindGameSystem();
    street_ = system && system->streetControler ? system->streetControler
                                                : engine::Handle<StreetControler>(engine::FindObjectOfType<StreetControler>());
  }
  return street_.Get();
}

CanvasMain* DogControler::Hud() const {
  if (!hud_) {
    GameSystem* system = FindGameSystem();
    hud_ = system && system->canvasMain ? system->canvasMain
                                        : engine::Handle<CanvasMain>(engine::FindObjectOfType<CanvasMain>());
  }
  return hud_.Get();
}

GameStateControler* DogControler::GameStates() const {
  if (!gameStates_) {
    GameSystem* system = FindGameSystem();
    gameStates_ = system && system->GameStateControler
                      ? system->GameStateControler
                      : engine::Handle<GameStateControler>(engine::FindObjectOfType<GameStateControler>());
  }
  return gameStates_.Get();
}

void DogControler::Play(const engine::Handle<engine::Animator>& animator, const std::string& state, int layer) {
  // A model need not have every state: a missing one is skipped and the animator carries on as it
  // was.
  if (engine::Animator* a = animator.Get(); a && a->HasState(state)) a->Play(state, layer, 0.0f);
}

void DogControler::PlayOnLayer(const engine::Handle<engine::Animator>& animator, const std::string& state, int layer) {
  engine::Animator* a = animator.Get();
  // Without the check for the current state, a caller that asks on every frame would set the
  // animation back to its start each time.
  if (!a || !a->HasState(state) || a->GetCurrentStateName(layer) == state) return;
  a->Play(state, layer, 0.0f);
}

void DogControler::Start() {
  if (engine::FollowCamera* camera = RunCamera.Get()) CameraBody = &camera->GetBody();
  Init();
  // Does not wait for the loading that Init began, so the street can be asked for its blocks
  // before the dog's model is there.
  if (StreetControler* street = Street()) street->FirstCreateStreetBlock();
}

void DogControler::Update() {
  // Before the state reads the frame: the take-off tap marks the press recorded here.
  ReplayRecorder::Instance().RecordFrame();
  // There is no state until the first ResetGame, which comes after the model has loaded; the
  // frames before that are passed over here and in the two methods below.
  if (CurrentState()) DogStateContext->StateUpdate();
}

void DogControler::FixedUpdate() {
  if (CurrentState()) DogStateContext->StateFixedUpdate();
}

void DogControler::LateUpdate() {
  if (CurrentState()) DogStateContext->StateLateUpdate();
}

void DogControler::Init() { StartRoutine(InitRoutine(engine::Handle<DogControler>(this)), "DogControler.Init"); }

engine::Task<void> DogControler::InitRoutine(engine::Handle<DogControler> self) {
  engine::Task<std::shared_ptr<game::DogTable>> load = ResourceStation::LoadJson<game::DogTable>();
  std::shared_ptr<game::DogTable> table = co_await load;
  DogControler* dog = self.Get();
  if (!dog) co_return;
  if (!table) engine::Log::Error("DogControler.Init: the dog table did not load; the dogs' models cannot be found");
  // Comes before InitDog, which reads the chosen dog from the same player data.
  if (table) PlayerDataSystem::Instance().CheckNowDog(*table);
  // A failed load leaves this null and the start goes on: InitDogRoutine then finds an empty asset
  // name and logs it.
  dog->DogTable = std::move(table);
  dog->InitDog();
  dog->InitTreasure();
}

void DogControler::InitDog() { StartRoutine(InitDogRoutine(engine::Handle<DogControler>(this)), "DogControler.InitDog"); }

engine::Task<void> DogControler::InitDogRoutine(engine::Handle<DogControler> self) {
  DogControler* dog = self.Get();
  if (!dog) co_return;
  const std::string nowDog = PlayerDataSystem::Instance().GetNowDog();
  // For an unchanged dog the model stays, and the call only puts the decorations on again and
  // resets the run.
  if (nowDog != dog->NowDog) {
    dog->NowDog = nowDog;
    PoolSystem* pool = PoolSystem::Instance();
    if (engine::GameObject* old = dog->CloneDog.Get()) {
      if (engine::Animator* animator = dog->AnimatorCloneDog.Get()) {
        // The model goes back to the pool in its standing pose, so that its next user does not get
        // it in the middle of a run or a roll.
        animator->Rebind();
        Play(dog->AnimatorCloneDog, "Stand");
      }
      if (pool) pool->Recover(engine::Handle<engine::GameObject>(old));
      dog->CloneDog = {};
    }
    const std::string asset = dog->DogTable ? dog->DogTable->Asset(nowDog) : std::string();
    if (asset.empty()) engine::Log::Warning("DogControler.InitDog: no model for the dog \"{0}\"", nowDog);
    if (!pool) co_return;
    engine::Task<engine::Handle<engine::GameObject>> get = pool->GetInstance(
        eBundle::Dogs, asset, sFileExtension::Template, engine::Handle<engine::Transform>(dog->TransformActor));
    const engine::Handle<engine::GameObject> model = co_await get;
    dog = self.Get();
    if (!dog) co_return;
    if (engine::GameObject* go = model.Get()) {
      dog->CloneDog = model;
      // A pooled model may still carry the placement of its last use, so position, rotation and
      // scale are all set afresh under the actor.
      go->transform().SetLocalPosition(glm::vec3(0.0f));
      go->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      go->transform().SetLocalScale(glm::vec3(1.0f));
      dog->AnimatorCloneDog = engine::Handle<engine::Animator>(go->GetComponentInChildren<engine::Animator>(true));
      if (engine::Animator* animator = dog->AnimatorCloneDog.Get()) {
        animator->Rebind();
        // The landing's roll and slide play once and hold their last pose.
        for (const char* once : {"Roll", "Slide"}) {
          if (animator->HasState(once)) animator->SetLoop(once, false);
        }
      }
    } else {
      dog->AnimatorCloneDog = {};
    }
    // This handle belonged to the previous model. Clearing it makes InitDecorate look the
    // component up on the new one.
    dog->DogPart = {};
  }
  dog->InitDecorate();
  // Last, because it enters the Idle state, which should find the model and its animator in place.
  dog->ResetGame();
}

void DogControler::InitDecorate() {
  if (!DogPart) {
    if (engine::GameObject* model = CloneDog.Get()) DogPart = engine::Handle<game::DogPart>(model->GetComponent<game::DogPart>());
  }
  game::DogPart* part = DogPart.Get();
  if (!part) return;
  const DogDecorate decorate = PlayerDataSystem::Instance().GetDogDecorate(NowDog);
  part->SetHead(decorate.Head);
  part->SetCloak(decorate.Cloak);
  part->SetBody(decorate.Body);
}

void DogControler::InitTreasure() {
  StartRoutine(InitTreasureRoutine(engine::Handle<DogControler>(this)), "DogControler.InitTreasure");
}

engine::Task<void> DogControler::InitTreasureRoutine(engine::Handle<DogControler> self) {
  DogControler* dog = self.Get();
  PoolSystem* pool = PoolSystem::Instance();
  if (!dog || !pool) co_return;
  if (engine::GameObject* old = dog->CloneBox.Get()) {
    pool->Recover(engine::Handle<engine::GameObject>(old));
    dog->CloneBox = {};
    // Cleared together with the box, so that SetTreasure fetches the component from the new box
    // and does not change the icon in the pooled one.
    dog->Treasure = {};
  }
  engine::Task<engine::Handle<engine::GameObject>> get = pool->GetInstance(
      eBundle::Treasure, "Treasure", sFileExtension::Template, engine::Handle<engine::Transform>(dog->TransformBoxAnchor));
  const engine::Handle<engine::GameObject> box = co_await get;
  dog = self.Get();
  // The wait may have outlived the controller, and the pool may have given no box; in both cases
  // there is nothing to set up.
  if (!dog || !box) co_return;
  dog->CloneBox = box;
  dog->AnimatorCloneBox = engine::Handle<engine::Animator>(box->GetComponentInChildren<engine::Animator>(true));
  // The lid opens once and stays open.
  if (engine::Animator* animator = dog->AnimatorCloneBox.Get(); animator && animator->HasState("Show"))
    animator->SetLoop("Show", false);
}

void DogControler::SetTreasure(const std::string& itemID) {
  if (!Treasure) {
    if (engine::GameObject* box = CloneBox.Get()) Treasure = engine::Handle<game::Treasure>(box->GetComponent<game::Treasure>());
  }
  if (game::Treasure* treasure = Treasure.Get()) treasure->ReplaceItem(itemID);
}

void DogControler::ResetGame() {
  TakeOffGrade.reset();
  transform().SetLocalPosition(glm::vec3(0.0f));
  GameStateControler* states = GameStates();
  // While the game is in the Avatar state the dog keeps the way it is turned; in other states, or
  // with no game states in the scene, it faces forward again.
  if (!states || states->GameStateNow != eGameStateNow::Avatar) transform().SetLocalEulerAngles(glm::vec3(0.0f));
  if (engine::Transform* follow = TransformActorToFollow.Get()) follow->SetLocalPosition(glm::vec3(0.0f));
  if (StreetControler* street = Street()) street->ShowRoom(true);
  if (engine::Rigidbody* body = RigidbodyDog.Get()) {
    body->constraints = kIdleConstraints;
    // Moving the transform does not stop the body: without clearing both velocities the dog would
    // drift or spin on from the last run.
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  SetState(eDogStateNow::Idle);
}

void DogControler::SetRigibody() {
  engine::Rigidbody* body = RigidbodyDog.Get();
  if (!body) return;
  // Gravity acts in flight alone. The constraints then follow the state: fully frozen while
  // earning, free to tumble in Ending, and held to the street's plane in the others, EndingFailed
  // included.
  body->useGravity = DogStateNow == eDogStateNow::Flying;
  switch (DogStateNow) {
    case eDogStateNow::Earning:
      body->constraints = RigidbodyConstraints::FreezeAll;
      break;
    case eDogStateNow::Ending:
      body->constraints = RigidbodyConstraints::None;
      break;
    default:
      body->constraints = kIdleConstraints;
      break;
  }
}

}  // namespace game
