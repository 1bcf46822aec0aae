/*
 * Picks texts and fonts by the language fixed when the table was built, so a change of language
 * shows only in a newly built table.
 */
#include "content/LocalizationTable.h"

namespace game {
namespace {

struct Fonts {
  const char* Plain;
  const char* Rich;
};

// Every value outside ZH_TW, ZH_CH and JA reads as English.
Fonts FontsOf(eLanguage language) {
  switch (language) {
    case eLanguage::ZH_TW:
    case eLanguage::JA:
      return {"GenJyuuGothic-P-Bold", "Fonts & Materials/GenJyuuGothic-P-Bold SDF"};
    case eLanguage::ZH_CH:
      return {"FZHei", "Fonts & Materials/FZHei SDF"};
    default:
      return {"Baloo-Regular", "Fonts & Materials/Baloo-Regular SDF"};
  }
}

}  // namespace

LocalizationTable::LocalizationTable(std::string_view text)
    : TableBase(text), language(PlayerPrefsSystem::NowLanguage()) {}

std::string LocalizationTable::LocalizationText(std::string_view id) const {
  const LocalizationData* row = Find(id);
  if (!row) return "";
  std::string_view text;
  switch (language) {
    case eLanguage::ZH_TW:
      text = row->ZH_TW;
      break;
    case eLanguage::ZH_CH:
      text = row->ZH_CH;
      break;
    case eLanguage::JA:
      text = row->JA;
      break;
    default:
      text = row->EN;
      break;
  }
  std::string out;
  out.reserve(text.size());
  // Each round copies the text before the marker, adds a line feed and drops what was read:
  // "a[r]b" gives "a" and a line feed, leaving "b" for the last append. A marker is longer than
  // its replacement, so the reserved size is enough.
  for (size_t at = text.find(RETURN); at != std::string_view::npos; at = text.find(RETURN)) {
    out.append(text.substr(0, at)).append(NEWLINE);
    text.remove_prefix(at + RETURN.size());
  }
  out.append(text);
  return out;
}

std::string LocalizationTable::DefaultFont() const { return FontsOf(language).Plain; }
std::string LocalizationTable::RichDefaultFont() const { return FontsOf(language).Rich; }

}  // namespace game
