#pragma once
// Registers the run's components by name: the dog controller, the take-off grade
// badge, the street, the dog's decorations (DogPart) and the treasure box.
namespace game {
void RegisterRunComponents();
}
