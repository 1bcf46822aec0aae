#pragma once
// Registers the game's UI components by name: the popup station, the localized labels
// and the main HUD (CanvasMain and its groups). Call after the engine's UI components:
// the labels take the Text fields and the HUD's fields name images, buttons and texts.
namespace game {
void RegisterUiComponents();
}
