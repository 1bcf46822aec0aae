// The pause and quit popups on the booted game: the pause popup freezes the game while
// it is up, the quit question ends the app or goes away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flow/data/BootFixture.h"
#include "platform/core/Engine.h"
#include "popups/PopupPause.h"
#include "popups/PopupQuit.h"

namespace game {
namespace {

class PausePopupTest : public flow_test::BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    OpenBootCatalog();
    ASSERT_TRUE(Boot());
    station = UIStation::Current();
    ASSERT_TRUE(station);
  }

  template <class T>
  T* Popup() {
    const auto it = UIStation::collection->find(T::UIType);
    return it == UIStation::collection->end() ? nullptr : dynamic_cast<T*>(it->second.Get());
  }

  UIStation* station = nullptr;
};

TEST_F(PausePopupTest, FreezesTheGameUntilItsButtonResumesIt) {
  station->AddToLine(eUI::Pause, &PopupPause::PopShow);
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Pause); }));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  const float frozenAt = engine::Time::time();
  StepFrames(60);
  EXPECT_EQ(engine::Time::time(), frozenAt);
  EXPECT_TRUE(UIStation::IsOpen(eUI::Pause));

  PopupPause* pause = Popup<PopupPause>();
  ASSERT_TRUE(pause);
  ASSERT_TRUE(pause->ButtonClose);
  pause->ButtonClose->Click();
  EXPECT_FALSE(UIStation::IsOpen(eUI::Pause));
  EXPECT_FALSE(station->IsLiningUp(eUI::Pause));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  StepFrames(6);
  EXPECT_GT(engine::Time::time(), frozenAt);

  // Made once: the next request shows the same popup.
  station->AddToLine(eUI::Pause, &PopupPause::PopShow);
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Pause); }));
  EXPECT_EQ(Popup<PopupPause>(), pause);
}

TEST_F(PausePopupTest, TheQuitQuestionEndsTheAppOnYesAndGoesAwayOnNoOrBack) {
  PressKey(engine::KeyCode::Escape);
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Quit); }));
  PopupQuit* quit = Popup<PopupQuit>();
  ASSERT_TRUE(quit && quit->ButtonYes && quit->ButtonNo);
  StepFrames(40);  // the panel has popped in
  EXPECT_EQ(quit->PopupGroupRect->transform().localScale(), glm::vec3(1.0f));

  quit->ButtonNo->Click();
  EXPECT_FALSE(UIStation::IsOpen(eUI::Quit));
  EXPECT_FALSE(engine.QuitRequested());

  PressKey(engine::KeyCode::Escape);
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Quit); }));
  quit->EscapeDo();
  EXPECT_FALSE(UIStation::IsOpen(eUI::Quit));

  PressKey(engine::KeyCode::Escape);
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Quit); }));
  quit->ButtonYes->Click();
  EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(PausePopupTest, TheQuitQuestionOverTheFrozenGameComesUpAtFullSize) {
  station->AddToLine(eUI::Pause, &PopupPause::PopShow);
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Pause); }));
  PressKey(engine::KeyCode::Escape);
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Quit); }));
  StepFrames(2);
  PopupQuit* quit = Popup<PopupQuit>();
  ASSERT_TRUE(quit && quit->PopupGroupRect);
  // Not a full-screen backdrop over an invisible panel, which would leave no way out.
  EXPECT_EQ(quit->PopupGroupRect->transform().localScale(), glm::vec3(1.0f));
  quit->ButtonNo->Click();
  EXPECT_TRUE(UIStation::IsOpen(eUI::Pause));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

}  // namespace
}  // namespace game
