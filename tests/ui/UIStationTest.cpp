// The popup station on the real popup layer: popups made once, shown and hidden by
// moving them between the two containers, the back key, the lookups' error lines, the
// class binding and the pop-in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <typeindex>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "popups/PopupQuit.h"
#include "services/MusicSystem.h"
#include "ui/DpiSystem.h"
#include "ui/UIStation.h"
#include "ui/data/UIGameFixture.h"

namespace game_test {

// A class standing for two ids.
class TwoIdPopup final : public game::GUIBase {};

}  // namespace game_test

// An explicit specialization has to stand in a namespace enclosing game, and before the first use
// of the trait for this class, which is why game_test is closed above and reopened below.
template <>
struct game::UIClassIds<game_test::TwoIdPopup> {
  // Avatar stands first although Quit is the lower id, so the check for Quit below tells "lowest
  // id" apart from "first listed".
  static constexpr std::array<game::eUI, 2> Ids{game::eUI::Avatar, game::eUI::Quit};
};

namespace game_test {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using game::eUI;
using game::UIStation;
using ::testing::ElementsAre;

// Adds nothing of its own: each test calls OpenLayer or LoadLayer itself, so a test can choose
// whether the boot's assets are cached before the layer exists.
class UIStationTest : public UIGameFixture {};

// Keeps the whole history of calls, so a test can check how often an observer was told as well as
// the last state. The station is given its address, so the log must be unregistered before it goes
// out of scope.
struct OpenLog final : game::IUIOpenObserver {
  std::vector<bool> Seen;
  void SwitchObserver(bool open) override { Seen.push_back(open); }
};

// A plain TEST: the lookups are static and answer from the bindings alone, with no engine or popup
// layer set up.
TEST(UIBinding, IdsNameTheirTemplatesAndClassesTheirIds) {
  const struct {
    eUI Id;
    const char* File;
  } rows[] = {{eUI::Pause, "PopupPause"},     {eUI::Tutorial, "PopupTutorial"}, {eUI::ComingSoon, "PopupComingSoon"},
              {eUI::Quit, "PopupQuit"},       {eUI::Option, "PopupOption"},     {eUI::RateUs, "PopupRateUs"},
              {eUI::Avatar, "PopupAvatar"},   {eUI::Earn, "PopupEarn"},         {eUI::Offline, "PopupOffline"},
              {eUI::Loading, "PopupLoading"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.File);
    EXPECT_EQ(game::aUIAttribute::GetFileName(r.Id), r.File);
    EXPECT_EQ(game::aUIAttribute::GetClassName(r.Id), r.File);
  }
  // Ids without a binding give an empty optional, not an empty string; the two casts are values
  // that no row above uses.
  for (eUI unbound : {eUI::None, static_cast<eUI>(9), static_cast<eUI>(11)}) {
    EXPECT_EQ(game::aUIAttribute::GetFileName(unbound), std::nullopt);
    EXPECT_EQ(game::aUIAttribute::GetClassType(unbound), std::nullopt);
  }

  EXPECT_EQ(UIStation::GetUIClassType<PausePopup>(), eUI::Pause);
  EXPECT_EQ(game::aUIAttribute::GetClassType(eUI::Pause), std::type_index(typeid(PausePopup)));
  EXPECT_EQ(UIStation::GetUIClassType<TwoIdPopup>(), eUI::Quit);  // the lower of its two
  // The way back works for the id that GetUIClassType does not report: Avatar still leads to the
  // class that answers Quit.
  EXPECT_EQ(game::aUIAttribute::GetClassType(eUI::Avatar), std::type_index(typeid(TwoIdPopup)));
  EXPECT_EQ(UIStation::GetUIClassType<game::GUIBase>(), eUI::None);
}

TEST_F(UIStationTest, PopupsAreMadeOnceAndOpenWhileUnderTheVisibleContainer) {
  UIStation* station = OpenLayer();
  ASSERT_NE(station, nullptr);
  Transform& visible = UIStation::enableCanvas->Get()->transform();
  Transform& hidden = UIStation::disableCanvas->Get()->transform();
  EXPECT_EQ(&visible, &station->transform());
  EXPECT_EQ(hidden.gameObject().name, "Disable");
  EXPECT_FALSE(UIStation::HaveAnyPopupOpen());
  EXPECT_FALSE(UIStation::IsExist(eUI::Pause));

  // Made but not shown yet: a child of the visible container, so open.
  PausePopup* pause = MakePopup<PausePopup>();
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->transform().parent(), &visible);
  EXPECT_EQ(pause->thisRectTrans.Get(), pause->GetComponent<RectTransform>());
  // Canvas only makes the popup. It is open by its place in the hierarchy, although its Show has
  // not run.
  EXPECT_EQ(pause->Shows, 0);
  EXPECT_TRUE(UIStation::IsExist(eUI::Pause));
  EXPECT_TRUE(UIStation::IsOpen(eUI::Pause));
  EXPECT_TRUE(UIStation::HaveAnyPopupOpen());

