// The popup queue on the real popup layer: one popup at a time, the lowest id first,
// the next one started by the previous one's Hide, held while the tutorial has the screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "economy/BigNumber.h"
#include "popups/TutorialSystem.h"
#include "ui/UIStation.h"
#include "ui/data/UIGameFixture.h"

namespace game_test {
namespace {

using game::eUI;
using game::UIArguments;
using game::UIStation;
using ::testing::ElementsAre;

struct OpenLog final : game::IUIOpenObserver {
  std::vector<bool> Seen;
  void SwitchObserver(bool open) override { Seen.push_back(open); }
};

template <class T>
T* Made() {
  const auto it = UIStation::collection->find(T::UIType);
  return it == UIStation::collection->end() ? nullptr : dynamic_cast<T*>(it->second.Get());
}

class UiLineUpTest : public UIGameFixture {
 protected:
  void SetUp() override {
    UIGameFixture::SetUp();
    station = OpenLayer();
    ASSERT_NE(station, nullptr);
    station->RegisterUIOpen(&open);
  }
  void TearDown() override {
    if (UIStation* s = UIStation::Current()) s->UnRegisterUIOpen(&open);
    UIGameFixture::TearDown();
  }

  // An action that notes the id and shows the popup.
  template <class T>
  game::UIAction ShowAndNote() {
    return [this](const std::optional<UIArguments>&) {
      calls.push_back(std::string(game::eUIName(T::UIType)));
      UIStation::Show<T>();
    };
  }
  game::UIAction Note(std::string name) {
    return [this, name](const std::optional<UIArguments>&) { calls.push_back(name); };
  }

  UIStation* station = nullptr;
  OpenLog open;
  std::vector<std::string> calls;
};

TEST_F(UiLineUpTest, LowestIdShowsAfterThePhysicsStepAndEachHideStartsTheNext) {
  ASSERT_THAT(open.Seen, ElementsAre(false));  // told on registering
  station->AddToLine(eUI::Option, ShowAndNote<OptionPopup>());
  station->AddToLine(eUI::Pause, ShowAndNote<PausePopup>());
  EXPECT_THAT(open.Seen, ElementsAre(false, true));  // at once, before anything shows
  EXPECT_TRUE(calls.empty());

  StepFixedFrame();
  EXPECT_THAT(calls, ElementsAre("Pause"));
  ASSERT_TRUE(StepUntil([] { return Made<PausePopup>() && Made<PausePopup>()->Shows == 1; }));
  EXPECT_TRUE(UIStation::IsOpen(eUI::Pause));
  EXPECT_TRUE(station->IsLiningUp(eUI::Option));

  // The option popup starts inside the pause popup's Hide.
  Made<PausePopup>()->Hide();
  EXPECT_THAT(calls, ElementsAre("Pause", "Option"));
  ASSERT_TRUE(StepUntil([] { return Made<OptionPopup>() && Made<OptionPopup>()->Shows == 1; }));
  EXPECT_THAT(open.Seen, ElementsAre(false, true));

  Made<OptionPopup>()->Hide();
  EXPECT_THAT(open.Seen, ElementsAre(false, true, false));
  EXPECT_FALSE(station->uiLineUp->isLiningUp);
  EXPECT_THAT(calls, ElementsAre("Pause", "Option"));
}

TEST_F(UiLineUpTest, ASecondRequestWhileTheFirstWaitsIsDropped) {
  std::vector<UIArguments> shown;
  const auto record = [&](const std::optional<UIArguments>& arguments) {
    ASSERT_TRUE(arguments);
    shown.push_back(*arguments);
  };
  station->AddToLine(eUI::Earn, record, UIArguments{1.5f, std::string("Super"), game::BigNumber(12345)});
  station->AddToLine(eUI::Earn, Note("second"), UIArguments{2.5f});
  StepFixedFrame();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(std::any_cast<float>(shown[0][0]), 1.5f);
  EXPECT_EQ(std::any_cast<std::string>(shown[0][1]), "Super");
  EXPECT_EQ(std::any_cast<game::BigNumber>(shown[0][2]), game::BigNumber(12345));
  EXPECT_TRUE(calls.empty());

  // The entry stays until it is removed; a request after that is taken.
  EXPECT_TRUE(station->IsLiningUp(eUI::Earn));
  station->RemoveAction(eUI::Earn);
  station->AddToLine(eUI::Earn, Note("third"));
  StepFixedFrame();
  EXPECT_THAT(calls, ElementsAre("third"));
}

TEST_F(UiLineUpTest, NothingStartsWhileTheTutorialHoldsTheScreen) {
  game::TutorialSystem& tutorial = game::TutorialSystem::Instance();
  tutorial.NotifyUIControlling(true);
  station->AddToLine(eUI::Pause, Note("Pause"));
  EXPECT_TRUE(station->uiLineUp->isLiningUp);
  EXPECT_THAT(open.Seen, ElementsAre(false));  // not started, so not told
  StepFixedFrame();
  StepFrames(5);
  EXPECT_TRUE(calls.empty());

  // Letting go starts the head at once, and again each time, even while it is up.
  tutorial.NotifyUIControlling(false);
  EXPECT_THAT(calls, ElementsAre("Pause"));
  tutorial.NotifyUIControlling(false);
  EXPECT_THAT(calls, ElementsAre("Pause", "Pause"));

  // A removal while held does not start the next one.
  tutorial.NotifyUIControlling(true);
  station->AddToLine(eUI::Option, Note("Option"));
  station->RemoveAction(eUI::Pause);
  EXPECT_THAT(calls, ElementsAre("Pause", "Pause"));
  tutorial.NotifyUIControlling(false);
  EXPECT_THAT(calls, ElementsAre("Pause", "Pause", "Option"));
}

TEST_F(UiLineUpTest, APopupWhoseTemplateFailsKeepsTheHeadOfTheQueue) {
  AllowError("not in the address map: Assets/Templates/UI/PopupTutorial.prefab");
  station->AddToLine(eUI::Option, ShowAndNote<OptionPopup>());
  station->AddToLine(eUI::Tutorial, ShowAndNote<BrokenPopup>());
  StepFixedFrame();
  StepFrames(30);
  EXPECT_THAT(calls, ElementsAre("Tutorial"));
  EXPECT_THAT(Errors(), ElementsAre("Asset load failed: not in the address map: Assets/Templates/UI/PopupTutorial.prefab"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "PopupTutorial.prefab did not load; the popup is not shown"));
  EXPECT_FALSE(UIStation::IsExist(eUI::Tutorial));
  EXPECT_FALSE(UIStation::IsExist(eUI::Option));

  // Hide of a popup never made does nothing; taking its entry out lets the next one up.
  UIStation::Hide(eUI::Tutorial);
  EXPECT_TRUE(station->IsLiningUp(eUI::Tutorial));
  station->RemoveAction(eUI::Tutorial);
  EXPECT_THAT(calls, ElementsAre("Tutorial", "Option"));
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Option); }));
}

}  // namespace
}  // namespace game_test
