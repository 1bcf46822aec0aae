#pragma once
// Registers the small popups by name: pause, quit, options, rating and the loading
// blocker.
namespace game {
void RegisterPopupComponents();
}