  pause->Hide();
  EXPECT_EQ(pause->transform().parent(), &hidden);
  EXPECT_FALSE(pause->gameObject().activeInHierarchy());
  EXPECT_FALSE(UIStation::IsOpen(eUI::Pause));
  EXPECT_FALSE(UIStation::HaveAnyPopupOpen());
  EXPECT_FALSE(game::MusicSystem::IsVolumeDown());

  // A made popup shows within the call, over the others, with the music down.
  OptionPopup* option = MakePopup<OptionPopup>();
  // Made while Pause is hidden, so Option is now the last child of the visible container. The
  // check on back() below therefore passes only if Show puts Pause after it.
  ASSERT_NE(option, nullptr);
  UIStation::Show<PausePopup>();
  EXPECT_EQ(pause->Shows, 1);
  // Asking for the same class again gives back the existing instance; the checks that follow also
  // show that it stays on top.
  EXPECT_EQ(MakePopup<PausePopup>(), pause);
  EXPECT_EQ(visible.Children().back(), &pause->transform());
  EXPECT_TRUE(pause->gameObject().activeInHierarchy());
  EXPECT_TRUE(game::MusicSystem::IsVolumeDown());

  UIStation::Hide(eUI::Pause);
  EXPECT_FALSE(UIStation::IsOpen(eUI::Pause));
  // The music follows Show and Hide, not HaveAnyPopupOpen: it is back up here while the option
  // popup still counts as open.
  EXPECT_FALSE(game::MusicSystem::IsVolumeDown());
  EXPECT_TRUE(UIStation::HaveAnyPopupOpen());  // the option popup, never shown or hidden
}

TEST_F(UIStationTest, TheBackKeyClosesTheTopmostOpenPopupFirst) {
  UIStation* station = OpenLayer();
  ASSERT_NE(station, nullptr);
  PausePopup* pause = MakePopup<PausePopup>();
  OptionPopup* option = MakePopup<OptionPopup>();
  EarnPopup* earn = MakePopup<EarnPopup>();
  ASSERT_TRUE(pause && option && earn);
  // Leaves Earn made but hidden, so the test can tell that the back key passes over it. The two
  // Show calls then order the open ones as Option, Pause.
  earn->Hide();
  option->Show();
  pause->Show();  // now the topmost

  // Each press reaches one popup, the last child. The first closes Pause, the second Option, and
  // the third finds nothing open and returns false.
  EXPECT_TRUE(station->EscapeDo());
  EXPECT_EQ(pause->Escapes, 1);
  EXPECT_FALSE(pause->IsOpen());
  EXPECT_TRUE(option->IsOpen());
  EXPECT_TRUE(station->EscapeDo());
  EXPECT_EQ(option->Escapes, 1);
  EXPECT_FALSE(station->EscapeDo());
  EXPECT_EQ(earn->Escapes, 0);
  EXPECT_EQ(pause->Escapes, 1);
}

