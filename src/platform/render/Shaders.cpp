#include "platform/render/Shaders.h"

namespace engine::shaders {

const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform int uFacing;        // VertexFacing: 0 none, 1 billboard, 2 ribbon
uniform vec3 uCameraRight;  // the drawing camera's axes in the world, unit
uniform vec3 uCameraUp;
uniform vec3 uCameraPosition;
uniform vec3 uToLight;     // unit, towards the light
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
// The light on the front and on the back of the vertex: for a mesh whose triangles are
// flat (one normal at their three corners) it is the same all over each triangle, so
// the fragments take it as it comes.
out vec3 vLitFront;
out vec3 vLitBack;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 normal = uNormalMatrix * aNormal;
  if (uFacing == 1) {
    // The normal holds the corner's offset along the camera's right and up.
    world.xyz += uCameraRight * aNormal.x + uCameraUp * aNormal.y;
    normal = cross(uCameraUp, uCameraRight);  // towards the camera
  } else if (uFacing == 2) {
    // The normal runs along the line, half the width long; uv y picks the edge.
    vec3 along = mat3(uModel) * aNormal;
    vec3 toCamera = uCameraPosition - world.xyz;
    vec3 side = cross(along, toCamera);
    float sideLength = length(side);
    side = sideLength > 1e-6 ? side / sideLength : uCameraRight;
    world.xyz += side * (length(aNormal) * (aUV.y * 2.0 - 1.0));
    normal = toCamera;
  }
  vWorld = world.xyz;
  vNormal = normal;
  float facingLight = length(normal) > 0.0 ? dot(normalize(normal), uToLight) : 0.0;
  vLitFront = uAmbient + uLightColor * max(facingLight, 0.0);
  vLitBack = uAmbient + uLightColor * max(-facingLight, 0.0);
  vColor = aColor;
  vUV = aUV;
  gl_Position = uViewProjection * world;
}
)";

const char* const kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in vec3 vLitFront;
in vec3 vLitBack;

uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uTextured;   // 0: no texture (white), so none is sampled
uniform int uUnlit;
uniform int uVertexLit;  // 1: flat triangles, lit at their corners
uniform vec3 uToLight;     // unit, towards the light
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFog;         // start, end, on (1) or off (0)
uniform vec3 uFogColor;

layout(location = 0) out vec4 fragColor;

void main() {
  vec4 albedo = uColor * vColor;
  if (uTextured != 0) albedo *= texture(uTexture, vUV);
  vec3 rgb = albedo.rgb;
  if (uUnlit == 0 && uVertexLit != 0) {
    rgb *= gl_FrontFacing ? vLitFront : vLitBack;
  } else if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;  // the back of a double-sided surface is lit as its own front
    rgb *= uAmbient + uLightColor * max(dot(n, uToLight), 0.0);
  }
  if (uFog.z > 0.5) {
    float d = distance(vWorld, uCameraPosition);
    float keep = clamp((uFog.y - d) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
    rgb = mix(uFogColor, rgb, keep);
  }
  fragColor = vec4(rgb, albedo.a);
}
)";

const char* const kSkyVertex = R"(
out vec2 vNdc;

void main() {
  // (-1, -1), (3, -1), (-1, 3): one triangle over the whole screen, at the far plane.
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vNdc = corner * 2.0 - 1.0;
  gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec2 vNdc;

uniform mat4 uInverseViewProjection;  // of the camera's rotation only
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;

layout(location = 0) out vec4 fragColor;

void main() {
  vec4 p = uInverseViewProjection * vec4(vNdc, 0.0, 1.0);
  vec3 dir = normalize(p.xyz / p.w);
  float up = dir.y;
  vec3 rgb = up >= 0.0 ? mix(uHorizon, uTop, pow(up, 0.5)) : mix(uHorizon, uBottom, pow(-up, 0.5));
  fragColor = vec4(rgb, 1.0);
}
)";

}  // namespace engine::shaders
