/*
 * Sets a process-wide flag that IsInitialized reads; repeated calls change nothing.
 */
#include "services/SocialSdk.h"

namespace game {

void SocialSdk::Initialize() { initialized_ = true; }

}  // namespace game
