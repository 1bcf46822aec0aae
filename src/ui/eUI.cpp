/*
 * Answers what a popup id is bound to from two sources: a fixed table for names and template
 * files, and a map that Bind fills at run time for class types. Both are searched by id, and an id
 * that is not found gives an empty result. Bind checks the table first, so the map holds no id the
 * table lacks.
 */
#include "ui/eUI.h"

#include <map>

namespace game {
namespace {

struct Binding {
  eUI Id;
  std::string_view Name;
  std::string_view ClassName;
  std::string_view FileName;
};

// The ids have gaps, so a row's position is not its id: Offline is 10 but sits at index 8. The
// rows must cover the same ids as kPopupIds.
constexpr std::array<Binding, 10> kBindings = {{
    {eUI::Pause, "Pause", "PopupPause", "PopupPause"},
    {eUI::Tutorial, "Tutorial", "PopupTutorial", "PopupTutorial"},
    {eUI::ComingSoon, "ComingSoon", "PopupComingSoon", "PopupComingSoon"},
    {eUI::Quit, "Quit", "PopupQuit", "PopupQuit"},
    {eUI::Option, "Option", "PopupOption", "PopupOption"},
    {eUI::RateUs, "RateUs", "PopupRateUs", "PopupRateUs"},
    {eUI::Avatar, "Avatar", "PopupAvatar", "PopupAvatar"},
    {eUI::Earn, "Earn", "PopupEarn", "PopupEarn"},
    {eUI::Offline, "Offline", "PopupOffline", "PopupOffline"},
    {eUI::Loading, "Loading", "PopupLoading", "PopupLoading"},
}};

const Binding* Find(eUI id) {
  for (const Binding& b : kBindings) {
    if (b.Id == id) return &b;
  }
  return nullptr;
}

std::map<eUI, std::type_index>& ClassTypes() {
  static std::map<eUI, std::type_index> types;
  return types;
}

}  // namespace

std::string_view eUIName(eUI id) {
  if (id == eUI::None) return "None";
  const Binding* b = Find(id);
  return b ? b->Name : std::string_view();
}

std::optional<std::string_view> aUIAttribute::GetFileName(eUI id) {
  const Binding* b = Find(id);
  if (!b) return std::nullopt;
  return b->FileName;
}

std::optional<std::string_view> aUIAttribute::GetClassName(eUI id) {
  const Binding* b = Find(id);
  if (!b) return std::nullopt;
  return b->ClassName;
}

std::optional<std::type_index> aUIAttribute::GetClassType(eUI id) {
  const auto& types = ClassTypes();
  const auto it = types.find(id);
  if (it == types.end()) return std::nullopt;
  return it->second;
}

void aUIAttribute::Bind(eUI id, std::type_index type) {
  if (!Find(id)) return;
  // std::type_index has no default constructor, which rules out operator[] here.
  ClassTypes().insert_or_assign(id, type);
}

}  // namespace game
