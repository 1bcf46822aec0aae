#pragma once
// Registers the game-flow components by name: the boot scene's SceneLoader and
// PreLoadSystem, the game scene's GameSystem and GameStateControler.
namespace game {
void RegisterFlowComponents();
}
