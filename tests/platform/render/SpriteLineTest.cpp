/*
 * Checks the geometry and the materials that sprites, lines and particles hand to the renderer. A
 * test sets fields on a component and calls PrepareDraw, which fills a CustomDraw and brings the
 * component's mesh up to date; the mesh is therefore read only after that call. The last test goes
 * one step further: it builds a draw list from the registry, where the components turn up without
 * being added by hand, and counts its passes, items and triangles.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Tween.h"
#include "platform/render/DrawList.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;
using namespace render_test;

namespace {

// 200 x 100 pixels; opaque unless told.
std::shared_ptr<Texture2D> MakeTexture(uint8_t alpha = 255) {
  auto t = std::make_shared<Texture2D>();
  t->width = 200;
  t->height = 100;
  t->rgba.assign(200u * 100u * 4u, 255);
  // Only the first pixel takes the alpha, so a single see-through pixel among 20,000 is enough to
  // tell a texture that is not opaque.
  t->rgba[3] = alpha;
  return t;
}

// The rectangle is x, y, width and height in texture pixels. The pivot is a fraction of that
// rectangle: (0, 0) is its bottom left corner, (1, 1) its top right.
std::shared_ptr<Sprite> MakeSprite(const glm::vec4& rect, const glm::vec2& pivot, std::shared_ptr<Texture2D> texture) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  return s;
}

class SpriteRendererTest : public RenderFixture {
 protected:
  SpriteRenderer* MakeSpriteRenderer(const std::string& name = "sprite") {
    return GameObject::Create(name)->AddComponent<SpriteRenderer>();
  }
  const Mesh& Prepared(SpriteRenderer& r) {
    CustomDraw draw;
    // An EXPECT, since gtest's ASSERT macros need a function that returns void. After a failure
    // the mesh is still returned, and the caller's vertex count check has to stop the test.
    EXPECT_TRUE(r.PrepareDraw(draw));
    return r.mesh();
  }
};

TEST_F(SpriteRendererTest, TheQuadTakesItsSizeAndPivotFromTheSprite) {
  // The rectangle (50, 20) 100 x 40 pixels: uvs 0.25..0.75 across, 0.4..0.8 up.
  const glm::vec4 rect(50, 20, 100, 40);
  // A zero size leaves the sprite its own: 100 x 40 pixels are 1 x 0.4 units at 100 pixels a unit
  // and 2 x 0.8 at 50. The pivot lands on the origin, so the minimum is minus the pivot times the
  // size: (1, 1) gives (-1, -0.4).
  const struct {
    const char* name;
    glm::vec2 pivot;
    float pixelsPerUnit;
    glm::vec2 size;
    bool flipX;
    glm::vec2 min, max;
    // Tells a flip from a mere shift: the uv range stays 0.25..0.75, but the flipped quad has 0.75
    // at its left edge.
    float uAtLeft;
  } cases[] = {
      {"centred", {0.5f, 0.5f}, 100, {}, false, {-0.5f, -0.2f}, {0.5f, 0.2f}, 0.25f},
      {"bottom left", {0, 0}, 100, {}, false, {0, 0}, {1, 0.4f}, 0.25f},
      {"feet, 50 pixels a unit", {0.5f, 0}, 50, {}, false, {-1, 0}, {1, 0.8f}, 0.25f},
      {"top right", {1, 1}, 100, {}, false, {-1, -0.4f}, {0, 0}, 0.25f},
      {"sized", {0.5f, 0.5f}, 100, {3, 2}, false, {-1.5f, -1}, {1.5f, 1}, 0.25f},
      {"flipped about the pivot", {0, 0}, 100, {}, true, {-1, 0}, {0, 0.4f}, 0.75f},
  };
  // One renderer serves all the cases, so each also checks that changed fields reach a mesh that
  // was already built.
  SpriteRenderer* r = MakeSpriteRenderer();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r->sprite = MakeSprite(rect, c.pivot, MakeTexture());
    r->pixelsPerUnit = c.pixelsPerUnit;
    r->size = c.size;
    r->flipX = c.flipX;
    const Mesh& mesh = Prepared(*r);
    ASSERT_EQ(mesh.vertexCount(), 4u);
    EXPECT_TRUE(Near(mesh.bounds().min(), {c.min, 0}));
    EXPECT_TRUE(Near(mesh.bounds().max(), {c.max, 0}));
    // The limits start crossed over, so the first vertex already pulls both to its own uv.
    glm::vec2 uvMin(1.0f), uvMax(0.0f);
    for (size_t i = 0; i < 4; ++i) {
      uvMin = glm::min(uvMin, mesh.uvs()[i]);
      uvMax = glm::max(uvMax, mesh.uvs()[i]);
      if (mesh.positions()[i].x == mesh.bounds().min().x) {
        EXPECT_NEAR(mesh.uvs()[i].x, c.uAtLeft, 1e-5f);
      }
    }
    EXPECT_TRUE(Near({uvMin, 0}, {0.25f, 0.4f, 0}, 1e-5f));
    EXPECT_TRUE(Near({uvMax, 0}, {0.75f, 0.8f, 0}, 1e-5f));
  }
}

// A billboard's four positions all sit on its origin. The normals carry the corner offsets
// instead, with the object's scale already multiplied in, which leaves the turn towards the camera
// to the shader.
TEST_F(SpriteRendererTest, ABillboardCarriesItsCornersAndScaleToTheShader) {
  SpriteRenderer* r = MakeSpriteRenderer();
  r->sprite = MakeSprite({0, 0, 200, 100}, {0.5f, 0}, MakeTexture());
  r->billboard = true;
  r->transform().SetPosition({4, 5, 6});
  r->transform().SetLocalScale({2, 3, 1});
  CustomDraw draw;
  ASSERT_TRUE(r->PrepareDraw(draw));
  EXPECT_EQ(draw.material->facing, VertexFacing::Billboard);
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(Near(r->mesh().positions()[i], {0, 0, 0}));
    lo = glm::min(lo, r->mesh().normals()[i]);
    hi = glm::max(hi, r->mesh().normals()[i]);
  }
  EXPECT_TRUE(Near(lo, {-2, 0, 0}));  // 2 x 1 units, feet on the origin, times the scale
  EXPECT_TRUE(Near(hi, {2, 3, 0}));
  // The object stands at y 5 and the sprite rises 3 units, so this is its top middle. Bounds taken
  // from the positions alone would be a single point and miss it.
  EXPECT_TRUE(draw.worldBounds.Contains({4, 8, 6}));
}

TEST_F(SpriteRendererTest, DrawsTransparentOnlyWhenSomethingShowsThrough) {
  // Either a colour alpha below 1 or a see-through texture pixel makes the material transparent.
  // Without a sprite the renderer still draws, as a quad of plain colour.
  const struct {
    const char* name;
    bool sprite;
    uint8_t textureAlpha;
    float alpha;
    bool transparent;
  } cases[] = {
      {"plain colour", false, 255, 1.0f, false},
      {"faded colour", false, 255, 0.5f, true},
      {"opaque texture", true, 255, 1.0f, false},
      {"texture with a see-through pixel", true, 0, 1.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new renderer for each case, so no sprite or colour is left over from the one before.
    SpriteRenderer* r = MakeSpriteRenderer();
    if (c.sprite) r->sprite = MakeSprite({0, 0, 200, 100}, {0.5f, 0.5f}, MakeTexture(c.textureAlpha));
    r->color = Color(1, 0, 0, c.alpha);
    CustomDraw draw;
    ASSERT_TRUE(r->PrepareDraw(draw));
    EXPECT_EQ(draw.material->transparent, c.transparent);
    EXPECT_EQ(draw.material->color, r->color);
  }
}

TEST_F(SpriteRendererTest, FadesThroughItsColourAlpha) {
  SpriteRenderer* r = MakeSpriteRenderer();
  Tweens::Fade(*r, 0.0f, 0.5f);
  // Steps past the end of the half-second fade: the alpha has to stop at 0 and not run below it.
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(r->color.a, 0.0f);
  CustomDraw draw;
  // Faded to nothing, the sprite still prepares a draw; alpha 0 does not make PrepareDraw return
  // false.
  ASSERT_TRUE(r->PrepareDraw(draw));
  EXPECT_TRUE(draw.material->transparent);
}

class LineRendererTest : public RenderFixture {
 protected:
  LineRenderer* MakeLine(std::vector<glm::vec3> points) {
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions(std::move(points));
    return line;
  }
};

TEST_F(LineRendererTest, TheRibbonHasTwoVerticesAPointAndTwoTrianglesASegment) {
  // A loop repeats its first point at the end: five points become six pairs, 12 vertices, and five
  // segments, 10 triangles. Open, they make four segments and 8 triangles. Fewer than two points
  // have no segment, so nothing is drawn.
  const struct {
    int points;
    bool loop;
    size_t vertices;
    size_t triangles;
  } cases[] = {
      {0, false, 0, 0}, {1, false, 0, 0}, {2, false, 4, 2}, {5, false, 10, 8}, {5, true, 12, 10}, {3, true, 8, 6},
  };
  LineRenderer* line = MakeLine({});
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.points << " points" << (c.loop ? ", a loop" : ""));
    line->SetPositionCount(c.points);
    // Points on the unit circle, 1.3 radians apart: no two coincide for up to five points, so no
    // segment has zero length, the closing one included.
    for (int i = 0; i < c.points; ++i) line->SetPosition(i, {std::cos(i * 1.3f), std::sin(i * 1.3f), 0});
    line->loop = c.loop;
    CustomDraw draw;
    EXPECT_EQ(line->PrepareDraw(draw), c.vertices > 0);
    if (c.vertices == 0) continue;
    EXPECT_EQ(line->mesh().vertexCount(), c.vertices);
    EXPECT_EQ(line->mesh().indices().size(), c.triangles * 3);
    EXPECT_TRUE(line->mesh().IsValid());
  }
}

TEST_F(LineRendererTest, WidthAndColourRunAlongTheLength) {
  // The segments are 1 and 3 units long, so the middle point is a quarter along by length but half
  // way by index. The values expected below hold only when length is what counts.
  LineRenderer* line = MakeLine({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
  line->startWidth = 1.0f;
  line->endWidth = 0.0f;
  line->startColor = Color(1, 0, 0, 1);
  line->endColor = Color(0, 0, 1, 0.5f);
  CustomDraw draw;
  ASSERT_TRUE(line->PrepareDraw(draw));
  EXPECT_EQ(draw.material->facing, VertexFacing::Ribbon);
  EXPECT_TRUE(draw.material->transparent);
  const Mesh& mesh = line->mesh();
  // A quarter of the way along at the middle point: three eighths of a unit each side.
  const float along[] = {0.0f, 0.25f, 1.0f};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    for (size_t side = 0; side < 2; ++side) {
      // Each point owns two neighbouring vertices, one a side: point 1 has vertices 2 and 3, with
      // uv y 0 and 1.
      const size_t v = i * 2 + side;
      // The normal's x carries the half width, which the ribbon's shader spreads to either side.
      EXPECT_TRUE(Near(mesh.normals()[v], {0.5f * (1.0f - along[i]), 0, 0}));
      EXPECT_NEAR(mesh.colors()[v].r, 1.0f - along[i], 1e-5f);
      // Alpha runs from 1 to 0.5, so it is 0.875 at the middle point.
      EXPECT_NEAR(mesh.colors()[v].a, 1.0f - 0.5f * along[i], 1e-5f);
      EXPECT_FLOAT_EQ(mesh.uvs()[v].y, static_cast<float>(side));
    }
  }
  // Its bounds reach out by the widest half width.
  EXPECT_TRUE(Near(draw.worldBounds.min(), {-0.5f, -0.5f, -0.5f}));
}

TEST_F(LineRendererTest, LocalPointsArePlacedByTheObject) {
  LineRenderer* line = MakeLine({{0, 0, 0}, {1, 0, 0}});
  line->transform().SetPosition({0, 0, 10});
  // World points ignore the object's position and stay centred at z 0; local points move with it
  // to z 10.
  const struct {
    bool world;
    glm::vec3 centre;
  } cases[] = {{true, {0.5f, 0, 0}}, {false, {0.5f, 0, 10}}};
  for (const auto& c : cases) {
    line->useWorldSpace = c.world;
    CustomDraw draw;
    ASSERT_TRUE(line->PrepareDraw(draw));
    EXPECT_TRUE(Near(draw.worldBounds.center, c.centre));
  }
}

// Particles, sprites and lines alike: one draw a camera that sees their layer.
class SpriteLineParticleDrawTest : public RenderFixture {};

TEST_F(SpriteLineParticleDrawTest, EachDrawsOnceForEveryCameraThatSeesItsLayer) {
  // Triangles of each kind: a sprite is one quad, 2; a line of three points has two segments, 4;
  // three particles are a quad each, 6.
  const struct {
    const char* name;
    std::function<Component*(GameObject*)> make;
    int64_t triangles;
  } kinds[] = {
      {"sprite", [](GameObject* go) { return go->AddComponent<SpriteRenderer>(); }, 2},
      {"line",
       [](GameObject* go) {
         auto* line = go->AddComponent<LineRenderer>();
         line->SetPositions({{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}});
         return line;
       },
       4},
      {"particles",
       [](GameObject* go) {
         auto* ps = go->AddComponent<ParticleSystem>();
         ps->Emit(3);
         return ps;
       },
       6},
  };
  Camera* sees = MakeCamera("sees", {0, 0, -5});
  // The two masks are complements: this camera sees layer 3 alone, the other every layer except 3.
  sees->cullingMask = 1u << 3;
  Camera* blind = MakeCamera("blind", {0, 0, -5});
  blind->cullingMask = ~(1u << 3);
  DrawListBuilder builder;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    GameObject* go = GameObject::Create(k.name);
    go->layer = 3;
    Component* c = k.make(go);
    const DrawList& list =
        builder.Build(RenderRegistry::Cameras(), RenderRegistry::Renderers(), 540, 960, RenderRegistry::Custom());
    ASSERT_EQ(list.passes.size(), 2u);
    for (const CameraPass& pass : list.passes) {
      // A pass's items run from its opaque ones to its transparent ones without a gap, so this
      // span counts a component whichever kind its material is.
      const uint32_t items = pass.transparentEnd - pass.opaqueBegin;
      EXPECT_EQ(items, pass.camera == sees ? 1u : 0u) << pass.camera->gameObject().name;
      if (items == 1) {
        // The item leads to an object, and the object back to the component that draws it. The
        // cast crosses from Component to the drawable interface, so both pointers have the same
        // type.
        EXPECT_EQ(list.objects[list.items[pass.opaqueBegin].object].custom, dynamic_cast<CustomDrawable*>(c));
      }
    }
    // Two draw calls and two triangles are in the list before any component is; the component adds
    // one call and its own triangles.
    EXPECT_EQ(list.drawCalls, 2 + 1);
    EXPECT_EQ(list.triangles, 2 + k.triangles);
    // Disabled, it is gone from the list.
    c->SetEnabled(false);
    // Back to the two calls of the empty scene. The component stays disabled, so the next kind is
    // counted by itself.
    EXPECT_EQ(builder.Build(RenderRegistry::Cameras(), RenderRegistry::Renderers(), 540, 960, RenderRegistry::Custom())
                  .drawCalls,
              2);
  }
}

}  // namespace
