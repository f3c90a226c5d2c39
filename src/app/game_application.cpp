#include "app/game_application.h"

#include <algorithm>
#include <cctype>

#include "app/splash_node.h"
#include "data/config_manager.h"
#include "data/feature_tables.h"
#include "engine/app.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/shader.h"
#include "engine/reset_registry.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect.h"
#include "framework/loading_scene.h"
#include "framework/more_game_manager.h"
#include "framework/new_version_box.h"
#include "framework/rate_box.h"
#include "framework/real_name_box.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "framework/sound_2d.h"
#include "framework/tips.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/task_manager.h"
#include "world/world_physics.h"

namespace halvik {

HALVIK_COMPONENT(GameApplication, engine::fields::None());

namespace {

engine::Ref<GameApplication> sInstance;
bool sProgressStarted = false;

const engine::ResetRegistration kReset("GameApplication", [] {
  sInstance.reset();
  sProgressStarted = false;
  GameApplication::IsLoadingRes = false;
  GameApplication::StartupScene = "GameScene";
});

void Step(const std::string& what) { engine::Log::Info("Start-up: " + what); }

// What the platform layer's creation step adds to the root's object: the cross-promotion client, the
// sound player with the audio listener, and the master volume it mutes during full-screen ads.
void InstallPlatformSlots() {
  HalvikApplication::addCrossPromotionClient = [](engine::Node& node, const std::string& apiKey,
                                                  const std::string& channelName) {
    node.Add<halvik::MoreGameManager>().Setup(apiKey, channelName);
  };
  HalvikApplication::addSoundPlayer = [](engine::Node& node) {
    if (!node.Get<engine::AudioListener>()) node.Add<engine::AudioListener>();
    node.Add<halvik::Sound2D>();
  };
  HalvikApplication::setMasterAudioVolume = [](float volume) { engine::AudioListener::SetVolume(volume); };
}

// The services the lower layers reach through hooks, so they stay testable without a root.
void InstallProgressionServices(GameApplication& root) {
  ProgressionServices::application = &root;
  ProgressionServices::showToast = [](const std::string& text, float posY, int fontSize, float duration) {
    halvik::Tips::Show(text, posY, fontSize, duration);
  };
  ProgressionServices::openRateBox = [](std::function<void(bool)> choose) { halvik::RateBox::Create(std::move(choose)); };
}

std::string ForcedLanguageHook(const std::string& chosen) {
  ForcedLanguage forced = PublishSettingData::language();
  if (forced == ForcedLanguage::Default) return chosen;
  std::string name(EnumName(forced));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// The preload bar: fills in about 0.9 s, holds there until every preload has arrived, then fills to the
// end; the start button waits for IsLoadingRes to clear.
engine::Routine PreloadProgress() {
  float progress = 0;
  engine::Ref<engine::ui::Rect> bar;
  if (engine::Node* node = engine::Scenes::FindNode("LoadResProgress")) bar = node->Get<engine::ui::Rect>();
  engine::Ref<engine::ui::Rect> canvasRect;
  if (auto* canvas = engine::Scenes::FindFirst<engine::ui::Canvas>()) canvasRect = canvas->node().Get<engine::ui::Rect>();
  co_await engine::WaitFrame();
  while (true) {
    if (progress >= 1) {
      GameApplication::IsLoadingRes = false;
      Step("assets preloaded");
      co_return;
    }
    if (static_cast<double>(progress) < 0.9 || halvik::ResourceCollector::IsLoadAllComplete())
      progress += engine::Time::delta();
    if (bar && canvasRect)
      bar->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal,
                                     canvasRect->rect().width * std::clamp(progress, 0.0f, 1.0f));
    co_await engine::WaitFrame();
  }
}

}  // namespace

GameApplication& GameApplication::Instance() {
  if (!sInstance) engine::Node::Create("GameApplication").Add<GameApplication>();
  return *sInstance;
}

bool GameApplication::HasInstance() { return static_cast<bool>(sInstance); }

void GameApplication::EnterGameScene() { halvik::LoadingScene::GotoScene(StartupScene, "LoadingScene"); }

void GameApplication::OnCreate() {
  // First, so that anything below asking for the root or its services gets this one instead of making
  // a second root.
  sInstance = engine::Ref<GameApplication>(this);
  InstallProgressionServices(*this);
  // Desktop builds have no developer console; the read also loads the publish settings before anything
  // below reads them.
  if (PublishSettingData::forceDisableDevConsole()) Step("developer console disabled");
  // The slots first: the platform layer's creation step calls them.
  InstallPlatformSlots();
  HalvikApplication::OnCreate();
  Step("platform layer ready on '" + node().name() + "'");
  // Before the first table lookup (the preload reads the tables), so the forced language governs every
  // table.
  ConfigManager::onLanguageConvert = ForcedLanguageHook;
  // Once per process, like the routine that clears the flag again.
  if (!sProgressStarted) {
    sProgressStarted = true;
    IsLoadingRes = true;
    halvik::ResourceCollector::CollectOnSplash();
    StartRoutine(PreloadProgress());
  }
  Step("preloading started");
  engine::App::SetTargetFrameRate(60);
  // Which layers meet which, before any race world exists.
  SetupWorldPhysics();
  // Sound keys resolve through the sound table.
  halvik::SampleSound2D::OnKey2Audio = halvik::Sound2DKey2AudioProxy::OnKey2Audio;
  halvik::SampleSound2D::OnKey2AudioNoParam = halvik::Sound2DKey2AudioProxy::OnKey2AudioNoParam;
  // The progression manager reads the application tag through the root installed first.
  if (PublishSettingData::channelType() != ChannelType::FacebookMini) {
    GameManager::Init();
    node().Add<TaskManager>();
    Step("progression ready");
  }
  SDKController::InitSDK();
  Step("advertising and store services initialised");
  // The game reads one finger.
  engine::Input::SetMultiTouchEnabled(false);
  RegisterLocalNotification();
  engine::Shader::DisableKeyword("_CURVED_SHADOW");
  // Social sign-in; its result is not used.
  Login();
  LauchRealNameSystem();
  // Each arrival of the remote parameters may announce a newer version.
  onGetRemoteParamsCompleted.Add([] { halvik::NewVersionBox::Show(); });
  Step("notifications, sign-in and real-name services registered");
  // The splash last: the scene it leads to needs every service above.
  if (StartupScene.empty()) return;
  engine::Node* splashNode = engine::Scenes::FindNode("SplashNode");
  SplashNode* splash = splashNode ? splashNode->Get<SplashNode>() : nullptr;
  if (!splash) {
    engine::Log::Error("GameApplication: no 'SplashNode' in the first scene; entering '" + StartupScene + "' directly");
    EnterGameScene();
    return;
  }
  Step("showing the splash");
  splash->Show(&GameApplication::EnterGameScene);
}

void GameApplication::OnDestroy() {
  if (sInstance.get() == this) sInstance.reset();
  if (ProgressionServices::application == this) ProgressionServices::application = nullptr;
  HalvikApplicationImp::OnDestroy();
}

void GameApplication::LauchRealNameSystem() {
  onRealNameVerifiedInfoGetted.Add([](RealNameVerifiedModel model) {
    if (!model.isRealNameVerified) GameManager::SetNeedRealNameVerified(true);
  });
  onAntiAddictionNotified.Add([](AntiAddictionResultModel model) {
    if (model.antiAddictionPolicy == AntiAddictionPolicy::Adult ||
        model.antiAddictionPolicy == AntiAddictionPolicy::NotAdult)
      GameManager::SetNeedRealNameVerified(false);
    halvik::RealNameBox::AntiAddictionNotified(model);
  });
  RegisterAntiAddictionService();
  GetRealNameVerifiedInfo();
}

void GameApplication::OnFocus(bool isFocus) {
  HalvikApplicationImp::OnFocus(isFocus);
  ClearAllLocalNotifications();
  if (isFocus) return;
  auto text = [](const char* key) {
    const MessageTemplate* row = MessageTemplate::Tem(std::string(key));
    return row ? GameManager::GetText(row->text) : std::string();
  };
  AddCommonLocalNotifications(text("notify:nextday"), text("notify:thirdday"), text("notify:fourthday"));
}

bool GameApplication::isOversea() {
  Channel c = channel();
  return c == Channel::ios_appstore || c == Channel::android_googleplay || c == Channel::android_huawei;
}

bool GameApplication::myselfChannel() {
  Channel c = channel();
  return c == Channel::brackfen_h5 || c == Channel::android_topon || c == Channel::ios_inland ||
         c == Channel::android_vivo || c == Channel::android_oppo || c == Channel::android_xiaomi;
}

}  // namespace halvik
