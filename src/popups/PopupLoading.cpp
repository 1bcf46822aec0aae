/*
 * Sets both image colours again at each show, after the base show, and leaves the back key without
 * effect.
 */
#include "popups/PopupLoading.h"

#include "economy/Usefull.h"

namespace game {

void PopupLoading::Show() {
  GUIBase::Show();
  if (engine::Image* block = BlockImage.Get()) block->color = Usefull::HexToColor("00000080");
  if (engine::Image* loading = ImageLoading.Get()) loading->color = engine::Color::White();
}

void PopupLoading::EscapeDo() {}

}  // namespace game
