// Scenes built in code, drawn by the headless host and read back from the PNG written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "HeadlessScene.h"
#include "ScreenshotSupport.h"
#include "platform/app/HeadlessHost.h"
#include "platform/assets/AssetDecode.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlDevice.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenCapture.h"

using namespace engine;
using namespace screenshot_test;

namespace {

class SceneScreenshotTest : public HeadlessSceneTest {
 protected:
  GameObject* Place(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                    const glm::vec3& position, const glm::vec3& euler = {}) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(position);
    go->transform().SetEulerAngles(euler);
    go->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return go;
  }
  Camera* PlaceCamera(const glm::vec3& position, const glm::vec3& euler = {}) {
    GameObject* go = GameObject::Create("Camera");
    go->transform().SetPosition(position);
    go->transform().SetEulerAngles(euler);
    return go->AddComponent<Camera>();
  }
  // What the surface shader makes of an albedo facing along the normal (no fog).
  glm::vec3 Lit(const glm::vec3& albedo, const glm::vec3& normal) const {
    const RenderSettings& s = renderer_.settings;
    const float diffuse = std::max(glm::dot(normal, -glm::normalize(s.lightDirection)), 0.0f);
    return albedo * (Rgb(s.ambientLight) + Rgb(s.lightColor) * s.lightIntensity * diffuse);
  }
  static std::shared_ptr<Material> Unlit(const Color& c) {
    auto m = std::make_shared<Material>(c);
    m->unlit = true;
    return m;
  }
};

TEST_F(SceneScreenshotTest, TheBoxStandsOnTheGroundUnderTheSky) {
  const glm::vec3 grey(0.5f), red(0.85f, 0.12f, 0.08f);
  Place("Ground", MeshBuilder::MakeQuad({40, 40}), std::make_shared<Material>(Color(grey.r, grey.g, grey.b)),
        {0, 0, 10}, {90, 0, 0});
  // Lower than the camera, so its top shows too.
  Place("Box", MeshBuilder::MakeBox(glm::vec3(1.5f)), std::make_shared<Material>(Color(red.r, red.g, red.b)),
        {0, 0.75f, 0});
  Camera* cam = PlaceCamera({0, 2, -6}, {10, 0, 0});

  const Image shot = Shoot("scene_box_on_ground.png");
  ASSERT_EQ(shot.width, kWidth);
  ASSERT_EQ(shot.height, kHeight);

  // The middle of the screen is the box's front face, lit from above and in front.
  EXPECT_LT(shot.MaxDeviation(kWidth / 2 - 20, kHeight / 2 - 20, 40, 40, Lit(red, {0, 0, -1})), 0.03f);
  // The bottom rows are the ground, lit from above.
  EXPECT_LT(shot.MaxDeviation(0, kHeight - 10, kWidth, 10, Lit(grey, {0, 1, 0})), 0.03f);

  // The top rows are sky, bluer than the sky near the horizon.
  const RenderSettings& s = renderer_.settings;
  const int horizonRow = kHeight - static_cast<int>(cam->WorldToScreenPoint({0, 2, 900}).y);
  ASSERT_GT(horizonRow, 60);
  const glm::vec3 top = shot.Mean(0, 0, kWidth, 4);
  const glm::vec3 nearHorizon = shot.Mean(0, horizonRow - 12, kWidth, 4);
  EXPECT_LT(glm::distance(top, Rgb(s.skyTop)) + 0.15f, glm::distance(nearHorizon, Rgb(s.skyTop)));
  EXPECT_LT(glm::distance(nearHorizon, Rgb(s.skyHorizon)), 0.08f);
  EXPECT_GT(top.b, top.r + 0.2f);
  // Each row of sky is one colour (the gradient runs up and down only).
  EXPECT_LT(shot.MaxDeviation(0, 2, kWidth, 1, shot.At(0, 2)), 0.01f);
}

