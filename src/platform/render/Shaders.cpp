/*
 * Holds the GLSL text that draws surfaces and the sky. The surface vertex body places each corner,
 * turning billboards and ribbons to the camera, and passes on just what its variant's fragment
 * body reads; both bodies declare these values under the same conditions, which must change
 * together or the program may not link. A ribbon's two edges, at uv y 0 and 1, move half the width
 * to opposite sides, and where the line points straight at the camera the camera's right stands in
 * for the missing side direction.
 */
#include "platform/render/Shaders.h"

namespace engine::shaders {

// Both bodies are compiled once per kind of draw, with LIGHTING (0 unlit, 1 lit at the
// corners of flat triangles, 2 lit at every pixel), FACING (VertexFacing: 0 none,
// 1 billboard, 2 ribbon), TEXTURED (0 or 1) and FOG (0 off, 1 on, 2 the whole draw is
// beyond the fog's end, so every pixel is the fog colour) defined in front: a software
// rasterizer runs both sides of a branch, so each program holds only the code its draws use.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;  // the drawing camera's axes in the world, unit
uniform vec3 uCameraUp;
uniform vec3 uCameraPosition;
uniform vec3 uToLight;     // unit, towards the light
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;

#if FOG == 1
out vec3 vWorld;
#endif
#if FOG == 2
out float vAlpha;
#else
out vec4 vColor;
#endif
#if TEXTURED
out vec2 vUV;
#endif
#if FOG != 2 && LIGHTING == 2
out vec3 vNormal;
#endif
#if FOG != 2 && LIGHTING == 1
// The light on the front and on the back of the vertex: for a mesh whose triangles are
// flat (one normal at their three corners) it is the same all over each triangle, so
// the fragments take it as it comes.
out vec3 vLitFront;
out vec3 vLitBack;
#endif

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
#if FACING == 1
  // The normal holds the corner's offset along the camera's right and up.
  world.xyz += uCameraRight * aNormal.x + uCameraUp * aNormal.y;
  vec3 normal = cross(uCameraUp, uCameraRight);  // towards the camera
#elif FACING == 2
  // The normal runs along the line, half the width long; uv y picks the edge.
  vec3 along = mat3(uModel) * aNormal;
  vec3 toCamera = uCameraPosition - world.xyz;
  vec3 side = cross(along, toCamera);
  float sideLength = length(side);
  side = sideLength > 1e-6 ? side / sideLength : uCameraRight;
  world.xyz += side * (length(aNormal) * (aUV.y * 2.0 - 1.0));
  vec3 normal = toCamera;
#else
  vec3 normal = uNormalMatrix * aNormal;
#endif
#if FOG == 1
  vWorld = world.xyz;
#endif
#if FOG != 2 && LIGHTING == 2
  vNormal = normal;
#endif
#if FOG != 2 && LIGHTING == 1
  float facingLight = length(normal) > 0.0 ? dot(normalize(normal), uToLight) : 0.0;
  vLitFront = uAmbient + uLightColor * max(facingLight, 0.0);
  vLitBack = uAmbient + uLightColor * max(-facingLight, 0.0);
#endif
#if FOG == 2
  vAlpha = aColor.a;
#else
  vColor = aColor;
#endif
#if TEXTURED
  vUV = aUV;
#endif
  gl_Position = uViewProjection * world;
}
)";

// Light is applied before fog, so the fog colour itself is never lit, and fog leaves alpha alone.
// With fog from 40 to 220, a pixel 130 away keeps (220 - 130) / 180 = 0.5 of its own colour;
// nearer than 40 it keeps all, beyond 220 none. The lower limit on the divisor avoids dividing by
// zero when start and end are equal. Under FOG 2 only alpha is still worked out, because blending
// and the texture's cut-out shape depend on it.
const char* const kSurfaceFragment = R"(
#if FOG == 1
in vec3 vWorld;
#endif
#if FOG == 2
in float vAlpha;
#else
in vec4 vColor;
#endif
#if TEXTURED
in vec2 vUV;
#endif
#if FOG != 2 && LIGHTING == 2
in vec3 vNormal;
#endif
#if FOG != 2 && LIGHTING == 1
in vec3 vLitFront;
in vec3 vLitBack;
#endif

uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uToLight;     // unit, towards the light
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFog;         // start, end
uniform vec3 uFogColor;

layout(location = 0) out vec4 fragColor;

void main() {
#if FOG == 2
  float alpha = uColor.a * vAlpha;
#if TEXTURED
  alpha *= texture(uTexture, vUV).a;
#endif
  fragColor = vec4(uFogColor, alpha);
#else
  vec4 albedo = uColor * vColor;
#if TEXTURED
  albedo *= texture(uTexture, vUV);
#endif
  vec3 rgb = albedo.rgb;
#if LIGHTING == 1
  rgb *= gl_FrontFacing ? vLitFront : vLitBack;
#elif LIGHTING == 2
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;  // the back of a double-sided surface is lit as its own front
  rgb *= uAmbient + uLightColor * max(dot(n, uToLight), 0.0);
#endif
#if FOG == 1
  float d = distance(vWorld, uCameraPosition);
  float keep = clamp((uFog.y - d) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
  rgb = mix(uFogColor, rgb, keep);
#endif
  fragColor = vec4(rgb, albedo.a);
#endif
}
)";

// Needs no vertex data, just a draw of three vertices: gl_VertexID 1 gives the corner (2, 0) and
// so the position (3, -1). As z equals w the depth is 1, the same as a depth buffer cleared to 1,
// so a depth test against that must accept equal values. The matrix leaves out the camera's
// position, so the sky does not shift as the camera moves.
const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProjection;  // of the camera's rotation only

// The view ray through the corner (before its division by w): it varies linearly over
// the screen, so the rasterizer interpolates it and no pixel multiplies the matrix.
out vec4 vRay;

void main() {
  // (-1, -1), (3, -1), (-1, 3): one triangle over the whole screen, at the far plane.
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vec2 ndc = corner * 2.0 - 1.0;
  vRay = uInverseViewProjection * vec4(ndc, 0.0, 1.0);
  gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// The division by w waits until here because only the undivided ray varies linearly over the
// screen. The square root makes the colour change fastest near the horizon: at up = 0.25 the blend
// is already half way to the top colour. At up = 0 both choices give the horizon colour, so no
// seam shows where they meet.
const char* const kSkyFragment = R"(
in vec4 vRay;

uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;

layout(location = 0) out vec4 fragColor;

void main() {
  float up = normalize(vRay.xyz / vRay.w).y;
  // One square root and one blend: a software rasterizer works out both sides of a choice.
  fragColor = vec4(mix(uHorizon, up >= 0.0 ? uTop : uBottom, sqrt(abs(up))), 1.0);
}
)";

}  // namespace engine::shaders
