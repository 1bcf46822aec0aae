#pragma once
// The renderer's shader bodies, in the GLSL that both OpenGL 3.3 core and OpenGL ES 3.0
// accept; GlDevice::CompileProgram puts the version line in front.
namespace engine::shaders {

// Lit or unlit surfaces: base colour x vertex colour x texture, one directional light
// with ambient, linear distance fog; vertices may turn to the camera (VertexFacing).
// Compiled once per kind of draw, with LIGHTING, FACING, TEXTURED and FOG defined in
// front (see Shaders.cpp).
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;

// The sky gradient on a full-screen triangle, by the elevation of each pixel's view ray.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace engine::shaders
