// The HUD on the real game scene: the press-to-start area, the fuel tank, the pictures
// in the player's language, the top bar, the switch arrows and the collection counter,
// and the layout rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/SceneFile.h"
#include "platform/render/WorldText.h"
#include "popups/PopupOption.h"
#include "ui/HudSceneFixture.h"

namespace hud_test {
namespace {

using game::eGameStateNow;

class HudTest : public HudSceneFixture {
 public:
  // The number of rows of a table file of the game.
  static int TableRows(const std::string& file) {
    std::ifstream in(std::filesystem::path(engine::AssetSourceFolder()) / "Table" / file);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    return j.is_object() ? static_cast<int>(j.size()) : -1;
  }
  std::string CountText() const { return Switch()->TextCount->text(); }
  std::string LeftState() const { return Switch()->AnimatorSwitchLeft->GetCurrentStateName(); }
  std::string RightState() const { return Switch()->AnimatorSwitchRight->GetCurrentStateName(); }
  bool LeftArrowShown() const { return Switch()->ButtonLeft->gameObject().activeSelf(); }
  // A point of the screen that only the press-to-start area covers.
  static glm::vec2 EmptySpot() { return {540, 1250}; }
};

TEST_F(HudTest, ATapOnThePressToStartAreaStartsARunOnlyFromHome) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  TapCanvas(EmptySpot());
  EXPECT_EQ(State(), eGameStateNow::Playing);
  EXPECT_EQ(Dog()->DogStateNow, game::eDogStateNow::Opening);

  // During the run (the dog already flying) and in the avatar view, neither a tap nor
  // the area's own click changes anything.
  Dog()->SetState(game::eDogStateNow::Flying);
  const auto tapEverywayDuring = [this](eGameStateNow state, game::eDogStateNow dog) {
    TapCanvas(EmptySpot());
    Game()->PressToStart(Game()->ImagePressToStart->gameObject());
    EXPECT_EQ(State(), state);
    EXPECT_EQ(Dog()->DogStateNow, dog);
  };
  tapEverywayDuring(eGameStateNow::Playing, game::eDogStateNow::Flying);
  Controler()->SetState(eGameStateNow::Idle);
  Dog()->SetState(game::eDogStateNow::Idle);
  Controler()->SwitchLeft();
  tapEverywayDuring(eGameStateNow::Avatar, game::eDogStateNow::Idle);
}

TEST_F(HudTest, ATouchOnATopBarButtonOrAnUpgradeTileNeverStartsARun) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  StepFrames(30);  // the top bar and the panel in place
  for (const char* tile :
       {"MainGroup/BottomGroup/Jump", "MainGroup/BottomGroup/Jetpack", "MainGroup/BottomGroup/Offline"}) {
    SCOPED_TRACE(tile);
    TapObject(tile);
    EXPECT_EQ(State(), eGameStateNow::Idle);
  }

  // The option button takes its touch: the "yes" sound and the settings in their turn.
  TapObject("MainGroup/TopGroup/ButtonOption");
  EXPECT_EQ(State(), eGameStateNow::Idle);
  EXPECT_EQ(Dog()->DogStateNow, game::eDogStateNow::Idle);
  EXPECT_EQ(game::MusicSystem::LastSound(), game::SoundName::ButtonYes);
  ASSERT_TRUE(StepUntil([] { return game::UIStation::IsOpen(game::eUI::Option); }, 30));
  StepFrames(40);  // its pop-in
  auto* option = dynamic_cast<game::PopupOption*>(game::UIStation::collection->at(game::eUI::Option).Get());
  ASSERT_TRUE(option && option->ButtonClose);
  // A touch anywhere on the open popup stays with it.
  TapCanvas(EmptySpot());
  EXPECT_EQ(State(), eGameStateNow::Idle);
  Tap(CentreOf(option->ButtonClose->gameObject()));
  EXPECT_FALSE(game::UIStation::IsOpen(game::eUI::Option));
  EXPECT_EQ(game::MusicSystem::LastSound(), game::SoundName::ButtonNo);
  EXPECT_FALSE(game::UIStation::Current()->IsLiningUp(game::eUI::Option));

  TapCanvas(EmptySpot());
  EXPECT_EQ(State(), eGameStateNow::Playing);
}

