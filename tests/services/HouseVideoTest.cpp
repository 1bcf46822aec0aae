// The house video on its own, with a bare card of the parts it drives: a load answers
// after its load time (or fails, when told to), a showing puts the card up and opens,
// rewards at the end of the play in real time, closes with the card's button (early:
// closed and nothing earned), and an ad object that is dropped raises nothing more and
// takes its card away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/data/ContentFixture.h"
#include "platform/app/EngineComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/services/HouseVideo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace services_test {
namespace {

using ::testing::ElementsAre;

constexpr const char* kCard = "Assets/Templates/Card.prefab";
constexpr const char* kCardWithoutButton = "Assets/Templates/BareCard.prefab";

// The card's parts, and its close button when given.
std::string CardTemplate(const std::string& button) {
  return R"({"name": "Card",
  "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 5}],
  "children": [
    {"name": "Countdown", "components": [{"type": "RectTransform"}],
     "children": [{"name": "Number", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "?"}]}]},
    {"name": "Progress", "components": [{"type": "RectTransform"}],
     "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": 2}]}]},
    {"name": "Waiting", "components": [{"type": "RectTransform"}]},
    {"name": "Earned", "active": false, "components": [{"type": "RectTransform"}]})" +
         button + "]}";
}

class HouseVideoTest : public content_test::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    engine::RegisterEngineComponents();
    Add(kCard, CardTemplate(R"(,
    {"name": "ButtonClose", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]})"));
    Add(kCardWithoutButton, CardTemplate(""));
    Open().SetLockstep(true);
  }
  void TearDown() override {
    ad.reset();
    ContentFixture::TearDown();
  }

  // A service with these settings, and an ad object of it whose events are written down.
  void Serve(const engine::HouseVideoSettings& settings) {
    service = engine::MakeHouseVideoService(settings);
    engine::RewardedVideoEvents events;
    events.Loaded = [this] { heard.push_back("loaded"); };
    events.FailedToLoad = [this](const std::string& e) { heard.push_back("failed to load: " + e); };
    events.Opening = [this] { heard.push_back("opening"); };
    events.FailedToShow = [this](const std::string& e) { heard.push_back("failed to show: " + e); };
    events.UserEarnedReward = [this] { heard.push_back("reward"); };
    events.Closed = [this] { heard.push_back("closed"); };
    ad = service->CreateAd("unit", std::move(events));
  }
  // A loaded video, shown, its card up.
  void ShowLoaded() {
    ad->Load();
    ASSERT_TRUE(StepUntil([this] { return ad->IsLoaded(); }, 120));
    ad->Show();
    ASSERT_TRUE(StepUntil([] { return Card() != nullptr; }, 5));
  }

  static engine::GameObject* Card() { return engine::GameObject::Find("Card"); }
  static engine::GameObject* Part(const char* path) {
    engine::Transform* t = Card() ? Card()->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }
  static bool Shows(const char* path) { return Part(path) && Part(path)->activeInHierarchy(); }
  static std::string Countdown() { return Part("Countdown/Number")->GetComponent<engine::Text>()->text(); }
  static float Played() { return Part("Progress/Fill")->GetComponent<engine::Image>()->fillAmount(); }
  static void PressClose() { Part("ButtonClose")->GetComponent<engine::Button>()->Click(); }

  std::unique_ptr<engine::RewardedVideoService> service;
  std::unique_ptr<engine::RewardedVideoAd> ad;
  std::vector<std::string> heard;
};

