/*
 * Replays the best run's recorded poses as a tinted, see-through copy of the player's dog. While
 * the dog is idle, LateUpdate has the copy rebuilt when its look has changed; the model loads in a
 * routine under a hidden body object. On the first frame of a run BeginRun notes the fixed step
 * count, and from then on Fly picks the pose by steps passed, places the body and chooses the
 * animation. The path is held for the whole process, apart from the component, so it must be set
 * through SetBestPath, which keeps its two lists equal in length.
 */
#include "replay/DogGhost.h"

#include <algorithm>
#include <utility>

#include "content/ResourceStation.h"
#include "content/eBundle.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshFader.h"
#include "platform/render/MeshRenderer.h"
#include "run/DogControler.h"
#include "run/DogPart.h"

namespace game {

namespace {

engine::ProcessStatic<GhostPath> g_bestPath{GhostPath{}};

bool InRun(eDogStateNow state) {
  return state == eDogStateNow::Opening || state == eDogStateNow::Flying || state == eDogStateNow::Ending;
}

// A copy of what `from` draws (its meshes, at their local placement, and those of the
// objects under it) as a new child of `to`. Only what is active is copied.
void CopyMeshes(const engine::GameObject& from, engine::Transform& to) {
  // An inactive object ends the descent, so active children under it are left out too.
  if (!from.activeSelf()) return;
  engine::GameObject* copy = engine::GameObject::Create(from.name, to.gameObject().scene());
  copy->layer = from.layer;
  engine::Transform& t = copy->transform();
  t.SetParent(&to, false);
  t.SetLocalPosition(from.transform().localPosition());
  t.SetLocalRotation(from.transform().localRotation());
  t.SetLocalScale(from.transform().localScale());
  // The copy shares the source's mesh and materials and gets no other component, so no collider or
  // script comes along.
  if (const engine::MeshRenderer* renderer = from.GetComponent<engine::MeshRenderer>();
      renderer && renderer->enabled() && renderer->sharedMesh) {
    auto* drawn = copy->AddComponent<engine::MeshRenderer>();
    drawn->sharedMesh = renderer->sharedMesh;
    drawn->sharedMaterials = renderer->sharedMaterials;
  }
  for (const engine::Transform* child : from.transform().Children()) CopyMeshes(child->gameObject(), t);
}

}  // namespace

void DogGhost::SetBestPath(GhostPath path) {
  if (path.positions.size() != path.rotations.size()) {
    engine::Log::Warning("DogGhost.SetBestPath: {0} positions and {1} rotations; the ghost flies the first {2}",
                         path.positions.size(), path.rotations.size(),
                         std::min(path.positions.size(), path.rotations.size()));
    // Fly reads both lists with one index, so they must be equally long: 120 positions with 118
    // rotations keep 118 of each.
    const size_t n = std::min(path.positions.size(), path.rotations.size());
    path.positions.resize(n);
    path.rotations.resize(n);
  }
  g_bestPath = std::move(path);
}

void DogGhost::ClearBestPath() { g_bestPath = GhostPath{}; }

const GhostPath& DogGhost::BestPath() { return g_bestPath; }

// Turns steps since the start into a pose, holding the last one after the end. With 100 poses,
// steps 0 and 1 give pose 0, step 2 gives 1, and steps 100 and 250 both give 99. The count must be
// at least 1, as count - 1 would wrap at 0; LateUpdate turns empty paths away first.
size_t DogGhost::PoseIndex(uint64_t steps, size_t count) {
  if (steps == 0) return 0;
  return static_cast<size_t>(std::min<uint64_t>(steps - 1, count - 1));
}

bool DogGhost::IsShowing() const {
  const engine::GameObject* body = body_.Get();
  return body && body->activeSelf() && model_;
}

void DogGhost::Awake() {
  engine::GameObject* body = engine::GameObject::Create("GhostBody", gameObject().scene());
  body->transform().SetParent(&transform(), false);
  // The model loads under this inactive body, so it is not seen until Fly has placed it.
  body->SetActive(false);
  body_ = engine::Handle<engine::GameObject>(body);
}

bool DogGhost::LookChanged(const DogControler& dog) const {
  if (built_.Dog != dog.NowDog) return true;
  const DogPart* part = dog.DogPart.Get();
  // Without a part there are no decorations to compare, so the dog's id alone decides.
  if (!part) return false;
  return built_.Head != part->NowHeadID() || built_.Cloak != part->NowCloakID() || built_.Body != part->NowBodyID();
}

void DogGhost::Rebuild(const DogControler& dog) {
  if (engine::GameObject* old = model_.Get()) engine::Destroy(old);
  model_ = {};
  fader_ = {};
  animator_ = {};
  // The look is noted before the model is known to exist. A dog without a model then counts as
  // built, and LateUpdate does not try it again on each idle frame.
  built_.Dog = dog.NowDog;
  const DogPart* part = dog.DogPart.Get();
  built_.Head = part ? part->NowHeadID() : std::string();
  built_.Cloak = part ? part->NowCloakID() : std::string();
  built_.Body = part ? part->NowBodyID() : std::string();
  const std::string asset = dog.DogTable ? dog.DogTable->Asset(dog.NowDog) : std::string();
  if (asset.empty()) {
    engine::Log::Warning("DogGhost: no model for the dog \"{0}\"; the ghost stays away", dog.NowDog);
    return;
  }
  // Keeps LateUpdate from starting another build while this one loads; BuildRoutine clears it once
  // the load has come back.
  building_ = true;
  StartRoutine(BuildRoutine(engine::Handle<DogGhost>(this), asset, ++buildRequest_), "DogGhost.Build");
}

engine::Task<void> DogGhost::BuildRoutine(engine::Handle<DogGhost> self, std::string asset, uint64_t request) {
  DogGhost* ghost = self.Get();
  if (!ghost || !ghost->body_) co_return;
  engine::Task<engine::Handle<engine::GameObject>> load = ResourceStation::LoadInstance(
      eBundle::Dogs, asset, sFileExtension::Template, engine::Handle<engine::Transform>(&ghost->body_->transform()));
  const engine::Handle<engine::GameObject> instance = co_await load;
  ghost = self.Get();
  engine::GameObject* model = instance.Get();
  // The ghost may be gone or a newer build may have begun during the load. This instance then has
  // no owner and is destroyed here, and building_ is left to the newer request.
  if (!ghost || request != ghost->buildRequest_) {
    if (model) engine::Destroy(model);
    co_return;
  }
  ghost->building_ = false;
  if (!model) {
    engine::Log::Warning("DogGhost: the model \"{0}\" did not load; the ghost stays away", asset);
    co_return;
  }
  // The recorded pose goes on the body, so the model must sit at identity under it; an offset kept
  // from the template would shift the ghost off the path.
  model->transform().SetLocalPosition(glm::vec3(0.0f));
  model->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  model->transform().SetLocalScale(glm::vec3(1.0f));
  // A ghost touches nothing.
  for (engine::Collider* collider : model->GetComponentsInChildren<engine::Collider>(true)) collider->SetEnabled(false);
  for (engine::Rigidbody* body : model->GetComponentsInChildren<engine::Rigidbody>(true)) body->SetEnabled(false);
  // Dresses the copy in what the dog wears now. If that changed during the load, built_ still
  // holds the older ids, so a later idle frame sees the difference and rebuilds.
  if (const DogControler* dog = ghost->Dog.Get()) ghost->Dress(*model, *dog);
  ghost->model_ = instance;
  ghost->animator_ = engine::Handle<engine::Animator>(model->GetComponentInChildren<engine::Animator>(true));
  if (engine::Animator* animator = ghost->animator_.Get()) {
    for (const char* once : {"Roll", "Slide"}) {
      if (animator->HasState(once)) animator->SetLoop(once, false);
    }
  }
  auto* fader = model->AddComponent<engine::MeshFader>();
  fader->tint = kTint;
  fader->SetAlpha(kAlpha);
  ghost->fader_ = engine::Handle<engine::MeshFader>(fader);
  // The new animator has played nothing yet; None makes the next PlayPhase start a state.
  ghost->phase_ = Phase::None;
}

void DogGhost::Dress(engine::GameObject& model, const DogControler& dog) {
  DogPart* joints = model.GetComponent<DogPart>();
  const DogPart* worn = dog.DogPart.Get();
  if (joints && worn) {
    const std::pair<const engine::Handle<engine::GameObject>*, engine::Transform*> slots[] = {
        {&worn->DecorateHead, joints->TransformJoinHead.Get()},
        {&worn->DecorateCloak, joints->TransformJoinCloak.Get()},
        {&worn->DecorateBody, joints->TransformJoinBody.Get()}};
    // A decoration is copied when both it and the matching joint exist; an empty slot is passed
    // over.
    for (const auto& [decoration, joint] : slots) {
      if (const engine::GameObject* from = decoration->Get(); from && joint) CopyMeshes(*from, *joint);
    }
  }
  // The copy wears only what was copied: its own part would take decorations from the pool.
  if (joints) engine::Destroy(joints);
}

void DogGhost::LateUpdate() {
  const DogControler* dog = Dog.Get();
  if (!dog || !InRun(dog->DogStateNow)) {
    running_ = false;
    Hide();
    // Rebuilding waits for Idle, so the model is not swapped during a run, and for CloneDog to be
    // set.
    if (dog && dog->DogStateNow == eDogStateNow::Idle && !building_ && dog->CloneDog && LookChanged(*dog))
      Rebuild(*dog);
    return;
  }
  if (!running_) BeginRun();
  const GhostPath& path = BestPath();
  // BeginRun has already noted the start step, so a model that finishes loading during the run
  // joins at the current pose and not at the beginning.
  if (hidden_ || path.positions.empty() || !model_) {
    Hide();
    return;
  }
  Fly(path);
}

void DogGhost::BeginRun() {
  running_ = true;
  // The tap that started the run came before this frame's LateUpdate, so every step
  // from here on belongs to the run.
  startStep_ = engine::Engine::Current().time().fixedStepCount;
  // The switch is read at the start tap: the run's ghost is decided there.
  hidden_ = PlayerPrefsSystem::IsHideGhost();
  // The last run may have ended with the ghost faded out, so the fade time and the alpha both go
  // back to full.
  fadeLeft_ = kFadeSeconds;
  phase_ = Phase::None;
  if (engine::MeshFader* fader = fader_.Get()) fader->SetAlpha(kAlpha);
}

void DogGhost::Fly(const GhostPath& path) {
  engine::GameObject* body = body_.Get();
  if (!body) return;
  const uint64_t steps = engine::Engine::Current().time().fixedStepCount - startStep_;
  shown_ = PoseIndex(steps, path.positions.size());
  // With 100 poses, step 100 shows the last one, index 99, and the fade begins at step 101 while
  // PoseIndex stays at 99. Alpha falls in proportion to the time left: half of kFadeSeconds gives
  // half of kAlpha.
  if (steps > path.positions.size()) {
    // The path has ended: the ghost fades out where the best run's dog came to rest.
    fadeLeft_ = std::max(0.0f, fadeLeft_ - engine::Time::deltaTime());
    if (engine::MeshFader* fader = fader_.Get()) fader->SetAlpha(kAlpha * fadeLeft_ / kFadeSeconds);
    if (fadeLeft_ <= 0.0f) {
      Hide();
      return;
    }
  }
  body->transform().SetPosition(path.positions[shown_]);
  body->transform().SetRotation(path.rotations[shown_]);
  PlayPhase(path, shown_);
  // Activated after the pose is set, so the ghost does not appear for a moment at its old place.
  if (!body->activeSelf()) body->SetActive(true);
}

// Derives the animation from height alone, since the path records no states. The ground is the
// first pose's height plus kAirborne. A path that starts low, rises and comes down gives Run, Fly,
// Slide; once it has flown, a low pose means Slide and not Run, and rising again gives Fly.
void DogGhost::PlayPhase(const GhostPath& path, size_t index) {
  engine::Animator* animator = animator_.Get();
  if (!animator) return;
  const float ground = path.positions.front().y + kAirborne;
  Phase phase = Phase::Run;
  if (path.positions[index].y > ground) {
    phase = Phase::Fly;
  } else if (phase_ == Phase::Fly || phase_ == Phase::Slide) {
    phase = Phase::Slide;
  }
  // Play is called on a change of phase only; calling it each frame could hold the animation at
  // its start.
  if (phase == phase_) return;
  phase_ = phase;
  const char* state = phase == Phase::Run ? "Run" : phase == Phase::Fly ? "Fly" : "Slide";
  if (animator->HasState(state)) animator->Play(state);
}

void DogGhost::Hide() {
  if (engine::GameObject* body = body_.Get(); body && body->activeSelf()) body->SetActive(false);
}

void RegisterDogGhost() {
  // Dog is the link the ghost depends on: while it is null, LateUpdate keeps the ghost hidden and
  // builds nothing.
  engine::ComponentRegistry::Instance().Register<DogGhost>("DogGhost").Field("Dog", &DogGhost::Dog);
}

}  // namespace game
