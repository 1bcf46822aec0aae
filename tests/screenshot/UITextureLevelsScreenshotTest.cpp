// How much of a UI texture goes to the GL driver: a canvas scaled to half or less never
// samples an image's top level (graphics show their sprites at their own size in canvas
// units), so a texture only such canvases draw is uploaded without it, at half its size;
// one that a larger canvas draws too, then or later, is uploaded whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessScene.h"
#include "ScreenshotSupport.h"
#include "platform/assets/AssetDecode.h"
#include "platform/assets/PixelFile.h"
#include "platform/core/GameObject.h"
#include "platform/render/GlDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace engine;
using namespace screenshot_test;

namespace {

constexpr int kSide = 64;

class UITextureLevelsScreenshotTest : public HeadlessSceneTest {
 protected:
  // A pixel file of one-texel black and white squares, loaded as the game loads its
  // atlases: only the top level shows the squares, every smaller copy is grey.
  std::shared_ptr<Texture2D> Checkers(const std::string& name) {
    std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4, 255);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        uint8_t* p = &pixels[static_cast<size_t>(y * kSide + x) * 4];
        p[0] = p[1] = p[2] = ((x + y) % 2) ? 255 : 0;
      }
    }
    const std::string path = ArtefactPath(name + ".rgbz");
    std::ofstream(path, std::ios::binary) << EncodePixelFile(kSide, kSide, pixels, 3);
    DecodedAsset decoded = DecodeAsset(AssetKind::Texture, path, 0, "Assets/UI/" + name + ".rgbz");
    EXPECT_EQ(decoded.error, "");
    auto texture = std::dynamic_pointer_cast<Texture2D>(decoded.asset);
    if (texture) texture->repeat = false;
    return texture;
  }

  // A canvas of the scale (screen pixels per canvas unit) showing the whole texture at
  // its own size, its centre at a point given in screen pixels from the screen's centre.
  GameObject* Show(const std::shared_ptr<Texture2D>& texture, float scale, glm::vec2 pixelsFromCentre) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->sortingOrder = order_++;
    canvas->AddComponent<CanvasScaler>()->referenceResolution = glm::vec2(width_, height_) / scale;
    GameObject* go = GameObject::Create("Checkers");
    go->transform().SetParent(&canvas->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = glm::vec2(kSide);
    rt->anchoredPosition = pixelsFromCentre / scale;
    rt->Sync();
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->rect = {0, 0, kSide, kSide};
    go->AddComponent<engine::Image>()->SetSprite(sprite);
    return canvas;
  }

  static int UploadedSide(const Texture2D& texture) {
    int w = 0, h = 0;
    GlDevice::Current()->UploadedSize(texture, w, h);
    EXPECT_EQ(w, h);
    return w;
  }

  // The largest difference between neighbouring pixels of a box of the shot: about 1
  // where the squares show one to a pixel, near 0 where they are averaged to grey.
  static float Contrast(const screenshot_test::Image& shot, glm::vec2 pixelsFromCentre, int side) {
    const int x0 = shot.width / 2 + static_cast<int>(pixelsFromCentre.x) - side / 2 + 2;
    const int y0 = shot.height / 2 - static_cast<int>(pixelsFromCentre.y) - side / 2 + 2;
    float most = 0.0f;
    for (int y = y0; y < y0 + side - 4; ++y) {
      for (int x = x0; x < x0 + side - 4; ++x) most = std::max(most, std::abs(shot.At(x + 1, y).x - shot.At(x, y).x));
    }
    return most;
  }

  int order_ = 0;
};