TEST_F(UIStationTest, TheQuitQuestionStaysOnTopOfPopupsShownWhileItWaits) {
  UIStation* station = OpenLayer();
  ASSERT_NE(station, nullptr);
  PausePopup* pause = MakePopup<PausePopup>();
  EarnPopup* earn = MakePopup<EarnPopup>();
  game::PopupQuit* quit = MakePopup<game::PopupQuit>();
  ASSERT_TRUE(pause && earn && quit);
  // Both start hidden, so the question is alone in the visible container when it is shown and the
  // order below comes from the Show calls alone.
  pause->Hide();
  earn->Hide();
  const Transform& visible = station->transform();

  quit->Show();
  // The earning and the pause come up while the question waits: under it.
  earn->Show();
  EXPECT_EQ(visible.Children().back(), &quit->transform());
  pause->Show();
  EXPECT_EQ(visible.Children().back(), &quit->transform());
  EXPECT_TRUE(earn->IsOpen() && pause->IsOpen());
  // The back key answers the question first, then goes to the popup shown last.
  EXPECT_TRUE(station->EscapeDo());
  EXPECT_FALSE(quit->IsOpen());
  // The press was used up by the question. Pause is on top now because it was shown after Earn,
  // which gives the order Earn, Pause.
  EXPECT_EQ(pause->Escapes, 0);
  EXPECT_EQ(visible.Children().back(), &pause->transform());
  // Once answered, it keeps no place: the next popup shown is the topmost.
  earn->Show();
  EXPECT_EQ(visible.Children().back(), &earn->transform());
}

TEST_F(UIStationTest, ObserversHearTheOpenStateWhenAnyoneRegisters) {
  UIStation* station = OpenLayer();
  ASSERT_NE(station, nullptr);
  OpenLog a, b;
  // Registering tells every registered observer the current state, not just the new one. For a:
  // false here, true when b joins, true when a registers again, false from the explicit notify.
  // For b: true, true, false. Making the popup sends nothing by itself.
  station->RegisterUIOpen(&a);
  ASSERT_NE(MakePopup<PausePopup>(), nullptr);
  station->RegisterUIOpen(&b);
  station->RegisterUIOpen(&a);  // already there: told again, not added again
  // The value is passed on as given: the pause popup is still open, yet both observers hear false.
  station->NotifyUIOpen(false);
  EXPECT_THAT(a.Seen, ElementsAre(false, true, true, false));
  EXPECT_THAT(b.Seen, ElementsAre(true, true, false));
  station->UnRegisterUIOpen(&a);
  station->NotifyUIOpen(true);
  EXPECT_THAT(a.Seen.size(), 4u);
  EXPECT_THAT(b.Seen.back(), true);
  // The layer lives on until the fixture's teardown, while b ends with this scope.
  station->UnRegisterUIOpen(&b);
}

TEST_F(UIStationTest, HideTakesAMadePopupThatIsNotOpenOutOfTheQueue) {
  UIStation* station = OpenLayer();
  ASSERT_NE(station, nullptr);
  EarnPopup* earn = MakePopup<EarnPopup>();
  ASSERT_NE(earn, nullptr);
  // Hidden before it is queued, so the later Hide meets a popup that is already closed. The test
  // popup's own Hide calls RemoveAction, which is what takes the entry out.
  earn->Hide();
  // The actions are null because only membership of the queue is checked; no frame is stepped in
  // this test.
  station->AddToLine(eUI::Earn, nullptr);
  station->AddToLine(eUI::Quit, nullptr);
  UIStation::Hide(eUI::Earn);
  EXPECT_FALSE(station->IsLiningUp(eUI::Earn));
  UIStation::Hide(eUI::Quit);  // never made: nothing
  EXPECT_TRUE(station->IsLiningUp(eUI::Quit));
}

