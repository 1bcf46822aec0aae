/*
 * Runs the registration function of each game folder in turn, so a new folder's components become
 * known by adding its call here; the dog ghost is registered by a call of its own, straight from
 * its header.
 */
#include "flow/GameComponents.h"

#include "avatar/AvatarComponents.h"
#include "content/ContentComponents.h"
#include "devtools/DevtoolsComponents.h"
#include "economy/EconomyComponents.h"
#include "flow/FlowComponents.h"
#include "popups/PopupComponents.h"
#include "replay/DogGhost.h"
#include "run/RunComponents.h"
#include "services/ServiceComponents.h"
#include "ui/UiComponents.h"

namespace game {

void RegisterGameComponents() {
  RegisterContentComponents();
  RegisterUiComponents();
  RegisterFlowComponents();
  RegisterRunComponents();
  RegisterEconomyComponents();
  RegisterAvatarComponents();
  RegisterPopupComponents();
  RegisterServiceComponents();
  RegisterDevtoolsComponents();
  RegisterDogGhost();
}

}  // namespace game
