// A HUD-sized canvas laid out and batched every frame: 40 images (sliced panels,
// buttons, a filled energy tank) and 10 labels of which all change their text each
// frame, as money and distance read-outs do during a run. CPU only (layout, geometry,
// batching); the GL upload of one vertex buffer comes on top.
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRenderer.h"
#include "platform/ui/UISystem.h"

namespace {

// The pixels are filled in memory, so no image file is read: 64 * 64 * 4 = 16384 bytes of opaque
// white. The 16 pixel border on each side leaves a 32 by 32 middle for the sliced images to
// stretch.
std::shared_ptr<engine::Sprite> MakeSprite() {
  auto texture = std::make_shared<engine::Texture2D>();
  texture->width = texture->height = 64;
  texture->rgba.assign(64 * 64 * 4, 255);
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->texture = texture;
  sprite->rect = {0, 0, 64, 64};
  sprite->border = {16, 16, 16, 16};
  return sprite;
}

// The caller adds the image or text to the returned object, which already has its rectangle.
engine::GameObject* Element(engine::GameObject* parent, glm::vec2 size, glm::vec2 at) {
  engine::GameObject* go = engine::GameObject::Create("e");
  go->transform().SetParent(&parent->transform(), false);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->anchoredPosition = at;
  return go;
}

void BM_UI_HudCanvasFrame(benchmark::State& state) {
  engine::EngineConfig config;
  config.ScreenWidth = 1080;
  config.ScreenHeight = 1920;
  engine::Renderer renderer;
  engine::Engine engine(config);
  engine::UISystem ui;
  ui.Install(engine, renderer);
  engine::GameObject* root = engine::GameObject::Create("CanvasMain");
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::CanvasScaler>();
  const std::shared_ptr<engine::Sprite> sprite = MakeSprite();
  std::vector<engine::Image*> images;
  for (int i = 0; i < 40; ++i) {
    // Five columns and eight rows, 200 units apart; i / 5 is an integer division that gives the
    // row. Image 0 sits at (-400, -800), image 7 at (0, -600) and image 39 at (400, 600).
    auto* image = Element(root, {180, 120}, {static_cast<float>(i % 5) * 200 - 400, static_cast<float>(i / 5) * 200 - 800})
                      ->AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->SetType(i % 2 ? engine::ImageType::Sliced : engine::ImageType::Simple);
    images.push_back(image);
  }
  // Image 0 was made Simple by the loop, so the final mix is 20 sliced, 19 simple and one filled.
  images[0]->SetType(engine::ImageType::Filled);
  images[0]->SetFillMethod(engine::FillMethod::Vertical);
  std::vector<engine::Text*> labels;
  for (int i = 0; i < 10; ++i) {
    // Rows 90 units apart and 80 high leave a gap of 10 between labels, from y -450 up to 360.
    auto* text = Element(root, {500, 80}, {0, static_cast<float>(i) * 90 - 450})->AddComponent<engine::Text>();
    text->SetFontSize(48);
    labels.push_back(text);
  }
  // One whole frame runs before the probe and the timed loop, so its work is not counted. The loop
  // itself calls only Build and does not step the engine.
  engine.Step(bench::kFrameUs);
  engine::UIRenderer& draw = ui.renderer();
  int frame = 0;
  const bench::AllocationProbe probe;
  for (auto _ : state) {
    ++frame;
    // Stepping by 7 gives each label a new string every frame: label 0 reads "7.25m", then
    // "14.25m".
    for (size_t i = 0; i < labels.size(); ++i) labels[i]->SetText(std::to_string(frame * 7 + static_cast<int>(i)) + ".25m");
    // The fill climbs from 0.01 to 0.99 and returns to 0 at frame 100.
    images[0]->SetFillAmount(static_cast<float>(frame % 100) / 100.0f);
    draw.Build(1080, 1920);
    benchmark::DoNotOptimize(draw.VertexCount());
  }
  probe.Report(state);
  state.counters["batches"] = static_cast<double>(draw.Batches().size());
  state.counters["vertices"] = static_cast<double>(draw.VertexCount());
}
BENCHMARK(BM_UI_HudCanvasFrame);

}  // namespace
