#pragma once
// Language-dependent pictures: one row per picture id, the sprite name per language.
#include <string>
#include <string_view>
#include <tuple>

#include "content/TableBase.h"
#include "persistence/PlayerPrefsSystem.h"

namespace game {

// Declared in this order on purpose (unlike LocalizationData).
struct LocalSpriteData {
  std::string EN;
  std::string JA;
  std::string ZH_TW;
  std::string ZH_CH;

  static constexpr auto Fields =
      std::make_tuple(TableField{"EN", &LocalSpriteData::EN}, TableField{"JA", &LocalSpriteData::JA},
                      TableField{"ZH_TW", &LocalSpriteData::ZH_TW}, TableField{"ZH_CH", &LocalSpriteData::ZH_CH});
  bool operator==(const LocalSpriteData&) const = default;
};

class LocalSpriteTable final : public TableBase<LocalSpriteData, "LocalSpriteTable"> {
 public:
  using TableBase::TableBase;

  // The sprite name, or "" when the table has no such row.
  std::string EN(std::string_view id) const { return FieldOr(id, &LocalSpriteData::EN); }
  std::string JA(std::string_view id) const { return FieldOr(id, &LocalSpriteData::JA); }
  std::string ZH_TW(std::string_view id) const { return FieldOr(id, &LocalSpriteData::ZH_TW); }
  std::string ZH_CH(std::string_view id) const { return FieldOr(id, &LocalSpriteData::ZH_CH); }

  // The sprite name in a language, or "" when the table has no such row.
  std::string ForLanguage(std::string_view id, eLanguage language) const {
    switch (language) {
      case eLanguage::ZH_TW:
        return ZH_TW(id);
      case eLanguage::ZH_CH:
        return ZH_CH(id);
      case eLanguage::JA:
        return JA(id);
      case eLanguage::EN:
        break;
    }
    return EN(id);
  }
};

}  // namespace game
