#pragma once
// An engine of the game's portrait size with the UI layer installed (no GL: nothing is
// drawn, but layout, touches and geometry work), a canvas scaled from 1080x1920, and
// helpers to build UI objects and to touch the screen as a finger would.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace ui_test {

class UITest : public ::testing::Test {
 public:  // the table tests arrange through a reference to the fixture
  static engine::EngineConfig Config() {
    engine::EngineConfig c;
    c.ScreenWidth = 540;
    c.ScreenHeight = 960;
    return c;
  }

  void SetUp() override {
    renderer_.Install(engine_);
    ui_.Install(engine_, renderer_);
    canvas_ = Canvas("Canvas", 0);
  }

  // A screen-space canvas scaled from 1080x1920 (so one canvas unit is half a pixel here).
  engine::GameObject* Canvas(const std::string& name, int order) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<engine::RectTransform>();
    go->AddComponent<engine::Canvas>()->sortingOrder = order;
    go->AddComponent<engine::CanvasScaler>()->referenceResolution = {1080, 1920};
    return go;
  }

  // A UI object under the parent: centred anchors, the size and position in canvas units.
  engine::GameObject* Element(const std::string& name, engine::GameObject* parent, glm::vec2 size,
                              glm::vec2 position = glm::vec2(0.0f)) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    rt->Sync();
    return go;
  }

  void Frame(const std::function<void(engine::InputState&)>& input = {}) {
    engine_.Step(16667, [&] {
      if (input) input(engine_.input());
    });
  }
  // A finger down and up again at a screen point (pixels from the bottom left).
  void Tap(glm::vec2 p) {
    Frame([p](engine::InputState& in) {
      in.SetMousePosition(p);
      in.SetMouseButton(0, true);
    });
    Frame([p](engine::InputState& in) {
      in.SetMousePosition(p);
      in.SetMouseButton(0, false);
    });
  }

  engine::Renderer renderer_;
  engine::Engine engine_{Config()};
  engine::UISystem ui_;
  engine::GameObject* canvas_ = nullptr;
};

}  // namespace ui_test
