// The engine's reset leaves no service's static state behind: each case dirties one service's statics,
// and a fresh engine must find them as a fresh process would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/game_application.h"
#include "data/config_manager.h"
#include "engine/app.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/platform/ads_sdk.h"
#include "engine/platform/device.h"
#include "engine/platform/haptics.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/notifications.h"
#include "engine/platform/social.h"
#include "engine/platform/store_sdk.h"
#include "engine/scene.h"
#include "framework/loading_scene.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "platform/ab_test_manager.h"
#include "platform/event_controller.h"
#include "platform/halvik_application.h"
#include "platform/halvik_application_standalone.h"
#include "platform/platform_settings.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "support/log_watch.h"

namespace halvik {

namespace {

struct Case {
  const char* name;
  std::function<void()> dirty;
  std::function<bool()> fresh;
};

template <class Service, class Fake>
Case ServiceCase(const char* name) {
  auto fake = std::make_shared<Fake>();
  return {name, [fake] { Service::Use(fake); }, [fake] { return &Service::Current() != fake.get(); }};
}

TEST(StaticResetsTest, EngineResetLeavesEveryServiceFresh) {
  testing_support::ExpectLog(engine::LogLevel::Error, "ShopManager: built before GameManager::Init");
  engine::Engine::Reset();
  const std::string builtInAdsAppId = PlatformSettings::Get().adsAppId;
  const ForcedLanguage builtInLanguage = PublishSettingData::language();
  const Case cases[] = {
      {"GameApplication",
       [] {
         GameApplication::StartupScene = "Elsewhere";
         GameApplication::IsLoadingRes = true;
       },
       [] { return GameApplication::StartupScene == "GameScene" && !GameApplication::IsLoadingRes; }},
      {"ProgressionServices",
       [] {
         engine::Scenes::CreateEmpty("Test");
         ProgressionServices::application = &engine::Node::Create("app").Add<HalvikApplicationStandaloneImp>();
         ProgressionServices::showToast = [](const std::string&, float, int, float) {};
         ProgressionServices::openRateBox = [](std::function<void(bool)>) {};
       },
       [] {
         return !ProgressionServices::application && !ProgressionServices::showToast &&
                !ProgressionServices::openRateBox;
       }},
      {"ConfigManager",
       [] {
         ConfigManager::onLanguageConvert = [](const std::string& language) { return language; };
         ConfigManager::sInitialized = true;
       },
       [] { return !ConfigManager::onLanguageConvert && !ConfigManager::sInitialized; }},
      {"HalvikApplication slots",
       [] {
         HalvikApplication::addCrossPromotionClient = [](engine::Node&, const std::string&, const std::string&) {};
         HalvikApplication::addSoundPlayer = [](engine::Node&) {};
         HalvikApplication::setMasterAudioVolume = [](float) {};
       },
       [] {
         return !HalvikApplication::addCrossPromotionClient && !HalvikApplication::addSoundPlayer &&
                !HalvikApplication::setMasterAudioVolume;
       }},
      {"ResourceCollector", [] { halvik::ResourceCollector::MarkBeginLoad(); },
       [] { return halvik::ResourceCollector::loadOKCounter() == 0; }},
      {"LoadingScene", [] { halvik::LoadingScene::Loading = true; }, [] { return !halvik::LoadingScene::Loading; }},
      {"SampleSound2D",
       [] {
         halvik::SampleSound2D::OnKey2Audio = halvik::Sound2DKey2AudioProxy::OnKey2Audio;
         halvik::SampleSound2D::OnKey2AudioNoParam = halvik::Sound2DKey2AudioProxy::OnKey2AudioNoParam;
       },
       [] { return !halvik::SampleSound2D::OnKey2Audio && !halvik::SampleSound2D::OnKey2AudioNoParam; }},
      {"GameManager",
       [] {
         GameManager::trackSink = [](const std::string&, const GameManager::TrackParams&) {};
         GameManager::isAccMode = true;
         GameManager::appTagMainKey = "1003";
         GameManager::onCoinChanged.Add([](int) {});
         ShopManager::Instance();
       },
       [] {
         return !GameManager::trackSink && !GameManager::isAccMode && GameManager::appTagMainKey == "1001" &&
                !GameManager::onCoinChanged.HasListeners() && !ShopManager::HasInstance();
       }},
      {"EventController", [] { EventController::adsVideoCloseEvent.Add([] {}); },
       [] { return !EventController::adsVideoCloseEvent.HasListeners(); }},
      {"ABTestManager", [] { ABTestManager::Fixed("test", 1); }, [] { return ABTestManager::ToString().empty(); }},
      {"SDKController",
       [] {
         SDKController::canGetReward = true;
         SDKController::watchOver = true;
       },
       [] { return !SDKController::canGetReward && !SDKController::watchOver; }},
      {"PlatformSettings",
       [] {
         PlatformSettings settings;
         settings.adsAppId = "test-only";
         PlatformSettings::Use(settings);
       },
       [&builtInAdsAppId] { return PlatformSettings::Get().adsAppId == builtInAdsAppId; }},
      {"PublishSettingData",
       [&builtInLanguage] {
         PublishSettingSO settings;
         settings.language =
             builtInLanguage == ForcedLanguage::Portuguese ? ForcedLanguage::English : ForcedLanguage::Portuguese;
         PublishSettingData::Use(settings);
       },
       [&builtInLanguage] { return PublishSettingData::language() == builtInLanguage; }},
      {"Clock", [] { engine::Clock::SetFixed(0); }, [] { return engine::Clock::NowTicks() > 0; }},
      {"App quit request", [] { engine::App::Quit(); }, [] { return !engine::App::QuitRequested(); }},
      ServiceCase<engine::platform::AdsSdk, engine::platform::FakeAdsSdk>("AdsSdk"),
      ServiceCase<engine::platform::StoreSdk, engine::platform::FakeStoreSdk>("StoreSdk"),
      ServiceCase<engine::platform::SocialServices, engine::platform::FakeSocialServices>("SocialServices"),
      ServiceCase<engine::platform::Notifications, engine::platform::FakeNotifications>("Notifications"),
      ServiceCase<engine::platform::Haptics, engine::platform::FakeHaptics>("Haptics"),
      ServiceCase<engine::platform::NativeBridge, engine::platform::FakeNativeBridge>("NativeBridge"),
      ServiceCase<engine::platform::Device, engine::platform::FakeDevice>("Device"),
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.dirty();
    ASSERT_FALSE(c.fresh());
    engine::Engine::Reset();
    EXPECT_TRUE(c.fresh());
  }
}

}  // namespace

}  // namespace halvik