TEST_F(HudTest, TheTankIsFullWhenShownAndTheOutOfPowerSignShowsOnlyWhenItIsEmpty) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  game::GameGroup* g = Game();
  engine::GameObject& tank = g->ImageEnergyTank->transform().parent()->gameObject();
  EXPECT_FALSE(tank.activeSelf());

  g->ShowEnergyTank(true, 2.0f);
  EXPECT_TRUE(tank.activeSelf());
  EXPECT_FLOAT_EQ(g->ImageEnergyTank->fillAmount(), 1.0f);
  struct Case {
    float energy, fill;
    bool outOfPower;
  };
  const Case cases[] = {{1.5f, 0.75f, false},     {0.5f, 0.25f, false}, {0.0f, 0.0f, true},
                        {0.001f, 0.0005f, false}, {2.0f, 1.0f, false},  {0.0f, 0.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.energy);
    g->UpdateEnergyTank(c.energy);
    EXPECT_FLOAT_EQ(g->ImageEnergyTank->fillAmount(), c.fill);
    EXPECT_EQ(g->ImageOutOfPower->color, c.outOfPower ? engine::Color::White() : engine::Color::Clear());
  }
  // Shown again with another capacity: full, and measured against it.
  g->ShowEnergyTank(true, 4.0f);
  EXPECT_FLOAT_EQ(g->ImageEnergyTank->fillAmount(), 1.0f);
  g->UpdateEnergyTank(1.0f);
  EXPECT_FLOAT_EQ(g->ImageEnergyTank->fillAmount(), 0.25f);
  g->ShowEnergyTank(false, 4.0f);
  EXPECT_FALSE(tank.activeSelf());
}

TEST_F(HudTest, TheFuelRunsFromTheBottomOfTheTanksWindowToItsTop) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  game::GameGroup* g = Game();
  g->ShowEnergyTank(true, 1.0f);
  StepFrames(1);
  // The fuel shows the window's part of its sprite, so the fill runs over the liquid.
  const std::shared_ptr<engine::Sprite> whole = engine::AtlasCache::FindSprite(game::GameGroup::kFuelSprite);
  const std::shared_ptr<engine::Sprite>& fuel = g->ImageEnergyTank->sprite();
  ASSERT_TRUE(whole && fuel);
  EXPECT_EQ(fuel->texture, whole->texture);
  EXPECT_EQ(fuel->rect, glm::vec4(whole->rect.x + 25, whole->rect.y + 46, 46, 204));
  // And the fuel's rectangle is the frame's window, so the two line up on the screen.
  glm::vec2 frame[4], window[4];
  g->ImageEnergyTank->transform()
      .parent()
      ->Find("Frame")
      ->gameObject()
      .GetComponent<engine::RectTransform>()
      ->GetCanvasCorners(frame);
  g->ImageEnergyTank->rectTransform()->GetCanvasCorners(window);
  const glm::vec2 size = frame[2] - frame[0];
  const glm::vec2 perPixel = size / glm::vec2(96, 280);
  const glm::vec2 topLeft(frame[0].x, frame[2].y);  // sprite pixels count from here, down
  EXPECT_NEAR(window[0].x, topLeft.x + 25 * perPixel.x, 0.01f);
  EXPECT_NEAR(window[2].x, topLeft.x + 71 * perPixel.x, 0.01f);
  EXPECT_NEAR(window[2].y, topLeft.y - 46 * perPixel.y, 0.01f);
  EXPECT_NEAR(window[0].y, topLeft.y - 250 * perPixel.y, 0.01f);
}

TEST_F(HudTest, ATankOfNoCapacityIsRefusedWithAWarning) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  game::GameGroup* g = Game();
  g->ShowEnergyTank(true, 2.0f);
  g->ShowEnergyTank(true, 0.0f);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning,
                      "GameGroup.ShowEnergyTank: the capacity 0 is not a positive number; it stays 2"));
  g->UpdateEnergyTank(1.0f);
  EXPECT_FLOAT_EQ(g->ImageEnergyTank->fillAmount(), 0.5f);
}

TEST_F(HudTest, TheSignsWithWordsOnThemAreInThePlayersLanguage) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  EXPECT_EQ(Game()->ImageOutOfPower->sprite()->name, "OutOfPower_EN");
  EXPECT_EQ(Game()->ImageNewBest->sprite()->name, "NewBest_EN");
  Game()->PlayNewBest(true);
  EXPECT_EQ(Game()->AnimatorNewBest->GetCurrentStateName(), "NewBestShow");
  Game()->PlayNewBest(false);
  EXPECT_EQ(Game()->AnimatorNewBest->GetCurrentStateName(), "NewBestHide");
}

