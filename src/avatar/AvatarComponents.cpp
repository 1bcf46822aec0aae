/*
 * Connects the names used in the avatar screen's templates to C++ members.
 * RegisterAvatarComponents lists the fields of both components, and the FieldReader specialization
 * handles the four members that are nested button objects rather than single values. It has to be
 * declared before the registration that uses it. Read runs Check first, then fills the members one
 * by one.
 */
#include "avatar/AvatarComponents.h"

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "avatar/AvatarButton.h"
#include "avatar/DecorateElement.h"
#include "avatar/PopupAvatar.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/TextLocalization.h"

// A cycling button's widgets, an object of its own inside the screen's fields:
//   "AvatarButtonHead": {"ButtonNext": "ButtonHead", "ImageIcon": "ButtonHead/Icon",
//                        "DefaultSprite": "UIAtlas/Avatar_EmptyHead"}
// The two references are paths of the file; DefaultSprite a sprite reference.
template <>
struct engine::FieldReader<game::AvatarButton> {
  // Two of the three entries are references that need the resolver, so the whole object counts as
  // one.
  static constexpr bool kIsReference = true;

  // Tests only the shape and resolves nothing. Missing keys are accepted, so {} passes, but an
  // unknown key is refused, which catches a misspelled name.
  static bool Check(const nlohmann::json& value, std::string& error) {
    if (!value.is_object()) {
      error = "an object with ButtonNext, ImageIcon and DefaultSprite, not " + value.dump();
      return false;
    }
    for (const auto& [key, field] : value.items()) {
      if (key == "ButtonNext" || key == "ImageIcon") {
        if (!field_detail::CheckReference(field, error)) {
          // The key is put in front so that the message says which entry of the object was wrong.
          error = key + ": " + error;
          return false;
        }
      } else if (key == "DefaultSprite") {
        if (!field.is_string()) {
          error = "DefaultSprite: a sprite reference (\"UIAtlas/Name\"), not " + field.dump();
          return false;
        }
      } else {
        error = "unknown field \"" + key + "\" (ButtonNext, ImageIcon, DefaultSprite)";
        return false;
      }
    }
    return true;
  }

  static bool Read(const nlohmann::json& value, const ReferenceResolver& refs, game::AvatarButton& out,
                   std::string& error) {
    // A malformed object is turned away before out is touched; a reference that fails later can
    // leave earlier members already filled.
    if (!Check(value, error)) return false;
    // The reader is picked from the member's own type, with decay_t removing the reference. An
    // absent key counts as success and leaves the member as it was.
    const auto read = [&](const char* key, auto& field) {
      if (!value.contains(key)) return true;
      if (FieldReader<std::decay_t<decltype(field)>>::Read(value.at(key), refs, field, error)) return true;
      error = std::string(key) + ": " + error;
      return false;
    };
    // Stops at the first failure, so error still describes that one.
    return read("ButtonNext", out.ButtonNext) && read("ImageIcon", out.ImageIcon) &&
           read("DefaultSprite", out.DefaultSprite);
  }
};

namespace game {

void RegisterAvatarComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  // The strings are the keys in the templates, so a C++ member can be renamed freely while its
  // string must stay. The first four fields go through the reader above.
  registry.Register<PopupAvatar>("PopupAvatar")
      .Field("AvatarButtonHead", &PopupAvatar::AvatarButtonHead)
      .Field("AvatarButtonCloak", &PopupAvatar::AvatarButtonCloak)
      .Field("AvatarButtonBody", &PopupAvatar::AvatarButtonBody)
      .Field("AvatarButtonDog", &PopupAvatar::AvatarButtonDog)
      .Field("DragArea", &PopupAvatar::DragArea)
      .Field("DragAreaRect", &PopupAvatar::DragAreaRect)
      .Field("TextCollect", &PopupAvatar::TextCollect)
      .Field("AnimatorButton", &PopupAvatar::AnimatorButton)
      .Field("ButtonDogRect", &PopupAvatar::ButtonDogRect)
      .Field("DecorateRow", &PopupAvatar::DecorateRow)
      .Field("TextRowEmpty", &PopupAvatar::TextRowEmpty)
      .Field("RowPointer", &PopupAvatar::RowPointer);
  registry.Register<DecorateElement>("DecorateElement")
      .Field("ImageIcon", &DecorateElement::ImageIcon)
      .Field("ButtonChoose", &DecorateElement::ButtonChoose)
      .Field("Selected", &DecorateElement::Selected);
}

}  // namespace game
