/*
 * Checks which draws a scene produces, in what order and with which materials, without needing a
 * GL device. Each test sets up cameras and renderers through the fixture, has a DrawListBuilder
 * turn the registered ones into a DrawList, and reads the result. A list holds one pass per
 * camera, each pass marks ranges in a common array of items, and each item points back to its
 * object by index. The last test runs a whole Renderer instead, to see what it does when it cannot
 * draw.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"

using namespace engine;
using namespace render_test;

namespace {

class RenderDrawListTest : public RenderFixture {
 protected:
  // Reads the registries afresh on each call, so a test can change a mask, a layer or a component
  // and simply build again. The result is a reference, not a copy, so tests take what they need
  // from one list before they ask for the next.
  const DrawList& Build() {
    return builder_.Build(RenderRegistry::Cameras(), RenderRegistry::Renderers(), engine.ScreenWidth(),
                          engine.ScreenHeight());
  }
  // Names of the objects a pass draws, in order.
  std::vector<std::string> Drawn(const DrawList& list, size_t pass = 0) const {
    std::vector<std::string> out;
    const CameraPass& p = list.passes.at(pass);
    // One loop covers both ranges, which relies on a pass's transparent items following directly
    // after its opaque ones.
    for (uint32_t i = p.opaqueBegin; i < p.transparentEnd; ++i) {
      out.push_back(list.objects[list.items[i].object].renderer->gameObject().name);
    }
    return out;
  }
  // Looks at the first pass only, which is enough for tests with a single camera.
  bool Draws(const std::string& name) {
    const std::vector<std::string> names = Drawn(Build());
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  DrawListBuilder builder_;
};

TEST_F(RenderDrawListTest, ALayerDrawsWhenItsBitIsInTheCullingMask) {
  // Layer n is drawn when bit n is set: 1 << 3 lets layer 3 through but not layer 4. Layers 32 and
  // -1 have no bit in a 32-bit mask, and shifting by them is undefined in C++, so they must be
  // turned away even when the mask is full.
  const struct {
    uint32_t mask;
    int layer;
    bool drawn;
  } cases[] = {
      {0xFFFFFFFFu, 0, true}, {1u << 3, 3, true}, {1u << 3, 4, false},    {0, 0, false},
      {1u << 31, 31, true},   {~0u, 32, false},   {~(1u << 5), 5, false}, {~0u, -1, false},
  };
  Camera* cam = MakeCamera("cam", {0, 0, -5});
  MeshRenderer* r = MakeRenderer("box", {0, 0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mask " << std::hex << c.mask << std::dec << ", layer " << c.layer);
    cam->cullingMask = c.mask;
    r->gameObject().layer = c.layer;
    EXPECT_EQ(Draws("box"), c.drawn);
  }
}

TEST_F(RenderDrawListTest, ObjectsOutsideTheViewAreLeftOut) {
  Camera* cam = MakeCamera("cam", {0, 2, -6}, {12, 0, 0});
  cam->farClipPlane = 100.0f;
  // The wide box has its centre at x = 12, about 16 units along the view, where the portrait view
  // reaches only about 5 to each side. Scaled to 20 units it starts at x = 2, so culling by the
  // centre alone would wrongly drop it.
  const struct {
    const char* name;
    glm::vec3 position, scale;
    bool drawn;
  } cases[] = {
      {"ahead", {0, 0.5f, 0}, {1, 1, 1}, true},
      {"behind", {0, 2, -10}, {1, 1, 1}, false},
      {"past the far plane", {0, 0, 120}, {1, 1, 1}, false},
      {"off to the side", {30, 0, 0}, {1, 1, 1}, false},
      {"centre outside, bounds reaching in", {12, 0, 10}, {20, 1, 1}, true},
      {"above the view", {0, 30, 0}, {1, 1, 1}, false},
  };
  MeshRenderer* r = MakeRenderer("box", {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r->transform().SetPosition(c.position);
    r->transform().SetLocalScale(c.scale);
    EXPECT_EQ(Draws("box"), c.drawn);
  }
}

TEST_F(RenderDrawListTest, OnlyActiveEnabledRenderersAndCamerasDraw) {
  Camera* cam = MakeCamera("cam", {0, 0, -5});
  MeshRenderer* r = MakeRenderer("box", {});
  EXPECT_TRUE(Draws("box"));
  r->SetEnabled(false);
  EXPECT_FALSE(Draws("box"));
  r->SetEnabled(true);
  r->gameObject().SetActive(false);
  EXPECT_FALSE(Draws("box"));
  r->gameObject().SetActive(true);
  r->sharedMesh = std::make_shared<Mesh>();  // nothing to draw
  EXPECT_FALSE(Draws("box"));
  r->sharedMesh = MeshBuilder::MakeBox();
  // Draws takes pass 0 through at(), which throws when there is none, so this check also needs a
  // build without cameras to give a pass.
  cam->SetEnabled(false);
  EXPECT_FALSE(Draws("box"));  // the sky pass alone remains
  cam->SetEnabled(true);
  Destroy(&r->gameObject());
  StepFrames(1);
  EXPECT_TRUE(Drawn(Build()).empty());
}

TEST_F(RenderDrawListTest, OpaqueDrawsGroupByMaterialThenMesh) {
  MakeCamera("cam", {0, 0, -20});
  // The expected order rests on ids that grow as things are made: red before blue, and the
  // fixture's box before this sphere.
  const auto red = std::make_shared<Material>(Color(1, 0, 0));
  const auto blue = std::make_shared<Material>(Color(0, 0, 1));
  const auto sphere = MeshBuilder::MakeSphere();
  // Made in an order that matches neither grouping, spread over the view.
  MakeRenderer("blue box", {-2, 0, 0}, box_, blue);
  MakeRenderer("red sphere", {-1, 0, 0}, sphere, red);
  MakeRenderer("blue sphere", {0, 0, 0}, sphere, blue);
  MakeRenderer("red box", {1, 0, 0}, box_, red);
  MakeRenderer("red sphere 2", {2, 0, 0}, sphere, red);
  const DrawList& list = Build();
  const CameraPass& pass = list.passes.at(0);
  ASSERT_EQ(pass.opaqueEnd - pass.opaqueBegin, 5u);
  for (uint32_t i = pass.opaqueBegin + 1; i < pass.opaqueEnd; ++i) {
    const DrawItem& a = list.items[i - 1];
    const DrawItem& b = list.items[i];
    SCOPED_TRACE(::testing::Message() << "draw " << i);
    EXPECT_LE(a.material->Id(), b.material->Id());
    // Mesh ids are compared only within one material, because they may drop where the material
    // changes, as from the red spheres to the blue box.
    if (a.material == b.material) {
      EXPECT_LE(a.mesh->Id(), b.mesh->Id());
    }
  }
  EXPECT_EQ(Drawn(list),
            (std::vector<std::string>{"red box", "red sphere", "red sphere 2", "blue box", "blue sphere"}));
}

TEST_F(RenderDrawListTest, TransparentDrawsComeAfterOpaqueOnesBackToFront) {
  MakeCamera("cam", {0, 0, -5});
  const auto glass = std::make_shared<Material>(Color(1, 1, 1, 0.5f));
  glass->transparent = true;
  // From the camera at z = -5 the glass lies 5, 25 and 13 units away in the order made, so only
  // sorting gives 25, 13, 5. The wall is 35 away, behind all of them, and still goes first because
  // it is opaque.
  MakeRenderer("near glass", {0, 0, 0}, box_, glass);
  MakeRenderer("far glass", {0, 0, 20}, box_, glass);
  MakeRenderer("wall", {0, 0, 30});
  MakeRenderer("middle glass", {1, 0, 8}, box_, glass);
  // Faded right out, a blended surface is not drawn at all.
  const auto clear = std::make_shared<Material>(Color(1, 1, 1, 0.0f));
  clear->transparent = true;
  MakeRenderer("faded-out glass", {0, 0, 4}, box_, clear);
  const DrawList& list = Build();
  EXPECT_EQ(Drawn(list), (std::vector<std::string>{"wall", "far glass", "middle glass", "near glass"}));
  EXPECT_EQ(list.passes[0].transparentEnd - list.passes[0].transparentBegin, 3u);
}

TEST_F(RenderDrawListTest, CamerasDrawTargetsFirstThenByDepth) {
  Camera* front = MakeCamera("front", {});
  Camera* back = MakeCamera("back", {});
  Camera* off = MakeCamera("off", {});
  Camera* avatar = MakeCamera("avatar", {});
  // The depths are chosen to oppose the target rule: avatar has the highest depth but draws first
  // because it renders to a texture. The disabled camera would fall between back and front if it
  // were counted.
  front->depth = 2;
  back->depth = -1;
  off->depth = 0;
  off->SetEnabled(false);
  avatar->depth = 5;
  avatar->targetTexture = std::make_shared<RenderTexture>(128, 256);
  const DrawList& list = Build();
  std::vector<std::string> order;
  for (const CameraPass& p : list.passes) order.push_back(p.camera ? p.camera->gameObject().name : "(sky)");
  EXPECT_EQ(order, (std::vector<std::string>{"avatar", "back", "front"}));
  EXPECT_EQ(list.passes[0].target, avatar->targetTexture.get());
  EXPECT_EQ(list.passes[0].width, 128);
  EXPECT_EQ(list.passes[1].width, 540);

  // With no camera on the screen, the screen still gets the sky.
  front->SetEnabled(false);
  back->SetEnabled(false);
  order.clear();
  // The avatar pass fills only its texture, so a second pass is added for the screen. Its camera
  // is null, which code walking the passes has to allow for.
  for (const CameraPass& p : Build().passes) order.push_back(p.camera ? p.camera->gameObject().name : "(sky)");
  EXPECT_EQ(order, (std::vector<std::string>{"avatar", "(sky)"}));
}

TEST_F(RenderDrawListTest, SubMeshesDrawWithTheirMaterials) {
  MakeCamera("cam", {0, 0, -5});
  const auto twoParts =
      MeshBuilder().Box(glm::vec3(1)).NextSubMesh().Quad(glm::vec2(1)).NextSubMesh().Box(glm::vec3(0.5f)).Build();
  ASSERT_EQ(twoParts->subMeshCount(), 3u);
  const auto a = std::make_shared<Material>();
  const auto b = std::make_shared<Material>();
  MeshRenderer* r = MakeRenderer("parts", {}, twoParts, a);
  r->sharedMaterials.push_back(b);
  const DrawList& list = Build();
  std::vector<std::pair<uint32_t, const Material*>> got;
  for (const DrawItem& item : list.items) got.emplace_back(item.subMesh, item.material);
  // The builder orders opaque draws by material, not by sub-mesh, so the pairs are sorted before
  // comparing. Each sub-mesh index occurs once, so the pointers do not affect the order.
  std::sort(got.begin(), got.end());
  // Sub-meshes past the last material reuse it.
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, const Material*>>{{0, a.get()}, {1, b.get()}, {2, b.get()}}));
  r->sharedMaterials.clear();
  for (const DrawItem& item : Build().items) EXPECT_EQ(item.material, Material::Default().get());
}

TEST_F(RenderDrawListTest, StatsCountEveryDrawAndTriangleOfEveryCamera) {
  Camera* sky = MakeCamera("sky camera", {0, 0, -5});
  Camera* solid = MakeCamera("solid camera", {0, 0, -5});
  solid->clearFlags = CameraClearFlags::SolidColor;
  // Layer 0 only, which keeps the sphere on layer 1 out of this camera's pass.
  solid->cullingMask = 1u << 0;
  MakeRenderer("box", {}, box_, nullptr, 0);                                           // 12 triangles, both cameras
  MakeRenderer("sphere", {1, 0, 0}, MeshBuilder::MakeSphere(0.5f, 8, 4), nullptr, 1);  // first camera only
  MakeRenderer("behind", {0, 0, -20}, box_, nullptr, 0);                               // culled by both
  const DrawList& list = Build();
  const int64_t sphereTriangles = static_cast<int64_t>(MeshBuilder::MakeSphere(0.5f, 8, 4)->indices().size() / 3);
  // The sky is one draw of one triangle for the first camera; clearing to a solid colour adds no
  // draw. The first camera then draws box and sphere, the second the box alone, which makes 4
  // draws.
  EXPECT_EQ(list.drawCalls, 1 /* sky */ + 2 + 1);
  EXPECT_EQ(list.triangles, 1 + 12 + sphereTriangles + 12);
  (void)sky;
}

TEST_F(RenderDrawListTest, WithoutAGlDeviceNothingIsDrawnAndCapturesFail) {
  Renderer renderer;
  renderer.Install(engine);
  // The checks below mean something only without a device, so the test stops here if there is one.
  ASSERT_FALSE(renderer.CanDraw());
  EXPECT_EQ(Renderer::Current(), &renderer);
  MakeCamera("cam", {0, 0, -5});
  MakeRenderer("box", {});
  renderer.CaptureNextFrame("never.png");
  ExpectErrors();
  StepFrames(1);
  EXPECT_EQ(renderer.Stats().drawCalls, 0);
  // A capture that cannot be made is reported once, with its file name, and not dropped silently.
  EXPECT_EQ(log.Count(LogLevel::Error, "Screenshot never.png not written"), 1);
}

}  // namespace
