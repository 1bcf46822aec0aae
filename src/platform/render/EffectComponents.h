#pragma once
// Registers the particle system, the sprite renderer and the line renderer by name, with
// their plain fields, so that scene and template files can make them. Called once at
// start-up, before any scene or template loads.
//
// Besides the registry's own value types, their files write a FloatRange as a number or
// [min, max], bursts as [{"time": 0, "count": 20}], a shape as "Point", "Sphere" or
// "Cone", a simulation space as "Local" or "World", and line points as [[x, y, z], ...].
namespace engine {
void RegisterEffectComponents();
}
