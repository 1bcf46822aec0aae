#pragma once
// Registers every game component type by name, so that scene and template files can
// make them: each game folder registers its own (FlowComponents.h, run/RunComponents.h,
// ...), and this calls them all. Called once at start-up, after the engine's components
// (the game's fields name them) and before any scene or template loads.
namespace game {
void RegisterGameComponents();
}
