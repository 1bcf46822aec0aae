#pragma once
// The game scene of HudSceneFixture with the shipped house video behind the advertising
// system (its real full-screen card), a balance of 1000 and the first video loaded.
#include <gtest/gtest.h>

#include <string>

#include "economy/BigNumber.h"
#include "economy/ValueSystem.h"
#include "platform/services/HouseVideo.h"
#include "platform/ui/EventSystem.h"
#include "services/AdsSystem.h"
#include "ui/HudSceneFixture.h"

namespace hud_test {

class HouseVideoSceneFixture : public HudSceneFixture {
 public:
  void SetUp() override {
    HudSceneFixture::SetUp();
    engine::RewardedVideo::SetService(engine::MakeHouseVideoService());
    ASSERT_NO_FATAL_FAILURE(LoadGame());
    game::AdsSystem::Instance().Initialize();
    game::ValueSystem::Instance().Init();
    game::ValueSystem::Instance().SetMoney(game::BigNumber(1000));
    StepSeconds(1.1);  // the first video has loaded
  }
  void TearDown() override {
    game::AdsSystem::ResetInstance();  // its video object goes before the service
    engine::RewardedVideo::SetService(nullptr);
    HudSceneFixture::TearDown();
  }

  // A finger on the UI object a script names.
  void Press(const std::string& path) {
    glm::vec2 point;
    std::string why;
    ASSERT_TRUE(engine::EventSystem::ResolveClick(path, point, why)) << path << ": " << why;
    Tap(point);
  }
};

}  // namespace hud_test
