// The application root's start-up: its order (seen through the platform fakes), the single instance, the
// forced language, the preload progress gate, focus changes and the real-name hooks.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_application.h"
#include "app/game_scenes.h"
#include "data/config_manager.h"
#include "data/feature_tables.h"
#include "engine/app.h"
#include "engine/input/input.h"
#include "engine/prefs.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/loading_scene.h"
#include "framework/message_box.h"
#include "framework/real_name_box.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "platform/platform_fixture.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/task_manager.h"

namespace halvik {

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
                       static_cast<bool>(halvik::SampleSound2D::OnKey2Audio), GameManager::config != nullptr,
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
    engine::App::SetTargetFrameRate(0);
    engine::Input::SetMultiTouchEnabled(true);
    engine::Shader::EnableKeyword("_CURVED_SHADOW");
    engine::App::SetFocus(true);  // focus changes only count when focus really changes
    gJournal = &journal;
  }
  void TearDown() override {
    gJournal = nullptr;
    PlatformFixture::TearDown();
    engine::App::SetSystemLanguage("");
    engine::Input::SetMultiTouchEnabled(true);
    engine::App::SetTargetFrameRate(0);
    engine::App::SetFocus(true);
  }
  // A fresh engine within a test (every table unparsed, so the next lookup chooses the language again),
  // with this fixture's fakes installed again.
  void Restart() {
    engine::Engine::Reset();
    engine::Scenes::CreateEmpty("Test");
    UseFakes();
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

TEST_F(StartupTest, TheFirstSceneHandsOverThroughTheSplashToGameScene) {
  halvik::RegisterScenes(false);
  engine::Scenes::Load(halvik::kFirstScene);
  // A first run: the splash asks for consent once its notice is over.
  halvik::MessageBox* box = nullptr;
  for (int frame = 0; frame < 600 && !box; ++frame) {
    Frames(1);
    box = engine::Scenes::FindFirst<halvik::MessageBox>();
  }
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(GameApplication::HasInstance());
  EXPECT_EQ(engine::Scenes::Active()->name(), halvik::kFirstScene);
  engine::Node* confirm = halvik::HalvikUtils::FindNodeInAllChildren(engine::Ref<engine::Node>(&box->node()), "confirm");
  ASSERT_NE(confirm, nullptr);
  confirm->Get<halvik::CustomButton>()->onClick.Invoke();

  for (int frame = 0; frame < 600 && engine::Scenes::Active()->name() != "GameScene"; ++frame) Frames(1);
  EXPECT_EQ(engine::Scenes::Active()->name(), "GameScene");
  EXPECT_EQ(halvik::LoadingScene::NextScene, "GameScene");
  EXPECT_TRUE(engine::Prefs::HasKey("privacy_popup"));
  EXPECT_FALSE(GameApplication::IsLoadingRes);
  // The root and its services live on in the new scene.
  EXPECT_TRUE(GameApplication::HasInstance());
  EXPECT_EQ(GameApplication::Instance().node().name(), "__obrinapplication__");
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
  auto loadingCaption = [&](ForcedLanguage forced, const char* deviceLanguage) {
    Restart();
    PublishSettingSO settings;
    settings.language = forced;
    PublishSettingData::Use(settings);
    engine::App::SetSystemLanguage(deviceLanguage);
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
  constexpr float kDelta = 0.02f;
  for (const Case c : {Case{"fast", 0}, Case{"slow", 5}}) {
    SCOPED_TRACE(c.name);
    Restart();
    engine::Node& canvasNode = engine::Node::Create("Canvas");
    auto& canvasRect = canvasNode.Add<engine::ui::Rect>();
    canvasRect.SetSizeDelta({768, 1280});
    canvasNode.Add<engine::ui::Canvas>();
    auto& bar = engine::Node::Create("LoadResProgress", &canvasNode).Add<engine::ui::Rect>();
    bar.SetSizeDelta({0, 12});
    // One preload that the test finishes itself.
    halvik::ResourceCollector::MarkBeginLoad();
    StartWithoutSplash();

    int frame = 0, releasedAt = -1, fullAt = -1, clearedAt = -1;
    float heldRatio = -1;
    while (frame < 500 && clearedAt < 0) {
      if (releasedAt < 0 && static_cast<float>(frame) * kDelta >= c.preloadSeconds) {
        halvik::ResourceCollector::MarkCompletedLoad();
        releasedAt = frame;
      }
      Frames(1, kDelta);
      ++frame;
      float ratio = bar.rect().width / canvasRect.rect().width;
      EXPECT_FLOAT_EQ(bar.rect().height, 12) << "the bar keeps its height";
      if (fullAt < 0 && ratio >= 1) fullAt = frame;
      if (!GameApplication::IsLoadingRes) clearedAt = frame;
      // While the last preload is out, the bar holds at its first value at or above 0.9.
      if (releasedAt < 0 && static_cast<float>(frame) * kDelta > 1.0f) {
        if (heldRatio < 0) heldRatio = ratio;
        EXPECT_FLOAT_EQ(ratio, heldRatio) << "frame " << frame;
        EXPECT_GE(ratio, 0.9f);
        EXPECT_LT(ratio, 0.9f + kDelta + 1e-4f);
        EXPECT_TRUE(GameApplication::IsLoadingRes);
      }
    }
    ASSERT_GT(fullAt, 0);
    EXPECT_EQ(clearedAt, fullAt + 1) << "IsLoadingRes clears on the frame after the bar is full";
    // Even an instant preload takes about a second of frames; a slow one ends a tenth after its release.
    float expectedEnd = c.preloadSeconds == 0 ? 1.0f : c.preloadSeconds + 0.1f;
    EXPECT_NEAR(static_cast<float>(fullAt) * kDelta, expectedEnd, 2 * kDelta);
  }
}

// The variants of a notification text ("a|||b").
std::vector<std::string> Variants(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("|||", start)) != std::string::npos; start = at + 3)
    out.push_back(text.substr(start, at - start));
  out.push_back(text.substr(start));
  return out;
}

