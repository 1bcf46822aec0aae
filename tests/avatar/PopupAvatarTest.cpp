// The avatar screen on the real game scene, opened as the left arrow opens it: the
// buttons' lists and icons from the save, cycling and what it does to the record and
// the model, changing dogs, the counter, the row of decorations, turning the dog by
// dragging, the press feedback and the layout row.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "avatar/DecorateElement.h"
#include "avatar/PopupAvatar.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "run/DogPart.h"
#include "services/MusicSystem.h"
#include "ui/HudSceneFixture.h"

namespace hud_test {
namespace {

using game::AvatarButton;
using game::PopupAvatar;

class PopupAvatarTest : public HudSceneFixture {
 protected:
  static game::PlayerDataSystem& Data() { return game::PlayerDataSystem::Instance(); }
  static game::DogDecorate& Worn(const std::string& dog) { return Data().GetDogDecorate(dog); }

  static PopupAvatar* Popup() {
    const auto it = game::UIStation::collection->find(game::eUI::Avatar);
    return it == game::UIStation::collection->end() ? nullptr : dynamic_cast<PopupAvatar*>(it->second.Get());
  }
  // The left arrow's way in: the swing, the screen, its lists, icons and pop-in.
  void OpenAvatar() {
    Controler()->SwitchLeft();
    ASSERT_TRUE(StepUntil(
        [] {
          const PopupAvatar* p = Popup();
          return p && p->IsOpen() && !p->AvatarButtonDog.Haves.empty() && !p->TextCollect->text().empty();
        },
        120))
        << "the avatar screen did not come up";
    StepFrames(40);
  }
  // The way back, and in again (a second Show of the same screen).
  void ReopenAvatar() {
    Controler()->SwitchRight();
    ASSERT_TRUE(StepUntil([this] { return !Controler()->IsCameraTweening(); }, 90));
    StepFrames(2);
    ASSERT_FALSE(Popup()->IsOpen());
    ASSERT_NO_FATAL_FAILURE(OpenAvatar());
  }

  engine::GameObject* PopupObject(const std::string& path) const {
    engine::Transform* t = Popup()->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  void TapPopup(const std::string& path) {
    engine::GameObject* go = PopupObject(path);
    ASSERT_NE(go, nullptr) << path;
    Tap(CentreOf(*go));
    StepFrames(5);  // icons and decorations load on the next frames
  }
  static std::string Icon(const AvatarButton& button) {
    const auto& sprite = button.ImageIcon->sprite();
    return sprite ? sprite->name : "<none>";
  }
  // What the dog model wears on each joint.
  game::DogPart* Model() const { return Dog()->DogPart.Get(); }
  // Frames until the model is the chosen dog's, dressed as its record says.
  void WaitForModel() {
    ASSERT_TRUE(StepUntil(
        [this] {
          const game::DogDecorate& worn = Worn(Data().GetNowDog());
          const game::DogPart* part = Model();
          return Dog()->NowDog == Data().GetNowDog() && part && part->NowHeadID() == worn.Head &&
                 part->NowCloakID() == worn.Cloak && part->NowBodyID() == worn.Body;
        },
        60))
        << "the model does not wear the record of " << Data().GetNowDog();
  }

  // A finger down, moved, lifted: a frame each.
  void Press(glm::vec2 at) {
    engine.Step(16667, [&] {
      engine.input().SetMousePosition(at);
      engine.input().SetMouseButton(0, true);
    });
  }
  void MoveTo(glm::vec2 at) {
    engine.Step(16667, [&] { engine.input().SetMousePosition(at); });
  }
  void Lift() {
    engine.Step(16667, [&] { engine.input().SetMouseButton(0, false); });
  }
  glm::vec2 DragCentre() const { return CentreOf(*Popup()->DragArea); }
};

// The signed angle in degrees of a rotation about an axis (the axis part along it).
float AngleAbout(const glm::quat& q, const glm::vec3& axis) {
  const glm::quat r = q.w < 0.0f ? -q : q;
  return glm::degrees(2.0f * std::atan2(glm::dot(glm::vec3(r.x, r.y, r.z), glm::normalize(axis)), r.w));
}

TEST_F(PopupAvatarTest, AFreshSaveShowsTheEmptyMarkersAndTapsNeitherCycleNorSound) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  ASSERT_NO_FATAL_FAILURE(OpenAvatar());
  PopupAvatar* popup = Popup();
  // The same collection as the HUD's counter, none of it owned yet, under the caption.
  const std::string collection = Switch()->TextCount->text();
  ASSERT_EQ(collection.rfind("0/", 0), 0u) << collection;
  EXPECT_EQ(popup->TextCollect->text(), "Collection\n" + collection);

