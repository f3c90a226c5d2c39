#pragma once
// A small world for the platform layer: a fresh engine (cleared application events among its resets) and
// preference store, test settings (no real identifiers), the stand-ins replaced by fakes, and a seeded
// random stream.

#include <memory>

#include "engine/app.h"
#include "engine/platform/ads_sdk.h"
#include "engine/platform/device.h"
#include "engine/platform/haptics.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/notifications.h"
#include "engine/platform/social.h"
#include "engine/platform/store_sdk.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "platform/ab_test_manager.h"
#include "platform/event_controller.h"
#include "platform/platform_settings.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "support/engine_fixture.h"

namespace halvik {

namespace platform_test {

inline PlatformSettings TestSettings() {
  PlatformSettings settings;
  settings.adsAppId = "a1a1a1a1a1a1a1";
  settings.adsAppKey = "k9k9k9k9k9k9k9k9k9k9k9k9k9k9k9k9k";
  settings.rewardedPlacementId = "r2r2r2r2r2r2r2";
  settings.interstitialPlacementId = "i3i3i3i3i3i3i3";
  settings.adsDebugLogging = false;
  settings.storeGameId = "54321";
  settings.remoteConfigUrl = "http://127.0.0.1:9/";
  settings.moreGameApiKey = "m4m4m4m4m4m4m4m4m4m4m4m4m4m4m4m4m4m4m4m4";
  for (int i = 0; i < 65; ++i) settings.attributionTokens.push_back("tok" + std::to_string(100 + i));
  return settings;
}

class PlatformFixture : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
    engine::Random::Seed(12345);
    UseFakes();
  }
  // The engine's reset puts back the real settings and stand-ins; a test that resets it again calls this.
  void UseFakes() {
    PlatformSettings::Use(TestSettings());
    engine::platform::AdsSdk::Use(ads);
    engine::platform::StoreSdk::Use(store);
    engine::platform::SocialServices::Use(social);
    engine::platform::Notifications::Use(notifications);
    engine::platform::Haptics::Use(haptics);
    engine::platform::NativeBridge::Use(bridge);
    engine::platform::Device::Use(device);
  }

  std::shared_ptr<engine::platform::FakeAdsSdk> ads = std::make_shared<engine::platform::FakeAdsSdk>();
  std::shared_ptr<engine::platform::FakeStoreSdk> store = std::make_shared<engine::platform::FakeStoreSdk>();
  std::shared_ptr<engine::platform::FakeSocialServices> social =
      std::make_shared<engine::platform::FakeSocialServices>();
  std::shared_ptr<engine::platform::FakeNotifications> notifications =
      std::make_shared<engine::platform::FakeNotifications>();
  std::shared_ptr<engine::platform::FakeHaptics> haptics = std::make_shared<engine::platform::FakeHaptics>();
  std::shared_ptr<engine::platform::FakeNativeBridge> bridge = std::make_shared<engine::platform::FakeNativeBridge>();
  std::shared_ptr<engine::platform::FakeDevice> device = std::make_shared<engine::platform::FakeDevice>();
};

}  // namespace platform_test

}  // namespace halvik
