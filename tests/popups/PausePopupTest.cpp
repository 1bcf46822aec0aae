// The pause and quit popups on the booted game: the pause popup freezes the game while
// it is up, the quit question ends the app or goes away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "popups/data/BootedPopupFixture.h"
#include "platform/core/Engine.h"
#include "popups/PopupLoading.h"
#include "popups/PopupPause.h"
#include "popups/PopupQuit.h"
#include "services/MusicSystem.h"

namespace game {
namespace {

using PausePopupTest = popups_test::BootedPopupFixture;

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
  EXPECT_EQ(MusicSystem::LastSound(), SoundName::ButtonNo);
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

  const int sounds = MusicSystem::SoundCount();
  quit->ButtonNo->Click();
  EXPECT_FALSE(UIStation::IsOpen(eUI::Quit));
  EXPECT_FALSE(engine.QuitRequested());
  EXPECT_EQ(MusicSystem::SoundCount(), sounds);  // no closes silently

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

TEST_F(PausePopupTest, TheBackKeyDoesNotTakeTheLoadingBlockerAway) {
  UIStation::Show<PopupLoading>();
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Loading); }));
  PopupLoading* loading = Popup<PopupLoading>();
  ASSERT_TRUE(loading && loading->BlockImage && loading->ImageLoading);
  EXPECT_EQ(loading->BlockImage->color.r, 0.0f);
  EXPECT_NEAR(loading->BlockImage->color.a, 128.0f / 255.0f, 1e-6f);

  // The back key brings the quit question over the blocker; giving the back action to
  // the topmost popup twice takes the question away, never the blocker.
  PressKey(engine::KeyCode::Escape);
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Quit); }));
  EXPECT_TRUE(station->EscapeDo());
  EXPECT_FALSE(UIStation::IsOpen(eUI::Quit));
  EXPECT_TRUE(station->EscapeDo());
  StepFrames(2);
  EXPECT_TRUE(UIStation::IsOpen(eUI::Loading));
  loading->Hide();
  EXPECT_FALSE(UIStation::IsOpen(eUI::Loading));
}

}  // namespace
}  // namespace game