  const struct {
    const char* path;
    AvatarButton PopupAvatar::*button;
    const char* only;
    const char* icon;
  } buttons[] = {
      {"ButtonHead", &PopupAvatar::AvatarButtonHead, "HH", "Avatar_EmptyHead"},
      {"ButtonCloak", &PopupAvatar::AvatarButtonCloak, "CC", "Avatar_EmptyCloak"},
      {"ButtonBody", &PopupAvatar::AvatarButtonBody, "BB", "Avatar_EmptyBody"},
      {"ButtonDog", &PopupAvatar::AvatarButtonDog, "Default", "1000_default_run"},
  };
  const std::string saved = game::ToJson(Data().PlayerData);
  const int sounds = game::MusicSystem::SoundCount();
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.path);
    AvatarButton& button = popup->*b.button;
    EXPECT_EQ(button.Haves, std::vector<std::string>{b.only});
    EXPECT_EQ(Icon(button), b.icon);
    ASSERT_NO_FATAL_FAILURE(TapPopup(b.path));
    EXPECT_EQ(button.NowIndex, 0);
    EXPECT_EQ(Icon(button), b.icon);
  }
  EXPECT_EQ(game::MusicSystem::SoundCount(), sounds);
  EXPECT_EQ(game::ToJson(Data().PlayerData), saved);
  // Nothing to pick in the row either: its line says how to win something.
  EXPECT_TRUE(popup->TextRowEmpty->activeSelf());
}

TEST_F(PopupAvatarTest, EachButtonStartsOnWhatTheDogWearsAndOnItsEmptyMarkerOtherwise) {
  const struct {
    const char* head;  // the save's head slot
    const char* shown;
  } cases[] = {
      {"Head_AviatorGoggles", "Head_AviatorGoggles"},
      {"", "HH"},                 // a bare slot
      {"Head_RoyalCrown", "HH"},  // worn but not owned: not in the list
  };
  Data().AddHaveItem("1");
  Data().AddHaveItem("2");
  Data().AddHaveItem("Head_AviatorGoggles");
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    Worn("Default").Head = c.head;
    ASSERT_NO_FATAL_FAILURE(first ? OpenAvatar() : ReopenAvatar());
    first = false;
    const AvatarButton& head = Popup()->AvatarButtonHead;
    // Owned head decorations in the order won, then the marker; the cloak is not among them.
    EXPECT_EQ(head.Haves, (std::vector<std::string>{"1", "Head_AviatorGoggles", "HH"}));
    EXPECT_EQ(head.NowID(), c.shown);
    EXPECT_EQ(Icon(head), std::string(c.shown) == "HH" ? "Avatar_EmptyHead" : c.shown);
  }
  // SetHave with an id the list does not hold takes the last entry.
  AvatarButton& cloak = Popup()->AvatarButtonCloak;
  cloak.SetHave({"2", "Cloak_CozyScarf", "CC"}, "Dog1");
  EXPECT_EQ(cloak.NowIndex, 2);
}

