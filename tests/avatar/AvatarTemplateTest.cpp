// The avatar screen's template: a cycling button's widgets are an object of their own in
// the screen's fields, checked when the file is read; a screen made without its widgets
// says which are missing and still opens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "avatar/PopupAvatar.h"
#include "platform/assets/Prefab.h"
#include "ui/data/UIGameFixture.h"

namespace {

using ::testing::HasSubstr;

class AvatarTemplateTest : public game_test::UIGameFixture {};

TEST_F(AvatarTemplateTest, AButtonFieldThatIsNotItsRecordFailsTheFileNamingTheField) {
  const struct {
    const char* value;
    const char* reason;
  } cases[] = {
      {R"("ButtonHead")", "an object with ButtonNext, ImageIcon and DefaultSprite"},
      {R"({"ButtonNext": 3})", "ButtonNext: "},
      {R"({"ButtonNext": "ButtonHead", "Icon": "ButtonHead/Icon"})", "unknown field \"Icon\""},
      {R"({"DefaultSprite": 7})", "DefaultSprite: a sprite reference"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string text = std::string(R"({"name": "PopupAvatar", "components": [
        {"type": "RectTransform"}, {"type": "PopupAvatar", "AvatarButtonHead": )") +
                             c.value + "}], \"children\": [{\"name\": \"ButtonHead\"}]}";
    std::string error;
    EXPECT_EQ(engine::Prefab::Parse(text, "PopupAvatar.prefab", error), nullptr);
    EXPECT_THAT(error, HasSubstr("AvatarButtonHead"));
    EXPECT_THAT(error, HasSubstr(c.reason));
  }
  // The record as the shipped template writes it.
  std::string error;
  EXPECT_NE(engine::Prefab::Parse(R"({"name": "PopupAvatar", "components": [{"type": "RectTransform"},
      {"type": "PopupAvatar", "AvatarButtonHead": {"ButtonNext": "ButtonHead", "ImageIcon": null,
       "DefaultSprite": "UIAtlas/Avatar_EmptyHead"}}], "children": [{"name": "ButtonHead"}]})",
                                  "PopupAvatar.prefab", error),
            nullptr)
      << error;
}

TEST_F(AvatarTemplateTest, AScreenWithoutItsWidgetsNamesWhatIsMissingAndStillOpens) {
  Add("Assets/Templates/UI/PopupAvatar.prefab", PopupTemplate("PopupAvatar", "PopupAvatar"));
  OpenGameCatalog({"Assets/Templates/UI/PopupAvatar.prefab"});
  CacheBootAssets();
  ASSERT_NE(LoadLayer(), nullptr);
  AllowError("PopupAvatar");
  game::PopupAvatar* popup = MakePopup<game::PopupAvatar>();
  ASSERT_NE(popup, nullptr);
  popup->Show();
  EXPECT_TRUE(popup->IsOpen());
  // The lists are there for the buttons that have no widgets to show them.
  ASSERT_TRUE(StepUntil([&] { return !popup->AvatarButtonHead.Haves.empty(); }));
  EXPECT_EQ(popup->AvatarButtonHead.Haves, std::vector<std::string>{"HH"});
  const std::vector<std::string> errors = Errors();
  for (const char* button : {"AvatarButtonHead", "AvatarButtonCloak", "AvatarButtonBody", "AvatarButtonDog"}) {
    EXPECT_THAT(errors,
                testing::Contains(std::string("PopupAvatar: ") + button + " has no ButtonNext; it does not cycle"));
  }
  EXPECT_THAT(errors, testing::Contains("PopupAvatar on PopupAvatar: DragArea, DragAreaRect, TextCollect, "
                                        "AnimatorButton, ButtonDogRect, DecorateRow not set; the screen works "
                                        "without them"));
  popup->Hide();
  EXPECT_FALSE(popup->IsOpen());
}

}  // namespace
