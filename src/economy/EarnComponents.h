#pragma once
// Registers the component types of the earn popup and what it shows with (PopupEarn, the loading popup) by name.
namespace game {
void RegisterEarnComponents();
}
