// The one-time tips on the booted game: the control hints freeze the game until they
// are closed (the close button only after 2 s of real time), the coming-soon notice
// leaves it running; closing a tip marks it seen and writes the save at once, and a
// seen tip is neither shown nor written again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "popups/data/BootedPopupFixture.h"
#include "persistence/SLMaster.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/PopupComingSoon.h"
#include "popups/PopupTutorial.h"
#include "popups/TutorialSystem.h"
#include "services/MusicSystem.h"

namespace game {
namespace {

// The tests ask for tips through the popup queue or straight on TutorialSystem, then compare what
// is on screen, what TutorialSystem remembers and what the save holds. The two helpers give the
// stored bits and the number of logged tip writes. Tips are bit flags that add up in one stored
// number: 1 for TapToJump, 2 for HoldToBoost, 3 once both are closed. A request only queues the
// popup, so frames have to be stepped until it is open before its members are used.
class TutorialTest : public popups_test::BootedPopupFixture {
 protected:
  // The tip bits of the record stored in the slot read first (-1 when none is stored).
  static int StoredTips() {
    // The result -1 stays apart from 0, which would mean a stored record with no tip seen.
    if (!engine::PlayerPrefs::HasKey(RootMaster::UseKey())) return -1;
    const auto data = PlayerDataFromJson(engine::PlayerPrefs::GetString(RootMaster::UseKey()));
    // A record that does not parse also gives -1, so callers cannot tell it from an empty slot.
    return data ? data->FeatureTip : -1;
  }

  int TouchLines() const {
    int n = 0;
    // Searching backwards from position 0 can match only at the very start of the line, so this is
    // a prefix test; a line that mentions the call further on is not counted.
    for (const engine::LogLine& line : log.Lines()) n += line.Text.rfind("TouchTip(", 0) == 0 ? 1 : 0;
    return n;
  }
};

TEST_F(TutorialTest, TheTapTipFreezesTheGameAndOffersItsCloseAfterTwoRealSeconds) {
  // A loop has to be playing before the tip opens, or the checks on silencing and on the kept loop
  // would have nothing to act on.
  MusicSystem::PlaySoundLoop(SoundName::Run);
  PopupTutorial::RequestTip(eFeatureTip::TapToJump);
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Tutorial); }));
  PopupTutorial* tip = Popup<PopupTutorial>();
  ASSERT_TRUE(tip && tip->ButtonClose && tip->PromptTapToStart && tip->PromptHoldToBoost);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(PopupTutorial::IsLoopChannelSilent());
  EXPECT_TRUE(tip->PromptTapToStart->activeSelf());
  EXPECT_FALSE(tip->PromptHoldToBoost->activeSelf());
  const float frozenAt = engine::Time::time();

  // The two waits bracket the 2 s delay: 1.9 s is too early, 1.9 + 0.2 = 2.1 s is past it. Game
  // time stands still throughout, so a delay counted in scaled time would never end.
  StepSeconds(1.9);
  EXPECT_FALSE(tip->ButtonClose->gameObject().activeInHierarchy());
  EXPECT_EQ(engine::Time::time(), frozenAt);
  StepSeconds(0.2);
  ASSERT_TRUE(tip->ButtonClose->gameObject().activeInHierarchy());
  EXPECT_EQ(StoredTips(), -1);  // nothing seen yet

  tip->ButtonClose->Click();
  EXPECT_EQ(MusicSystem::LastSound(), SoundName::ButtonNo);
  EXPECT_FALSE(UIStation::IsOpen(eUI::Tutorial));
  EXPECT_FALSE(station->IsLiningUp(eUI::Tutorial));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(PopupTutorial::IsLoopChannelSilent());
  EXPECT_EQ(MusicSystem::Instance()->SoundLoopNow, SoundName::Run);  // the loop was only silenced
  EXPECT_TRUE(TutorialSystem::Instance().HadTip(eFeatureTip::TapToJump));
  EXPECT_EQ(StoredTips(), 1);  // written at once
}