TEST_F(PopupAvatarTest, CyclingDressesTheModelAtOnceWrapsRoundAndTheMarkerUndresses) {
  Data().AddHaveItem("1");
  Data().AddHaveItem("Head_AviatorGoggles");
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  ASSERT_NO_FATAL_FAILURE(OpenAvatar());
  const AvatarButton& head = Popup()->AvatarButtonHead;
  ASSERT_EQ(head.NowID(), "HH");  // the last of three
  const char* const steps[] = {"1", "Head_AviatorGoggles", "HH"};
  for (const char* step : steps) {
    SCOPED_TRACE(step);
    const int sounds = game::MusicSystem::SoundCount();
    ASSERT_NO_FATAL_FAILURE(TapPopup("ButtonHead"));
    EXPECT_EQ(head.NowID(), step);
    EXPECT_EQ(game::MusicSystem::SoundCount(), sounds + 1);
    EXPECT_EQ(game::MusicSystem::LastSound(), game::SoundName::ButtonYes);
    // The marker stores the empty string; the model follows within frames.
    EXPECT_EQ(Worn("Default").Head, std::string(step) == "HH" ? "" : step);
    ASSERT_NO_FATAL_FAILURE(WaitForModel());
    EXPECT_EQ(Model()->DecorateHead.Get() != nullptr, std::string(step) != "HH");
  }
}

TEST_F(PopupAvatarTest, ANewDogTakesTheOutfitWornSoFarAndTheButtonsKeepShowingIt) {
  Data().AddHaveItem("1");
  Data().AddHaveItem("2");
  Data().AddHaveDog("Dog1");
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  ASSERT_NO_FATAL_FAILURE(OpenAvatar());
  PopupAvatar* popup = Popup();
  EXPECT_EQ(popup->AvatarButtonDog.Haves, (std::vector<std::string>{"Default", "Dog1"}));
  ASSERT_NO_FATAL_FAILURE(TapPopup("ButtonHead"));
  ASSERT_NO_FATAL_FAILURE(TapPopup("ButtonCloak"));
  ASSERT_NO_FATAL_FAILURE(WaitForModel());
  const game::DogDecorate outfit{"1", "2", ""};

  ASSERT_NO_FATAL_FAILURE(TapPopup("ButtonDog"));
  EXPECT_EQ(Data().GetNowDog(), "Dog1");
  EXPECT_EQ(Worn("Dog1"), outfit);
  EXPECT_EQ(popup->AvatarButtonHead.NowID(), "1");
  EXPECT_EQ(popup->AvatarButtonCloak.NowID(), "2");
  EXPECT_EQ(Icon(popup->AvatarButtonDog), "1001_corgi_run");
  ASSERT_NO_FATAL_FAILURE(WaitForModel());
  // The Corgi's own fit of each decoration.
  EXPECT_EQ(Model()->DecorateHead->name, "Head_PartyHat_1001");

  // The two dogs hold their own records: undressing the new one leaves the old one dressed.
  ASSERT_NO_FATAL_FAILURE(TapPopup("ButtonHead"));
  EXPECT_EQ(Worn("Dog1").Head, "");
  EXPECT_EQ(Worn("Default"), outfit);
}

TEST_F(PopupAvatarTest, APrizeWonWhileTheScreenExistsCountsAtOnceAndListsAtTheNextShow) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  ASSERT_NO_FATAL_FAILURE(OpenAvatar());
  PopupAvatar* popup = Popup();
  const struct {
    const char* what;
    void (*win)();
    AvatarButton PopupAvatar::*button;
    std::vector<std::string> listed;
  } prizes[] = {
      {"a cloak",
       [] {
         Data().AddHaveItem("2");
         game::GachaSystem::Instance().NotifyItem();
       },
       &PopupAvatar::AvatarButtonCloak,
       {"2", "CC"}},
      {"a dog",
       [] {
         Data().AddHaveDog("Dog1");
         game::GachaSystem::Instance().NotifyDog();
       },
       &PopupAvatar::AvatarButtonDog,
       {"Default", "Dog1"}},
  };
  for (const auto& p : prizes) {
    SCOPED_TRACE(p.what);
    const std::vector<std::string> before = (popup->*p.button).Haves;
    p.win();
    StepFrames(2);
    EXPECT_EQ(popup->TextCollect->text(), "Collection\n" + Switch()->TextCount->text());
    EXPECT_EQ((popup->*p.button).Haves, before);
    ASSERT_NO_FATAL_FAILURE(ReopenAvatar());
    EXPECT_EQ((popup->*p.button).Haves, p.listed);
  }
  EXPECT_EQ(popup->TextCollect->text().rfind("Collection\n2/", 0), 0u) << popup->TextCollect->text();
}

