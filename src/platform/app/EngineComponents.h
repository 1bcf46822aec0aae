#pragma once
// Registers every engine component type that scene and template files may name
// (cameras, the camera rig, animators, lighting, particles, sprites, lines, template
// spawners, scene switches, UI widgets, rigid bodies and colliders). Called once at
// start-up, before any scene or template loads; the game registers its own after.
namespace engine {
void RegisterEngineComponents();
}