// A first run has no best to beat: the badge is never shown, and the landing's hide
// must leave it unseen rather than play its pop-out from the shown pose.
TEST_F(HudTest, HidingANewBestBadgeThatNeverShowedShowsNothing) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  engine::Transform& badge = Game()->AnimatorNewBest->transform();
  float largest = 0.0f;
  Game()->PlayNewBest(false);
  for (int frame = 0; frame < 30; ++frame) {
    StepFrames(1);
    largest = std::max(largest, badge.localScale().x);
  }
  EXPECT_EQ(largest, 0.0f);
  EXPECT_FALSE(Game()->IsNewBestShown());

  // Shown once, a second show does not pop it again; the hide then takes it away.
  Game()->PlayNewBest(true);
  StepSeconds(0.5);
  EXPECT_NEAR(badge.localScale().x, 1.0f, 1e-3f);
  Game()->PlayNewBest(true);
  EXPECT_NEAR(badge.localScale().x, 1.0f, 1e-3f);
  Game()->PlayNewBest(false);
  StepSeconds(0.5);
  EXPECT_NEAR(badge.localScale().x, 0.0f, 1e-3f);
}

// The flight's signs each have their own place on every aspect class: the readout at
// the top, the new-best badge under it, the out-of-fuel sign under that.
TEST_F(HudTest, TheFlightReadoutTheNewBestBadgeAndTheOutOfFuelSignNeverTouch) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  const struct Sign {
    const char* path;
  } signs[] = {{"GameGroup/FlightReadout"}, {"GameGroup/NewBest"}, {"GameGroup/OutOfPower"}};
  for (const auto& [dpi, row] : game::DpiSystem::DpiValues()) {
    SCOPED_TRACE(game::eDPIName(dpi));
    // The canvas of the class's reference resolution, from its bottom left.
    const engine::UIRect canvas{0.0f, 0.0f, row.Resolutions.x, row.Resolutions.y};
    std::vector<engine::UIRect> rects;
    for (const Sign& sign : signs) {
      engine::GameObject* go = HudObject(sign.path);
      ASSERT_NE(go, nullptr) << sign.path;
      // Under the group that spans the canvas, each hangs from one anchor point (its
      // rest scale aside: the badge waits at scale 0).
      const engine::RectTransform* rt = go->GetComponent<engine::RectTransform>();
      ASSERT_EQ(rt->anchorMin, rt->anchorMax) << sign.path;
      const glm::vec2 pivot = canvas.min() + rt->anchorMin * canvas.size() + rt->anchoredPosition;
      engine::UIRect r = rt->RectIn(canvas);
      r.x += pivot.x;
      r.y += pivot.y;
      EXPECT_GE(r.y, 0.0f) << sign.path;
      EXPECT_LE(r.y + r.height, canvas.height) << sign.path;
      rects.push_back(r);
    }
    // Top to bottom, each clear of the next by a gap.
    for (size_t i = 0; i + 1 < rects.size(); ++i) {
      EXPECT_GE(rects[i].y - (rects[i + 1].y + rects[i + 1].height), 20.0f) << signs[i].path << " over " << signs[i + 1].path;
    }
  }
}

class HudLanguageTest : public HudTest, public ::testing::WithParamInterface<game::eLanguage> {};

