// The application root's start-up: its order (seen through the platform fakes), the single instance, the
// forced language, the preload progress gate, focus changes and the real-name hooks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_application.h"
#include "data/config_manager.h"
#include "data/feature_tables.h"
#include "engine/app.h"
#include "engine/input/input.h"
#include "engine/render/shader.h"
#include "framework/loading_scene.h"
#include "framework/real_name_box.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "platform/platform_fixture.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/task_manager.h"

namespace {

using engine::platform::FakeAdsSdk;
using engine::platform::FakeNotifications;
using engine::platform::FakeSocialServices;
using engine::platform::FakeStoreSdk;

// What the start-up has done by the time a platform service is first called.
struct Sighting {
  std::string call;
  bool loadingRes = false;
  bool frameRate60 = false;
  bool soundKeys = false;
  bool progression = false;
  bool singleFinger = false;
  bool curvedShadowOff = false;
};

std::vector<Sighting>* gJournal = nullptr;

void See(const std::string& call) {
  if (!gJournal) return;
  gJournal->push_back({call, GameApplication::IsLoadingRes, engine::App::TargetFrameRate() == 60,
                       static_cast<bool>(Halvik::SampleSound2D::OnKey2Audio), GameManager::config != nullptr,
                       !engine::Input::multiTouchEnabled(), !engine::Shader::IsKeywordEnabled("_CURVED_SHADOW")});
}

class JournalStore : public FakeStoreSdk {
 public:
  void InitAntiAddiction(const std::string& gameId, engine::platform::ScreenOrientation orientation,
                         std::shared_ptr<engine::platform::AntiAddictionListener> listener) override {
    See("store.InitAntiAddiction");
    FakeStoreSdk::InitAntiAddiction(gameId, orientation, std::move(listener));
  }
};
class JournalAds : public FakeAdsSdk {
 public:
  void Initialize(const std::string& appId, const std::string& appKey) override {
    See("ads.Initialize");
    FakeAdsSdk::Initialize(appId, appKey);
  }
};
class JournalNotifications : public FakeNotifications {
 public:
  void Register() override {
    See("notifications.Register");
    FakeNotifications::Register();
  }
};
class JournalSocial : public FakeSocialServices {
 public:
  void Authenticate(std::function<void(bool)> done) override {
    See("social.Authenticate");
    FakeSocialServices::Authenticate(std::move(done));
  }
};

class StartupTest : public platform_test::PlatformFixture {
 protected:
  void SetUp() override {
    store = std::make_shared<JournalStore>();
    ads = std::make_shared<JournalAds>();
    notifications = std::make_shared<JournalNotifications>();
    social = std::make_shared<JournalSocial>();
    PlatformFixture::SetUp();
    Reset();
    engine::App::SetTargetFrameRate(0);
    engine::Input::SetMultiTouchEnabled(true);
    engine::Shader::EnableKeyword("_CURVED_SHADOW");
    gJournal = &journal;
  }
  void TearDown() override {
    gJournal = nullptr;
    PlatformFixture::TearDown();
    Reset();
    engine::App::SetSystemLanguage("");
    engine::Input::SetMultiTouchEnabled(true);
  }
  static void Reset() {
    GameApplication::ResetForTests();
    Halvik::ResourceCollector::ResetForTests();
    Halvik::LoadingScene::Loading = false;
    GameManager::ResetForTests();
    Halvik::SampleSound2D::OnKey2Audio = nullptr;
    Halvik::SampleSound2D::OnKey2AudioNoParam = nullptr;
    // Every table unparsed, so the next lookup chooses the language again.
    for (const ConfigTableInfo& table : ConfigManager::Tables()) table.setSerializeCsv("");
    ConfigManager::sInitialized = false;
  }

  // A root without the splash hand-off, as the first access would make it.
  GameApplication& StartWithoutSplash() {
    GameApplication::StartupScene = "";
    return GameApplication::Instance();
  }

