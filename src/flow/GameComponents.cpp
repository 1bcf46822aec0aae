#include "flow/GameComponents.h"

#include "content/ContentComponents.h"
#include "economy/EarnComponents.h"
#include "flow/FlowComponents.h"
#include "flow/GameSystem.h"
#include "flow/PreLoadSystem.h"
#include "flow/SceneLoader.h"
#include "platform/assets/ComponentRegistry.h"
#include "popups/PopupPause.h"
#include "popups/PopupQuit.h"
#include "run/AppearanceComponents.h"
#include "run/StreetControler.h"
#include "ui/UIGameComponents.h"

namespace game {
namespace {

void RegisterFlowComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  registry.Register<SceneLoader>("SceneLoader")
      .Field("canvasScaler", &SceneLoader::canvasScaler)
      .Field("BootCanvas", &SceneLoader::BootCanvas)
      .Field("FootPrints", &SceneLoader::FootPrints)
      .Field("Logo", &SceneLoader::Logo);
  registry.Register<PreLoadSystem>("PreLoadSystem");
  registry.Register<GameSystem>("GameSystem")
      .Field("canvasMain", &GameSystem::canvasMain)
      .Field("streetControler", &GameSystem::streetControler)
      .Field("GameStateControler", &GameSystem::GameStateControler)
      .Field("CameraIcon3D", &GameSystem::CameraIcon3D);
  registry.Register<StreetControler>("StreetControler")
      .Field("TransformDistance", &StreetControler::TransformDistance)
      .Field("TextDistance", &StreetControler::TextDistance)
      .Field("TransformBestScore", &StreetControler::TransformBestScore)
      .Field("SpriteRendererBestScore", &StreetControler::SpriteRendererBestScore)
      .Field("SpriteRendererBest", &StreetControler::SpriteRendererBest)
      .Field("RoomWall", &StreetControler::RoomWall);
}

void RegisterPopupComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  registry.Register<PopupPause>("PopupPause")
      .Field("popupGroup", &PopupPause::popupGroup)
      .Field("ButtonClose", &PopupPause::ButtonClose);
  registry.Register<PopupQuit>("PopupQuit")
      .Field("PopupGroupRect", &PopupQuit::PopupGroupRect)
      .Field("ButtonYes", &PopupQuit::ButtonYes)
      .Field("ButtonNo", &PopupQuit::ButtonNo);
}

}  // namespace

void RegisterGameComponents() {
  RegisterContentComponents();
  RegisterUIGameComponents();
  RegisterFlowAndHudComponents();
  RegisterFlowComponents();
  RegisterPopupComponents();
  RegisterAppearanceComponents();
  RegisterEarnComponents();
}

}  // namespace game
