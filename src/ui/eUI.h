#pragma once
// The popups of the game by id, and what each id is bound to: the popup class that
// shows it and the file name of its template in the UI asset category
// ("Assets/Templates/UI/<file>.prefab").
//
// A popup class declares the id it stands for, either as a member
//   class PopupPause final : public GUIBase { public: static constexpr eUI UIType = eUI::Pause; ... };
// or, for a class that serves several ids, with a specialisation of UIClassIds:
//   template <> struct UIClassIds<PopupTips> { static constexpr std::array<eUI, 2> Ids{eUI::Tutorial, eUI::ComingSoon}; };
// The class binding is recorded the first time the class is asked for its id
// (UIStation::GetUIClassType<T>()), so code that only has an id can read the class back
// with aUIAttribute::GetClassType.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace game {

enum class eUI : int32_t {
  None = 0,
  Pause = 1,
  Tutorial = 2,
  ComingSoon = 3,
  Quit = 4,
  Option = 5,
  RateUs = 6,
  Avatar = 7,
  Earn = 8,
  Offline = 10,
  Loading = 12,
};

// Every member with a binding (all but None), in ascending value order.
inline constexpr std::array<eUI, 10> kPopupIds = {eUI::Pause,  eUI::Tutorial, eUI::ComingSoon, eUI::Quit,
                                                  eUI::Option, eUI::RateUs,   eUI::Avatar,     eUI::Earn,
                                                  eUI::Offline, eUI::Loading};

// The member name ("Pause"); "" for a value outside the enumeration.
std::string_view eUIName(eUI id);

// The ids a popup class stands for; by default the class's own `UIType`, none without one.
template <class T, class = void>
struct UIClassIds {
  static constexpr std::array<eUI, 0> Ids{};
};
template <class T>
struct UIClassIds<T, std::void_t<decltype(T::UIType)>> {
  static constexpr std::array<eUI, 1> Ids{T::UIType};
};

class aUIAttribute {
 public:
  // The template's file name in the UI category ("PopupPause"); none for None and for
  // values outside the enumeration.
  static std::optional<std::string_view> GetFileName(eUI id);
  // The name of the popup class the game binds to the id ("PopupPause"); none likewise.
  static std::optional<std::string_view> GetClassName(eUI id);
  // The popup class bound to the id, once a class declaring it has been bound; none
  // before that, for None and for values outside the enumeration.
  static std::optional<std::type_index> GetClassType(eUI id);

  // Records that the class stands for the id (a later class for the same id replaces
  // the earlier one). None and values outside the enumeration are ignored.
  static void Bind(eUI id, std::type_index type);
  // Binds the class to every id it declares.
  template <class T>
  static void Bind() {
    for (eUI id : UIClassIds<T>::Ids) Bind(id, std::type_index(typeid(T)));
  }
};

}  // namespace game
