#pragma once
// Registers the development aids by name: the developer panel and the tester.
namespace game {
void RegisterDevtoolsComponents();
}
