#pragma once
// Registers the game-state, dog, HUD and small-popup components by name, so that the
// game scene and the templates can make them:
//   GameStateControler {FollowCamera, CameraOffset, DogControler, TransformCommonFollowLook,
//                       TransformCommonFollowControl, TweenTime}
//   DogControler {RunCamera, CameraOffset, TransformActor, TransformActorToFollow,
//                 TransformBoxAnchor, TransformJumpPoint}
//   CanvasMain {gameGroup, mainGroup, switchGroup}
//   GameGroup {ImagePressToStart, PromptTapToStart, ImageEnergyTank, ImageOutOfPower,
//              AnimatorNewBest, ImageNewBest}
//   MainGroup {topGroup, bottomGroup}
//   TopGroup {ImageMoney, TextMoney, ButtonOption, ImageBest, TextScore, AnimatorTop}
//   BottomGroup {AnimatorBottom}
//   SwitchGroup {TransformLeft, TransformRight, ButtonLeft, ButtonRight, TextCount,
//                AnimatorSwitchLeft, AnimatorSwitchRight}
//   PopupOption {popupGroup, ButtonClose}
//   PopupRateUs {PopupGroupRect, ButtonRateUs, ButtonClose}
//   PopupAvatar {}
// Call once at start-up, after the UI components (the HUD's fields name them).
namespace game {
void RegisterFlowAndHudComponents();
}
