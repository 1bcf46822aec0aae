#pragma once
// The run states of the dog. One run goes Idle → Opening (run-up and take-off) →
// Flying → Ending (or EndingFailed after a failed take-off) → Earning, and the earn
// popup's reset brings the dog back to Idle.
//
// A state is a plain object made afresh for every change (DogControler::SetState); its
// constructor writes the controller's DogStateNow. Routines, timers and tweens that a
// state starts belong to the controller and run to their end after the state is gone,
// so they reach the dog through a handle, never through the state.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "run/DogControler.h"

namespace game {

class IDogState {
 public:
  explicit IDogState(DogControler* dog) : Dog(dog) {}
  virtual ~IDogState() = default;
  IDogState(const IDogState&) = delete;
  IDogState& operator=(const IDogState&) = delete;

  DogControler* Dog;

  virtual void StateStart() = 0;
  virtual void StateUpdate() = 0;
  virtual void StateFixedUpdate() = 0;
  virtual void StateLateUpdate() = 0;
  virtual void StateEnd() = 0;
};

// Holds the current state. A change is often asked for from inside the current state's
// own call (a tap in StateUpdate takes off), so the state it replaces is kept alive
// until the next change.
class DogStateContext {
 public:
  std::unique_ptr<IDogState> DogState;

  // The old state's StateEnd, then the new one's StateStart.
  void SetState(std::unique_ptr<IDogState> next);
  void StateUpdate();
  void StateFixedUpdate();
  void StateLateUpdate();
  // How many changes there have been; the new state's StateStart already sees its own.
  uint64_t Changes() const { return changes_; }

 private:
  std::unique_ptr<IDogState> previous_;
  uint64_t changes_ = 0;
};

// What a state's routine holds instead of the state: the dog, and which change of state
// started the routine. A timeline outlives its state, so each later step asks Get()
// first: a reset (or any other change) meanwhile leaves it with nothing to act on, and a
// landing cut short by a reset never moves the fresh run on.
class DogStateToken {
 public:
  // For the dog's current state.
  explicit DogStateToken(DogControler* dog);
  // The dog while the state that made the token is still its current one; else null.
  DogControler* Get() const;

 private:
  engine::Handle<DogControler> dog_;
  uint64_t change_ = 0;
};

class DogStateIdle final : public IDogState {
 public:
  explicit DogStateIdle(DogControler* dog);
  void StateStart() override;
  void StateUpdate() override {}
  void StateFixedUpdate() override {}
  void StateLateUpdate() override {}
  void StateEnd() override {}
};

// The grade of a take-off, by where the dog is against the take-off mark at the tap.
enum class eJumpEffect : int32_t { Fail = 0, OK = 1, Good = 2, Super = 3 };

class DogStateOpening final : public IDogState {
 public:
  // A tap counts once the dog is past the mark minus this distance.
  static constexpr float kTapFrom = -2.5f;
  // An earlier tap shows the HUD's "too early" hint, once the run-up has run this long
  // (the tap that started the run is not one).
  static constexpr float kEarlyTapAfter = 0.25f;
  // The take-off mark pulses once the dog is this close, harder and faster as it nears.
  static constexpr float kPulseFrom = -8.0f;
  static constexpr float kPulseScale = 0.18f;

  explicit DogStateOpening(DogControler* dog);
  void StateStart() override;
  // The take-off tap.
  void StateUpdate() override;
  void StateFixedUpdate() override {}
  void StateLateUpdate() override {}
  void StateEnd() override;

  // Grades the tap, pushes the dog off and flies (or fails).
  void Jump();
  void JumpFailed();
  static void ShowJumpEffect(eJumpEffect grade);
  // The camera pulls back during the run-up and comes in again before the mark.
  void ZoomOutCamera(float z) const;
  void ZoomInCamera(float z) const;

  // The grade for a distance d from the mark (d = actor z − mark z), and the share of
  // the full take-off impulse it gives (0 for Fail).
  static eJumpEffect Grade(float d);
  static float Power(eJumpEffect grade);
  // The take-off impulse's size at a Jump level with a grade's power.
  static float ImpulseMagnitude(int jumpLevel, float power);
  // The mark's scale across the street and along it at a distance d from it, at a
  // pulse phase (in turns): 1 when far, swelling up to 1 + kPulseScale near the mark.
  static float MarkPulse(float d, float phase);

  // The take-off's push stops growing at this Jump level. A dog pushed harder climbs so
  // far past the soft ceiling, and the air slows it so little, that its flight lasts
  // game hours (level 5000: half an hour; 99999: a week); at this level a flight that
  // nobody holds lasts under two minutes and covers about 34 km.
  static constexpr int kTopJumpLevel = 1000;
  // The Jump level the flight counts (the push and the camera's pull-back): a level
  // below 1 counts as 1, as the save reads it, one above kTopJumpLevel as kTopJumpLevel.
  static int FlightJumpLevel(int jumpLevel);

