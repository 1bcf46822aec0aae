#pragma once
// Registers the popup layer's components by name, so that templates can use them:
//   UIStation {AppVertion}
//   TextLocalization {Text fields, LocalizationID, Language}
//   RichTextLocalization {Text fields, LocalizationID, IsAutoAssign, Language}
//   TextAppVersion {Text fields, AppVersion}
// Call once at start-up (RegisterGameComponents does).
namespace game {
void RegisterUIGameComponents();
}