TEST_F(SceneScreenshotTest, TexturesShowUprightAndUnmirrored) {
  // Top left red, top right green, bottom left blue, bottom right white.
  auto image = std::make_shared<Texture2D>();
  image->name = "quadrants";
  image->width = 2;
  image->height = 2;
  image->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  auto material = Unlit(Color::White());
  material->mainTexture = image;
  Place("Picture", MeshBuilder::MakeQuad({2, 2}), material, {0, 0, 0});
  Camera* cam = PlaceCamera({0, 0, -4});

  const Image shot = Shoot("scene_texture_quadrants.png");
  const struct {
    const char* name;
    glm::vec3 world, colour;
  } cases[] = {
      {"top left", {-0.5f, 0.5f, 0}, {1, 0, 0}},
      {"top right", {0.5f, 0.5f, 0}, {0, 1, 0}},
      {"bottom left", {-0.5f, -0.5f, 0}, {0, 0, 1}},
      {"bottom right", {0.5f, -0.5f, 0}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 p = cam->WorldToScreenPoint(c.world);
    const int x = static_cast<int>(p.x), row = kHeight - 1 - static_cast<int>(p.y);
    EXPECT_TRUE(Near(shot.At(x, row), c.colour, 0.02f));
  }
  EXPECT_NE(image->glTexture, 0u);

  // New pixels show once the old upload is let go.
  std::fill(image->rgba.begin(), image->rgba.end(), uint8_t{255});
  GlDevice::Current()->ReleaseTexture(*image);
  const Image again = Shoot("scene_texture_white.png");
  const glm::vec3 p = cam->WorldToScreenPoint(cases[0].world);
  EXPECT_TRUE(Near(again.At(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y)), {1, 1, 1}, 0.02f));
}

// An image decoded from a file lets go of its pixels once it is on the GPU, which then
// draws it; one marked to keep them (as code reading them back would) keeps them. Either
// way whether it has see-through pixels, which sprites blend by, stays known.
TEST_F(SceneScreenshotTest, DecodedImagesLetGoOfTheirPixelsOnceUploaded) {
  const struct {
    const char* name;
    bool keep;
    uint8_t alpha;  // of the bottom right pixel; the rest are opaque red
  } cases[] = {{"let go, opaque", false, 255}, {"let go, see-through", false, 0}, {"kept", true, 0}};
  Camera* cam = PlaceCamera({0, 0, -4});
  std::vector<std::shared_ptr<Texture2D>> images;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, c.alpha};
    const std::string path = ArtefactPath("decoded_pixels_" + std::to_string(i) + ".png");
    ASSERT_TRUE(WritePng(path, 2, 2, red));
    auto image =
        std::dynamic_pointer_cast<Texture2D>(DecodeAsset(AssetKind::Texture, path, 0, "Assets/Pixels.png").asset);
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_FALSE(image->keepPixels) << c.name;
    image->keepPixels = c.keep;
    auto material = Unlit(Color::White());
    material->mainTexture = image;
    Place(c.name, MeshBuilder::MakeQuad({0.8f, 0.8f}), material, {static_cast<float>(i) - 1.0f, 0, 0});
    images.push_back(std::move(image));
  }

  const Image shot = Shoot("scene_decoded_pixels.png");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    const Texture2D& image = *images[i];
    // Drawn from the GL copy: the top left quarter is red.
    const glm::vec3 p = cam->WorldToScreenPoint({static_cast<float>(i) - 1.1f, 0.1f, 0});
    EXPECT_TRUE(Near(shot.At(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y)), {1, 0, 0}, 0.05f));
    EXPECT_NE(image.glTexture, 0u);
    EXPECT_EQ(image.rgba.size(), c.keep ? 16u : 0u);
    EXPECT_EQ(image.pixelsReleased, !c.keep);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.HasTranslucentPixels(), c.alpha < 255);
  }
}