TEST_F(PopupAvatarTest, TheRowPicksAnOwnedDecorationOfTheSlotLastTapped) {
  Data().AddHaveItem("1");
  Data().AddHaveItem("2");
  Data().AddHaveItem("3");
  Data().AddHaveItem("Cloak_CozyScarf");
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  ASSERT_NO_FATAL_FAILURE(OpenAvatar());
  PopupAvatar* popup = Popup();
  const struct {
    const char* button;
    AvatarButton PopupAvatar::*slot;
    std::vector<std::string> cells;
    int pick;
    std::string game::DogDecorate::*worn;
  } cases[] = {
      {"ButtonCloak",
       &PopupAvatar::AvatarButtonCloak,
       {"2", "Cloak_CozyScarf"},
       1,
       &game::DogDecorate::Cloak},
      {"ButtonBody", &PopupAvatar::AvatarButtonBody, {"3"}, 0, &game::DogDecorate::Body},
      {"ButtonHead", &PopupAvatar::AvatarButtonHead, {"1"}, 0, &game::DogDecorate::Head},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // The tap steps the button and shows its slot in the row.
    ASSERT_NO_FATAL_FAILURE(TapPopup(c.button));
    std::vector<std::string> shown;
    for (const auto& cell : popup->DecorateElements) {
      if (cell->gameObject().activeSelf()) shown.push_back(cell->ID);
    }
    EXPECT_EQ(shown, c.cells);
    EXPECT_FALSE(popup->TextRowEmpty->activeSelf());
    // The pointer stands under the button.
    EXPECT_EQ(popup->RowPointer->anchoredPosition.x,
              PopupObject(c.button)->GetComponent<engine::RectTransform>()->anchoredPosition.x);

    game::DecorateElement& cell = *popup->DecorateElements[c.pick];
    Tap(CentreOf(cell.gameObject()));
    StepFrames(3);
    EXPECT_EQ(Worn("Default").*c.worn, c.cells[c.pick]);
    EXPECT_EQ((popup->*c.slot).NowID(), c.cells[c.pick]);
    EXPECT_TRUE(cell.Selected->activeSelf());
    ASSERT_NO_FATAL_FAILURE(WaitForModel());
  }
  // Each slot kept its pick.
  EXPECT_EQ(Worn("Default"), (game::DogDecorate{"1", "Cloak_CozyScarf", "3"}));
}

