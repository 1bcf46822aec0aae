#pragma once
// A popup made from the shared popup frame (tests/ui/data/PopupSample.prefab: the
// coming-soon title and text), for the popup tests and the popup screenshots. It
// stands for eUI::ComingSoon, so a test catalog lists the sample under that id's
// address, "Assets/Templates/UI/PopupComingSoon.prefab".
//
//   game_test::RegisterSamplePopup();   // once, after the game's components
#include <filesystem>
#include <string>

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/GUIBase.h"
#include "ui/UIStation.h"
#include "ui/eUI.h"
#include "support/SourceTree.h"

namespace game_test {

class PopupSample final : public game::GUIBase {
 public:
  static constexpr game::eUI UIType = game::eUI::ComingSoon;

  // The frame's panel pops in; either button hides the popup.
  void Show() override {
    GUIBase::Show();
    if (engine::RectTransform* panel = game::UIStation::Find<engine::RectTransform>(thisRectTrans.Get(), "Panel"))
      ShowPopupScale(panel, nullptr);
  }
  void Hide() override {
    GUIBase::Hide();
    if (game::UIStation* station = game::UIStation::Current()) station->RemoveAction(UIType);
  }

 protected:
  void OnCreate() override {
    for (const char* path : {"Panel/Buttons/ButtonYes", "Panel/Buttons/ButtonNo"}) {
      if (engine::Button* button = game::UIStation::Find<engine::Button>(thisRectTrans.Get(), path)) {
        engine::Handle<PopupSample> self(this);
        button->AddListener([self] {
          if (PopupSample* popup = self.Get()) popup->Hide();
        });
      }
    }
  }
};

inline void RegisterSamplePopup() { engine::ComponentRegistry::Instance().Register<PopupSample>("PopupSample"); }

// The sample's file, for a test catalog.
inline std::string SamplePopupFile() {
  return (test_support::SourceTree() / "tests/ui/data/PopupSample.prefab").lexically_normal().string();
}

}  // namespace game_test
