#pragma once
// Registers the render module's component types by name (Animator, Camera, the follow
// camera rig, SceneLighting), so that scene and template
// files can make them. Called once at start-up, before any scene or template loads.
namespace engine {
void RegisterRenderComponents();
}
