#pragma once
// The game scene of HudSceneFixture for the popups that pay an amount, plainly or after
// a rewarded video: a scripted advertising service that always has a video ready, the
// advertising system brought up on it, and a balance of 1000.
#include <gtest/gtest.h>

#include "economy/BigNumber.h"
#include "economy/ValueSystem.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "services/AdsSystem.h"
#include "services/data/ScriptedRewardedVideo.h"
#include "ui/HudSceneFixture.h"
#include "ui/UIStation.h"

namespace hud_test {

class VideoPopupFixture : public HudSceneFixture {
 protected:
  void SetUp() override {
    HudSceneFixture::SetUp();
    videos = services_test::ScriptedRewardedVideo::Install();
    videos->FillAtOnce = true;  // a video is always ready
    ASSERT_NO_FATAL_FAILURE(LoadGame());
    game::AdsSystem::Instance().Initialize();
    game::ValueSystem::Instance().SetMoney(game::BigNumber(1000));
  }
  void TearDown() override {
    game::AdsSystem::ResetInstance();  // its video object goes before the service
    services_test::ScriptedRewardedVideo::Uninstall();
    HudSceneFixture::TearDown();  // a fresh launch: no analytics records, no editor switch
  }

  // The service of --ads none instead of the scripted one: no video ever loads.
  void UseShippedVideoService() {
    game::AdsSystem::ResetInstance();
    services_test::ScriptedRewardedVideo::Uninstall();
    videos = nullptr;
    game::AdsSystem::Instance().Initialize();
  }

  static game::UIStation* Station() { return game::UIStation::Current(); }
  static bool Shown(const engine::Button* button) { return button && button->gameObject().activeInHierarchy(); }

  services_test::ScriptedRewardedVideo* videos = nullptr;
};

}  // namespace hud_test
