#pragma once
// Labels that show a text of the localization table in the player's language, in that
// language's font. They set themselves once, on their first frame.
//
// TextLocalization: the text of LocalizationID ("[r]" marks become line breaks) in the
// language's plain font (Font category). A font that does not load leaves the label in
// its template font, with an error line.
// RichTextLocalization: the same in the language's rich-text font, when IsAutoAssign
// (code that fills the label itself turns it off).
// TextAppVersion: the version the popup station shows (UIStation::AppVertion).
// WorldTextLocalization: as TextLocalization, for the world text on its object (the
// street's signs).
#include <memory>
#include <string>

#include "content/LocalizationTable.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/ui/Text.h"

namespace game {

class TextLocalization : public engine::Text {
 public:
  std::string LocalizationID;

  // Shows another text of the table: at once once the label has localized, else when
  // it first does.
  void SetLocalizationID(std::string id);
  // The language the label is previewed in while editing; not read by the game.
  eLanguage Language = eLanguage::EN;
  // The table, kept after the first load.
  std::shared_ptr<game::LocalizationTable> LocalizationTable;

 protected:
  void Start() override;
};

class RichTextLocalization : public engine::Text {
 public:
  std::string LocalizationID;
  bool IsAutoAssign = true;
  eLanguage Language = eLanguage::EN;
  std::shared_ptr<game::LocalizationTable> LocalizationTable;

  // Puts the language's rich-text font on a label that code fills (IsAutoAssign off);
  // the font it already has is left as it is.
  static engine::Task<void> UseLanguageFont(engine::Handle<RichTextLocalization> self);

 protected:
  void Start() override;

 private:
  static engine::Task<void> Localize(engine::Handle<RichTextLocalization> self);
};

class WorldTextLocalization : public engine::Component {
 public:
  std::string LocalizationID;
  std::shared_ptr<game::LocalizationTable> LocalizationTable;

  // The world text's text and font (nothing without a WorldText on the object).
  void SetText(const std::string& text);
  void SetFont(std::shared_ptr<engine::FontAsset> font);

 protected:
  void Start() override;
};

class TextAppVersion : public engine::Text {
 public:
  // Not shown: the label shows the station's version.
  std::string AppVersion;

 protected:
  void Start() override;
};

}  // namespace game
