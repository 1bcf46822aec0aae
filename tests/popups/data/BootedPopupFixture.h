#pragma once
// The booted game (the boot fixture's real popups over its small game scene) for the
// popup tests, with the popup station at hand and the popups made so far by class.
#include <gtest/gtest.h>

#include "flow/data/BootFixture.h"
#include "ui/UIStation.h"

namespace popups_test {

class BootedPopupFixture : public flow_test::BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    OpenBootCatalog();
    ASSERT_TRUE(Boot());
    station = game::UIStation::Current();
    ASSERT_TRUE(station);
  }

  // The popup of class T made so far, or null.
  template <class T>
  T* Popup() {
    const auto it = game::UIStation::collection->find(T::UIType);
    return it == game::UIStation::collection->end() ? nullptr : dynamic_cast<T*>(it->second.Get());
  }

  game::UIStation* station = nullptr;
};

}  // namespace popups_test
