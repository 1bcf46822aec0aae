#pragma once
// The game's texts in four languages, by text id. The language is the one stored in the
// preferences when the table is built from its text, and stays fixed for the table.
#include <string>
#include <string_view>
#include <tuple>

#include "content/TableBase.h"
#include "persistence/PlayerPrefsSystem.h"

namespace game {

struct LocalizationData {
  std::string EN;
  std::string ZH_TW;
  std::string ZH_CH;
  std::string JA;

  static constexpr auto Fields =
      std::make_tuple(TableField{"EN", &LocalizationData::EN}, TableField{"ZH_TW", &LocalizationData::ZH_TW},
                      TableField{"ZH_CH", &LocalizationData::ZH_CH}, TableField{"JA", &LocalizationData::JA});
  bool operator==(const LocalizationData&) const = default;
};

class LocalizationTable final : public TableBase<LocalizationData, "LocalizationTable"> {
 public:
  // The line-break marker inside table texts, and what it becomes.
  static constexpr std::string_view RETURN = "[r]";
  static constexpr std::string_view NEWLINE = "\n";

  // An empty table in English.
  LocalizationTable() : language(eLanguage::EN) {}
  // Reads PlayerPrefsSystem::NowLanguage().
  explicit LocalizationTable(std::string_view text);

  const eLanguage language;

  // The text in the table's language with every "[r]" made a line feed; "" for a missing id.
  std::string LocalizationText(std::string_view id) const;
  // The raw text of one language, markers kept; "" for a missing id.
  std::string TextEN(std::string_view id) const { return FieldOr(id, &LocalizationData::EN); }
  std::string TextZH_TW(std::string_view id) const { return FieldOr(id, &LocalizationData::ZH_TW); }
  std::string TextZH_CH(std::string_view id) const { return FieldOr(id, &LocalizationData::ZH_CH); }
  std::string TextJA(std::string_view id) const { return FieldOr(id, &LocalizationData::JA); }

  // The plain-text font (a file name in the Font category) of the table's language.
  std::string DefaultFont() const;
  // The rich-text font resource path of the table's language (for ResourceStation::LoadRichFont).
  std::string RichDefaultFont() const;
};

}  // namespace game
