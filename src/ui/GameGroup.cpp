/*
 * Runs the in-game HUD: it turns the start tap into a run and shows fuel, flight figures, the
 * new-best badge and the early-tap hint. Start hooks up the tap, registers for the layout row and
 * launches a routine that fills in the pictures as they load. The tank methods share maxValue, so
 * ShowEnergyTank should set the capacity before UpdateEnergyTank divides by it. Work that finishes
 * later holds a handle to the group and looks it up again, since the group may be destroyed
 * meanwhile.
 */
#include "ui/GameGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "content/LocalSpriteTable.h"
#include "content/ResourceStation.h"
#include "economy/Usefull.h"
#include "flow/GameStateControler.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/AtlasCache.h"
#include "platform/ui/Button.h"
#include "replay/ReplayRecorder.h"
#include "run/DogControler.h"
#include "ui/TopGroup.h"

namespace game {

using engine::Handle;

// Makes a new sprite over the same texture, so no pixels are copied. The corner is clamped into
// the source first, then the size to what is left beyond it. For a 60x250 sprite at (100, 200) in
// its texture, the window (25, 46, 46, 204) gives the rect (125, 246, 35, 204): the width shrinks
// from 46 to 35.
std::shared_ptr<engine::Sprite> GameGroup::Cut(const engine::Sprite& sprite, const glm::vec4& pixels) {
  auto part = std::make_shared<engine::Sprite>();
  part->name = sprite.name + "_Part";
  part->texture = sprite.texture;
  const glm::vec2 at(std::clamp(pixels.x, 0.0f, sprite.rect.z), std::clamp(pixels.y, 0.0f, sprite.rect.w));
  const glm::vec2 size(std::clamp(pixels.z, 0.0f, sprite.rect.z - at.x),
                       std::clamp(pixels.w, 0.0f, sprite.rect.w - at.y));
  part->rect = glm::vec4(sprite.rect.x + at.x, sprite.rect.y + at.y, size.x, size.y);
  part->pivot = glm::vec2(0.5f);
  return part;
}

void GameGroup::Start() {
  if (engine::Image* area = ImagePressToStart.Get()) {
    const Handle<GameGroup> self(this);
    // The callback belongs to the area's relay, not to this group, so it captures a handle and
    // does nothing once the group is gone.
    engine::TouchRelay::Get(area->gameObject())->onClick.push_back([self](engine::GameObject& go) {
      if (GameGroup* group = self.Get()) group->PressToStart(go);
    });
  } else {
    engine::Log::Error("GameGroup on {0}: ImagePressToStart is not set; no tap can start a run", gameObject().name);
  }
  DpiSystem::Instance().Register(this);
  StartRoutine(SetPictures(Handle<GameGroup>(this)), "GameGroup.SetPictures");
}

void GameGroup::OnDestroy() {
  if (DpiSystem::HasInstance()) DpiSystem::Instance().UnRegister(this);
}

// Static, with a handle instead of this, because the group can be destroyed during any of the
// waits; the handle is therefore resolved again after them. A picture that fails to load leaves
// its image as it was.
engine::Task<void> GameGroup::SetPictures(Handle<GameGroup> self) {
  engine::Task<std::shared_ptr<engine::Sprite>> fuel = engine::AtlasCache::LoadSprite(kFuelSprite);
  const std::shared_ptr<engine::Sprite> whole = co_await fuel;
  if (GameGroup* group = self.Get(); group && whole) {
    if (engine::Image* image = group->ImageEnergyTank.Get()) image->SetSprite(Cut(*whole, kFuelWindow));
  }

  engine::Task<std::shared_ptr<LocalSpriteTable>> load = ResourceStation::LoadJson<LocalSpriteTable>();
  const std::shared_ptr<LocalSpriteTable> table = co_await load;
  // The fuel is already set by now, so a missing table costs only the two language pictures.
  if (!self.Get() || !table) co_return;
  const std::string outOfPower = table->ForLanguage(kOutOfPowerRow, PlayerPrefsSystem::NowLanguage());
  const std::string newBest = table->ForLanguage(kNewBestRow, PlayerPrefsSystem::NowLanguage());
  engine::Task<std::shared_ptr<engine::Sprite>> loadSign = engine::AtlasCache::LoadSprite("UIAtlas/" + outOfPower);
  const std::shared_ptr<engine::Sprite> sign = co_await loadSign;
  engine::Task<std::shared_ptr<engine::Sprite>> loadBadge = engine::AtlasCache::LoadSprite("UIAtlas/" + newBest);
  const std::shared_ptr<engine::Sprite> badge = co_await loadBadge;
  GameGroup* group = self.Get();
  if (!group) co_return;
  if (engine::Image* image = group->ImageOutOfPower.Get(); image && sign) image->SetSprite(sign);
  if (engine::Image* image = group->ImageNewBest.Get(); image && badge) image->SetSprite(badge);
}

void GameGroup::ShowPressToStart(bool show) {
  if (engine::Image* area = ImagePressToStart.Get()) {
    area->color = show ? Usefull::HexToColor("FFFFFF00") : engine::Color::Clear();
    // This flag decides whether the area catches taps; left on, the invisible image would keep
    // taking touches across the screen.
    area->raycastTarget = show;
  }
  if (engine::GameObject* prompt = PromptTapToStart.Get()) prompt->SetActive(show);
}

void GameGroup::PressToStart(engine::GameObject& /*area*/) {
  GameStateControler* controler = GameStateControler::Current();
  // Once the game has left Idle, further taps are ignored, so a double tap cannot start a second
  // run.
  if (!controler || controler->GameStateNow != eGameStateNow::Idle) return;
  DogControler* dog = controler->DogControler.Get();
  if (!dog) {
    engine::Log::Warning("GameGroup: the start tap found no dog; the run does not start");
    return;
  }
  // The dog was checked first, so a failed start changes nothing. The recorder gets the dog before
  // it enters Opening, and the game state changes last.
  ReplayRecorder::Instance().StartRun(*dog);
  dog->SetState(eDogStateNow::Opening);
  controler->SetState(eGameStateNow::Playing);
}

void GameGroup::ShowEnergyTank(bool isShow, float energy) {
  engine::Image* fuel = ImageEnergyTank.Get();
  if (!fuel) return;
  // The parent is switched rather than the fill, so frame and fuel appear and vanish together.
  if (engine::Transform* tank = fuel->transform().parent()) tank->gameObject().SetActive(isShow);
  // maxValue is the divisor in UpdateEnergyTank, so zero, negative, infinite and NaN capacities
  // are refused and the previous one is kept.
  if (std::isfinite(energy) && energy > 0.0f) {
    maxValue = energy;
  } else {
    engine::Log::Warning("GameGroup.ShowEnergyTank: the capacity {0} is not a positive number; it stays {1}", energy,
                         maxValue);
  }
  fuel->SetFillAmount(1.0f);
  // A full tank, or none: the out-of-fuel sign of the last flight goes (it would stay
  // over the home screen otherwise).
  if (engine::Image* sign = ImageOutOfPower.Get()) sign->color = engine::Color::Clear();
}

void GameGroup::UpdateEnergyTank(float energy) {
  // With a capacity of 120, 30 left fills 0.25 of the window.
  if (engine::Image* fuel = ImageEnergyTank.Get()) fuel->SetFillAmount(energy / maxValue);
  if (engine::Image* sign = ImageOutOfPower.Get()) {
    // The comparison is exact: 0.01 left still hides the sign, so the caller has to pass exactly
    // zero for an empty tank.
    sign->color = energy == 0.0f ? engine::Color::White() : engine::Color::Clear();
  }
}

void GameGroup::PlayNewBest(bool show) {
  // Repeated calls with the same value return here, so the animation is not restarted while the
  // badge is already in that state.
  if (show == newBestShown_) return;
  newBestShown_ = show;
  if (engine::Animator* animator = AnimatorNewBest.Get()) animator->Play(show ? "NewBestShow" : "NewBestHide");
}

void GameGroup::ShowFlightReadout(bool show) {
  if (engine::GameObject* readout = FlightReadout.Get()) readout->SetActive(show);
  // Clears the last flight's figures, which would otherwise stay up until the next update.
  if (show) UpdateFlightReadout(0.0f, 0.0f);
}

void GameGroup::UpdateFlightReadout(float distance, float height) {
  if (engine::Text* text = TextFlightDistance.Get()) text->SetText(TopGroup::ScoreText(distance));
  if (engine::Text* text = TextFlightHeight.Get()) {
    char shown[32];
    // Heights below zero read as "0.0m"; 12.44 reads as "12.4m".
    std::snprintf(shown, sizeof shown, "%.1fm", static_cast<double>(std::max(height, 0.0f)));
    text->SetText(shown);
  }
}

void GameGroup::ShowTooEarly() {
  engine::GameObject* hint = HintTooEarly.Get();
  if (!hint) return;
  hint->SetActive(true);
  if (engine::Animator* animator = AnimatorTooEarly.Get()) animator->Play("Pop");
  // Each timer remembers its own show number and hides the hint only if that is still the latest.
  // With taps at 0 and 0.5 seconds, the first timer fires at 0.9, finds 2 instead of 1 and leaves
  // the hint; the second hides it at 1.4.
  const uint32_t show = ++tooEarlyShows_;
  // Real time: a tip that stops the game over the hint does not keep it up afterwards.
  const Handle<GameGroup> self(this);
  engine::Engine::Current().Routines().After(
      kTooEarlySeconds,
      [self, show] {
        GameGroup* group = self.Get();
        if (!group || group->tooEarlyShows_ != show) return;
        if (engine::GameObject* h = group->HintTooEarly.Get()) h->SetActive(false);
      },
      true, this);
}

void GameGroup::UpdateDPI(DpiValue value) {
  if (engine::GameObject* prompt = PromptTapToStart.Get()) {
    // Only the height comes from the row, -130 for DPI_16_9 and -420 for DPI_21_9; x and z are
    // reset to zero, so an offset set elsewhere is lost.
    prompt->transform().SetLocalPosition(glm::vec3(0.0f, value.TapToStartY, 0.0f));
  }
}

}  // namespace game
