#pragma once
// The last step of drawing a world-space quad (sprites, world texts): the draw's mesh,
// material, model matrix, world bounds and layer. A billboard's corners turn towards
// the camera in the shader (their offsets sit in the normals), so its bounds are a box
// of its largest reach around the object's position.
#include "platform/render/DrawList.h"

namespace engine {

class Transform;

void FillQuadDraw(CustomDraw& out, const Mesh& mesh, const Material& material, const Transform& transform, int layer,
                  bool billboard);

}  // namespace engine
