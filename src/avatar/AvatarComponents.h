#pragma once
// Registers the avatar screen's components by name (PopupAvatar).
namespace game {
void RegisterAvatarComponents();
}
