#pragma once
// Registers every game component type by name, so that scene and template files can
// make them. Called once at start-up, before any scene or template loads.
namespace game {
void RegisterGameComponents();
}