TEST_F(UIStationTest, TheLayerTakesTheAspectClassResolution) {
  UIStation* station = OpenLayer();
  ASSERT_NE(station, nullptr);
  ASSERT_NE(station->canvasScaler.Get(), nullptr);
  EXPECT_EQ(station->canvasScaler->referenceResolution, glm::vec2(1080, 1920));
  EXPECT_EQ(station->GetComponent<engine::Canvas>()->sortingOrder, 10);
  game::DpiSystem& dpi = game::DpiSystem::Instance();
  // Sends the aspect change by hand, so the scaler has to follow it after the layer is already up.
  dpi.Notify(game::DpiSystem::DpiValues().at(game::eDPI::DPI_21_9));
  EXPECT_EQ(station->canvasScaler->referenceResolution, glm::vec2(1150, 2686));
  // A destroyed layer leaves the aspect observers.
  engine::Destroy(&station->gameObject());
  // The destroyed layer is looked at only after a frame has been stepped. The DPI system is a
  // shared instance, so a registration left in it would outlast this test.
  StepFrames(1);
  EXPECT_TRUE(dpi.DpiObservers().empty());
}

TEST_F(UIStationTest, FindNamesWhatIsMissing) {
  // Builds Root > A > (B, Off), with Off inactive. Paths are relative to the object passed in, so
  // Root itself does not appear in them.
  GameObject* root = GameObject::Create("Root");
  root->AddComponent<RectTransform>();
  GameObject* a = GameObject::Create("A");
  a->transform().SetParent(&root->transform());
  GameObject* b = GameObject::Create("B");
  b->transform().SetParent(&a->transform());
  GameObject* off = GameObject::Create("Off");
  off->transform().SetParent(&a->transform());
  off->SetActive(false);
  for (GameObject* go : {a, b, off}) go->AddComponent<RectTransform>();
  RectTransform* rect = root->GetComponent<RectTransform>();

  EXPECT_EQ(UIStation::Find<RectTransform>(&root->transform(), "A/B"), b->GetComponent<RectTransform>());
  EXPECT_EQ(UIStation::Find<RectTransform>(rect, "A"), a->GetComponent<RectTransform>());
  // The result holds the named object itself first, then its active descendants; Off has the
  // component too but is left out.
  const std::vector<RectTransform*> active = UIStation::FindChildrens<RectTransform>(rect, "A");
  EXPECT_THAT(active, ElementsAre(a->GetComponent<RectTransform>(), b->GetComponent<RectTransform>()));
  EXPECT_THAT(Errors(), ElementsAre());

  // The casts choose between the Transform and RectTransform overloads, whose error lines differ:
  // "root is null" against "rect is null".
  EXPECT_EQ(UIStation::Find<engine::Image>(static_cast<Transform*>(nullptr), "A"), nullptr);
  EXPECT_EQ(UIStation::Find<engine::Image>(static_cast<RectTransform*>(nullptr), "A"), nullptr);
  EXPECT_EQ(UIStation::Find<engine::Image>(rect, "A/Missing"), nullptr);
  EXPECT_EQ(UIStation::Find<engine::Image>(rect, "A"), nullptr);  // there, without one: no line
  EXPECT_TRUE(UIStation::FindChildrens<RectTransform>(static_cast<Transform*>(nullptr), "A").empty());
  EXPECT_TRUE(UIStation::FindChildrens<RectTransform>(rect, "Nope").empty());
  // Six failed lookups give five lines, since an object that exists without the component is not
  // reported. A missing path is named in full, "A/Missing".
  EXPECT_THAT(Errors(), ElementsAre("Find<Image> root is null", "Find<Image> rect is null", "A/Missing is null",
                                    "Find<RectTransform> root is null", "Nope is null"));
  // The fixture's teardown fails on any error line that was not allowed; these were expected and
  // have been checked.
  log.Clear();
}

// --- The pop-in ---

