#pragma once
// The loading blocker: the screen dimmed under a turning paw while a rewarded video is
// being fetched. It is shown and hidden directly (it holds no queue entry), catches
// every touch meanwhile, and the back key cannot dismiss it.
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "ui/GUIBase.h"
#include "ui/eUI.h"

namespace game {

class PopupLoading final : public GUIBase {
 public:
  static constexpr eUI UIType = eUI::Loading;

  // Set in the template: the full-screen dimmer that takes all touches, and the
  // loading picture.
  engine::Handle<engine::Image> BlockImage;
  engine::Handle<engine::Image> ImageLoading;

  // The base show; the dimmer "00000080" (black at half alpha), the picture opaque white.
  // Hiding is the base hide.
  void Show() override;
  // Nothing: only the request that showed the blocker takes it away.
  void EscapeDo() override;
};

}  // namespace game
