/*
 * Fills labels from the localization table, mostly in routines that the labels start on their
 * first frame. TableOf yields the table, then the text goes in before the font, so the words are
 * there while a plain font still loads. The routines hold a handle and read it again after each
 * wait, because the label may be destroyed in between. The version label needs no table and copies
 * its text from the popup station.
 */
#include "ui/TextLocalization.h"

#include <stdexcept>
#include <utility>

#include "content/ResourceStation.h"
#include "platform/assets/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/TypeName.h"
#include "platform/render/WorldText.h"
#include "ui/UIStation.h"

namespace game {
namespace {

// The label's table: the one it holds, else the loaded one (kept on the label). Null
// when the label went meanwhile.
template <class Label>
engine::Task<std::shared_ptr<LocalizationTable>> TableOf(engine::Handle<Label> self) {
  Label* label = self.Get();
  if (!label) co_return nullptr;
  if (label->LocalizationTable) co_return label->LocalizationTable;
  engine::Task<std::shared_ptr<LocalizationTable>> load = ResourceStation::LoadJson<LocalizationTable>();
  std::shared_ptr<LocalizationTable> table = co_await load;
  label = self.Get();
  if (!label) co_return nullptr;
  // Kept on the label so that later calls skip the load and SetLocalizationID can change the text
  // at once. A null table is stored too, which means the next call loads again.
  label->LocalizationTable = table;
  co_return table;
}

// The label's text of its id, then the language's plain font (Label: SetText, SetFont).
template <class Label>
engine::Task<void> LocalizePlain(engine::Handle<Label> self) {
  engine::Task<std::shared_ptr<LocalizationTable>> load = TableOf(self);
  const std::shared_ptr<LocalizationTable> table = co_await load;
  Label* label = self.Get();
  if (!label || !table) co_return;
  // The id is read only after the wait, so one set through SetLocalizationID during the load is
  // the one shown.
  label->SetText(table->LocalizationText(label->LocalizationID));
  const std::string fontName = table->DefaultFont();
  engine::Task<std::shared_ptr<engine::FontAsset>> font =
      ResourceStation::LoadAsset<engine::FontAsset>(eBundle::Font, fontName, sFileExtension::Ttf);
  std::shared_ptr<engine::FontAsset> loaded = co_await font;
  label = self.Get();
  if (!label) co_return;
  // The text is already set by now, so the throw skips only SetFont.
  if (!loaded) {
    throw std::runtime_error(std::string(engine::TypeName<Label>()) + " " + label->gameObject().name +
                             ": the font " + fontName + " did not load; the label keeps its template font");
  }
  label->SetFont(std::move(loaded));
}

}  // namespace

void TextLocalization::Start() {
  Text::Start();
  StartRoutine(LocalizePlain(engine::Handle<TextLocalization>(this)), "TextLocalization");
}

void TextLocalization::SetLocalizationID(std::string id) {
  LocalizationID = std::move(id);
  // Without a table only the id is stored; the routine from Start reads it once the table is
  // there.
  if (LocalizationTable) SetText(LocalizationTable->LocalizationText(LocalizationID));
}

void RichTextLocalization::Start() {
  Text::Start();
  // With IsAutoAssign off nothing starts here: the text comes from other code, and the language's
  // font only if UseLanguageFont is run.
  if (IsAutoAssign) StartRoutine(Localize(engine::Handle<RichTextLocalization>(this)), "RichTextLocalization");
}

engine::Task<void> RichTextLocalization::Localize(engine::Handle<RichTextLocalization> self) {
  engine::Task<std::shared_ptr<game::LocalizationTable>> load = TableOf(self);
  const std::shared_ptr<game::LocalizationTable> table = co_await load;
  RichTextLocalization* label = self.Get();
  if (!label || !table) co_return;
  label->SetText(table->LocalizationText(label->LocalizationID));
  // LoadRichFont writes the error line when the font is not in the address map.
  if (std::shared_ptr<engine::FontAsset> font = ResourceStation::LoadRichFont(table->RichDefaultFont()))
    label->SetFont(std::move(font));
}

engine::Task<void> RichTextLocalization::UseLanguageFont(engine::Handle<RichTextLocalization> self) {
  engine::Task<std::shared_ptr<game::LocalizationTable>> load = TableOf(self);
  const std::shared_ptr<game::LocalizationTable> table = co_await load;
  RichTextLocalization* label = self.Get();
  if (!label || !table) co_return;
  // LoadRichFont writes the error line when the font is not in the address map.
  std::shared_ptr<engine::FontAsset> font = ResourceStation::LoadRichFont(table->RichDefaultFont());
  // Fonts are compared by address, not by pointer, so a second copy of the same font is not set
  // again. A label without a font takes the new one, and a null result keeps the old one.
  if (font && !(label->font() && label->font()->address == font->address)) label->SetFont(std::move(font));
}

// There is no base Text::Start to call, as this is a component beside a WorldText and not a Text
// itself.
void WorldTextLocalization::Start() {
  StartRoutine(LocalizePlain(engine::Handle<WorldTextLocalization>(this)), "WorldTextLocalization");
}

void WorldTextLocalization::SetText(const std::string& text) {
  if (engine::WorldText* world = GetComponent<engine::WorldText>()) {
    world->text = text;
  } else {
    engine::Log::Error("WorldTextLocalization {0}: there is no WorldText to show {1}", gameObject().name,
                       LocalizationID);
  }
}

// Silent without a WorldText, since LocalizePlain calls SetText first and that has already written
// the error line.
void WorldTextLocalization::SetFont(std::shared_ptr<engine::FontAsset> font) {
  if (engine::WorldText* world = GetComponent<engine::WorldText>()) world->font = std::move(font);
}

void TextAppVersion::Start() {
  Text::Start();
  // Read once at the start, so a later change of AppVertion does not reach a label that is already
  // up.
  if (const UIStation* station = UIStation::Current()) {
    SetText(station->AppVertion);
  } else {
    engine::Log::Error("TextAppVersion {0}: there is no popup station to read the version from", gameObject().name);
  }
}

}  // namespace game