TEST_P(HudLanguageTest, TheSignsFollowTheLanguage) {
  game::PlayerPrefsSystem::SetNowLanguage(GetParam());
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  const std::string suffix(game::eLanguageName(GetParam()));
  EXPECT_EQ(Game()->ImageOutOfPower->sprite()->name, "OutOfPower_" + suffix);
  EXPECT_EQ(Game()->ImageNewBest->sprite()->name, "NewBest_" + suffix);

  // The best-score flag down the street, once it shows, in the language's word and font.
  const struct {
    game::eLanguage Language;
    const char* Word;
    const char* Font;
  } signs[] = {{game::eLanguage::ZH_TW, "最佳", "Assets/Font/GenJyuuGothic-P-Bold.ttf"},
               {game::eLanguage::ZH_CH, "最佳", "Assets/Font/FZHei.ttf"},
               {game::eLanguage::JA, "ベスト", "Assets/Font/GenJyuuGothic-P-Bold.ttf"}};
  engine::GameObject* street = engine::GameObject::Find("Street");
  ASSERT_NE(street, nullptr);
  engine::Transform* best = street->transform().Find("BestScore");
  ASSERT_NE(best, nullptr);
  best->gameObject().SetActive(true);
  StepFrames(3);
  const auto* label = best->Find("Flag/Label")->gameObject().GetComponent<engine::WorldText>();
  ASSERT_NE(label, nullptr);
  for (const auto& s : signs) {
    if (s.Language != GetParam()) continue;
    EXPECT_EQ(label->text, s.Word);
    ASSERT_NE(label->font, nullptr);
    EXPECT_EQ(label->font->address, s.Font);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, HudLanguageTest,
                         ::testing::Values(game::eLanguage::ZH_TW, game::eLanguage::ZH_CH, game::eLanguage::JA));

TEST_F(HudTest, TheTopBarShowsTheSavedBestAndTheMoney) {
  game::PlayerDataSystem::Instance().SetBestRecord(7.0f);
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  EXPECT_EQ(Top()->TextScore->text(), "7.00m");
  struct Case {
    float score;
    const char* text;
  };
  for (const Case& c :
       {Case{12.3f, "12.30m"}, Case{0.0f, "0.00m"}, Case{1234.567f, "1234.57m"}, Case{99.999f, "100.00m"}}) {
    Hud()->UpdateScore(c.score);
    EXPECT_EQ(Top()->TextScore->text(), c.text);
  }

  game::ValueSystem::Instance().SetMoney(game::BigNumber("123456789012"));
  StepSeconds(0.5);  // the display roll
  EXPECT_EQ(Top()->TextMoney->text(), "123456789012");
}

TEST_F(HudTest, TheCounterCountsTheCollectionWithoutTheDefaultDog) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  const int total = TableRows("ItemTable.json") + TableRows("DogTable.json") - 1;
  ASSERT_GT(total, 0);
  const std::string all = "/" + std::to_string(total);
  EXPECT_EQ(CountText(), "0" + all);

  game::PlayerDataSystem& data = game::PlayerDataSystem::Instance();
  data.AddHaveItem("1");
  game::GachaSystem::Instance().NotifyItem();
  StepFrames(1);
  EXPECT_EQ(CountText(), "1" + all);
  data.AddHaveDog("Dog1");
  game::GachaSystem::Instance().NotifyDog();
  StepFrames(1);
  EXPECT_EQ(CountText(), "2" + all);
}

TEST_F(HudTest, TheLeftArrowWaitsForTheFirstDecorationAndShowsTheNextTimeTheGroupDoes) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  EXPECT_FALSE(LeftArrowShown());
  // Won during a run: not yet.
  Controler()->SetState(eGameStateNow::Playing);
  game::PlayerDataSystem::Instance().AddHaveItem("2");
  game::GachaSystem::Instance().NotifyItem();
  EXPECT_FALSE(LeftArrowShown());
  // A dog does not count.
  game::PlayerDataSystem::Instance().AddHaveDog("Dog1");
  // Back home the group shows again, and the arrow with it, beckoning.
  Controler()->SetState(eGameStateNow::Idle);
  EXPECT_TRUE(LeftArrowShown());
  EXPECT_EQ(LeftState(), "Loop_Left");
  EXPECT_EQ(RightState(), "Hide");
}

TEST_F(HudTest, ADogAloneDoesNotBringTheLeftArrow) {
  game::PlayerDataSystem::Instance().AddHaveDog("Dog1");
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  EXPECT_FALSE(LeftArrowShown());
  Hud()->ShowSwitchGroup(false);
  Hud()->ShowSwitchGroup(true);
  EXPECT_FALSE(LeftArrowShown());
}

TEST_F(HudTest, ArrowTapsWhileTheCameraTurnsAreIgnoredAndTheWayBackShowsASecondLater) {
  game::PlayerDataSystem::Instance().AddHaveItem("1");
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  ASSERT_TRUE(LeftArrowShown());
  StepFrames(30);
  TapObject("SwitchGroup/Left/ArrowLeft");
  EXPECT_EQ(State(), eGameStateNow::Avatar);
  EXPECT_EQ(game::MusicSystem::LastSound(), game::SoundName::ButtonYes);
  EXPECT_EQ(LeftState(), "Hide");
  EXPECT_EQ(RightState(), "Hide");

  const int sounds = game::MusicSystem::SoundCount();
  StepFrames(20);
  Switch()->DoRight();  // the camera still turns
  Switch()->DoLeft();
  EXPECT_EQ(State(), eGameStateNow::Avatar);
  EXPECT_EQ(game::MusicSystem::SoundCount(), sounds);
  StepFrames(36);
  EXPECT_EQ(RightState(), "Hide");
  StepFrames(8);  // a second after the tap
  EXPECT_EQ(RightState(), "Show_Right");
  EXPECT_EQ(LeftState(), "Hide");

  ASSERT_TRUE(StepUntil([this] { return !Controler()->IsCameraTweening(); }, 30));
  StepFrames(20);  // the arrow's pop-in
  // The frame of the tap still shows the avatar view: the swing back starts from it,
  // with no flash of the home view first.
  engine::Transform& camera = Controler()->FollowCamera->transform();
  const glm::vec3 avatarView = camera.position();
  TapObject("SwitchGroup/Right/ArrowRight");
  EXPECT_EQ(State(), eGameStateNow::Idle);
  EXPECT_LT(glm::distance(camera.position(), avatarView), 0.05f);
  EXPECT_EQ(RightState(), "Hide");
  StepFrames(56);
  EXPECT_EQ(LeftState(), "Hide");
  StepFrames(8);
  EXPECT_EQ(LeftState(), "Show_Left");
  EXPECT_EQ(RightState(), "Hide");
}

