// Labels that localise themselves, against the real localization table and fonts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "content/LocalizationTable.h"
#include "platform/core/GameObject.h"
#include "ui/TextLocalization.h"
#include "ui/UIStation.h"
#include "ui/data/UIGameFixture.h"

namespace game_test {
namespace {

using engine::GameObject;
using game::eLanguage;

// Each pass finds the first "[r]" left and swaps its three characters for one newline, so "a[r]b"
// becomes "a\nb". Searching again from the start still ends, because every swap removes a marker
// and a newline can't form a new one.
std::string WithLineBreaks(std::string text) {
  for (size_t at = text.find("[r]"); at != std::string::npos; at = text.find("[r]")) text.replace(at, 3, "\n");
  return text;
}

class TextLocalizationTest : public UIGameFixture {
 protected:
  // The id goes in after the component is added but before the caller steps a frame. The
  // placeholder text lets a test tell a label that was emptied from one that was never touched.
  template <class Label>
  Label* MakeLabel(const std::string& id) {
    Label* label = GameObject::Create("Label")->AddComponent<Label>();
    label->LocalizationID = id;
    label->SetText("placeholder");
    return label;
  }
  // A label without a font gives an empty address, so a comparison fails cleanly instead of
  // dereferencing null.
  static std::string FontAddress(const engine::Text& label) { return label.font() ? label.font()->address : ""; }
};

TEST_F(TextLocalizationTest, ALabelShowsItsTextInTheStoredLanguageAndItsFont) {
  OpenGameCatalog();
  // Raw points to the table getter for the row's language. ZH_TW and JA expect the same font, so
  // the font alone can't tell those two apart; the language and text checks do.
  const struct {
    eLanguage Language;
    std::string (game::LocalizationTable::*Raw)(std::string_view) const;
    const char* Font;
  } rows[] = {
      {eLanguage::EN, &game::LocalizationTable::TextEN, "Assets/Font/Baloo-Regular.ttf"},
      {eLanguage::ZH_TW, &game::LocalizationTable::TextZH_TW, "Assets/Font/GenJyuuGothic-P-Bold.ttf"},
      {eLanguage::ZH_CH, &game::LocalizationTable::TextZH_CH, "Assets/Font/FZHei.ttf"},
      {eLanguage::JA, &game::LocalizationTable::TextJA, "Assets/Font/GenJyuuGothic-P-Bold.ttf"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Font);
    // Each language builds its own table.
    game::ResourceStation::ResetInstance();
    CacheBootAssets();
    // The language is stored before the label exists, so the label can't start out under the
    // previous row's language.
    game::PlayerPrefsSystem::SetNowLanguage(r.Language);
    auto* label = MakeLabel<game::TextLocalization>("ComingSoon_Text");
    ASSERT_TRUE(StepUntil([&] { return label->font() != nullptr; }));
    ASSERT_TRUE(label->LocalizationTable);
    EXPECT_EQ(label->LocalizationTable->language, r.Language);
    // The outer parentheses are needed because a call binds tighter than .* does.
    const std::string raw = ((*label->LocalizationTable).*r.Raw)("ComingSoon_Text");
    // Without a marker in the raw text, the line break comparison below would prove nothing.
    ASSERT_NE(raw.find("[r]"), std::string::npos);
    EXPECT_EQ(label->text(), WithLineBreaks(raw));
    EXPECT_EQ(FontAddress(*label), r.Font);
    // Every language reads in a bold face (the installed font's bold file).
    EXPECT_NE(label->font()->path.find("-Bold."), std::string::npos) << label->font()->path;
  }
}

TEST_F(TextLocalizationTest, AnEmptyOrUnknownIdEmptiesTheLabel) {
  OpenGameCatalog();
  CacheBootAssets();
  auto* empty = MakeLabel<game::TextLocalization>("");
  auto* unknown = MakeLabel<game::TextLocalization>("NoSuchText");
  // Both labels start as "placeholder", so the empty texts are checked only once the fonts have
  // arrived.
  ASSERT_TRUE(StepUntil([&] { return empty->font() && unknown->font(); }));
  EXPECT_EQ(empty->text(), "");
  EXPECT_EQ(unknown->text(), "");
}

TEST_F(TextLocalizationTest, AFontThatDoesNotLoadLeavesTheTemplateFont) {
  OpenGameCatalog({"Assets/Font/Baloo-Regular.ttf"});
  AllowError("Font_Baloo-Regular");
  AllowError("not in the address map: Assets/Font/Baloo-Regular.ttf");
  AllowError("the font Baloo-Regular did not load");
  auto* label = MakeLabel<game::TextLocalization>("Common_Yes");
  // Read before any frame is stepped, to compare with the path after the failed load.
  const std::string templateFont = label->fontPath();
  // The font stays null here, so the wait is on the logged error instead.
  ASSERT_TRUE(StepUntil([&] { return log.Has(engine::LogLevel::Error, "the font Baloo-Regular did not load"); }));
  EXPECT_EQ(label->text(), "Yes");
  EXPECT_EQ(label->font(), nullptr);
  EXPECT_EQ(label->fontPath(), templateFont);
}

TEST_F(TextLocalizationTest, RichLabelsAssignThemselvesOnlyWhenAsked) {
  OpenGameCatalog();
  game::PlayerPrefsSystem::SetNowLanguage(eLanguage::ZH_CH);
  auto* automatic = MakeLabel<game::RichTextLocalization>("Common_Close");
  auto* manual = MakeLabel<game::RichTextLocalization>("Common_Close");
  manual->IsAutoAssign = false;
  ASSERT_TRUE(StepUntil([&] { return automatic->font() != nullptr; }));
  EXPECT_EQ(automatic->text(), automatic->LocalizationTable->TextZH_CH("Common_Close"));
  EXPECT_EQ(FontAddress(*automatic), "Assets/Font/FZHei.ttf");
  // The automatic label is already done; the extra frames give the manual one, with the same id, a
  // chance to change wrongly.
  StepFrames(3);
  EXPECT_EQ(manual->text(), "placeholder");
  EXPECT_EQ(manual->font(), nullptr);
  EXPECT_EQ(manual->LocalizationTable, nullptr);
}

TEST_F(TextLocalizationTest, TheVersionLabelShowsTheStationsVersion) {
  game::UIStation* station = OpenLayer();
  ASSERT_NE(station, nullptr);
  EXPECT_EQ(station->AppVertion, "0.1.0");  // from the layer's template
  station->AppVertion = "2.3.4";
  auto* label = GameObject::Create("Version")->AddComponent<game::TextAppVersion>();
  // Three different values are in play: 0.1.0 from the template, 9.9.9 on the label and 2.3.4 on
  // the station. Only the station's may show.
  label->AppVersion = "9.9.9";
  StepFrames(1);
  EXPECT_EQ(label->text(), "2.3.4");
}

TEST_F(TextLocalizationTest, TheSamplePopupLocalisesTheSharedFrame) {
  ASSERT_NE(OpenLayer(), nullptr);
  PopupSample* popup = MakePopup<PopupSample>();
  ASSERT_NE(popup, nullptr);
  engine::RectTransform* root = popup->thisRectTrans.Get();
  auto* title = game::UIStation::Find<game::TextLocalization>(root, "Panel/Title/Label");
  auto* body = game::UIStation::Find<game::TextLocalization>(root, "Panel/Content/Body");
  auto* yes = game::UIStation::Find<game::TextLocalization>(root, "Panel/Buttons/ButtonYes/Label");
  auto* no = game::UIStation::Find<game::TextLocalization>(root, "Panel/Buttons/ButtonNo/Label");
  ASSERT_TRUE(title && body && yes && no);
  // Each label gets its table separately, so all four are awaited before any text is read.
  ASSERT_TRUE(StepUntil([&] {
    return title->LocalizationTable && body->LocalizationTable && yes->LocalizationTable && no->LocalizationTable;
  }));
  const game::LocalizationTable& table = *title->LocalizationTable;
  EXPECT_EQ(title->text(), table.LocalizationText("ComingSoon_Title"));
  EXPECT_EQ(body->text(), WithLineBreaks(table.TextEN("ComingSoon_Text")));
  // Guards against a text without markers, which would pass the line above unchanged.
  EXPECT_NE(body->text().find('\n'), std::string::npos);
  EXPECT_EQ(yes->text(), "Yes");
  EXPECT_EQ(no->text(), "No");

  // Shown, its panel pops in; a button hides it.
  popup->Show();
  engine::Transform* panel = &game::UIStation::Find<engine::RectTransform>(root, "Panel")->transform();
  // No frame has run since Show, so this is the pop's starting scale.
  EXPECT_EQ(panel->localScale(), glm::vec3(0.0f));
  StepSeconds(1);
  EXPECT_EQ(panel->localScale(), glm::vec3(1.0f));
  game::UIStation::Find<engine::Button>(root, "Panel/Buttons/ButtonNo")->Click();
  EXPECT_FALSE(popup->IsOpen());
}

}  // namespace
}  // namespace game_test
