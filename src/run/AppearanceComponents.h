#pragma once
// Registers the component types of the dog's decorations and the treasure box (DogPart, Treasure) by name.
namespace game {
void RegisterAppearanceComponents();
}
