#pragma once
// Registers the avatar screen's components by name (PopupAvatar, DecorateElement).
namespace game {
void RegisterAvatarComponents();
}