TEST_F(PopupAvatarTest, DraggingTurnsTheDogWithThePointerReversedUpsideDown) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  ASSERT_NO_FATAL_FAILURE(OpenAvatar());
  PopupAvatar* popup = Popup();
  engine::Transform& dog = Dog()->transform();
  const float width = static_cast<float>(engine.ScreenWidth());
  const struct {
    const char* what;
    bool upsideDown;
    float dx;  // fraction of the screen's width
  } drags[] = {
      {"right", false, 0.1f},
      {"left", false, -0.1f},
      {"twice as far right", false, 0.2f},
      {"right, upside down", true, 0.1f},
  };
  float ownRight = 0.0f, worldRight = 0.0f, perPixel = 0.0f;
  for (const auto& d : drags) {
    SCOPED_TRACE(d.what);
    const glm::quat upright = engine::Transform::EulerToQuat({0.0f, -73.0f, 0.0f});
    dog.SetRotation(d.upsideDown ? upright * engine::Transform::EulerToQuat({0.0f, 0.0f, 180.0f}) : upright);
    StepFrames(1);
    const glm::quat before = dog.rotation();
    const glm::vec3 up = dog.up();
    const glm::vec2 from = DragCentre();
    Press(from);
    // The turn counts from where the drag begins (past the touch's drag threshold).
    float began = 0.0f;
    for (int i = 1; i <= 10; ++i) {
      const bool dragging = popup->StateNow == game::eAvatarStateNow::OnDrag;
      MoveTo(from + glm::vec2(d.dx * width * static_cast<float>(i) / 10.0f, 0.0f));
      if (!dragging && popup->StateNow == game::eAvatarStateNow::OnDrag) began = popup->PrevPos.x;
    }
    ASSERT_EQ(popup->StateNow, game::eAvatarStateNow::OnDrag);
    const float pixels = popup->PrevPos.x - began;
    Lift();
    EXPECT_EQ(popup->StateNow, game::eAvatarStateNow::Idle);
    const glm::quat turn = dog.rotation() * glm::inverse(before);
    const float own = AngleAbout(turn, up), world = AngleAbout(turn, {0.0f, 1.0f, 0.0f});
    // Only about the dog's own up axis.
    EXPECT_NEAR(std::abs(own), glm::degrees(glm::angle(turn)), 0.05f);
    EXPECT_GT(std::abs(own), 5.0f);
    if (ownRight == 0.0f) {
      ownRight = own;
      worldRight = world;
      perPixel = own / pixels;
    } else if (!d.upsideDown) {
      // Left the other way; no damping: every pixel turns it as far.
      EXPECT_EQ(own > 0.0f, d.dx * ownRight > 0.0f);
      EXPECT_NEAR(own / pixels, perPixel, 1e-3f);
    } else {
      // About its own axis the other way round: on the screen the same way as upright.
      EXPECT_NEAR(own, -ownRight, 0.05f);
      EXPECT_NEAR(world, worldRight, 0.05f);
    }
    // It stops with the pointer.
    const glm::quat released = dog.rotation();
    StepFrames(10);
    EXPECT_GT(std::abs(glm::dot(dog.rotation(), released)), 0.99999f);
  }
}

TEST_F(PopupAvatarTest, APressSinksTheIconAndTheReleaseLiftsIt) {
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  ASSERT_NO_FATAL_FAILURE(OpenAvatar());
  const engine::Transform& icon = Popup()->AvatarButtonHead.ImageIcon->transform();
  Press(CentreOf(*PopupObject("ButtonHead")));
  EXPECT_EQ(icon.localPosition(), glm::vec3(0.0f, -5.0f, 0.0f));
  Lift();
  EXPECT_EQ(icon.localPosition(), glm::vec3(0.0f, 10.0f, 0.0f));
}

// The aspect class's row, read when the screen is made.
struct LayoutRow {
  game::eDPI dpi;
  float raised, height;
};

class PopupAvatarLayoutTest : public PopupAvatarTest, public ::testing::WithParamInterface<LayoutRow> {};

TEST_P(PopupAvatarLayoutTest, TheDogButtonMovesUpAndTheDragAreaTakesTheRowsHeightOnce) {
  const LayoutRow& r = GetParam();
  game::DpiSystem::nowDPI = r.dpi;
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  ASSERT_NO_FATAL_FAILURE(OpenAvatar());
  // 170 above the bottom in the template.
  EXPECT_EQ(Popup()->ButtonDogRect->anchoredPosition.y, 170.0f + r.raised);
  EXPECT_EQ(Popup()->DragAreaRect->size(), glm::vec2(500.0f, r.height));
  // Showing again moves nothing.
  ASSERT_NO_FATAL_FAILURE(ReopenAvatar());
  EXPECT_EQ(Popup()->ButtonDogRect->anchoredPosition.y, 170.0f + r.raised);
}

INSTANTIATE_TEST_SUITE_P(Rows, PopupAvatarLayoutTest,
                         ::testing::Values(LayoutRow{game::eDPI::DPI_16_9, 100.0f, 650.0f},
                                           LayoutRow{game::eDPI::DPI_18_9, 150.0f, 900.0f},
                                           LayoutRow{game::eDPI::DPI_21_9, 200.0f, 1200.0f}),
                         [](const ::testing::TestParamInfo<LayoutRow>& info) {
                           return "Ratio" + std::to_string(static_cast<int>(info.param.dpi));
                         });

}  // namespace
}  // namespace hud_test