TEST_F(TutorialTest, EachHintShowsItsOwnPictureAndIsNotAskedForOnceClosed) {
  // The order matters for the bits: HoldToBoost stores 2, then TapToJump adds 1 to make 3. A save
  // that replaced the old bits would hold 1 after the second round.
  const struct {
    eFeatureTip tip;
    bool tap, hold;
    int bits;
  } cases[] = {{eFeatureTip::HoldToBoost, false, true, 2}, {eFeatureTip::TapToJump, true, false, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tip));
    PopupTutorial::RequestTip(c.tip);
    ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Tutorial); }));
    PopupTutorial* tip = Popup<PopupTutorial>();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->FeatureTip, c.tip);
    EXPECT_EQ(tip->PromptTapToStart->activeSelf(), c.tap);
    EXPECT_EQ(tip->PromptHoldToBoost->activeSelf(), c.hold);
    StepSeconds(2.1);
    tip->ButtonClose->Click();
    EXPECT_EQ(StoredTips(), c.bits);

    // The next occasion asks for nothing.
    PopupTutorial::RequestTip(c.tip);
    // No frame is stepped after the request, so an entry cannot have been queued and used up
    // unnoticed.
    EXPECT_FALSE(station->IsLiningUp(eUI::Tutorial));
  }
}

TEST_F(TutorialTest, AnUnclosedTipStaysUnseen) {
  PopupTutorial::RequestTip(eFeatureTip::HoldToBoost);
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Tutorial); }));
  // Three seconds is past the close button's delay, so being shown for long enough to be closable
  // still does not count as seen.
  StepSeconds(3);
  EXPECT_FALSE(TutorialSystem::Instance().HadTip(eFeatureTip::HoldToBoost));
  EXPECT_EQ(StoredTips(), -1);
}

TEST_F(TutorialTest, ASeenTipIsNotWrittenAgain) {
  TutorialSystem& tips = TutorialSystem::Instance();
  tips.TouchTip(eFeatureTip::HoldToBoost);
  ASSERT_EQ(StoredTips(), 2);
  EXPECT_EQ(TouchLines(), 1);
  // A write now would bring the slots back.
  engine::PlayerPrefs::DeleteKey(RootMaster::SaveKey1);
  // Both slots are cleared so that the check holds whichever one a save would go to.
  engine::PlayerPrefs::DeleteKey(RootMaster::SaveKey2);
  tips.TouchTip(eFeatureTip::HoldToBoost);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(RootMaster::SaveKey1));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(RootMaster::SaveKey2));
  EXPECT_EQ(TouchLines(), 1);
}

TEST_F(TutorialTest, HadTipNeedsEveryBitOfTheTip) {
  // The value 3 sets the bits of both control hints and leaves the coming-soon ones clear.
  TutorialSystem::Instance().Initialize(eFeatureTip{3});
  const struct {
    eFeatureTip tip;
    bool had;
  } cases[] = {{eFeatureTip::TapToJump, true},
               {eFeatureTip::HoldToBoost, true},
               {eFeatureTip::ComingSoon_4, false},
               {eFeatureTip::ComingSoon_8, false},
               {eFeatureTip{3}, true},
               {eFeatureTip{9}, false}};
  // The combined value 9 is 8 + 1. Only its 1 is among the seen bits, so the answer is false; a
  // test for any shared bit would wrongly say true.
  for (const auto& c : cases) EXPECT_EQ(TutorialSystem::Instance().HadTip(c.tip), c.had) << static_cast<int>(c.tip);
}

TEST_F(TutorialTest, TheComingSoonNoticeLeavesTheGameRunningAndIsSeenWhenClosed) {
  // The tip travels as the entry's argument, and it decides which bit is stored on closing, here 8
  // on a save with no other tip.
  station->AddToLine(eUI::ComingSoon, &PopupComingSoon::PopShow, UIArguments{std::any(eFeatureTip::ComingSoon_8)});
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::ComingSoon); }));
  PopupComingSoon* soon = Popup<PopupComingSoon>();
  ASSERT_TRUE(soon && soon->ButtonClose);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  StepFrames(40);  // the panel has popped in
  EXPECT_EQ(soon->popupGroup->transform().localScale(), glm::vec3(1.0f));
  soon->ButtonClose->Click();
  EXPECT_FALSE(UIStation::IsOpen(eUI::ComingSoon));
  EXPECT_FALSE(station->IsLiningUp(eUI::ComingSoon));
  EXPECT_EQ(StoredTips(), 8);
}

TEST_F(TutorialTest, AnEntryWithoutATipOnlyGivesTheQueueBack) {
  const struct {
    eUI id;
    UIAction action;
  } cases[] = {{eUI::Tutorial, &PopupTutorial::PopShow}, {eUI::ComingSoon, &PopupComingSoon::PopShow}};
  for (const auto& c : cases) {
    // No arguments are passed, so PopShow has no tip to show. The line is checked as well as the
    // screen, because an entry could stay queued without its popup ever opening.
    station->AddToLine(c.id, c.action);
    StepFrames(3);
    EXPECT_FALSE(UIStation::IsOpen(c.id));
    EXPECT_FALSE(station->IsLiningUp(c.id));
  }
}

}  // namespace
}  // namespace game