// A mesh marked to let its lists go (as imported models are) keeps only its counts,
// sub-meshes and bounds once uploaded, and is drawn from the GL copy from then on; one
// made in code keeps its lists. A packed mesh unpacks for its upload and is drawn the same.
TEST_F(SceneScreenshotTest, MeshesMarkedSoLetGoOfTheirListsOnceUploaded) {
  const struct {
    const char* name;
    bool keep;
    bool packed;  // as imported meshes wait for their first draw
  } cases[] = {{"let go", false, false}, {"kept", true, false}, {"packed", false, true}};
  Camera* cam = PlaceCamera({0, 0, -4});
  std::vector<std::shared_ptr<Mesh>> meshes;
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::shared_ptr<Mesh> mesh = MeshBuilder::MakeBox(glm::vec3(0.8f));
    mesh->keepData = cases[i].keep;
    if (cases[i].packed) mesh->Pack();
    Place(cases[i].name, mesh, Unlit(Color(0, 0, 1)), {static_cast<float>(i) - 1.0f, 0, 0});
    meshes.push_back(std::move(mesh));
  }
  const size_t vertices = meshes[0]->vertexCount(), indices = meshes[0]->indexCount();
  const Bounds bounds = meshes[0]->bounds();
  (void)Shoot("scene_mesh_data_first.png");
  const Image shot = Shoot("scene_mesh_data_again.png");  // drawn after the lists went
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    const Mesh& mesh = *meshes[i];
    const glm::vec3 p = cam->WorldToScreenPoint({static_cast<float>(i) - 1.0f, 0, 0});
    EXPECT_TRUE(Near(shot.At(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y)), {0, 0, 1}, 0.05f));
    EXPECT_EQ(mesh.dataReleased(), !c.keep);
    EXPECT_FALSE(mesh.packed());
    EXPECT_EQ(mesh.positions().empty(), !c.keep);
    EXPECT_EQ(mesh.indices().empty(), !c.keep);
    EXPECT_EQ(mesh.vertexCount(), vertices);
    EXPECT_EQ(mesh.indexCount(), indices);
    EXPECT_EQ(mesh.GetSubMesh(0).indexCount, indices);
    EXPECT_EQ(mesh.bounds().center, bounds.center);
    EXPECT_EQ(mesh.bounds().extents, bounds.extents);
  }
}

TEST_F(SceneScreenshotTest, TransparentSurfacesBlendOverWhatIsInFront) {
  Place("Box", MeshBuilder::MakeBox(glm::vec3(2)), Unlit(Color(1, 0, 0)), {0, 0, 0});
  auto glass = Unlit(Color(1, 1, 1, 0.5f));
  glass->transparent = true;
  auto hidden = Unlit(Color(0, 1, 0, 0.5f));
  hidden->transparent = true;
  Place("Glass", MeshBuilder::MakeQuad({1, 1}), glass, {0, 0, -2});
  Place("Behind", MeshBuilder::MakeQuad({1, 1}), hidden, {0, 0, 3});  // hidden by the box
  PlaceCamera({0, 0, -6});
  const Image shot = Shoot("scene_transparent.png");
  EXPECT_TRUE(Near(shot.Mean(kWidth / 2 - 5, kHeight / 2 - 5, 10, 10), {1, 0.5f, 0.5f}, 0.02f));
}

