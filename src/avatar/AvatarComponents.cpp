#include "avatar/AvatarComponents.h"

#include "avatar/PopupAvatar.h"
#include "platform/assets/ComponentRegistry.h"

namespace game {

void RegisterAvatarComponents() { engine::ComponentRegistry::Instance().Register<PopupAvatar>("PopupAvatar"); }

}  // namespace game