TEST_F(HudTest, TheLayoutRowPlacesThePromptTheTopBarAndTheArrows) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  // The game system lays the HUD out for the screen's class (a 16:9 phone here) once
  // every group has registered.
  engine::Transform& prompt = Game()->PromptTapToStart->transform();
  EXPECT_FLOAT_EQ(prompt.localPosition().y, game::DpiSystem::DpiValues().at(game::eDPI::DPI_16_9).TapToStartY);

  game::TopGroup* top = Top();
  const auto rect = [](const engine::Component* c) { return c->gameObject().GetComponent<engine::RectTransform>(); };
  const glm::vec2 money = rect(top->ImageMoney.Get())->anchoredPosition;
  const glm::vec2 option = rect(top->ButtonOption.Get())->anchoredPosition;
  const glm::vec2 best = rect(top->ImageBest.Get())->anchoredPosition;
  game::DpiValue row;
  row.Resolutions = {1150, 2300};
  row.TapToStartY = -280;
  row.SafeAreaFixed = -70;
  row.TabletSwitchFixedX = 60;
  game::DpiSystem::Instance().Notify(row);
  EXPECT_EQ(Hud()->canvasScaler->referenceResolution, glm::vec2(1150, 2300));
  StepFrames(1);  // the layout, on the canvas of the new reference width
  EXPECT_EQ(prompt.localPosition(), glm::vec3(0, -280, 0));
  // Only what the row names moves: the top bar's height, the arrows' distance from the middle.
  EXPECT_EQ(rect(top->ImageMoney.Get())->anchoredPosition, money + glm::vec2(0, -70));
  EXPECT_EQ(rect(top->ButtonOption.Get())->anchoredPosition, option + glm::vec2(0, -70));
  EXPECT_EQ(rect(top->ImageBest.Get())->anchoredPosition, best + glm::vec2(0, -70));
  EXPECT_EQ(Switch()->TransformLeft->anchoredPosition, glm::vec2(-60, 0));
  EXPECT_EQ(Switch()->TransformRight->anchoredPosition, glm::vec2(60, 0));
  // The corner pieces keep their margins to the sides of the wider canvas.
  glm::vec2 corners[4];
  rect(top->ImageMoney.Get())->GetCanvasCorners(corners);
  EXPECT_NEAR(corners[0].x, money.x, 0.01f);
  rect(top->ButtonOption.Get())->GetCanvasCorners(corners);
  // The canvas keeps the reference height (2300): a 16:9 screen makes it 1293.75 wide.
  const float canvasWidth = Hud()->GetComponent<engine::RectTransform>()->size().x;
  ASSERT_NEAR(canvasWidth, 1293.75f, 0.5f);
  EXPECT_NEAR(canvasWidth - corners[2].x, -option.x - 64.0f, 0.01f);
}

TEST_F(HudTest, AHudThatHasGoneHearsNoMoreNews) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  engine::Destroy(&Hud()->gameObject());
  StepFrames(1);
  // The services outlive the scene: a new item, a new dog, money and a layout row after
  // the HUD has gone reach nothing of it.
  EXPECT_TRUE(game::GachaSystem::Instance().ItemObserverList().empty());
  EXPECT_TRUE(game::GachaSystem::Instance().DogObserverList().empty());
  game::GachaSystem::Instance().NotifyItem();
  game::GachaSystem::Instance().NotifyDog();
  game::ValueSystem::Instance().SetMoney(game::BigNumber(static_cast<int64_t>(500)));
  game::DpiSystem::Instance().Notify(game::DpiSystem::Instance().GetDpiValue());
  StepSeconds(0.5);
  for (const game::IDpiObserver* o : game::DpiSystem::Instance().DpiObservers()) {
    EXPECT_EQ(dynamic_cast<const engine::Component*>(o),
              dynamic_cast<const engine::Component*>(game::UIStation::Current()));
  }
}

}  // namespace
}  // namespace hud_test
