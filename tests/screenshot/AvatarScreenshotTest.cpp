// The avatar screen as the player sees it, drawn headless from the real game scene, in
// the four languages: for a new player (every slot bare, nothing in the
// row) and for one with several prizes (a dressed dog, decorations in the row), the dog
// turned by a drag. The PNGs stay in the build folder.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "GameSceneShot.h"
#include "avatar/DecorateElement.h"
#include "avatar/PopupAvatar.h"
#include "flow/GameStateControler.h"
#include "flow/GameSystem.h"
#include "platform/core/FindObjects.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "run/DogControler.h"
#include "run/DogPart.h"
#include "ui/CanvasMain.h"
#include "ui/SwitchGroup.h"
#include "ui/TextLocalization.h"

using namespace screenshot_test;

namespace {

struct Case {
  game::eLanguage language;
  const char* name;
  bool prizes;
  const char* caption;  // the counter's first line
};

class AvatarScreenshotTest : public GameSceneShot, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override { OpenGame(GetParam().language, std::string("avatar_shot_") + GetParam().name); }

  static game::GameSystem* System() { return engine::FindObjectOfType<game::GameSystem>(); }
  static game::PopupAvatar* Popup() {
    const auto it = game::UIStation::collection->find(game::eUI::Avatar);
    return it == game::UIStation::collection->end() ? nullptr : dynamic_cast<game::PopupAvatar*>(it->second.Get());
  }
  void Pointer(glm::vec2 at, bool down) {
    engine_.Step(16667, [&] {
      engine_.input().SetMousePosition(at);
      engine_.input().SetMouseButton(0, down);
    });
  }
};

TEST_P(AvatarScreenshotTest, TheScreenShowsItsButtonsCounterAndRowAroundTheTurnedDog) {
  const Case& c = GetParam();
  game::PlayerDataSystem& data = game::PlayerDataSystem::Instance();
  if (c.prizes) {
    for (const char* item : {"1", "2", "3", "Head_AviatorGoggles",
                             "Cloak_CozyScarf", "Body_StripedSweater", "Head_PropellerCap"}) {
      data.AddHaveItem(item);
    }
    data.AddHaveDog("Dog1");
    data.AddHaveDog("Shiba");
    data.SetNowDog("Shiba");
    data.SetDogDecorate("Shiba", {"Head_AviatorGoggles", "2", "3"});
  }
  (void)engine_.Scenes().LoadSceneAsync(game::kGameSceneIndex);
  Frames(60);
  game::GameSystem* system = System();
  ASSERT_NE(system, nullptr) << "the game scene did not load";
  game::GameStateControler* states = system->GameStateControler.Get();
  // The left arrow's tap (a new player has no arrow yet: the same call).
  system->canvasMain->switchGroup->DoLeft();
  Frames(110);  // the swing, the screen a second in, its pop-in
  game::PopupAvatar* popup = Popup();
  ASSERT_TRUE(popup && popup->IsOpen());

  // A drag to the right over the dog.
  game::DogControler* dog = states->DogControler.Get();
  const glm::quat before = dog->transform().rotation();
  glm::vec2 corners[4];
  popup->DragAreaRect->GetScreenCorners(corners);
  const glm::vec2 from = (corners[0] + corners[2]) * 0.5f;
  Pointer(from, true);
  for (int i = 1; i <= 8; ++i) Pointer(from + glm::vec2(7.0f * static_cast<float>(i), 0.0f), true);
  Pointer(from + glm::vec2(56.0f, 0.0f), false);
  const float turned = glm::degrees(glm::angle(dog->transform().rotation() * glm::inverse(before)));
  EXPECT_GT(turned, 20.0f);
  Frames(20);  // a dressed model's decorations
  if (c.prizes) {
    const game::DogPart* part = dog->DogPart.Get();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->NowHeadID(), "Head_AviatorGoggles");
  }
  const Image shot = Shoot(std::string("avatar_") + c.name + ".png");

  // The counter: the caption over owned/total, light text on the violet plate.
  const std::string counter = popup->TextCollect->text();
  EXPECT_EQ(counter.substr(0, counter.find('\n')), c.caption);
  EXPECT_EQ(counter.substr(counter.find('\n') + 1, 2), c.prizes ? "9/" : "0/");
  const Box plate = ScreenBox(*popup->TextCollect, kHeight, 4);
  EXPECT_GT(CountNear(shot, plate, {1.0f, 1.0f, 1.0f}, 0.2f), plate.w * plate.h / 40) << "the counter's text";

  // Each cycling button: its frame round its icon; the bare slots' ghosts are grey.
  const game::AvatarButton* buttons[] = {&popup->AvatarButtonHead, &popup->AvatarButtonCloak, &popup->AvatarButtonBody,
                                         &popup->AvatarButtonDog};
  for (const game::AvatarButton* b : buttons) {
    SCOPED_TRACE(b->NowID());
    const Box frame = ScreenBox(*b->ButtonNext->GetComponent<engine::RectTransform>(), kHeight);
    const Box icon = ScreenBox(*b->ImageIcon, kHeight, 6);
    EXPECT_GT(CountFar(shot, icon, {1.0f, 0.99f, 0.95f}, 0.25f), icon.w * icon.h / 8) << "the icon";
    EXPECT_GT(frame.w, icon.w);
  }

  // The row: the head slot's decorations, the worn one marked, or the line for none.
  std::vector<std::string> cells;
  for (const auto& cell : popup->DecorateElements) {
    if (cell->gameObject().activeSelf()) cells.push_back(cell->ID);
  }
  EXPECT_EQ(cells, c.prizes ? (std::vector<std::string>{"1", "Head_AviatorGoggles", "Head_PropellerCap"})
                            : std::vector<std::string>{});
  EXPECT_EQ(popup->TextRowEmpty->activeSelf(), !c.prizes);

  // The dog stays in view under the row, warm against the road.
  const engine::Camera* camera = states->FollowCamera->gameObject().GetComponent<engine::Camera>();
  const glm::vec3 dogAt = camera->WorldToScreenPoint(dog->transform().position() + glm::vec3(0, 0.35f, 0));
  const int dogX = static_cast<int>(dogAt.x), dogRow = kHeight - static_cast<int>(dogAt.y);
  ASSERT_TRUE(dogX > 60 && dogX < kWidth - 60 && dogRow > 60 && dogRow < kHeight - 60) << "the dog is off screen";
  const Box row = ScreenBox(*popup->DecorateRow, kHeight);
  EXPECT_GT(dogRow, row.y + row.h) << "the dog hides behind the row";
  const glm::vec3 fur = shot.Mean(dogX - 8, dogRow - 8, 16, 16);
  EXPECT_GT(fur.r, fur.b + 0.1f) << "dog " << fur.r << " " << fur.g << " " << fur.b;
}

INSTANTIATE_TEST_SUITE_P(Saves, AvatarScreenshotTest,
                         ::testing::Values(Case{game::eLanguage::EN, "fresh_EN", false, "Collection"},
                                           Case{game::eLanguage::ZH_TW, "fresh_ZH_TW", false, "收藏"},
                                           Case{game::eLanguage::EN, "prizes_EN", true, "Collection"},
                                           Case{game::eLanguage::ZH_TW, "prizes_ZH_TW", true, "收藏"},
                                           // The other two languages' texts fit too.
                                           Case{game::eLanguage::JA, "fresh_JA", false, "コレクション"},
                                           Case{game::eLanguage::ZH_CH, "prizes_ZH_CH", true, "收藏"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