 private:
  // The run-up timeline (started by StateStart, not stopped with the state).
  static engine::Task<void> DelayJump(DogStateToken state);
  void PulseMark(float d, float deltaTime);

  // Seconds of run-up so far, and the mark's pulse phase in turns (game time).
  float runUp_ = 0.0f;
  float pulsePhase_ = 0.0f;
};

class DogStateFlying final : public IDogState {
 public:
  static constexpr float kThrust = 14.0f;
  static constexpr float kCeiling = 250.0f;

  explicit DogStateFlying(DogControler* dog);

  // Seconds of burn at a Jetpack level: 1, and 0.2 more a level above 1 (counted in 64
  // bits, so no level overflows); a level below 1 counts as 1, as the save reads it.
  static float FuelSeconds(int jetpackLevel);

  float SpeedY = 0.0f;  // kept for the developer panel; the flight does not use it
  // Seconds of burn left.
  float JetpackTime;
  // The last street block asked for (the end of the span the street keeps).
  int32_t LastMap = 0;
  // The thrust's direction: 60° above forward.
  glm::vec3 force{0.0f, 0.86602545f, 0.49999997f};
  // Seconds flown.
  float lockframe = 0.0f;
  bool IsShowUI = false;
  bool IsShowTheBest = false;

  void StateStart() override;
  void StateUpdate() override;
  void StateFixedUpdate() override;
  void StateLateUpdate() override;
  void StateEnd() override;

  // After the first second: the distance text, the energy tank, gravity, the hold tip.
  void ShowUI();
  void MoveCamera(float x) const;

  // The flight's force rules, one per step (tests read them one by one).
  // Thrust while boosting: 14 along the thrust direction; falling, its up part becomes
  // 9.8 (slower than 10) or 0 (10 or faster).
  static glm::vec3 Thrust(const glm::vec3& direction, float verticalVelocity);
  // Air drag back: 0 up to 20 forward, growing to 10 at 520 (only above 0.1 forward).
  static float Drag(float forwardVelocity);
  // Glide lift up: 3.8, plus up to 9.8 more for fall speeds from 20 to 100.
  static float Lift(float verticalVelocity);
  // The soft ceiling's push down for a rising dog above 250: 15 to 50 (0 otherwise).
  static float Ceiling(float height, float verticalVelocity);
};

class DogStateEnding : public IDogState {
 public:
  explicit DogStateEnding(DogControler* dog);

  // The farthest actor position of the ending.
  glm::vec3 BestPosition{0.0f};

  void StateStart() override;
  void StateUpdate() override {}
  void StateFixedUpdate() override {}
  void StateLateUpdate() override;
  void StateEnd() override {}

 protected:
  // Stops the dog where it is: no gravity, no velocity, no turn.
  void StopDog() const;

 private:
  static engine::Task<void> DelayEarn(DogStateToken state);
};

class DogStateEndingFailed final : public DogStateEnding {
 public:
  static constexpr float kFailSeconds = 1.5f;

  explicit DogStateEndingFailed(DogControler* dog);
  void StateStart() override;

 private:
  static engine::Task<void> DelayEarn(DogStateToken state);
};

class DogStateEarning final : public IDogState {
 public:
  explicit DogStateEarning(DogControler* dog, std::string itemID = "");

  // The reward key won on the run ("" for none).
  std::string ItemID;

  void StateStart() override;
  void StateUpdate() override {}
  void StateFixedUpdate() override {}
  void StateLateUpdate() override {}
  void StateEnd() override;

  // The best record, the earn popup, and a second later the reward on the dog.
  void Scoring();
  static void CheckReward(engine::Handle<DogControler> dog, const std::string& rewardKey);
  static void ChangeDog(engine::Handle<DogControler> dog, const std::string& dogID);
  static void ChangeDogDecorate(engine::Handle<DogControler> dog, const std::string& itemID);

 private:
  static engine::Task<void> CheckRewardRoutine(engine::Handle<DogControler> dog, std::string rewardKey);
  static engine::Task<void> ChangeDogRoutine(engine::Handle<DogControler> dog, std::string dogID);
  static engine::Task<void> ChangeDogDecorateRoutine(engine::Handle<DogControler> dog, std::string itemID);
  // Loads the new dog's model once the game has left the run.
  static engine::Task<void> DelayInitDog(engine::Handle<DogControler> dog);
};

}  // namespace game