TEST_F(SceneScreenshotTest, ACameraDrawsItsLayersIntoItsRenderTexture) {
  GameObject* box = Place("Box", MeshBuilder::MakeBox(glm::vec3(2)), Unlit(Color(1, 0, 0)), {0, 0, 0});
  box->layer = 5;
  Camera* screen = PlaceCamera({0, 0, -6});
  screen->cullingMask = ~(1u << 5);
  Camera* avatar = PlaceCamera({0, 0, -6});
  avatar->cullingMask = 1u << 5;
  avatar->clearFlags = CameraClearFlags::SolidColor;
  avatar->backgroundColor = Color(0, 1, 0);
  avatar->targetTexture = std::make_shared<RenderTexture>(64, 32);

  const Image shot = Shoot("scene_render_texture_screen.png");
  EXPECT_LT(shot.Mean(kWidth / 2 - 5, kHeight / 2 - 5, 10, 10).r, 0.9f);  // the screen camera does not see layer 5
  EXPECT_NE(avatar->targetTexture->glColorTexture, 0u);

  std::vector<uint8_t> pixels;
  ASSERT_TRUE(GlDevice::Current()->ReadTarget(*avatar->targetTexture, pixels));
  ASSERT_EQ(pixels.size(), 64u * 32u * 4u);
  const auto at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
    return glm::vec3(pixels[i], pixels[i + 1], pixels[i + 2]) / 255.0f;
  };
  EXPECT_TRUE(Near(at(32, 16), {1, 0, 0}, 0.02f));
  EXPECT_TRUE(Near(at(1, 1), {0, 1, 0}, 0.02f));

  // A new size makes a new target on the next frame.
  avatar->targetTexture->width = 32;
  avatar->targetTexture->height = 16;
  (void)Shoot("scene_render_texture_resized.png");
  ASSERT_TRUE(GlDevice::Current()->ReadTarget(*avatar->targetTexture, pixels));
  EXPECT_EQ(pixels.size(), 32u * 16u * 4u);
}

TEST_F(SceneScreenshotTest, AChangedMeshIsUploadedAgain) {
  auto mesh = MeshBuilder().WithColor(Color(1, 0, 0)).Box(glm::vec3(2)).Build();
  Place("Box", mesh, Unlit(Color::White()), {0, 0, 0});
  PlaceCamera({0, 0, -6});
  EXPECT_TRUE(Near(Shoot("scene_mesh_before.png").At(kWidth / 2, kHeight / 2), {1, 0, 0}, 0.02f));
  mesh->SetColors(std::vector<Color>(mesh->vertexCount(), Color(0, 0, 1)));
  EXPECT_TRUE(Near(Shoot("scene_mesh_after.png").At(kWidth / 2, kHeight / 2), {0, 0, 1}, 0.02f));
}

TEST_F(SceneScreenshotTest, FogFadesSurfacesByTheirDistanceToTheFogColour) {
  RenderSettings& s = renderer_.settings;
  s.fogStart = 10;
  s.fogEnd = 20;
  const glm::vec3 red(0.85f, 0.12f, 0.08f);
  auto white = std::make_shared<Texture2D>();
  white->name = "white";
  white->width = white->height = 1;
  white->rgba = {255, 255, 255, 255};
  auto textured = Unlit(Color(red.r, red.g, red.b));
  textured->mainTexture = white;
  // Each box in its own direction from the camera, seen about the same size; the long
  // one reaches from before the fog's start to far beyond its end.
  const struct {
    const char* name;
    glm::vec2 direction;
    float nearFace;
    float length;
    std::shared_ptr<Material> material;
    bool lit;
  } cases[] = {
      {"before the fog", {-0.2f, 0.25f}, 5, 1, Unlit(Color(red.r, red.g, red.b)), false},
      {"in the fog", {0, 0.25f}, 15, 1, Unlit(Color(red.r, red.g, red.b)), false},
      {"beyond the fog", {0.2f, 0.25f}, 40, 1, Unlit(Color(red.r, red.g, red.b)), false},
      {"lit, beyond the fog", {-0.2f, -0.25f}, 40, 1, std::make_shared<Material>(Color(red.r, red.g, red.b)), true},
      {"textured, beyond the fog", {0, -0.25f}, 40, 1, textured, false},
      {"reaching past the fog's end", {0.2f, -0.25f}, 10.5f, 60, Unlit(Color(red.r, red.g, red.b)), false},
  };
  for (const auto& c : cases) {
    const float size = c.nearFace * 0.12f;
    Place(c.name, MeshBuilder::MakeBox({size, size, c.length * size}), c.material,
          glm::vec3(c.direction * c.nearFace, c.nearFace + c.length * size * 0.5f));
  }
  Camera* cam = PlaceCamera({0, 0, 0});
  const auto sample = [&](const Image& shot, const glm::vec3& world) {
    const glm::vec3 p = cam->WorldToScreenPoint(world);
    return shot.At(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y));
  };
  const Image fogged = Shoot("scene_fog.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 face(c.direction * c.nearFace, c.nearFace);
    const glm::vec3 albedo = c.lit ? Lit(red, {0, 0, -1}) : red;
    const float keep = std::clamp((s.fogEnd - glm::length(face)) / (s.fogEnd - s.fogStart), 0.0f, 1.0f);
    EXPECT_TRUE(Near(sample(fogged, face), glm::mix(Rgb(s.fogColor), albedo, keep), 0.02f));
  }
  // Without fog the far boxes keep their colour.
  s.fog = false;
  const Image clear = Shoot("scene_fog_off.png");
  EXPECT_TRUE(Near(sample(clear, {cases[2].direction * 40.0f, 40}), red, 0.02f));
  EXPECT_TRUE(Near(sample(clear, {cases[3].direction * 40.0f, 40}), Lit(red, {0, 0, -1}), 0.02f));
}

