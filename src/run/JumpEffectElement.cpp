/*
 * Shows one take-off grade badge. Show starts three things at once: a routine that loads and sets
 * the picture, a short timer for the clip, and a timer that hands the whole object back to the
 * pool. They run independently, so each goes through a handle and copes with an element that has
 * gone meanwhile.
 */
#include "run/JumpEffectElement.h"

#include <string>

#include "content/LocalSpriteTable.h"
#include "content/PoolSystem.h"
#include "content/ResourceStation.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routines.h"
#include "platform/ui/AtlasCache.h"
#include "platform/ui/RectTransform.h"

namespace game {

// A value outside the enum also falls through to "Good", while SetPicture shows no new picture for
// it.
const char* JumpEffectElement::ClipOf(eJumpEffect grade) {
  switch (grade) {
    case eJumpEffect::Super:
      return "Super";
    case eJumpEffect::Fail:
      return "Fail";
    case eJumpEffect::OK:
    case eJumpEffect::Good:
      break;
  }
  return "Good";
}

void JumpEffectElement::Show(eJumpEffect grade) {
  StartRoutine(SetPicture(engine::Handle<JumpEffectElement>(this), grade), "JumpEffectElement.Show");
  const engine::Handle<JumpEffectElement> self(this);
  engine::RoutineScheduler& routines = engine::Engine::Current().Routines();
  routines.After(
      0.01,
      [self, grade] {
        if (JumpEffectElement* element = self.Get()) DogControler::Play(element->AnimatorJumpEffect, ClipOf(grade));
      },
      false, this);
  // The life is counted from the call to Show, not from when the picture arrives, so a slow load
  // shortens the time the picture is seen.
  routines.After(
      kLifeSeconds,
      [self] {
        JumpEffectElement* element = self.Get();
        PoolSystem* pool = PoolSystem::Instance();
        if (element && pool) pool->Recover(engine::Handle<engine::GameObject>(&element->gameObject()));
      },
      false, this);
}

engine::Task<void> JumpEffectElement::SetPicture(engine::Handle<JumpEffectElement> self, eJumpEffect grade) {
  const auto index = static_cast<size_t>(grade);
  if (index >= kGradeRows.size()) co_return;
  // Loaded pictures stay on the element, so when the pool hands it out again a grade it has shown
  // before needs no load.
  if (!self->SpritesEffect[index]) {
    engine::Task<std::shared_ptr<LocalSpriteTable>> load = ResourceStation::LoadJson<LocalSpriteTable>();
    const std::shared_ptr<LocalSpriteTable> table = co_await load;
    // The element may have been destroyed during the wait, so the handle is tested again before
    // any member is touched.
    if (!self || !table) co_return;
    const std::string name = table->ForLanguage(kGradeRows[index], PlayerPrefsSystem::NowLanguage());
    engine::Task<std::shared_ptr<engine::Sprite>> loadSprite = engine::AtlasCache::LoadSprite("UIAtlas/" + name);
    std::shared_ptr<engine::Sprite> sprite = co_await loadSprite;
    if (!self || !sprite) co_return;
    self->SpritesEffect[index] = std::move(sprite);
  }
  engine::Image* image = self->ImageEffect.Get();
  if (!image) co_return;
  const std::shared_ptr<engine::Sprite>& sprite = self->SpritesEffect[index];
  image->SetSprite(sprite);
  // The third and fourth rect values are the sprite's width and height, so each badge takes its
  // own picture's size.
  if (auto* rect = image->gameObject().GetComponent<engine::RectTransform>())
    rect->sizeDelta = glm::vec2(sprite->rect.z, sprite->rect.w);
}

}  // namespace game
