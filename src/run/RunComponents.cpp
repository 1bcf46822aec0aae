/*
 * Binds the run's component classes to names and their members to field names, so that component
 * data can refer to them by string. Everything goes into the one shared registry, so this has to
 * run before any of these components is looked up by name.
 */
#include "run/RunComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "run/DogControler.h"
#include "run/DogPart.h"
#include "run/JumpEffectElement.h"
#include "run/StreetControler.h"
#include "run/Treasure.h"

namespace game {

// Each string stands apart from the member beside it: renaming a member breaks the build here, but
// a mistyped string still compiles. Keep the strings as the data has them.
void RegisterRunComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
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
  // SpritesEffect is not bound because SetPicture fills it at run time.
  registry.Register<JumpEffectElement>("JumpEffectElement")
      .Field("ImageEffect", &JumpEffectElement::ImageEffect)
      .Field("AnimatorJumpEffect", &JumpEffectElement::AnimatorJumpEffect)
      .Field("DisappearTime", &JumpEffectElement::DisappearTime);
  // Only links to other objects are bound; the block map, nowStreet and the tweens are run state
  // and start from their defaults in the class.
  registry.Register<StreetControler>("StreetControler")
      .Field("TransformDistance", &StreetControler::TransformDistance)
      .Field("TextDistance", &StreetControler::TextDistance)
      .Field("TransformBestScore", &StreetControler::TransformBestScore)
      .Field("SpriteRendererBestScore", &StreetControler::SpriteRendererBestScore)
      .Field("SpriteRendererBest", &StreetControler::SpriteRendererBest)
      .Field("RoomWall", &StreetControler::RoomWall);
  registry.Register<DogPart>("DogPart")
      .Field("TransformJoinHead", &DogPart::TransformJoinHead)
      .Field("TransformJoinCloak", &DogPart::TransformJoinCloak)
      .Field("TransformJoinBody", &DogPart::TransformJoinBody);
  registry.Register<Treasure>("Treasure").Field("TransformItem", &Treasure::TransformItem);
}

}  // namespace game
