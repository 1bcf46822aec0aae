/*
 * Ties each component's registered name and field names to the C++ type and member pointers behind
 * them, in one chained call per type. A field left out of a chain is not reachable by name through
 * this table and has to be filled by code.
 */
#include "flow/FlowComponents.h"

#include "flow/GameStateControler.h"
#include "flow/GameSystem.h"
#include "flow/PreLoadSystem.h"
#include "flow/SceneLoader.h"
#include "platform/assets/ComponentRegistry.h"
#include "run/DogControler.h"
#include "run/StreetControler.h"
#include "ui/CanvasMain.h"

namespace game {

void RegisterFlowComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  registry.Register<SceneLoader>("SceneLoader")
      .Field("canvasScaler", &SceneLoader::canvasScaler)
      .Field("BootCanvas", &SceneLoader::BootCanvas)
      .Field("FootPrints", &SceneLoader::FootPrints)
      .Field("Logo", &SceneLoader::Logo);
  // Registered with no fields, so only the type itself can be named.
  registry.Register<PreLoadSystem>("PreLoadSystem");
  registry.Register<GameSystem>("GameSystem")
      .Field("canvasMain", &GameSystem::canvasMain)
      .Field("streetControler", &GameSystem::streetControler)
      .Field("GameStateControler", &GameSystem::GameStateControler)
      .Field("CameraIcon3D", &GameSystem::CameraIcon3D);
  // CameraBody is left out because Awake takes it from FollowCamera; GameStateContext is created
  // by its own initializer.
  registry.Register<GameStateControler>("GameStateControler")
      .Field("FollowCamera", &GameStateControler::FollowCamera)
      .Field("CameraOffset", &GameStateControler::CameraOffset)
      .Field("DogControler", &GameStateControler::DogControler)
      .Field("TransformCommonFollowLook", &GameStateControler::TransformCommonFollowLook)
      .Field("TransformCommonFollowControl", &GameStateControler::TransformCommonFollowControl)
      .Field("TweenTime", &GameStateControler::TweenTime);
}

}  // namespace game