  std::vector<Sighting> journal;
};

TEST_F(StartupTest, StepsRunInTheirOrder) {
  StartWithoutSplash();
  std::vector<std::string> calls;
  for (const Sighting& s : journal) calls.push_back(s.call);
  EXPECT_EQ(calls, (std::vector<std::string>{"store.InitAntiAddiction", "ads.Initialize", "notifications.Register",
                                             "social.Authenticate"}));
  ASSERT_EQ(journal.size(), 4u);
  // The SDKs start after preloading, the frame rate, the sound keys and the progression manager.
  for (const Sighting& s : journal) {
    EXPECT_TRUE(s.loadingRes && s.frameRate60 && s.soundKeys && s.progression) << s.call;
  }
  // Notifications after touch input goes to one finger; sign-in after the shadow keyword is off.
  EXPECT_FALSE(journal[1].singleFinger);
  EXPECT_TRUE(journal[2].singleFinger);
  EXPECT_FALSE(journal[2].curvedShadowOff);
  EXPECT_TRUE(journal[3].curvedShadowOff);
}

TEST_F(StartupTest, InstanceIsCreatedOnceOnFirstAccess) {
  EXPECT_FALSE(GameApplication::HasInstance());
  GameApplication& first = StartWithoutSplash();
  EXPECT_EQ(first.node().name(), "__obrinapplication__");
  EXPECT_TRUE(GameApplication::IsLoadingRes);
  EXPECT_EQ(&GameApplication::Instance(), &first);
  EXPECT_EQ(first.node().GetAll<TaskManager>().size(), 1u);
  EXPECT_EQ(ads->CountOf("Initialize"), 1);
  EXPECT_EQ(ProgressionServices::application, &first);
}

TEST_F(StartupTest, ForcedLanguageGovernsEveryTable) {
  auto loadingCaption = [&](ForcedLanguage forced, const char* device) {
    Reset();
    PublishSettingSO settings;
    settings.language = forced;
    PublishSettingData::Use(settings);
    engine::App::SetSystemLanguage(device);
    engine::Node* old = GameApplication::HasInstance() ? &GameApplication::Instance().node() : nullptr;
    if (old) engine::DestroyImmediate(old);
    StartWithoutSplash();
    const StringTemplate* row = StringTemplate::Tem(std::string("@1021"));
    std::string text = row ? row->text : "<missing>";
    engine::DestroyImmediate(&GameApplication::Instance().node());
    return text;
  };
  std::string portugueseDevice = loadingCaption(ForcedLanguage::Default, "Portuguese");
  std::string germanDevice = loadingCaption(ForcedLanguage::Default, "German");
  std::string forced = loadingCaption(ForcedLanguage::Portuguese, "German");
  EXPECT_NE(portugueseDevice, germanDevice);
  EXPECT_EQ(forced, portugueseDevice);
}

TEST_F(StartupTest, PreloadBarWaitsForEveryPreload) {
  struct Case {
    const char* name;
    float preloadSeconds;  // when the last preload arrives; 0: before the first frame
  };
  for (const Case c : {Case{"fast", 0}, Case{"slow", 5}}) {
    SCOPED_TRACE(c.name);
    Reset();
    engine::Engine::Reset();
    engine::Scenes::CreateEmpty("Test");
    // One preload that the test finishes itself.
    Halvik::ResourceCollector::MarkBeginLoad();
    StartWithoutSplash();
    float t = 0;
    bool released = false;
    while (t < 10 && GameApplication::IsLoadingRes) {
      if (!released && t >= c.preloadSeconds) {
        Halvik::ResourceCollector::MarkCompletedLoad();
        released = true;
      }
      Frames(1, 0.02f);
      t += 0.02f;
      if (!released) {
        EXPECT_TRUE(GameApplication::IsLoadingRes);
      }
    }
    EXPECT_FALSE(GameApplication::IsLoadingRes);
    if (c.preloadSeconds == 0) {
      // Even an instant preload takes about a second of frames.
      EXPECT_NEAR(t, 1.0f, 0.1f);
    } else {
      // Held at 0.9 for the rest of the preload, then the last tenth.
      EXPECT_NEAR(t, c.preloadSeconds + 0.1f, 0.1f);
    }
  }
}

TEST_F(StartupTest, FocusChangesClearAndScheduleNotifications) {
  GameApplication& root = StartWithoutSplash();
  int clearsBefore = notifications->clearCount();
  engine::App::SetFocus(false);
  EXPECT_EQ(notifications->clearCount(), clearsBefore + 1);
  std::size_t scheduled = notifications->pending().size();
  EXPECT_GT(scheduled, 0u);
  engine::App::SetFocus(true);
  EXPECT_EQ(notifications->clearCount(), clearsBefore + 2);
  EXPECT_TRUE(notifications->pending().empty());
  (void)root;
}

TEST_F(StartupTest, RealNameReportsSetTheFlag) {
  GameApplication& root = StartWithoutSplash();
  using Policy = HalvikApplication::AntiAddictionPolicy;
  using Limit = HalvikApplication::AntiAddictionLimitType;

  root.onRealNameVerifiedInfoGetted.Invoke({false, false});
  EXPECT_TRUE(GameManager::needRealNameVerified());
  root.onRealNameVerifiedInfoGetted.Invoke({true, true});
  EXPECT_TRUE(GameManager::needRealNameVerified());  // a verified report changes nothing

  // A guest report leaves the flag and still reaches the dialog (PreReminder opens nothing).
  root.onAntiAddictionNotified.Invoke({0, Limit::PreReminder, Policy::UserGuest});
  EXPECT_TRUE(GameManager::needRealNameVerified());
  root.onAntiAddictionNotified.Invoke({0, Limit::PreReminder, Policy::Adult});
  EXPECT_FALSE(GameManager::needRealNameVerified());
  Frames(3);
  EXPECT_FALSE(Halvik::RealNameBox::instance);
}

}  // namespace
