#include "flow/FlowComponents.h"

#include "avatar/PopupAvatar.h"
#include "flow/GameStateControler.h"
#include "platform/assets/ComponentRegistry.h"
#include "popups/PopupOption.h"
#include "popups/PopupRateUs.h"
#include "run/DogControler.h"
#include "run/JumpEffectElement.h"
#include "ui/BottomGroup.h"
#include "ui/CanvasMain.h"
#include "ui/GameGroup.h"
#include "ui/MainGroup.h"
#include "ui/SwitchGroup.h"
#include "ui/TopGroup.h"

namespace game {

void RegisterFlowAndHudComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();

  registry.Register<GameStateControler>("GameStateControler")
      .Field("FollowCamera", &GameStateControler::FollowCamera)
      .Field("CameraOffset", &GameStateControler::CameraOffset)
      .Field("DogControler", &GameStateControler::DogControler)
      .Field("TransformCommonFollowLook", &GameStateControler::TransformCommonFollowLook)
      .Field("TransformCommonFollowControl", &GameStateControler::TransformCommonFollowControl)
      .Field("TweenTime", &GameStateControler::TweenTime);

  registry.Register<DogControler>("DogControler")
      .Field("RigidbodyDog", &DogControler::RigidbodyDog)
      .Field("RunCamera", &DogControler::RunCamera)
      .Field("CameraOffset", &DogControler::CameraOffset)
      .Field("TransformActor", &DogControler::TransformActor)
      .Field("TransformActorToFollow", &DogControler::TransformActorToFollow)
      .Field("TransformBoxAnchor", &DogControler::TransformBoxAnchor)
      .Field("AnimatorDog", &DogControler::AnimatorDog)
      .Field("AnimatorActor", &DogControler::AnimatorActor)
      .Field("AnimatorActor2", &DogControler::AnimatorActor2)
      .Field("AnimatorBoxAnchor", &DogControler::AnimatorBoxAnchor)
      .Field("ParticlePower", &DogControler::ParticlePower)
      .Field("TransformJumpPoint", &DogControler::TransformJumpPoint);
  registry.Register<JumpEffectElement>("JumpEffectElement")
      .Field("ImageEffect", &JumpEffectElement::ImageEffect)
      .Field("AnimatorJumpEffect", &JumpEffectElement::AnimatorJumpEffect)
      .Field("DisappearTime", &JumpEffectElement::DisappearTime);

  registry.Register<CanvasMain>("CanvasMain")
      .Field("gameGroup", &CanvasMain::gameGroup)
      .Field("mainGroup", &CanvasMain::mainGroup)
      .Field("switchGroup", &CanvasMain::switchGroup);

  registry.Register<GameGroup>("GameGroup")
      .Field("ImagePressToStart", &GameGroup::ImagePressToStart)
      .Field("PromptTapToStart", &GameGroup::PromptTapToStart)
      .Field("ImageEnergyTank", &GameGroup::ImageEnergyTank)
      .Field("ImageOutOfPower", &GameGroup::ImageOutOfPower)
      .Field("AnimatorNewBest", &GameGroup::AnimatorNewBest)
      .Field("ImageNewBest", &GameGroup::ImageNewBest);

  registry.Register<MainGroup>("MainGroup")
      .Field("topGroup", &MainGroup::topGroup)
      .Field("bottomGroup", &MainGroup::bottomGroup);

  registry.Register<TopGroup>("TopGroup")
      .Field("ImageMoney", &TopGroup::ImageMoney)
      .Field("TextMoney", &TopGroup::TextMoney)
      .Field("ButtonOption", &TopGroup::ButtonOption)
      .Field("ImageBest", &TopGroup::ImageBest)
      .Field("TextScore", &TopGroup::TextScore)
      .Field("AnimatorTop", &TopGroup::AnimatorTop);

  registry.Register<BottomGroup>("BottomGroup").Field("AnimatorBottom", &BottomGroup::AnimatorBottom);

  registry.Register<SwitchGroup>("SwitchGroup")
      .Field("TransformLeft", &SwitchGroup::TransformLeft)
      .Field("TransformRight", &SwitchGroup::TransformRight)
      .Field("ButtonLeft", &SwitchGroup::ButtonLeft)
      .Field("ButtonRight", &SwitchGroup::ButtonRight)
      .Field("TextCount", &SwitchGroup::TextCount)
      .Field("AnimatorSwitchLeft", &SwitchGroup::AnimatorSwitchLeft)
      .Field("AnimatorSwitchRight", &SwitchGroup::AnimatorSwitchRight);

  registry.Register<PopupOption>("PopupOption")
      .Field("popupGroup", &PopupOption::popupGroup)
      .Field("ButtonClose", &PopupOption::ButtonClose);

  registry.Register<PopupRateUs>("PopupRateUs")
      .Field("PopupGroupRect", &PopupRateUs::PopupGroupRect)
      .Field("ButtonRateUs", &PopupRateUs::ButtonRateUs)
      .Field("ButtonClose", &PopupRateUs::ButtonClose);

  registry.Register<PopupAvatar>("PopupAvatar");
}

}  // namespace game
