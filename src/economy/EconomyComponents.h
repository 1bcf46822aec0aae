#pragma once
// Registers the economy's components by name: the earn popup, the icon camera that
// draws its 3D icon, and the offline-earnings popup.
namespace game {
void RegisterEconomyComponents();
}
