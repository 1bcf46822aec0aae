#pragma once
// The ghost: a translucent copy of the player's dog (its model and what it wears) that
// flies the best run's path while the player runs. It appears at the start tap; after
// the run's k-th physics step it stands at the path's pose k-1 (the path's index 0 is
// the pose after the first step), held between steps as the dog's own body is, so a run
// that repeats the best one moves with the ghost exactly. When the path ends the ghost
// fades out where it landed; it goes at the earn popup. It is never there at home,
// without a best path, or with the options' ghost switch off (read at the start tap).
//
// The copy is made at home whenever the dog or its outfit changes: a fresh instance of
// the dog's template (the pool's instances stay untouched), the worn decorations' meshes
// copied onto its joints, its colliders off, faded by a MeshFader with a pale tint.
//
//   {"name": "DogGhost", "components": [{"type": "DogGhost", "Dog": "Dog"}]}
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "replay/GhostPath.h"

namespace engine {
class Animator;
class MeshFader;
}  // namespace engine

namespace game {

class DogControler;

class DogGhost final : public engine::Component {
 public:
  // Set in the scene: the player's dog.
  engine::Handle<DogControler> Dog;

  // How solid the ghost is, the pale blue its colours move towards (by the tint's alpha),
  // and how long it takes to fade once its path ended.
  static constexpr float kAlpha = 0.5f;
  static constexpr engine::Color kTint{0.82f, 0.93f, 1.0f, 0.55f};
  static constexpr float kFadeSeconds = 0.6f;
  // Above the path's first height by this much, the ghost flies (below it runs).
  static constexpr float kAirborne = 0.1f;

  // The path every run's ghost flies from now on (until cleared). A path whose two lists
  // differ in length keeps the poses they share, with a warning.
  static void SetBestPath(GhostPath path);
  static void ClearBestPath();
  static const GhostPath& BestPath();

  // The path's pose shown after `steps` physics steps of the run: steps - 1, the first
  // before any step, the last once the path has ended. count must not be 0.
  static size_t PoseIndex(uint64_t steps, size_t count);

  // True while the ghost is drawn.
  bool IsShowing() const;
  // The ghost's copy of the dog; null until it is made.
  engine::GameObject* Model() const { return model_.Get(); }
  // The object that carries the ghost's pose (the model sits under it).
  engine::GameObject* Body() const { return body_.Get(); }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  // The dog's look as the copy was made: the dog and the three decorations.
  struct Look {
    std::string Dog, Head, Cloak, Body;
  };
  bool LookChanged(const DogControler& dog) const;
  void Rebuild(const DogControler& dog);
  static engine::Task<void> BuildRoutine(engine::Handle<DogGhost> self, std::string asset, uint64_t request);
  void Dress(engine::GameObject& model, const DogControler& dog);
  void BeginRun();
  void Fly(const GhostPath& path);
  void Hide();
  // What the ghost's model plays: it runs, flies, then slides where it lands.
  enum class Phase : uint8_t { None, Run, Fly, Slide };
  void PlayPhase(const GhostPath& path, size_t index);

  engine::Handle<engine::GameObject> body_;
  engine::Handle<engine::GameObject> model_;
  engine::Handle<engine::MeshFader> fader_;
  engine::Handle<engine::Animator> animator_;
  Look built_;
  uint64_t buildRequest_ = 0;
  bool building_ = false;

  bool running_ = false;    // a run is on (from the start tap to the earning)
  uint64_t startStep_ = 0;  // the engine's physics step count at the start tap
  size_t shown_ = 0;
  float fadeLeft_ = 0.0f;
  Phase phase_ = Phase::None;
  bool hidden_ = false;  // the options' switch, as it was at the start tap
};

// Registers the component type (and its fields) for scene files.
void RegisterDogGhost();

}  // namespace game
