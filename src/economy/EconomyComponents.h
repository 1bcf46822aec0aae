#pragma once
// Registers the economy's components by name: the earn popup and the icon camera that
// draws its 3D icon.
namespace game {
void RegisterEconomyComponents();
}
