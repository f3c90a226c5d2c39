// The engine's reset leaves no service's static state behind: each case dirties one service's statics,
// and a fresh engine must find them as a fresh process would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/game_application.h"
#include "app/splash_node.h"
#include "data/config_manager.h"
#include "data/world_tables.h"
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
#include "framework/custom_button.h"
#include "framework/http_manager.h"
#include "framework/loading_scene.h"
#include "framework/message_box.h"
#include "framework/more_game_manager.h"
#include "framework/more_game_view.h"
#include "framework/obrin_prefs.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "platform/ab_test_manager.h"
#include "platform/event_controller.h"
#include "platform/halvik_application.h"
#include "platform/halvik_application_standalone.h"
#include "platform/platform_settings.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "platform/waitting_dialog.h"
#include "progression/game_manager.h"
#include "progression/game_services.h"
#include "progression/player_gaming_grade_data.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "race/challenge_boss_panel.h"
#include "support/log_watch.h"

namespace halvik {

namespace {

// One round of the test for one service. dirty() changes the statics through the service's own
// interface, and fresh() reports whether they hold their starting values. fresh() is called twice
// in a round: it has to be false after dirty() and true after the reset.
struct Case {
  const char* name;
  std::function<void()> dirty;
  std::function<bool()> fresh;
};

// A layout whose load never arrives, so the dialog stays loading.
struct PendingLayout : WaittingDialog::Layout {
  // The callback is dropped without being called, so whatever Show() waits for from the layout
  // never comes.
  void Load(std::function<void(engine::Node*)>) override {}
  void SetAlpha(engine::Node&, float) override {}
};

// Posts nothing and returns null requests. Its one job is to be a different class from
// WebMoreGameTransport, so the cast in the MoreGameManager case fails until the reset puts the web
// transport back.
struct SilentTransport : MoreGameTransport {
  std::shared_ptr<MoreGameRequest> Post(const std::string&, const std::string&, const Headers&) override {
    return nullptr;
  }
  std::shared_ptr<MoreGameRequest> Get(const std::string&) override { return nullptr; }
};

// Tells whether a std::function holds exactly this plain function. Two std::function objects
// cannot be compared with ==, so the stored callable is taken out and its address compared. A
// lambda or an empty std::function gives a null from target() and so false.
template <class Fn, class Target>
bool Targets(const std::function<Fn>& fn, Target* target) {
  // target() matches on the exact stored type. Target is deduced as a function type, so Target* is
  // the function pointer type that the slot holds when a function's address was assigned to it.
  auto* held = fn.template target<Target*>();
  return held && *held == target;
}

// Builds the case for a service that is replaced as a whole through Use() and read through
// Current(). Both lambdas hold the same fake, so it lives as long as the case does. Its address
// therefore cannot be reused by the service that the reset installs, and comparing addresses is
// enough to tell the two apart.
template <class Service, class Fake>
Case ServiceCase(const char* name) {
  auto fake = std::make_shared<Fake>();
  return {name, [fake] { Service::Use(fake); }, [fake] { return &Service::Current() != fake.get(); }};
}

// Runs all the cases in one process, one after another. Each case starts from the state that the
// reset of the previous case left, so a service needs only one entry here to be covered.
TEST(StaticResetsTest, EngineResetLeavesEveryServiceFresh) {
  // The GameManager case calls ShopManager::Instance() without a GameManager::Init before it,
  // which is the situation this error reports. It is announced here, before any case runs.
  testing_support::ExpectLog(engine::LogLevel::Error, "ShopManager: built before GameManager::Init");
  // Earlier tests in the same process may have changed the statics, so the built-in values below
  // are read only after a reset.
  engine::Engine::Reset();
  // Kept as a copy, because the PlatformSettings case replaces the settings and needs the first
  // value to compare with afterwards.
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
         // application is a plain pointer to a component that this test does not delete. The reset
         // has to clear it along with the two hooks.
         ProgressionServices::application = &engine::Node::Create("app").Add<HalvikApplicationStandaloneImp>();
         ProgressionServices::showToast = [](const std::string&, float, int, float) {};
         ProgressionServices::openRateBox = [](std::function<void(bool)>) {};
       },
       [] {
         return !ProgressionServices::application && !ProgressionServices::showToast &&
                !ProgressionServices::openRateBox;
       }},
      {"ChallengeBossPanel",
       [] {
         // The templates are static locals because the raw pointers to them are kept in
         // ChallengeBossPanel after this lambda has returned.
         static const ThemeTemplate theme;
         static const LevelTemplate level;
         ChallengeBossPanel::CurBossThemeTemplate = &theme;
         ChallengeBossPanel::CurLevelTemplate = &level;
         ChallengeBossPanel::CurBossLevel = 2;
         ChallengeBossPanel::enterNormalOpen = true;
       },
       [] {
         return !ChallengeBossPanel::CurBossThemeTemplate && !ChallengeBossPanel::CurLevelTemplate &&
                ChallengeBossPanel::CurBossLevel == 0 && !ChallengeBossPanel::enterNormalOpen;
       }},
      {"ConfigManager",
       [] {
         ConfigManager::onLanguageConvert = [](const std::string& language) { return language; };
         // The flag is set by hand, with no table loaded, so the case covers the flag itself and
         // not the loading.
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
      {"LoadingScene",
       [] {
         LoadingScene::Loading = true;
         LoadingScene::NextScene = "Elsewhere";
       },
       [] { return !LoadingScene::Loading && LoadingScene::NextScene.empty(); }},
      {"WaittingDialog",
       [] {
         // The layout is installed before Show(), so that the dialog opens with the one that never
         // finishes. With a layout that answered at once, loading() could already be false before
         // the reset.
         WaittingDialog::UseLayout(std::make_shared<PendingLayout>());
         WaittingDialog::Show();
       },
       [] { return !WaittingDialog::loading(); }},
      {"MoreGameView",
       [] {
         // Listeners are lambdas and cannot be compared, so these cases add one and later ask only
         // whether the event has listeners left.
         MoreGameView::onDisplay.Add([](MoreGameGroup&) {});
         MoreGameView::onClick.Add([](MoreGameGroup&) {});
       },
       [] { return !MoreGameView::onDisplay.HasListeners() && !MoreGameView::onClick.HasListeners(); }},
      {"MoreGameManager",
       [] {
         MoreGameManager::c_UrlHost = "https://test.invalid/api/sdk/v3/";
         MoreGameManager::transport = std::make_shared<SilentTransport>();
       },
       [] {
         // dynamic_cast of a null pointer gives null, so a reset that merely emptied the transport
         // would fail here too. It has to be a web transport again.
         return MoreGameManager::c_UrlHost.empty() &&
                dynamic_cast<WebMoreGameTransport*>(MoreGameManager::transport.get()) != nullptr;
       }},
      {"HttpManager",
       [] {
         HttpManager::HTTPHeader["token"] = "test";
         HttpManager::HTTP_HOST_IP = "http://test.invalid/";
         // The session is built from three nulls because only its presence in the list matters
         // here.
         HttpManager::HttpSessions.push_back(std::make_shared<HttpSession>(nullptr, nullptr, nullptr));
       },
       [] {
         return HttpManager::HTTPHeader.empty() && HttpManager::HTTP_HOST_IP == "http://127.0.0.1/" &&
                !HttpManager::DataConvertor && !HttpManager::HttpResponser && HttpManager::HttpSessions.empty();
       }},
      {"ObrinPrefs", [] { ObrinPrefs::SetInt("test", 1); }, [] { return ObrinPrefs::ToJson() == "{}"; }},
      {"CustomButton", [] { CustomButton::trackAd = [](eTrackAdBehavior, eAdsTag, const std::string&) {}; },
       [] { return Targets(CustomButton::trackAd, &GameServices::TrackAd); }},
      {"SplashNode",
       [] { SplashNode::ask = [](const std::string&, std::function<void()>, std::function<void()>, bool) {}; },
       [] { return Targets(SplashNode::ask, &MessageBox::Create); }},
      {"PlayerGamingGradeData", [] { PlayerGamingGradeData::Ins().gradeData.push_back({1, 2}); },
       [] { return PlayerGamingGradeData::Ins().gradeData.empty(); }},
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
         GameManager::dailyShareKey = "OtherShare";
         // Assignment runs from right to left: rewardedSlotId becomes "0" first, and
         // interstitialSlotId then takes the same value.
         GameManager::interstitialSlotId = GameManager::rewardedSlotId = "0";
         GameManager::onCoinChanged.Add([](int) {});
         // Called for its side effect: it builds the shop instance, so HasInstance() is true until
         // the reset removes it.
         ShopManager::Instance();
       },
       [] {
         return !GameManager::trackSink && !GameManager::isAccMode && GameManager::appTagMainKey == "1001" &&
                GameManager::dailyShareKey == "DailyShare" && GameManager::interstitialSlotId == "900000001" &&
                GameManager::rewardedSlotId == "900000002" &&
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
         // The dirty value must differ from the built-in one whatever that is. A build set to
         // Portuguese gets English, and a build set to anything else gets Portuguese.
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
    // Every case fails on the same source lines, so the trace is what tells which service is at
    // fault.
    SCOPED_TRACE(c.name);
    c.dirty();
    // Proves that dirty() had an effect fresh() can see; otherwise the check after the reset would
    // pass without testing anything. As an ASSERT it ends the whole test, while a failed EXPECT
    // below lets the remaining cases run.
    ASSERT_FALSE(c.fresh());
    engine::Engine::Reset();
    EXPECT_TRUE(c.fresh());
  }
}

}  // namespace

}  // namespace halvik