TEST_F(UIStationTest, APopupHoldingItsCurvePopsInAtOnceAndOvershoots) {
  UIStation* station = OpenLayer();
  ASSERT_NE(station, nullptr);
  PausePopup* first = MakePopup<PausePopup>();
  ASSERT_NE(first, nullptr);
  first->ShowPopupScale(first->thisRectTrans, nullptr);  // loads its reference from the cache
  ASSERT_TRUE(first->AnimationCurveScale);
  // Lets the first pop-in run out, so that its tween neither drives the scale nor counts in the
  // number taken below.
  StepSeconds(1);

  PausePopup* pause = first;
  Transform& t = pause->transform();
  int done = 0;
  const size_t before = engine.Tweens().ActiveCount();
  pause->ShowPopupScale(pause->thisRectTrans, [&] { ++done; });
  // The scale drops to zero inside the call, so the popup is not seen at full size before its
  // first animated frame.
  EXPECT_EQ(t.localScale(), glm::vec3(0.0f));
  EXPECT_EQ(engine.Tweens().ActiveCount(), before + 1);  // started in this frame

  float highest = 0.0f;
  std::vector<float> seen;
  // Forty frames cover the whole animation: the sixth sample is still below full size, the peak
  // lies between 1.05 and 1.15, and the end is exactly 1 with the callback run once.
  for (int frame = 0; frame < 40; ++frame) {
    StepFrames(1);
    seen.push_back(t.localScale().x);
    highest = std::max(highest, t.localScale().x);
    EXPECT_EQ(t.localScale().x, t.localScale().y);
  }
  EXPECT_GT(highest, 1.05f) << ::testing::PrintToString(seen);
  EXPECT_LT(highest, 1.15f);
  EXPECT_GT(seen[5], 0.0f);
  EXPECT_LT(seen[5], 1.0f);
  EXPECT_EQ(t.localScale(), glm::vec3(1.0f));
  EXPECT_EQ(done, 1);
}

TEST_F(UIStationTest, TheFirstPopInLoadsTheCurveWhichIsCachedOnce) {
  // Opens the map and the layer without CacheBootAssets, so the curve is not in the pool when the
  // first popup asks for it.
  OpenGameCatalog();
  UIStation* station = LoadLayer();
  ASSERT_NE(station, nullptr);
  PausePopup* pause = MakePopup<PausePopup>();
  OptionPopup* option = MakePopup<OptionPopup>();
  ASSERT_TRUE(pause && option);
  // The boot did not cache the curve here: the resource station says so, once.
  AllowError("DataObject_AnimationCurve/AnimationCurve");

  int done = 0;
  const size_t before = engine.Tweens().ActiveCount();
  pause->ShowPopupScale(pause->thisRectTrans, [&] { ++done; });
  EXPECT_EQ(pause->transform().localScale(), glm::vec3(0.0f));
  EXPECT_FALSE(pause->AnimationCurveScale);
  // Until the curve arrives the popup stays at scale zero with no tween; the callback still comes
  // once the animation has ended.
  EXPECT_EQ(engine.Tweens().ActiveCount(), before);  // waits for the curve
  ASSERT_TRUE(StepUntil([&] { return done == 1; }));
  EXPECT_EQ(pause->transform().localScale(), glm::vec3(1.0f));
  ASSERT_TRUE(pause->AnimationCurveScale);
  EXPECT_EQ(pause->AnimationCurveScale->keys().size(), 3u);

  // The next popup takes its own reference from the cache, within the call.
  option->ShowPopupScale(option->thisRectTrans, nullptr);
  EXPECT_TRUE(option->AnimationCurveScale);
  // One miss writes both lines. The option popup adds none, which shows that the first load left
  // the curve in the cache.
  EXPECT_THAT(Errors(), ElementsAre("key = DataObject_AnimationCurve/AnimationCurve  is NOT EXIST!!!",
                                    "DataObject,asset key = DataObject_AnimationCurve/AnimationCurve"));
}

}  // namespace
}  // namespace game_test
