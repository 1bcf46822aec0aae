#pragma once
// The HUD's game group: the invisible press-to-start area over the whole screen with
// its pulsing tap prompt, the jetpack's fuel tank with its out-of-power sign, the
// new-best badge, the flight readout (distance flown and height, at the top while the
// dog is in the air) and the run-up's "too early" hint.
//
// The fuel tank is the frame sprite over a vertically filled image sized to the frame's
// window; the fill shows only the window's part of its sprite (cut out in code, as a
// sprite reference names a whole sprite), so a fill of 0..1 runs from the bottom of
// the window to its top. The out-of-power sign and the new-best badge are pictures
// with words on them, picked for the player's language from the local sprite table.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/render/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/DpiSystem.h"

namespace game {

class GameGroup final : public engine::Component, public IDpiObserver {
 public:
  // The invisible full-screen touch catcher that starts a run.
  engine::Handle<engine::Image> ImagePressToStart;
  // What the player sees of it: the blinking prompt.
  engine::Handle<engine::GameObject> PromptTapToStart;
  // The fuel, a vertically filled image; its parent is the whole tank.
  engine::Handle<engine::Image> ImageEnergyTank;
  engine::Handle<engine::Image> ImageOutOfPower;
  // The tank's capacity, from the last ShowEnergyTank.
  float maxValue = 1.0f;
  // Plays "NewBestShow" and "NewBestHide".
  engine::Handle<engine::Animator> AnimatorNewBest;
  // The badge the animator shows (its picture follows the language).
  engine::Handle<engine::Image> ImageNewBest;
  // The flight readout and its two values.
  engine::Handle<engine::GameObject> FlightReadout;
  engine::Handle<engine::Text> TextFlightDistance;
  engine::Handle<engine::Text> TextFlightHeight;
  // The hint for a take-off tap that came too early; plays "Pop" when it shows.
  engine::Handle<engine::GameObject> HintTooEarly;
  engine::Handle<engine::Animator> AnimatorTooEarly;

  // The sprite of the fuel and the part of it inside the tank frame's window (pixels
  // from the sprite's top left: x, y, width, height).
  static constexpr const char* kFuelSprite = "UIAtlas/EnergyTankFill";
  static constexpr glm::vec4 kFuelWindow{25.0f, 46.0f, 46.0f, 204.0f};
  // Rows of the local sprite table with the language's pictures.
  static constexpr const char* kOutOfPowerRow = "OutOfPower";
  static constexpr const char* kNewBestRow = "NewBest";
  // Real seconds the too-early hint stays up after the last early tap.
  static constexpr double kTooEarlySeconds = 0.9;

  // The area takes touches and the prompt shows (true), or neither.
  void ShowPressToStart(bool show);
  // The click of the area: in the idle state the dog starts its run-up and the game
  // starts a run; in any other state nothing happens.
  void PressToStart(engine::GameObject& area);
  // The tank shows (or not), full, with that capacity (a positive number).
  void ShowEnergyTank(bool isShow, float energy);
  // The fuel left; the out-of-power sign shows exactly when none is left.
  void UpdateEnergyTank(float energy);
  // The badge pops in, or out again; it pops out only after it popped in, so hiding a
  // badge that never showed shows nothing.
  void PlayNewBest(bool show);
  bool IsNewBestShown() const { return newBestShown_; }
  // The readout shows (or not); it starts from zero.
  void ShowFlightReadout(bool show);
  // The distance ("87.30m", as the best record reads) and the height ("12.4m").
  void UpdateFlightReadout(float distance, float height);
  // The too-early hint pops up and goes kTooEarlySeconds after the last call.
  void ShowTooEarly();

  // The tap prompt's height.
  void UpdateDPI(DpiValue value) override;

  // The part of a sprite inside a rectangle of its pixels (x, y from its top left).
  static std::shared_ptr<engine::Sprite> Cut(const engine::Sprite& sprite, const glm::vec4& pixels);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static engine::Task<void> SetPictures(engine::Handle<GameGroup> self);

  bool newBestShown_ = false;
  // Counts the hint's shows, so the hide timer of an earlier one does nothing.
  uint32_t tooEarlyShows_ = 0;
};

}  // namespace game
