#pragma once
// The quit question, shown by the back key outside the popup queue: yes ends the app
// (the quit handlers save first), no closes the question.
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/GUIBase.h"
#include "ui/eUI.h"

namespace game {

class PopupQuit final : public GUIBase {
 public:
  static constexpr eUI UIType = eUI::Quit;

  // Set in the template: the panel that pops in and the two answers.
  engine::Handle<engine::RectTransform> PopupGroupRect;
  engine::Handle<engine::Button> ButtonYes;
  engine::Handle<engine::Button> ButtonNo;

  // The base show; the panel pops in.
  void Show() override;
  // Yes: the application quits.
  void Quit();
  // No: hides the question (it holds no queue entry).
  void Close();
  // The back key while it is the topmost popup: hides it.
  void EscapeDo() override;
  // The question stays above any popup that comes up while it waits for an answer.
  bool StaysOnTop() const override { return true; }

 protected:
  void Start() override;
};

}  // namespace game