TEST_F(StartupTest, FocusChangesClearAndScheduleNotifications) {
  StartWithoutSplash();
  int clearsBefore = notifications->clearCount();
  engine::App::SetFocus(false);
  EXPECT_EQ(notifications->clearCount(), clearsBefore + 1);
  // The three localised texts, in their order: the next day's once, then three of each of the others.
  std::vector<std::vector<std::string>> texts;
  for (const char* key : {"notify:nextday", "notify:thirdday", "notify:fourthday"}) {
    const MessageTemplate* row = MessageTemplate::Tem(std::string(key));
    ASSERT_NE(row, nullptr) << key;
    texts.push_back(Variants(GameManager::GetText(row->text)));
  }
  auto expectSchedule = [&] {
    const auto& pending = notifications->pending();
    ASSERT_EQ(pending.size(), 7u);
    for (std::size_t i = 0; i < pending.size(); ++i) {
      const auto& allowed = texts[i == 0 ? 0 : i < 4 ? 1 : 2];
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), pending[i].text), allowed.end())
          << "notification " << i << ": " << pending[i].text;
    }
  };
  expectSchedule();
  // Regaining focus clears and schedules nothing; a second loss schedules the three again, once.
  engine::App::SetFocus(true);
  EXPECT_EQ(notifications->clearCount(), clearsBefore + 2);
  EXPECT_TRUE(notifications->pending().empty());
  engine::App::SetFocus(false);
  expectSchedule();
}

TEST_F(StartupTest, RealNameReportsSetTheFlag) {
  GameApplication& root = StartWithoutSplash();
  using Policy = HalvikApplication::AntiAddictionPolicy;
  using Limit = HalvikApplication::AntiAddictionLimitType;

  root.onRealNameVerifiedInfoGetted.Invoke({false, false});
  EXPECT_TRUE(GameManager::needRealNameVerified());
  root.onRealNameVerifiedInfoGetted.Invoke({true, true});
  EXPECT_TRUE(GameManager::needRealNameVerified());  // a verified report changes nothing

  // A pre-reminder opens nothing, whoever it is for.
  root.onAntiAddictionNotified.Invoke({0, Limit::PreReminder, Policy::Adult});
  EXPECT_FALSE(GameManager::needRealNameVerified());
  Frames(3);
  EXPECT_FALSE(halvik::RealNameBox::instance);

  // A guest report leaves the flag and still reaches the dialog, which opens as the notice.
  GameManager::SetNeedRealNameVerified(true);
  root.onAntiAddictionNotified.Invoke({0, Limit::TimeUsed, Policy::UserGuest});
  EXPECT_TRUE(GameManager::needRealNameVerified());
  Frames(3);
  EXPECT_TRUE(halvik::RealNameBox::instance);
}

}  // namespace

}  // namespace halvik
