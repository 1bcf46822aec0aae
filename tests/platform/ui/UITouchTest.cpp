// Touches go to the topmost raycast target's handler, and only to it.
#include <string>
#include <vector>

#include "UIFixture.h"
#include "platform/app/EngineComponents.h"
#include "platform/assets/Prefab.h"
#include "platform/ui/AtlasCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace ui_test {
namespace {

using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::TouchRelay;

// Gives each test a small scene whose handlers all write to one log, so comparing the log shows
// who heard a touch, in what order, and that nobody else did.
class TouchTest : public UITest {
 public:
  void SetUp() override {
    // The base goes first because Build hangs its elements on canvas_.
    UITest::SetUp();
    Build();
  }
  // Starts again with only the area and the button.
  void Rebuild() {
    // The loop runs over its own copy of the list, so destroying the roots can't disturb it.
    const std::vector<GameObject*> roots = engine_.Scenes().GetActiveScene().GetRootGameObjects();
    for (GameObject* go : roots) engine::Destroy(go);
    Frame();
    // Cleared after the frame, so anything the old objects logged on their way out is dropped too.
    log_.clear();
    // The old canvas went with the roots, so the pointer is renewed before Build uses it. Order 0
    // leaves room for a test to put a higher canvas on top.
    canvas_ = Canvas("Canvas", 0);
    Build();
  }
  void Build() {
    // The game's layout in small: an invisible press-to-start area over the whole
    // screen and a button drawn over it.
    area_ = Element("PressToStart", canvas_, {1080, 1920});
    // Alpha 0 hides the image but does not stop it from being a raycast target.
    area_->AddComponent<Image>()->color = {1, 1, 1, 0};
    // No relay has been added to the area yet, so Get has to supply it; tests later fetch the same
    // one with GetComponent.
    TouchRelay* relay = TouchRelay::Get(*area_);
    relay->onDown.push_back([this](GameObject& go) { log_.push_back("down " + go.name); });
    relay->onUp.push_back([this](GameObject& go) { log_.push_back("up " + go.name); });
    relay->onClick.push_back([this](GameObject& go) { log_.push_back("click " + go.name); });
    button_ = Element("ButtonOption", canvas_, {200, 200}, {300, 700});
    button_->AddComponent<Image>();
    button_->AddComponent<Button>()->AddListener([this] { log_.push_back("button"); });
  }
  // The screen point of a canvas point (the canvas is twice the screen's size).
  static glm::vec2 At(float x, float y) { return {x / 2, y / 2}; }
  // The button is placed from the canvas's middle (540, 960), so its centre is canvas point (840,
  // 1660) and screen point (420, 830).
  glm::vec2 ButtonCentre() const { return At(540 + 300, 960 + 700); }

