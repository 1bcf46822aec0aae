// Particles, a sprite and a line drawn by the headless host, read back from the PNG.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HeadlessScene.h"
#include "ScreenshotSupport.h"
#include "platform/app/HeadlessHost.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;
using namespace screenshot_test;

namespace {

// A 64 x 32 image: its left square is the sprite, green on the left and clear on the
// right; its right square, red, is outside the sprite.
std::shared_ptr<Sprite> HalfGreenSprite() {
  auto texture = std::make_shared<Texture2D>();
  texture->name = "half_green";
  texture->width = 64;
  texture->height = 32;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool sprite = x < 32, green = x < 16;
      texture->rgba.insert(texture->rgba.end(), {uint8_t(sprite ? 0 : 255), uint8_t(green ? 255 : 0), 0,
                                                 uint8_t(!sprite || green ? 255 : 0)});
    }
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = texture;
  sprite->rect = {0, 0, 32, 32};
  return sprite;
}

class EffectsScreenshotTest : public HeadlessSceneTest {
 protected:
  // The pixel (column, row from the top) a world point lands on.
  glm::ivec2 Pixel(const Camera& cam, const glm::vec3& world) const {
    const glm::vec3 p = cam.WorldToScreenPoint(world);
    return {static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y)};
  }
  glm::vec3 MeanAround(const Image& shot, const Camera& cam, const glm::vec3& world, int half = 4) const {
    const glm::ivec2 p = Pixel(cam, world);
    return shot.Mean(p.x - half, p.y - half, half * 2, half * 2);
  }
};

TEST_F(EffectsScreenshotTest, ParticlesASpriteAndALineShowWhereTheyAre) {
  const glm::vec3 background(0.1f, 0.1f, 0.12f);
  GameObject* camObject = GameObject::Create("Camera");
  camObject->transform().SetPosition({0, 2, -7});
  camObject->transform().SetEulerAngles({15, 0, 0});  // looking down a little: the quads still face it
  Camera* cam = camObject->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(background.r, background.g, background.b);

  // A still puff of orange, top left.
  const glm::vec3 puff(-1.2f, 1.4f, 0.0f);
  GameObject* fx = GameObject::Create("Puff");
  fx->transform().SetPosition(puff);
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->randomSeed = 11;
  ps->rateOverTime = 0.0f;
  ps->bursts = {{0.0f, 40}};
  ps->shape = ParticleShape::Sphere;
  ps->radius = 0.35f;
  ps->startSpeed = 0.0f;
  ps->startSize = 0.7f;
  ps->startColor = ps->endColor = Color(1.0f, 0.5f, 0.0f);

  // The sprite, top right, facing the camera, 2 x 2 units from its centre.
  const glm::vec3 spriteAt(1.3f, 1.4f, 0.0f);
  GameObject* picture = GameObject::Create("Picture");
  picture->transform().SetPosition(spriteAt);
  auto* sprite = picture->AddComponent<SpriteRenderer>();
  sprite->sprite = HalfGreenSprite();
  sprite->pixelsPerUnit = 16.0f;
  sprite->billboard = true;

  // The line along the bottom, blue to cyan.
  GameObject* lineObject = GameObject::Create("Line");
  auto* line = lineObject->AddComponent<LineRenderer>();
  line->SetPositions({{-2, -1, 0}, {2, -1, 0}});
  line->startWidth = line->endWidth = 0.3f;
  line->startColor = Color(0, 0, 1);
  line->endColor = Color(0, 1, 1);

  const Image shot = Shoot("effects_particles_sprite_line.png");
  ASSERT_EQ(shot.width, kWidth);

  // The puff is orange through its middle and fades out beyond its particles.
  EXPECT_TRUE(Near(MeanAround(shot, *cam, puff), {1.0f, 0.5f, 0.0f}, 0.06f));
  EXPECT_TRUE(Near(MeanAround(shot, *cam, puff + glm::vec3(0, 1.2f, 0)), background, 0.02f));
  // Soft edges: going right from the middle, the orange thins out over several pixels.
  const glm::ivec2 middle = Pixel(*cam, puff);
  int thinning = 0;
  for (int x = middle.x; x < middle.x + 120; ++x) {
    const float r = shot.At(x, middle.y).r;
    thinning += r > background.r + 0.1f && r < 0.85f;
  }
  EXPECT_GE(thinning, 4);

  // The sprite: its left half green, its right half clear, and the red outside its
  // rectangle does not show.
  EXPECT_TRUE(Near(MeanAround(shot, *cam, spriteAt + glm::vec3(-0.5f, 0, 0)), {0, 1, 0}, 0.03f));
  EXPECT_TRUE(Near(MeanAround(shot, *cam, spriteAt + glm::vec3(0.5f, 0, 0)), background, 0.03f));
  EXPECT_TRUE(Near(MeanAround(shot, *cam, spriteAt + glm::vec3(0.97f, 0, 0), 1), background, 0.03f));
  EXPECT_TRUE(Near(MeanAround(shot, *cam, spriteAt + glm::vec3(-0.5f, 1.3f, 0)), background, 0.02f));

  // The line: blue at its start, cyan at its end, as wide as asked.
  EXPECT_TRUE(Near(MeanAround(shot, *cam, {-1.8f, -1, 0}, 2), {0, 0.05f, 1}, 0.06f));
  EXPECT_TRUE(Near(MeanAround(shot, *cam, {1.8f, -1, 0}, 2), {0, 0.95f, 1}, 0.06f));
  EXPECT_TRUE(Near(MeanAround(shot, *cam, {0, -1 + 0.1f, 0}, 1), {0, 0.5f, 1}, 0.06f));
  EXPECT_TRUE(Near(MeanAround(shot, *cam, {0, -1 + 0.3f, 0}, 1), background, 0.02f));

  // One draw each.
  EXPECT_EQ(renderer_.Stats().drawCalls, 3);
  EXPECT_EQ(renderer_.Stats().triangles, 40 * 2 + 2 + 2);
}

}  // namespace