TEST_F(UITextureLevelsScreenshotTest, ATextureOnlyCanvasesAtHalfScaleOrLessDrawLeavesItsTopLevelOut) {
  const struct {
    const char* name;
    std::vector<float> scales;  // of the canvases that draw it
    int uploadedSide;
  } cases[] = {
      {"scale 1", {1.0f}, kSide},
      {"scale 0.75", {0.75f}, kSide},
      {"scale 0.5", {0.5f}, kSide / 2},
      {"scale 0.4", {0.4f}, kSide / 2},
      {"scales 0.4 and 0.75", {0.4f, 0.75f}, kSide},
      {"scales 0.5 and 0.4", {0.5f, 0.4f}, kSide / 2},
  };
  std::vector<std::shared_ptr<Texture2D>> textures;
  for (size_t i = 0; i < std::size(cases); ++i) {
    textures.push_back(Checkers("levels_" + std::to_string(i)));
    ASSERT_TRUE(textures.back());
    const float y = 400.0f - 150.0f * static_cast<float>(i);
    for (size_t k = 0; k < cases[i].scales.size(); ++k) {
      Show(textures.back(), cases[i].scales[k], {k == 0 ? -120.0f : 120.0f, y});
    }
  }
  const screenshot_test::Image shot = Shoot("ui_texture_levels.png");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(UploadedSide(*textures[i]), cases[i].uploadedSide);
    EXPECT_TRUE(textures[i]->rgba.empty()) << "the pixels stay after the upload";
  }
  // At its own size the image shows its squares; at half size they are grey either way.
  EXPECT_GT(Contrast(shot, {-120.0f, 400.0f}, kSide), 0.9f);
  EXPECT_LT(Contrast(shot, {-120.0f, 100.0f}, kSide / 2), 0.1f);
}

TEST_F(UITextureLevelsScreenshotTest, ATextureUploadedAtHalfSizeIsUploadedWholeOnceDrawnLarger) {
  std::shared_ptr<Texture2D> texture = Checkers("levels_regained");
  ASSERT_TRUE(texture);
  Show(texture, 0.5f, {-120.0f, 0.0f});
  GameObject* larger = Show(texture, 1.0f, {120.0f, 0.0f});
  larger->SetActive(false);
  Shoot("ui_texture_levels_half.png");
  EXPECT_EQ(UploadedSide(*texture), kSide / 2);
  EXPECT_TRUE(texture->pixelsReleased);

  // The window grew, or a canvas draws it at full size: the file is decoded again.
  larger->SetActive(true);
  const screenshot_test::Image shot = Shoot("ui_texture_levels_whole.png");
  EXPECT_EQ(UploadedSide(*texture), kSide);
  EXPECT_GT(Contrast(shot, {120.0f, 0.0f}, kSide), 0.9f) << "drawn from the smaller copy";
  EXPECT_TRUE(texture->rgba.empty()) << "the pixels decoded again stay after the upload";

  // Drawn at half size alone again, it keeps what it has.
  larger->SetActive(false);
  Shoot("ui_texture_levels_half_again.png");
  EXPECT_EQ(UploadedSide(*texture), kSide);
}

// A file gone by the time a draw needs the whole image: one error line, and the smaller
// copy goes on drawing.
TEST_F(UITextureLevelsScreenshotTest, AFileGoneBeforeTheWholeImageIsNeededKeepsTheSmallerCopy) {
  std::shared_ptr<Texture2D> texture = Checkers("levels_gone");
  ASSERT_TRUE(texture);
  Show(texture, 0.5f, {0.0f, 0.0f});
  Shoot("ui_texture_levels_gone_half.png");
  ASSERT_EQ(UploadedSide(*texture), kSide / 2);
  const uint32_t smaller = texture->glTexture;
  std::remove(texture->file.c_str());
  errorsExpected_ = true;
  Show(texture, 1.0f, {0.0f, 200.0f});
  Shoot("ui_texture_levels_gone_whole.png");
  Shoot("ui_texture_levels_gone_again.png");
  EXPECT_EQ(UploadedSide(*texture), kSide / 2);
  EXPECT_EQ(texture->glTexture, smaller);
  EXPECT_EQ(log_.Count(LogLevel::Error, "Texture \"levels_gone\" stays at 32x32: levels_gone.rgbz: cannot read"), 1);
}

}  // namespace