  GameObject* area_ = nullptr;
  GameObject* button_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(TouchTest, AButtonTakesItsTouchAndTheAreaBehindGetsNone) {
  Tap(ButtonCentre());
  EXPECT_EQ(log_, std::vector<std::string>{"button"});
  log_.clear();
  // Canvas point (200, 200) is well outside the button, which covers 740..940 by 1560..1760, so
  // the area is the topmost target there.
  Tap(At(200, 200));
  EXPECT_EQ(log_, (std::vector<std::string>{"down PressToStart", "up PressToStart", "click PressToStart"}));
}

TEST_F(TouchTest, TheTopmostTargetDecides) {
  struct Case {
    const char* name;
    // Runs on a freshly rebuilt scene, just before one tap at the button's centre.
    std::function<void(TouchTest&)> arrange;
    std::vector<std::string> expected;
  } cases[] = {
      {"a higher canvas covers the button",
       [](TouchTest& t) {
         GameObject* popup = t.Canvas("Popups", 10);
         GameObject* backdrop = t.Element("Backdrop", popup, {1080, 1920});
         backdrop->AddComponent<Image>();  // a target without a handler swallows the touch
       },
       {}},
      {"a later sibling without a raycast target lets it through",
       [](TouchTest& t) {
         // Same centre as the button and twice its size, so it covers the tapped point completely.
         GameObject* label = t.Element("Label", t.canvas_, {400, 400}, {300, 700});
         label->AddComponent<Image>()->raycastTarget = false;
       },
       {"button"}},
      {"a group that blocks no raycasts lets it through",
       [](TouchTest& t) {
         GameObject* cover = t.Element("Cover", t.canvas_, {400, 400}, {300, 700});
         // The group sits on the parent while the image is on the child, so the setting has to
         // reach down the tree.
         cover->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
         t.Element("Icon", cover, {400, 400})->AddComponent<Image>();
       },
       {"button"}},
      {"an inactive cover takes nothing",
       [](TouchTest& t) {
         GameObject* cover = t.Element("Cover", t.canvas_, {400, 400}, {300, 700});
         cover->AddComponent<Image>();
         cover->SetActive(false);
       },
       {"button"}},
      {"a button that is not interactable keeps the touch to itself",
       [](TouchTest& t) { t.button_->GetComponent<Button>()->interactable = false; },
       {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may switch off the button or leave a cover behind, so the next one can't reuse the
    // scene.
    Rebuild();
    c.arrange(*this);
    Tap(ButtonCentre());
    // An empty log also proves that the area got nothing: a touch falling through to it would
    // leave its down, up and click lines.
    EXPECT_EQ(log_, c.expected);
  }
}

TEST_F(TouchTest, AChildHandsItsTouchToTheHandlerAboveIt) {
  GameObject* icon = Element("Icon", button_, {100, 100});
  // The icon has an image but no handler. It is the topmost target at the button's centre, so the
  // touch has to climb to the parent.
  icon->AddComponent<Image>();
  Tap(ButtonCentre());
  EXPECT_EQ(log_, std::vector<std::string>{"button"});

  // A disabled relay is passed over: the touch goes on up to the canvas, where no one takes it.
  log_.clear();
  area_->GetComponent<TouchRelay>()->SetEnabled(false);
  Tap(At(200, 200));
  EXPECT_TRUE(log_.empty());
}

TEST_F(TouchTest, EveryHandlerOnTheTouchedObjectHearsTheTouch) {
  // A relay beside the button (press feedback on a button that clicks).
  TouchRelay* relay = TouchRelay::Get(*button_);
  relay->onDown.push_back([this](GameObject&) { log_.push_back("relay down"); });
  relay->onUp.push_back([this](GameObject&) { log_.push_back("relay up"); });
  relay->onClick.push_back([this](GameObject&) { log_.push_back("relay click"); });
  Tap(ButtonCentre());
  // The release is told before any click, and the Button, added in Build ahead of the relay,
  // clicks first.
  EXPECT_EQ(log_, (std::vector<std::string>{"relay down", "relay up", "button", "relay click"}));

  // A handler switched off is left out; the other still takes the touch.
  log_.clear();
  relay->SetEnabled(false);
  Tap(ButtonCentre());
  EXPECT_EQ(log_, std::vector<std::string>{"button"});
  log_.clear();
  relay->SetEnabled(true);
  // Disabling differs from interactable = false: a disabled button is passed over, while one that
  // isn't interactable still takes the touch.
  button_->GetComponent<Button>()->SetEnabled(false);
  Tap(ButtonCentre());
  EXPECT_EQ(log_, (std::vector<std::string>{"relay down", "relay up", "relay click"}));
}

TEST_F(TouchTest, AClickNeedsTheReleaseOverThePressedObject) {
  // Press, move and release go in separate frames, so the event system sees the pointer leave
  // while the button is held.
  Frame([&](engine::InputState& in) {
    in.SetMousePosition(ButtonCentre());
    in.SetMouseButton(0, true);
  });
  EXPECT_EQ(button_->GetComponent<Button>()->state(), engine::ButtonState::Pressed);
  Frame([&](engine::InputState& in) { in.SetMousePosition(At(100, 100)); });
  Frame([&](engine::InputState& in) { in.SetMouseButton(0, false); });
  // The release happens over the area, yet the area logs nothing either, because the press did not
  // begin on it.
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(button_->GetComponent<Button>()->state(), engine::ButtonState::Normal);
}

TEST_F(TouchTest, DragsGoToTheDragHandler) {
  TouchRelay* relay = area_->GetComponent<TouchRelay>();
  glm::vec2 moved(0.0f);
  relay->onBeginDrag.push_back([this](GameObject&, const engine::PointerEvent&) { log_.push_back("begin"); });
  relay->onDrag.push_back([&](GameObject&, const engine::PointerEvent& e) { moved += e.delta; });
  relay->onEndDrag.push_back([this](GameObject&, const engine::PointerEvent&) { log_.push_back("end"); });
  const glm::vec2 from = At(200, 200);
  Frame([&](engine::InputState& in) {
    in.SetMousePosition(from);
    in.SetMouseButton(0, true);
  });
  // Five steps of 10 pixels, 50 in all.
  for (int i = 1; i <= 5; ++i) Frame([&](engine::InputState& in) { in.SetMousePosition(from + glm::vec2(10.0f * i, 0)); });
  Frame([&](engine::InputState& in) { in.SetMouseButton(0, false); });
  // The relay pressed and dragged: its release still clicks (the same object took both).
  EXPECT_EQ(log_, (std::vector<std::string>{"down PressToStart", "begin", "up PressToStart", "click PressToStart", "end"}));
  // The first step is used up in passing the threshold and adds nothing to the deltas. The other
  // four give 40.
  EXPECT_NEAR(moved.x, 50.0f - 10.0f, 1e-3f);  // from where the drag began, past the threshold
  EXPECT_TRUE(ui_.events().pointerOverUI());  // the release still belongs to the UI
  Frame();
  EXPECT_FALSE(ui_.events().pointerOverUI());
}

TEST_F(TouchTest, ScriptClicksFindTheirObject) {
  glm::vec2 p;
  std::string error;
  ASSERT_TRUE(engine::EventSystem::ResolveClick("ButtonOption", p, error)) << error;
  // The point comes back in screen units, ready to be used as a pointer position.
  EXPECT_EQ(p, ButtonCentre());
  EXPECT_TRUE(engine::EventSystem::ResolveClick("Canvas/ButtonOption", p, error)) << error;

  EXPECT_FALSE(engine::EventSystem::ResolveClick("ButtonGet", p, error));
  EXPECT_EQ(error, "no such UI object");
  GameObject* cover = Element("Tutorial", canvas_, {400, 400}, {300, 700});
  cover->AddComponent<Image>();
  EXPECT_FALSE(engine::EventSystem::ResolveClick("ButtonOption", p, error));
  EXPECT_EQ(error, "covered by \"Canvas/Tutorial\"");
  // The cover goes first, so the last failure can come only from the button being inactive.
  cover->SetActive(false);
  button_->SetActive(false);
  EXPECT_FALSE(engine::EventSystem::ResolveClick("ButtonOption", p, error));
  EXPECT_EQ(error, "the object is inactive");
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

// A template's button whose sprites are bound at once (their atlas already loaded)
// keeps showing its normal sprite, and swaps while pressed.
TEST_F(UITest, ATemplateButtonStartsInItsNormalLook) {
  // The prefab names its components by type, so the types have to be registered before it is
  // parsed and instantiated.
  engine::RegisterEngineComponents();
  auto atlas = std::make_shared<engine::SpriteAtlas>();
  atlas->address = "Assets/Atlases/TestAtlas.atlas";
  atlas->texture = std::make_shared<engine::Texture2D>();
  for (const char* name : {"Up", "Down", "Off"}) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    sprite->texture = atlas->texture;
    // The three sprites share one texture and one rectangle, so their names are the only thing
    // that tells the looks apart.
    sprite->rect = {0, 0, 8, 8};
    atlas->sprites.push_back(sprite);
  }
  // Must come before Instantiate, so the sprites can be bound straight away. "TestAtlas/Up" is the
  // atlas's file name without folder or extension, then the sprite's name.
  engine::AtlasCache::Add(atlas);
  std::string error;
  const auto prefab = engine::Prefab::Parse(R"({"name": "ButtonYes", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 100]},
      {"type": "Image", "sprite": "TestAtlas/Up"},
      {"type": "Button", "pressedSprite": "TestAtlas/Down", "disabledSprite": "TestAtlas/Off"}]})",
                                            "ButtonYes.prefab", error);
  ASSERT_TRUE(prefab) << error;
  engine::GameObject* button = prefab->Instantiate(&canvas_->transform());
  ASSERT_NE(button, nullptr);
  Frame();
  auto* image = button->GetComponent<Image>();
  EXPECT_EQ(image->sprite()->name, "Up");
  Frame([](engine::InputState& in) {
    // The middle of the 540x960 screen, where the button sits because the prefab gives it no
    // position.
    in.SetMousePosition({270, 480});
    in.SetMouseButton(0, true);
  });
  Frame();  // the look follows in LateUpdate
  EXPECT_EQ(image->sprite()->name, "Down");
  button->GetComponent<Button>()->interactable = false;
  Frame([](engine::InputState& in) { in.SetMouseButton(0, false); });
  // The release alone would bring back "Up"; being not interactable takes precedence over it.
  EXPECT_EQ(image->sprite()->name, "Off");
}

}  // namespace
}  // namespace ui_test