// Paint laid on a wall is left out where the wall is wholly in the fog (both are the fog
// colour there, so no pixel changes) and drawn where the fog lets colours through.
TEST_F(SceneScreenshotTest, SurfacesLaidOnOthersAreLeftOutOnlyWhollyInTheFog) {
  RenderSettings& s = renderer_.settings;
  s.fogStart = 10;
  s.fogEnd = 20;
  const glm::vec3 wall(0.85f, 0.12f, 0.08f), paint(0.1f, 0.2f, 0.9f);
  auto onSurface = Unlit(Color(paint.r, paint.g, paint.b));
  onSurface->onSurface = true;
  // A wall facing the camera and a square of paint a hair in front of it: near, and far
  // beyond the fog's end.
  const struct {
    float distance, x;
  } walls[] = {{5, -0.4f}, {40, 3}};
  for (const auto& w : walls) {
    const float size = w.distance * 0.1f;
    Place("Wall", MeshBuilder::MakeBox({size, size, size}), Unlit(Color(wall.r, wall.g, wall.b)),
          {w.x, 0, w.distance + size * 0.5f});
    Place("Paint", MeshBuilder::MakeQuad({size * 0.5f, size * 0.5f}), onSurface, {w.x, 0, w.distance - 0.01f});
  }
  Camera* cam = PlaceCamera({0, 0, 0});
  const auto sample = [&](const Image& shot, const glm::vec3& world) {
    const glm::vec3 p = cam->WorldToScreenPoint(world);
    return shot.At(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y));
  };
  const Image shot = Shoot("scene_on_surface.png");
  const int64_t triangles = renderer_.Stats().triangles;
  EXPECT_TRUE(Near(sample(shot, {walls[0].x, 0, walls[0].distance}), paint, 0.02f));
  EXPECT_TRUE(Near(sample(shot, {walls[1].x, 0, walls[1].distance}), Rgb(s.fogColor), 0.02f));

  // Drawn there as well, the paint changes no pixel and costs its two triangles.
  onSurface->onSurface = false;
  const Image drawn = Shoot("scene_on_surface_drawn.png");
  EXPECT_EQ(renderer_.Stats().triangles, triangles + 2);
  EXPECT_TRUE(drawn.rgba == shot.rgba);
}

TEST_F(SceneScreenshotTest, ShaderErrorsAreLoggedByNameAndDrawNothing) {
  errorsExpected_ = true;
  GlDevice& device = *GlDevice::Current();
  const char* fragment = "layout(location = 0) out vec4 c;\nvoid main() { c = vec4(1.0); }\n";
  EXPECT_EQ(device.CompileProgram("Broken", "void main() { gl_Position = vec4(missing); }\n", fragment), 0u);
  EXPECT_TRUE(log_.Has(LogLevel::Error, "Shader Broken (vertex stage) did not compile"));
  EXPECT_NE(device.CompileProgram("Fine", "void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n", fragment), 0u);
}

}  // namespace