TEST_F(HouseVideoTest, AVideoLoadsInItsTimeThenOpensRewardsAtTheEndInRealTimeAndClosesWithTheButton) {
  Serve({.CardTemplate = kCard, .LoadSeconds = 1.0, .VideoSeconds = 5.0, .FailLoads = {}});
  ad->Load();
  StepSeconds(0.95);
  EXPECT_FALSE(ad->IsLoaded());
  StepSeconds(0.1);
  ASSERT_TRUE(ad->IsLoaded());
  EXPECT_THAT(heard, ElementsAre("loaded"));

  ad->Show();
  EXPECT_FALSE(ad->IsLoaded()) << "a video is used up by its showing";
  ASSERT_TRUE(StepUntil([] { return Card() != nullptr; }, 5));
  EXPECT_THAT(heard, ElementsAre("loaded", "opening"));
  EXPECT_EQ(Countdown(), "5");
  // The play goes on in real time while the game stands still.
  engine.SetTimeScale(0.0f);
  StepSeconds(2.0);
  EXPECT_EQ(Countdown(), "3");
  EXPECT_NEAR(Played(), 0.4f, 0.02f);
  EXPECT_TRUE(Shows("Waiting"));
  EXPECT_FALSE(Shows("Earned"));
  StepSeconds(2.9);
  EXPECT_EQ(Countdown(), "1");
  EXPECT_THAT(heard, ElementsAre("loaded", "opening"));
  StepSeconds(0.2);
  EXPECT_THAT(heard, ElementsAre("loaded", "opening", "reward"));
  EXPECT_FLOAT_EQ(Played(), 1.0f);
  EXPECT_TRUE(Shows("Earned"));
  EXPECT_FALSE(Shows("Waiting"));
  EXPECT_FALSE(Shows("Countdown"));

  // The card waits for its button.
  StepSeconds(3.0);
  EXPECT_THAT(heard, ElementsAre("loaded", "opening", "reward"));
  PressClose();
  StepFrames(2);
  EXPECT_THAT(heard, ElementsAre("loaded", "opening", "reward", "closed"));
  EXPECT_EQ(Card(), nullptr);
  EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(HouseVideoTest, ClosingBeforeTheEndClosesWithoutAReward) {
  Serve({.CardTemplate = kCard, .LoadSeconds = 0.5, .VideoSeconds = 5.0, .FailLoads = {}});
  ASSERT_NO_FATAL_FAILURE(ShowLoaded());
  StepSeconds(2.0);
  PressClose();
  StepFrames(1);
  EXPECT_THAT(heard, ElementsAre("loaded", "opening", "closed"));
  StepSeconds(5.0);
  EXPECT_THAT(heard, ElementsAre("loaded", "opening", "closed"));
  EXPECT_EQ(Card(), nullptr);
}

TEST_F(HouseVideoTest, WhatCannotLoadOrShowSaysSo) {
  const struct {
    const char* name;
    engine::HouseVideoSettings settings;
    std::vector<std::string> heard;
  } cases[] = {
      {"a service without fill", {.CardTemplate = kCard, .LoadSeconds = 0.5, .VideoSeconds = 5.0, .FailLoads = "No fill."},
       {"failed to load: No fill.", "failed to show: no video is loaded"}},
      {"a card without its close button", {.CardTemplate = kCardWithoutButton, .LoadSeconds = 0.5, .VideoSeconds = 5.0, .FailLoads = {}},
       {"loaded", "failed to show: Assets/Templates/BareCard.prefab has no ButtonClose with a Button"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Serve(c.settings);
    ad->Load();
    StepSeconds(0.6);
    ad->Show();
    StepFrames(3);
    EXPECT_EQ(heard, c.heard);
    EXPECT_FALSE(ad->IsLoaded());
    StepFrames(1);  // a card that was made and refused is gone by now
    EXPECT_EQ(Card(), nullptr);
    ad.reset();
    heard.clear();
  }
}

TEST_F(HouseVideoTest, ADroppedAdRaisesNothingMoreAndTakesItsCardAway) {
  Serve({.CardTemplate = kCard, .LoadSeconds = 0.5, .VideoSeconds = 1.0, .FailLoads = {}});
  ASSERT_NO_FATAL_FAILURE(ShowLoaded());
  ad.reset();
  StepSeconds(2.0);
  EXPECT_EQ(Card(), nullptr);
  EXPECT_THAT(heard, ElementsAre("loaded", "opening"));

  // Dropped while loading: the load never answers.
  Serve({.CardTemplate = kCard, .LoadSeconds = 0.5, .VideoSeconds = 5.0, .FailLoads = {}});
  heard.clear();
  ad->Load();
  ad.reset();
  StepSeconds(1.0);
  EXPECT_THAT(heard, ElementsAre());
}

}  // namespace
}  // namespace services_test
