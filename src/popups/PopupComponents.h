#pragma once
// Registers the small popups by name: pause, quit, options, rating, the loading
// blocker and the two tip popups.
namespace game {
void RegisterPopupComponents();
}
