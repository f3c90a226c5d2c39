/*
 * Runs the race scene from entry to teardown. Enter stores the mode and loads the scene; OnCreate
 * then picks theme and level, builds map, HUD and boss, and runs the setup of that mode. A touch
 * starts the race through PlayGame, steers the host by moving its targetX, or resumes after a
 * pause. The boss arrives through a callback, so steps that need it go through WhenBoss. Handlers
 * on events that outlive the scene are kept as tokens and removed in OnDestroy.
 */
#include "race/game_scene.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "data/equipment_tables.h"
#include "data/feature_tables.h"
#include "data/world_tables.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/event_data.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/input/input.h"
#include "features/pause_popup.h"
#include "features/time_limited_gift.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/loading_scene.h"
#include "framework/more_game_manager.h"
#include "framework/panex_event.h"
#include "framework/sample_sound_2d.h"
#include "framework/tips.h"
#include "framework/token_box.h"
#include "home/game_property_panel.h"
#include "platform/event_controller.h"
#include "platform/halvik_application.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/challenge_manager.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "progression/task_manager.h"
#include "progression/theme_manager.h"
#include "race/attack_cd_tips.h"
#include "race/challenge_boss_panel.h"
#include "race/drag_to_control_panel.h"
#include "race/game_world_hp_bar.h"
#include "race/game_world_level_info.h"
#include "race/shop_item_at.h"
#include "race/urgent_task_panel.h"
#include "world/boss.h"
#include "world/curved_map_controller.h"
#include "world/driver.h"
#include "world/follow_camera.h"
#include "world/game_world_map.h"
#include "world/map_unit_kinds.h"
#include "world/map_unit_vehicle.h"
#include "world/map_unit_walker.h"
#include "world/motorcycle.h"
#include "world/motorcycle_ai.h"
#include "world/motorcycle_host.h"
#include "world/stamp_map_renderer.h"

namespace halvik {

HALVIK_COMPONENT(GameScene, engine::fields::None());

namespace {

using TrackType = TrackData::TrackType;

// A drag across the whole screen width moves the target this many world units, on any screen.
constexpr float kDragWorldWidth = 16.0f;
// The fixed shop positions of the early levels' lent equipment and of the new-player gift.
constexpr std::size_t kEarlyMotorIndex = 13;
constexpr std::size_t kEarlyWeaponIndex = 23;
constexpr std::size_t kNewGiftWeaponIndex = 7;
constexpr std::size_t kNewGiftMotorIndex = 10;
const char* const kHostHat = "1001";

engine::Ref<GameScene> sCurrent;


// "YYYY-MM-DD" of today's local date, the form the daily keys are written in.
std::string TodayText() {
  // The date is local, so the keys built from it change at local midnight: a daily count starts
  // again under a new key and the old one needs no clearing.
  std::time_t now = static_cast<std::time_t>(GameManager::nowTime());
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

std::string ModeName(GameScene::SceneMode mode) {
  switch (mode) {
    case GameScene::SceneMode::normal: return "normal";
    case GameScene::SceneMode::challenge: return "challenge";
    case GameScene::SceneMode::newyear: return "newyear";
    case GameScene::SceneMode::challenge_boss: return "challenge_boss";
  }
  return "normal";
}

}  // namespace

GameScene* GameScene::current() { return sCurrent.get(); }

void GameScene::Enter(SceneMode mode, bool isHostDeadBack) {
  // The mode outlives the scene change: OnCreate of the next scene reads it to choose the level
  // and the setup, so it is set before the load is asked for.
  sceneMode = mode;
  GameManager::KillTimeScale();
  LoadingScene::GotoScene("GameScene", "LoadingScene");
  if (mode == SceneMode::normal && isHostDeadBack) TimeLimitedGift::OnHostDeadBack();
}

// This accessor and the ones below return null both when the node is missing and when it lacks the
// component, so callers need a single test.
PanexEvent* GameScene::vvFullScreenEvent_PanexEvent() {
  engine::Node* n = vvFullScreenEvent().get();
  return n ? n->Get<PanexEvent>() : nullptr;
}
GameWorldMap* GameScene::vvMapRoot_GameWorldMap() {
  engine::Node* n = vvMapRoot().get();
  return n ? n->Get<GameWorldMap>() : nullptr;
}
engine::Camera* GameScene::vvCanvasCamera() {
  engine::Node* n = vvCanvasCameraNode().get();
  return n ? n->Get<engine::Camera>() : nullptr;
}
CustomButton* GameScene::vvpause_CustomButton() {
  engine::Node* n = vvpause().get();
  return n ? n->Get<CustomButton>() : nullptr;
}
CustomButton* GameScene::vvgoback_CustomButton() {
  engine::Node* n = vvgoback().get();
  return n ? n->Get<CustomButton>() : nullptr;
}

CustomButton* GameScene::vvacc_CustomButton() {
  engine::Node* n = vvaccBtn().get();
  return n ? n->Get<CustomButton>() : nullptr;
}

GameScene::GameScene() = default;
GameScene::~GameScene() = default;

void GameScene::OnCreate() {
  SceneBase::OnCreate();
  // From here on current() returns this scene; OnDestroy clears the entry again.
  sCurrent = engine::Ref<GameScene>(this);

  // The gift panels report their claims to the home page's entries.
  sideBarToken_ = EventController::getSideBarRewardEvent.Add(*this, [this] { GetSideBarRewardEvent(); });
  dailyGiftToken_ = EventController::getDailyGiftRewardEvent.Add(*this, [this](int times) { GetDailyGiftRewardEvent(times); });
  newGiftToken_ = EventController::getNewGiftRewardEvent.Add(*this, [this](int times) { GetNewGiftRewardEvent(times); });

  GameManager::LocaliseTexts(node());
  ApplyChannelNodes();

  vehicleCrashToken_ = MapUnitVehicle::obeStriked.Add(
      [this](MapUnitVehicle* vehicle, const engine::Collision& collision) { OnVehicleCrash(vehicle, collision); });
  vehicleHitToken_ = MapUnitVehicle::beAttacked.Add(
      [this](MapUnitVehicle* vehicle, Motorcycle* aggressor, int combo) { OnVehicleBeAttacked(vehicle, aggressor, combo); });
  walkerToken_ = MapUnitWalker::beStriked.Add(
      [this](MapUnitWalker* walker, engine::Collider* collider) { OnWalkerCrash(walker, collider); });
  gemToken_ = MapUnitGem::hostGetted.Add([this] { OnGemGetted(); });
  deathZoneToken_ = MapUnitDeathZone::beStriked.Add(
      [this](MapUnitDeathZone* zone, const engine::Collision& collision) { OnDeathZone(zone, collision); });
  sensitivityToken_ = GameManager::sensitivityChanged.Add([this] { OnSensitivityChanged(); });
  realNameToken_ = GameManager::realNameVerifiedStateChanged.Add([this] { OnRealNameStateChanged(); });
  // Called once by hand, so the scene starts from the present state instead of waiting for the
  // first change.
  OnRealNameStateChanged();

  // Channel buttons.
  ChannelType channel = PublishSettingData::channelType();
  if (channel == ChannelType::Taptap)
    if (auto n = vvdailyShareBtn()) n->SetActive(true);
  if (channel == ChannelType::FacebookMini) {
    if (auto n = vvFriendsBtn()) n->SetActive(true);
    if (auto n = vvDesktopBtn()) n->SetActive(SDKControllerBase::GetInt("OnClickDesktop") != 1);
  }
  if (channel == ChannelType::Douyin) {
    if (auto n = vvsideBarBtn()) n->SetActive(SDKControllerBase::GetInt("sideBarReward_" + TodayText()) == 0);
    // The presence of the key is what counts, and it is written right after the notice, so the
    // notice appears once for a stored profile.
    if (!SDKControllerBase::HasKey("DoNotImitate")) {
      Tips::Show("危险动作请勿模仿！", 500, 32, 5);
      SDKControllerBase::SetInt("DoNotImitate", 1);
    }
  }

  if (auto camera = vvMainCamera()) {
    // The camera's resting pose is recorded before any mode setup or race view moves it;
    // CreateMotorHost returns the camera to this position.
    initCameraLocalPosition = camera->localPosition();
    initCameraLocalRotation = camera->localEulerAngles();
  }

  if (GameManager::splashPageGetCoinCount > 0) StartRoutine(FlySplashCoinCo());

  RegistScreenEvent();

  // Everything below depends on the level chosen here. With none, setup ends early, before the
  // map, the HUD and the host exist.
  ChooseThemeAndLevel();
  if (!currentLevel) {
    engine::Log::Error("GameScene: no level for mode " + ModeName(sceneMode) + "; the race cannot be set up");
    return;
  }
  if (currentTheme) currentTheme->SetupGlobalEnvironment();
  gemRewardCount = currentLevel->gemReward;

  GameWorldMap* map = vvMapRoot_GameWorldMap();
  if (!map) {
    engine::Log::Error("GameScene: the layout has no 'MapRoot' with a GameWorldMap");
    return;
  }
  // Both handlers are attached before BuildLevel fills the map, so nothing raised during the build
  // goes unheard.
  map->onGameCompleted.Add(*this, [this] { OnGameCompleted(); });
  map->onAIBeAttacked.Add(*this, [this](Motorcycle* victim, Motorcycle* aggressor, int combo) {
    OnAIBeAttacked(victim, aggressor, combo);
  });
  BuildLevel();

  if (sceneMode == SceneMode::normal && GameManager::needRevenge()) {
    // Rivals are gathered first so the draw can only land on a racer other than the host. This
    // needs the players made by BuildLevel; with no rivals nobody is marked.
    std::vector<Motorcycle*> rivals;
    for (const auto& player : map->players())
      if (auto* racer = dynamic_cast<Motorcycle*>(player.get()); racer && !racer->isHost()) rivals.push_back(racer);
    if (!rivals.empty()) {
      Motorcycle* pick = rivals[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(rivals.size())))];
      lastRevengedMotorcycle = pick;
      pick->MarkRevenged();
    }
  }

  // The curve is sampled along the whole track, so it needs the track's real length: the segments are
  // placed over the next frames and the map's length reads 0 until then.
  StartRoutine([](GameScene* self) -> engine::Routine {
    // The scene comes in as a parameter, not a capture: the lambda object is a temporary that is
    // gone when the routine resumes, while parameters are copied into the coroutine's frame. The
    // map is looked up again on each pass because frames go by in between.
    while (true) {
      GameWorldMap* m = self->vvMapRoot_GameWorldMap();
      if (!m) co_return;
      if (m->segmentsLoaded()) break;
      co_await engine::WaitFrame();
    }
    if (auto camera = self->vvMainCamera())
      CurvedMapController::Append(*camera, self->currentLevel->curvedMap, self->vvMapRoot_GameWorldMap()->mapLength);
  }(this));
  if (currentLevel->type == LevelType::boss) engine::Shader::SetGlobalFloat("_Global_WorldCurved_Y", 0.0f);

  CreateHud();

  // Set before the mode setup, because CreateMotorHost reads it to aim the boss at the new
  // vehicle. The boss may still be on its way then; WhenBoss covers both cases.
  IsBossLevel = currentLevel->type == LevelType::boss;
  if (IsBossLevel) CreateBoss();

  // The HUD has to exist by now: creating the host attaches it to the health bar, and the modes
  // without a home page hide the token box.
  switch (sceneMode) {
    case SceneMode::normal: InitNormalMode(); break;
    case SceneMode::newyear: InitStarWarMode(); break;
    case SceneMode::challenge:
    case SceneMode::challenge_boss: InitOneLifeMode(); break;
  }

  if (currentTheme && currentTheme->template_ && currentTheme->template_->enableStamp) {
    stampMapRenderer = &node().Add<StampMapRenderer>();
    // Every racer's ground contact goes to the road's mark map, as long as the map lives.
    engine::Ref<StampMapRenderer> stamps = stampMapRenderer;
    stampToken_ = Motorcycle::onStepGround.Add(
        [stamps](engine::Vector3 p1, engine::Vector3 p2, int size, const std::string& brush) {
          if (StampMapRenderer* renderer = stamps.get()) renderer->AddStamp(p1, p2, size, brush);
        });
  }

  if (channel != ChannelType::QuarnelWeixinMini) SDKControllerBase::HideBannerAd(false);
  GameManager::isAccMode = false;
  int playTimes = ThemeManager::Instance().playTimes();
  if (channel == ChannelType::QuarnelWeixinMini) {
    SDKControllerBase::HideAllAds();
    if (playTimes != 0) {
      SDKControllerBase::ShowNativeAd(3);
    } else {
      if (auto n = vvblank()) n->SetActive(false);
      SDKControllerBase::ShowNativeAd(1);
      SDKControllerBase::ShowBannerAd(false);
    }
  }
  // With playTimes 14, 19 or 24 the sum is a multiple of five and the ad shows; 9 also gives a
  // multiple but fails the second test.
  if (channel == ChannelType::GooglePlay && (playTimes + 1) % 5 == 0 && playTimes > 9) SDKController::ShowFullPageAd(1);

  int dailyCount = SDKControllerBase::GetInt("DailyGift_" + TodayText());
  // The gift can be claimed three times a day: after two claims the button stays and reads (2/3),
  // after the third it is hidden.
  if (auto n = vvdailyGift()) n->SetActive(dailyCount < 3);
  if (dailyCount < 3)
    if (auto n = vvdailyAdCount())
      if (auto* text = n->Get<engine::ui::Text>()) text->SetText("(" + std::to_string(dailyCount) + "/3)");

  // Offered from playTimes 6 on, and only while both shop items exist and neither has been
  // obtained. Owning one of the two is enough to hide the button.
  bool showNewGift = false;
  if (playTimes > 5) {
    ShopManager& shop = ShopManager::Instance();
    ShopDataWeapon* weapon = ShopItemAt(shop.weapons, kNewGiftWeaponIndex, "weapon");
    ShopDataMotorcycle* motor = ShopItemAt(shop.motorcycles, kNewGiftMotorIndex, "motorcycle");
    showNewGift = weapon && motor && !weapon->getted && !motor->getted;
  }
  if (auto n = vvnewGift()) n->SetActive(showNewGift);
  if (showNewGift)
    if (auto n = vvnewGiftAdCount())
      if (auto* text = n->Get<engine::ui::Text>())
        text->SetText("(" + std::to_string(SDKControllerBase::GetInt("GetNewGiftAdTimes")) + "/3)");
}

void GameScene::ApplyChannelNodes() {
  HalvikApplication* app = ProgressionServices::application;
  if (app && app->channel() == HalvikApplication::Channel::android_oppo)
    if (auto n = vvoppoEnter()) {
      n->SetActive(true);
      // Scene files carry no click bindings, so the entry is bound where it is shown.
      if (auto* click = n->Get<CustomButton>()) {
        // Removing first keeps a single subscription if this runs more than once; two would handle
        // one tap twice.
        click->onClick.Remove(this, &GameScene::OnClickOppoEnter);
        click->onClick.Add(this, &GameScene::OnClickOppoEnter);
      }
    }
  if (auto n = vvmoreWonderfulBtn()) n->SetActive(PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini);
}

// Leaves currentLevel null when the mode's source has nothing to offer, and OnCreate stops on
// that. The normal and challenge modes borrow the theme of their manager; the other two have only
// a template row, so they build a Theme of their own, and ownTheme_ keeps it alive for the scene
// while currentTheme points at it.
void GameScene::ChooseThemeAndLevel() {
  switch (sceneMode) {
    case SceneMode::normal: {
      ThemeManager& themes = ThemeManager::Instance();
      currentTheme = themes.currentTheme;
      currentLevel = themes.currentLevel;
      break;
    }
    case SceneMode::challenge: {
      ChallengeManager& challenge = ChallengeManager::instance();
      currentTheme = challenge.currentTheme();
      currentLevel = challenge.currentLevel();
      break;
    }
    case SceneMode::newyear: {
      const ThemeTemplate* row = GameManager::config && GameManager::config->newyearLottery
                                     ? GameManager::config->newyearLottery->theme
                                     : nullptr;
      // An empty level list must leave here, since its size is the divisor below.
      if (!row || row->levelList.empty()) break;
      ownTheme_ = std::make_unique<Theme>(*row);
      currentTheme = ownTheme_.get();
      int count = static_cast<int>(row->levelList.size());
      // The levels repeat in a cycle: with 3 levels, a lottery count of 7 picks index 1.
      currentLevel = row->levelList[static_cast<std::size_t>(GameManager::newyearLotteryTimes() % count)];
      break;
    }
    case SceneMode::challenge_boss: {
      const ThemeTemplate* row = ChallengeBossPanel::CurBossThemeTemplate;
      if (row) {
        ownTheme_ = std::make_unique<Theme>(*row);
        currentTheme = ownTheme_.get();
      }
      currentLevel = ChallengeBossPanel::CurLevelTemplate;
      break;
    }
  }
}

void GameScene::BuildLevel() {
  GameWorldMap& map = *vvMapRoot_GameWorldMap();
  // The order matters: racers are placed on a loaded map, and ranks can be sorted only once there
  // are racers. The map and the level are used without a test, so OnCreate checks both before
  // calling.
  map.Serialize(currentLevel->resPath, true);
  map.InitPlayers(currentLevel->aiList);
  map.SortPlayerRank();
}

void GameScene::CreateHud() {
  engine::Node* top = vvTopLayer().get();
  if (!top) {
    engine::Log::Error("GameScene: the layout has no 'TopLayer'; the race has no HUD");
    return;
  }
  levelInfo = &GameWorldLevelInfo::Create(*top, currentLevel->type, sceneMode);
  TokenBox::Create(*top);
  // Bonus levels have no health bar, so hpbar stays empty there and each user of it tests it.
  if (currentLevel->type != LevelType::bonus) hpbar = &GameWorldHPBar::Create(*top);
}

void GameScene::CreateBoss() {
  const auto& list = currentLevel->bossList;
  if (list.empty()) {
    engine::Log::Error("GameScene: boss level " + currentLevel->key + " lists no boss");
    return;
  }
  const BossTemplate& row = *list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  // The boss can arrive after the player has left the race, so the callback holds a Ref and does
  // nothing when the scene is gone.
  engine::Ref<GameScene> self(this);
  Boss::Create(row, [self](Boss& created) {
    GameScene* scene = self.get();
    if (!scene) return;
    scene->boss = &created;
    created.onDeath.Add(*scene, [scene] { scene->OnGameCompleted(); });
    // Every step that waited for the boss runs once it is here; the list is kept.
    for (auto& step : scene->onBossCreated) step();
  });
}

// Runs the step at once when the boss is there, otherwise queues it for CreateBoss's callback.
// Queued steps run in the order they were added, so a boss that arrives late first gets its target
// from CreateMotorHost and then starts through PlayGame. In a level whose boss never arrives the
// steps simply do not run.
void GameScene::WhenBoss(std::function<void(Boss&)> step) {
  if (Boss* b = boss.get()) {
    step(*b);
    return;
  }
  engine::Ref<GameScene> self(this);
  onBossCreated.push_back([self, step = std::move(step)] {
    if (GameScene* scene = self.get())
      if (Boss* b = scene->boss.get()) step(*b);
  });
}

void GameScene::InitNormalMode() {
  const int a = ThemeManager::Instance().playTimes();
  const ConstantTemplate* constant = GameManager::config ? GameManager::config->constant : nullptr;
  ShopManager& shop = ShopManager::Instance();
  ShowSetting();
  RegistHomePageButtonEvent();

  // The panel is created before the host, because CreateMotorHost shows lent equipment on it. Its
  // callbacks hold a Ref to the scene, so they do nothing once the scene is gone.
  if (constant && a >= constant->Home_AttributePanel_OpenLevel) {
    engine::Ref<GameScene> self(this);
    gamePropertyPanel = &GamePropertyPanel::Create(
        vvHomePage().get(),
        [self](ShopDataWeapon* weapon, ShopDataMotorcycle* motor) {
          if (GameScene* scene = self.get()) scene->OnLevelUpgrade(weapon, motor);
        },
        [self](ShopDataWeapon* weapon) {
          if (GameScene* scene = self.get()) scene->OnRecommendWeapon(weapon);
        },
        [self](ShopDataMotorcycle* motor) {
          if (GameScene* scene = self.get()) scene->OnRecommendMotor(motor);
        });
  }
  GamePropertyPanel* panel = gamePropertyPanel.get();
  // Starts with the player's own selection, not marked as trial; CreateMotorHost overwrites this
  // when it lends something.
  if (panel) panel->SetDataWeapon(shop.mSelectedWeapon, false, shop.mSelectedMotorcycle, false);

  UnlockHomeButtons();

  if (TaskManager::Instance().hasCompletedTask())
    if (auto n = vvtaskBtn()) ShowDotHint(*n);

  // Pending challenge rewards come first, then the very first visit; both create the host right
  // away. Later visits show the promotion and go through the trial panel instead, so this method
  // creates no host for them.
  if (ChallengeManager::instance().state() == ChallengeManager::State::rewards) {
    host = CreateMotorHost(engine::Vector3(0, 0, 0));
    ShowChallengePanel();
  } else if (a <= 0) {
    host = CreateMotorHost(engine::Vector3(0, 0, 0));
  } else {
    // The platform layer owns the promotion client; without it the slot stays empty.
    if (MoreGameManager* promotion = MoreGameManager::Current())
      promotion->ShowWithSite("Moregame_home", "UI/Prefabs/MoreGame", vvMoreGameNode().get());
    TriggerTrialPanel();
  }

  // One guide per visit, from the fifth level on, never over a trial offer or while a pair is lent: the
  // first rule that holds runs and the others wait for a later visit.
  if (!hasTrialPanelPopup && !GameManager::nowTrailWeaponData && !GameManager::nowTrailMotorData && a + 1 >= 5) {
    engine::Node* challenge = vvchallengeBtn().get();
    engine::Node* starWar = vvstarWarBtn().get();
    engine::Node* challengeBoss = vvchallengeBossBtn().get();
    engine::Node* signin = vvsigninBtn().get();
    // The order of the tests is the priority. Sign-in comes last because its branch is taken even
    // when the page has already opened by itself, and an earlier place would then hold back the
    // guides after it.
    if (lastTrialShopData && lastTrialShopDataUseCounter >= 1) {
      TriggerTrialGetPanelOnReturn();
    } else if (panel && GameManager::guideFirstUpgrade()) {
      panel->DisplayUpgradeFingerHint();
    } else if (activeChallengeBtn && challenge && GameManager::guideFirstClickChallenge()) {
      challengeFingerHint = &GameManager::ShowFingerHint(*challenge);
    } else if (activeNewyearBtn && starWar && GameManager::guideFirstClickNewyearBeast()) {
      starWarFingerHint = &GameManager::ShowFingerHint(*starWar);
    } else if (challengeBoss && challengeBoss->activeSelf() && GameManager::guideFirstClickChallengeBoss()) {
      challengeBossFingerHint = &GameManager::ShowFingerHint(*challengeBoss);
    } else if (ChallengeBossPanel::enterNormalOpen) {
      // Back from a boss race: the list opens again, and the panel clears the flag once it is up.
      OnClickChallengeBoss();
    } else if (GameManager::canSignin() && signin && signin->activeSelf()) {
      if (!HasAutoDisplaySignin) {
        HasAutoDisplaySignin = true;
        OnClickSignin();
      }
    }
  }

  ShowNewPlayerTrial();
}

// Shared by the modes without a home page: a go-back button takes the place of the settings, and
// the host exists at once, so the first touch can start the race.
void GameScene::InitOneLifeMode() {
  ShowGoback();
  HideSetting();
  if (TokenBox* bar = TokenBox::instance.get()) bar->Hide();
  if (auto n = vvHomePage()) n->SetActive(false);
  host = CreateMotorHost(engine::Vector3(0, 0, 0));
}

void GameScene::InitStarWarMode() {
  InitOneLifeMode();
  // Tilts the camera by 10 degrees about its x axis on top of its current rotation. Only the
  // rotation changes, so the resting position that CreateMotorHost restores stays valid.
  if (auto camera = vvMainCamera())
    camera->SetLocalRotation(camera->localRotation() * engine::Quaternion::Euler(-10, 0, 0));
}

// Equips and builds the player's vehicle; null when there is no motorcycle, no map or no vehicle.
// Later choices replace earlier ones: the shop selection, then the early loan or the last trial
// item, then a trial running now. With playTimes 2 both fixed items are lent at their top level,
// yet a running weapon trial still replaces the weapon and leaves the motorcycle lent.
MotorcycleHost* GameScene::CreateMotorHost(engine::Vector3 pos) {
  ShopManager& shop = ShopManager::Instance();
  ShopDataMotorcycle* motor = shop.mSelectedMotorcycle;
  ShopDataWeapon* weapon = shop.mSelectedWeapon;
  int motorLevel = motor ? motor->level : 1;
  int weaponLevel = weapon ? weapon->level : 1;
  bool isMotorTrial = false;
  bool isWeaponTrial = false;
  auto lendMotor = [&](ShopData* item) {
    // The cast doubles as the test: a null item or one of the other kind gives null and leaves the
    // current choice alone. lendWeapon works the same way.
    if (auto* m = dynamic_cast<ShopDataMotorcycle*>(item)) {
      motor = m;
      motorLevel = m->maxLevel;
      isMotorTrial = true;
    }
  };
  auto lendWeapon = [&](ShopData* item) {
    if (auto* w = dynamic_cast<ShopDataWeapon*>(item)) {
      weapon = w;
      weaponLevel = w->maxLevel;
      isWeaponTrial = true;
    }
  };
  int playTimes = ThemeManager::Instance().playTimes();
  if (playTimes >= 1 && playTimes <= 3) {
    lendMotor(ShopItemAt(shop.motorcycles, kEarlyMotorIndex, "motorcycle"));
    lendWeapon(ShopItemAt(shop.weapons, kEarlyWeaponIndex, "weapon"));
  } else if (lastTrialShopData && (sceneMode != SceneMode::normal || lastTrialShopDataUseCounter == 0)) {
    // In normal mode the last trial item is lent only until a race with it has begun, since
    // PlayGame then raises the counter from 0 to 1. The other modes go on lending it.
    if (lastTrialShopData->type() == ShopData::ItemType::weapon)
      lendWeapon(lastTrialShopData);
    else
      lendMotor(lastTrialShopData);
  }
  if (GameManager::nowTrailWeaponData) lendWeapon(GameManager::nowTrailWeaponData);
  if (GameManager::nowTrailMotorData) lendMotor(GameManager::nowTrailMotorData);
  if (GamePropertyPanel* panel = gamePropertyPanel.get())
    panel->SetDataWeapon(weapon, isWeaponTrial, motor, isMotorTrial);

  GameWorldMap* map = vvMapRoot_GameWorldMap();
  // A motorcycle is required; without a weapon the vehicle is still built and the rider's weapon
  // is just not set.
  if (!motor || !map) {
    engine::Log::Error("GameScene: no motorcycle selected or no map; the player's vehicle is not created");
    return nullptr;
  }
  hostStartPosZ = pos.z;
  const ThemeTemplate* theme = currentTheme ? currentTheme->template_ : nullptr;
  MotorcycleHost* vehicle = MotorcycleHost::Create(motor->templateRow(), motorLevel, *map,
                                                   theme ? theme->defaultTireEffect : "", theme && theme->enableStamp);
  if (!vehicle) return nullptr;
  // Copied from the setting at creation; OnSensitivityChanged passes on changes made afterwards.
  vehicle->mcf_horizontal_sensitivity = GameManager::sensitivityValue();
  vehicle->node().SetPosition(engine::Vector3(pos.x, 0, pos.z));
  SubscribeHost(*vehicle);
  if (Driver* rider = vehicle->driver()) {
    if (weapon) rider->SetWeapon(weapon->templateRow(), weaponLevel);
    rider->SetHat(HatTemplate::Tem(kHostHat));
  }
  if (auto rig = vvFollowCamera())
    if (auto* follow = rig->Get<halvik::FollowCamera>()) follow->Target = &vehicle->node();
  if (GameWorldHPBar* bar = hpbar.get()) bar->player = vehicle;
  if (IsBossLevel) {
    // The boss may arrive after this vehicle is gone, so the step holds a Ref and then leaves the
    // boss's target alone.
    engine::Ref<MotorcycleHost> target(vehicle);
    WhenBoss([target](Boss& b) {
      if (MotorcycleHost* v = target.get()) b.SetTargetHost(*v);
    });
  }
  map->SortPlayerRank();
  // The camera is put back only before the race; a host created while playing must not pull the
  // view out of its race position.
  if (!isGamePlaying)
    if (auto camera = vvMainCamera()) {
      if (motor->templateRow().type == VehicleType::horse) {
        engine::Node* parent = camera->parent();
        // The offset for a horse runs along the camera's world axes, so the resting position is
        // first taken from the parent's space to world space. The camera then ends up one unit
        // further back and 0.35 higher than for other vehicles.
        engine::Vector3 at = parent ? parent->TransformPoint(initCameraLocalPosition) : initCameraLocalPosition;
        camera->SetPosition(at - camera->forward() + camera->up() * 0.35f);
      } else {
        camera->SetLocalPosition(initCameraLocalPosition);
      }
    }
  return vehicle;
}

void GameScene::SubscribeHost(MotorcycleHost& vehicle) {
  vehicle.onHangTimeEnter.Add(this, &GameScene::OnHangTimeEnter);
  vehicle.onHangTimeExit.Add(this, &GameScene::OnHangTimeExit);
  vehicle.onBeAttacked.Add(this, &GameScene::OnHostBeAttacked);
  vehicle.onAccelerate.Add(this, &GameScene::OnHostAccelerate);
  // The attack event does not say whose attack it is, so the handler remembers the vehicle, as a
  // Ref because the vehicle may be gone by then.
  engine::Ref<MotorcycleHost> self(&vehicle);
  triggerAttackToken_ = vehicle.onTriggerAttack.Add(*this, [this, self] {
    if (MotorcycleHost* v = self.get()) OnHostTriggerAttack(*v);
  });
  vehicle.onHitAI.Add(this, &GameScene::OnHostHitAI);
  vehicle.onHitObstacle.Add(this, &GameScene::OnHostHitObstacle);
  vehicle.onStartJump.Add(this, &GameScene::OnHostStartJump);
  vehicle.onGetRocket.Add(this, &GameScene::OnHostGetRocket);
  if (Driver* rider = vehicle.driver()) rider->onGunAttackOver.Add(this, &GameScene::OnGunAttackOver);
}

// Touch.

void GameScene::RegistScreenEvent() {
  // Clears handlers left from an earlier call, so one touch is never handled twice.
  UnregistScreenEvent();
  PanexEvent* touch = vvFullScreenEvent_PanexEvent();
  if (!touch) {
    engine::Log::Error("GameScene: the layout has no 'WholeScreenEvent' touch area");
    return;
  }
  touch->onPointerDown.Add(this, &GameScene::OnTouchBegin);
  touch->onDrag.Add(this, &GameScene::OnTouchDrag);
  touch->onPointerUp.Add(this, &GameScene::OnTouchEnd);
}

void GameScene::UnregistScreenEvent() {
  PanexEvent* touch = vvFullScreenEvent_PanexEvent();
  if (!touch) return;
  touch->onPointerDown.Remove(this, &GameScene::OnTouchBegin);
  touch->onDrag.Remove(this, &GameScene::OnTouchDrag);
  touch->onPointerUp.Remove(this, &GameScene::OnTouchEnd);
}

// One touch can resume a paused race, start a new one and begin steering. PlayGame returns at once
// when the race is already running, so it is called without a test, and the steering part below
// serves all cases.
void GameScene::OnTouchBegin(engine::ui::PointerEventData& eventData) {
  if (gamePause) {
    gamePause = false;
    if (isContinue) {
      // After a continue the boosts have to be given here, because PlayGame gives the challenge
      // rush only at the start of a race and returns early now.
      if (MotorcycleHost* v = host.get()) {
        v->StartFrenzy();
        if (sceneMode == SceneMode::challenge) v->StartRush(99999, false);
      }
      isContinue = false;
    }
    DragToControlPanel::Hide();
    // Undoes the scale of 0 set by OnClickPause. The pause popup only arms gamePause, so time
    // moves again with this touch and not when the popup closes.
    GameManager::SetTimeScale(1, 0.3f, 0);
    if (GameWorldLevelInfo* hud = levelInfo.get()) {
      if (host) {
        // The HUD and the health bar are bound again because the host may be a different vehicle
        // from the one they showed before the break.
        hud->host = host;
        hud->SetPlayer(*host);
      }
      hud->Show();
    }
    if (GameWorldHPBar* bar = hpbar.get()) {
      bar->player = host;
      bar->Show();
    }
    ShowPause();
  } else if (sceneMode == SceneMode::normal) {
    SDKControllerBase::TrackLevel(ThemeManager::Instance().playTimes() + 1, true);
  }
  PlayGame();
  MotorcycleHost* v = host.get();
  if (!v) return;
  v->isDrive = true;
  v->isIdlingDrive = false;
  // Steering starts from the touch point and the vehicle's present x. Without this reset the first
  // drag would measure from the previous touch, and the vehicle would still head for an old
  // target.
  lastTouchScreenPoint = eventData.position;
  v->targetX = v->node().position().x;
}

void GameScene::OnTouchDrag(engine::ui::PointerEventData& eventData) {
  MotorcycleHost* v = host.get();
  if (!v) return;
  // The lower bound of 1 keeps the division below valid if the screen reports no width.
  float width = static_cast<float>(std::max(engine::Screen::width(), 1));
  // Each event adds just the distance since the last one, which is why the last point is updated
  // afterwards. On a screen 1080 pixels wide a drag of 270 moves the target by 270 * 16 / 1080 = 4
  // units.
  v->targetX += (eventData.position.x - lastTouchScreenPoint.x) * kDragWorldWidth / width;
  lastTouchScreenPoint = eventData.position;
}

void GameScene::OnTouchEnd(engine::ui::PointerEventData&) {
  // Lifting the finger leaves isDrive set and only marks the drive as idling; the next touch
  // clears that mark.
  if (MotorcycleHost* v = host.get()) v->isIdlingDrive = true;
}

void GameScene::OnSensitivityChanged() {
  if (MotorcycleHost* v = host.get()) v->mcf_horizontal_sensitivity = GameManager::sensitivityValue();
}

// Race start.

void GameScene::PlayGame() {
  // Touches after the first end here, so the counters, events and HUD setup below happen once in a
  // race.
  if (isGamePlaying) return;
  isGamePlaying = true;
  if (HalvikApplication* app = ProgressionServices::application)
    app->TapticImpact(HalvikApplication::TapticImpactType::Light);
  ShowLevelTip();
  GameWorldMap* map = vvMapRoot_GameWorldMap();
  if (map) map->Play();
  // A boss that has not arrived yet starts as soon as it does, without holding up the race.
  if (IsBossLevel) WhenBoss([](Boss& b) { b.Play(); });
  if (MotorcycleHost* v = host.get()) {
    v->StartCapacity();
    if (sceneMode == SceneMode::challenge) v->StartRush(99999, false);
  }
  SetCameraFarView();
  if (TokenBox* bar = TokenBox::instance.get()) bar->Hide();
  if (GameWorldHPBar* bar = hpbar.get()) bar->Show();
  if (GameWorldLevelInfo* hud = levelInfo.get()) {
    hud->Play();
    if (MotorcycleHost* v = host.get()) {
      hud->host = v;
      hud->SetPlayer(*v);
    }
    if (IsBossLevel) {
      engine::Ref<GameWorldLevelInfo> hudRef(hud);
      WhenBoss([hudRef](Boss& b) {
        if (GameWorldLevelInfo* h = hudRef.get()) h->boss = &b;
      });
    }
    hud->gameWorldMap = map;
  }
  HideSetting();
  HideGoback();
  ShowPause();
  HideHomePage();
  ShowAccBtn();
  if (PublishSettingData::channelType() == ChannelType::Douyin)
    if (auto n = vvimitateText()) n->SetActive(true);
  SDKControllerBase::Track(TrackType::startLevel);
  StartRaceAnalytics();
  // The popup's quit callback subtracts this from the time at that moment to report how long the
  // race lasted.
  playTimeRecord = static_cast<float>(engine::Time::time());
  std::string music = "2002";
  // Five tracks take turns by theme: index 7 gives 7 % 5 = 2 and plays "2004". The other modes
  // always play "2002".
  if (sceneMode == SceneMode::normal)
    music = std::to_string(2002 + ThemeManager::Instance().currentThemeIndexInThemeList % 5);
  SampleSound2D::PlayBackground(music, 1, 1);
  if (const auto& tasks = currentLevel->urgentTaskList; !tasks.empty()) {
    // One task for each cycle, and the last one from then on: with 2 tasks, cycle 0 takes the
    // first and cycle 5 the second. A negative cycle counts as 0.
    std::size_t index = std::min(static_cast<std::size_t>(std::max(ThemeManager::Instance().cycleIndex(), 0)),
                                 tasks.size() - 1);
    if (tasks[index]) urgentTaskPanel = &UrgentTaskPanel::Create(*tasks[index]);
  }
  // Counted at the start, so a race that is abandoned also uses up the trial. The next normal
  // visit then lends nothing from it and can offer the item instead.
  if (lastTrialShopData) ++lastTrialShopDataUseCounter;
  if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) {
    SDKControllerBase::HideAllAds();
    SDKControllerBase::ShowNativeAd(2);
    SDKControllerBase::ShowNativeAd(3);
    SDKControllerBase::ShowNativeAd(4);
  } else {
    SDKControllerBase::ShowBannerAd(false);
  }
  // One is taken off for the host, so 6 players are told as 5 rivals; without a map the text says
  // 0.
  Tell("the race starts with " + std::to_string(map ? static_cast<int>(map->players().size()) - 1 : 0) + " rivals");
}

void GameScene::ShowLevelTip() {
  if (!currentLevel || currentLevel->tips.empty()) return;
  if (auto n = vvgameTips())
    if (auto* text = n->Get<engine::ui::Text>()) text->SetText(GameManager::GetText(currentLevel->tips));
  engine::Node* tip = vvgameTipsNode().get();
  if (!tip) return;
  if (auto* image = tip->Get<engine::ui::Image>()) {
    // Each loop restarts from red, so the tip flashes six times, 0.9 seconds in all, after a wait
    // of 0.3 seconds.
    image->SetColor(engine::Color(1, 0, 0, 1));
    engine::Tween::ToColor(*image, engine::Color(1, 1, 1, 1), 0.15f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(6, engine::LoopType::Restart)
        .SetDelay(0.3f);
  }
  if (auto* rect = tip->Get<engine::ui::Rect>()) {
    engine::Vector2 at = rect->anchoredPosition();
    // Starts 250 units to the right and bounces in to x 0, whatever x the layout gave it.
    rect->SetAnchoredPosition(engine::Vector2(at.x + 250, at.y));
    engine::Tween::AnchorPosX(*rect, 0, 0.6f).SetEase(engine::Ease::OutBounce).SetDelay(0.3f);
  }
  if (auto* group = tip->Get<engine::ui::CanvasGroup>()) {
    // The tip fades in together with its slide. It fades out again after 8 seconds only when
    // playTimes is above 0, so on the first race it stays up.
    engine::Tween::Fade(*group, 1, 0.3f).SetDelay(0.3f);
    if (ThemeManager::Instance().playTimes() > 0)
      engine::Tween::Fade(*group, 0, 0.15f).SetEase(engine::Ease::Linear).SetDelay(8.0f);
  }
}

void GameScene::StartRaceAnalytics() {
  MotorcycleHost* v = host.get();
  Driver* rider = v ? v->driver() : nullptr;
  const WeaponTemplate* weapon = rider ? rider->weapon() : nullptr;
  const WeaponAttributeTemplate* weaponRow = rider ? rider->weaponAttribute() : nullptr;
  const MotorcycleTemplate* motor = v ? v->motorTemplate() : nullptr;
  const MotorcycleAttributeTemplate* motorRow = v ? v->attribute() : nullptr;
  // Without a host, rider or template the keys are empty and the levels below fall back to 1, so
  // the event is still sent. Attribute indexes count from 0, hence the + 1: the first row is
  // reported as level 1.
  std::string weaponKey = weapon ? weapon->key : "";
  std::string motorKey = motor ? motor->key : "";
  // Track values view their text, so every text lives until the events are sent.
  std::string playType(EnumName(currentLevel ? currentLevel->type : LevelType::normal));
  std::vector<std::pair<std::string, GameManager::TrackValue>> params{
      {"play_type", playType},
      {"equ1_id", weaponKey},
      {"equ2_id", motorKey},
      {"playermotorlevel", motor && motorRow ? GameManager::GetAttributeIndex(*motor, *motorRow) + 1 : 1},
      {"playerweaponlevel", weapon && weaponRow ? GameManager::GetAttributeIndex(*weapon, *weaponRow) + 1 : 1}};
  static const std::vector<std::pair<std::string, TrackType>> kWeaponTracks{
      {"1000", TrackType::bootUserCount},     {"1001", TrackType::bottleUserCount},
      {"1002", TrackType::wolfClubUserCount}, {"1006", TrackType::hamStickUserCount},
      {"1007", TrackType::golfUserCount},     {"1008", TrackType::bigKnifeUserCount},
      {"1101", TrackType::blueEagleUserCount}, {"1104", TrackType::rustUserCount},
      {"1105", TrackType::pirateCannonUserCount}};
  static const std::vector<std::pair<std::string, TrackType>> kMotorTracks{
      {"1002", TrackType::fearlessUserCount},  {"1005", TrackType::nitrogenWheelchairUserCount},
      {"1006", TrackType::leaperUserCount},    {"1007", TrackType::expeditionUserCount},
      {"1010", TrackType::bigEyeUserCount},    {"1014", TrackType::yellowDuckUserCount},
      {"1018", TrackType::tractorUserCount},   {"1019", TrackType::tigerMountainUserCount}};
  // A key that is not in the table sends no event of its own; it still goes out as equ1_id or
  // equ2_id in the start event.
  for (const auto& [key, track] : kWeaponTracks)
    if (key == weaponKey) SDKControllerBase::Track(track);
  for (const auto& [key, track] : kMotorTracks)
    if (key == motorKey) SDKControllerBase::Track(track);
  switch (sceneMode) {
    case SceneMode::challenge:
      params.emplace_back("challenge_lev", ChallengeManager::instance().levelIndex() + 1);
      GameManager::Track("gt_challenge_start", params);
      SDKControllerBase::Track(TrackType::extremeChallengeUserCount);
      break;
    case SceneMode::normal:
      engine::Log::Warning("weaponkey:" + weaponKey);
      engine::Log::Warning("templatekay:" + motorKey);
      GameManager::Track("gt_start_play", params);
      break;
    case SceneMode::challenge_boss:
      params.emplace_back("challenge_boss_lev", GameManager::newyearLotteryTimes());
      GameManager::Track("gt_challenge_boss_start", params);
      // The stored mark limits the people count to one for a stored profile, while the event after
      // it counts every boss race.
      if (SDKControllerBase::GetInt("isFirstBoss") == 0) {
        SDKControllerBase::SetInt("isFirstBoss", 1);
        SDKControllerBase::Track(TrackType::bossChallengePeopleCount);
      }
      SDKControllerBase::Track(TrackType::bossChallengeTimes);
      break;
    case SceneMode::newyear:
      params.emplace_back("newyear_lev", GameManager::newyearLotteryTimes());
      GameManager::Track("gt_newyear_start", params);
      SDKControllerBase::Track(TrackType::starWarsUserCount);
      break;
  }
}

// Buttons.

void GameScene::ShowButton(engine::Node& button, bool show, float delay) {
  auto* rect = button.Get<engine::ui::Rect>();
  // A node without a rect cannot slide, so it is simply switched and the delay is ignored.
  if (!rect) {
    button.SetActive(show);
    return;
  }
  // Each button rests where the layout puts it, at the screen's edge; it slides out past that edge by
  // one and a half of its widths and back, on unscaled time so it also moves during a pause.
  engine::Ref<engine::Node> node(&button);
  auto home = std::find_if(buttonHomes_.begin(), buttonHomes_.end(), [&](const auto& h) { return h.first == node; });
  // The resting x is recorded on the first call only, before any slide has moved the button. Taken
  // again in the middle of a slide, it would make the button settle in the wrong place.
  if (home == buttonHomes_.end()) {
    buttonHomes_.emplace_back(node, rect->anchoredPosition().x);
    home = std::prev(buttonHomes_.end());
  }
  const float homeX = home->second;
  const float side = rect->anchorMin().x > 0.5f ? 1.0f : -1.0f;
  // A button anchored to the right half, 100 wide and resting at -60, goes to -60 + 150 = 90; one
  // anchored to the left half moves the same distance the other way.
  const float awayX = homeX + side * rect->sizeDelta().x * 1.5f;
  // Also stops a slide-out in progress, whose completion would otherwise switch off a button that
  // has just been asked to show.
  engine::Tween::Kill(*rect);
  engine::Vector2 at = rect->anchoredPosition();
  if (show) {
    // Only a hidden button starts from beyond the edge. One that is still sliding out turns round
    // from where it is, without a jump.
    if (!button.activeSelf()) rect->SetAnchoredPosition(engine::Vector2(awayX, at.y));
    button.SetActive(true);
    engine::Tween::AnchorPosX(*rect, homeX, 0.6f).SetEase(engine::Ease::OutBounce).SetDelay(delay).SetUpdate(true);
    return;
  }
  if (!button.activeSelf()) return;
  engine::Ref<engine::ui::Rect> placement(rect);
  // Out at once, whatever the delay.
  engine::Tween::AnchorPosX(*rect, awayX, 0.15f)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true)
      .OnComplete([node, placement, homeX] {
        engine::Node* n = node.get();
        engine::ui::Rect* r = placement.get();
        if (!n || !r) return;
        // The resting x is restored after the button is switched off, so the move back is never
        // seen.
        n->SetActive(false);
        r->SetAnchoredPosition(engine::Vector2(homeX, r->anchoredPosition().y));
      });
}

void GameScene::ShowPause() {
  // Challenge races offer no pause, so the button never slides in for them.
  if (sceneMode == SceneMode::challenge) return;
  engine::Node* button = vvpause().get();
  CustomButton* click = vvpause_CustomButton();
  if (!button || !click) return;
  click->onClick.Remove(this, &GameScene::OnClickPause);
  click->onClick.Add(this, &GameScene::OnClickPause);
  ShowButton(*button, true, 0.15f);
}

void GameScene::HidePause() {
  // The handler goes at once, while the button is still sliding out, so a second tap cannot open a
  // second popup.
  if (CustomButton* click = vvpause_CustomButton()) click->onClick.Remove(this, &GameScene::OnClickPause);
  if (auto n = vvpause()) ShowButton(*n, false, 0);
}

void GameScene::ShowGoback() {
  engine::Node* button = vvgoback().get();
  CustomButton* click = vvgoback_CustomButton();
  if (!button || !click) return;
  click->onClick.Remove(this, &GameScene::OnClickGoback);
  click->onClick.Add(this, &GameScene::OnClickGoback);
  ShowButton(*button, true, 0.15f);
}

void GameScene::HideGoback() {
  if (CustomButton* click = vvgoback_CustomButton()) click->onClick.Remove(this, &GameScene::OnClickGoback);
  if (auto n = vvgoback()) ShowButton(*n, false, 0);
}

void GameScene::OnClickPause() {
  // Runs before time stops; the button still slides away because ShowButton animates on unscaled
  // time.
  HidePause();
  if (GameWorldLevelInfo* hud = levelInfo.get()) hud->Hide();
  if (GameWorldHPBar* bar = hpbar.get()) bar->Hide();
  // A running time-scale tween (a kill's slow motion speeding back up) would lift the scale under the
  // pause popup.
  GameManager::KillTimeScale();
  engine::Time::SetScale(0);
  engine::Ref<GameScene> self(this);
  engine::Node* layer = vvPopupLayer().get();
  // Over the overlays that went under the root canvas during the race (the urgent-task banner).
  if (layer) layer->SetAsLastSibling();
  PausePage::Create(
      layer,
      [self] {
        GameScene* scene = self.get();
        if (!scene) return;
        // Closing the popup does not restart the race: time stays at 0 under the drag hint until
        // OnTouchBegin finds this flag and resumes.
        scene->gamePause = true;
        DragToControlPanel::Show();
      },
      [self] {
        GameScene* scene = self.get();
        if (!scene) return;
        // The result is reported before Enter, while the map and the host can still be read;
        // either may be missing, and its values then go out as 0.
        float duration = static_cast<float>(engine::Time::time()) - scene->playTimeRecord;
        GameWorldMap* map = scene->vvMapRoot_GameWorldMap();
        MotorcycleHost* v = scene->host.get();
        GameManager::TrackEndPlay_Incomplete(duration, scene->killPlayerCount, map ? map->gameProgress : 0,
                                             v ? v->rank : 0, scene->continueTimes);
        GameScene::Enter(SceneMode::normal, false);
      });
  SDKControllerBase::Track(TrackType::onClickPause);
}

void GameScene::OnClickGoback() {
  GameScene::Enter(SceneMode::normal, false);
  SDKControllerBase::Track(TrackType::onClickGoback);
}

// Per frame.

void GameScene::OnUpdate() {
  SceneBase::OnUpdate();
  if (GameManager::isAccMode) CalculateAccSliderTimer();
  // The key counts on release, and not while a scene is loading.
  if (!LoadingScene::Loading && engine::Input::GetKeyUp(engine::kBackKey))
    if (HalvikApplication* app = ProgressionServices::application) app->QuitApp();
}

// Teardown.

void GameScene::OnDestroy() {
  // These events are static and their handlers keep a plain pointer to the scene, so one left
  // behind would be called on a destroyed object. A new static subscription in OnCreate needs its
  // token removed here as well.
  EventController::getSideBarRewardEvent.Remove(sideBarToken_);
  EventController::getDailyGiftRewardEvent.Remove(dailyGiftToken_);
  EventController::getNewGiftRewardEvent.Remove(newGiftToken_);
  MapUnitVehicle::obeStriked.Remove(vehicleCrashToken_);
  MapUnitVehicle::beAttacked.Remove(vehicleHitToken_);
  MapUnitWalker::beStriked.Remove(walkerToken_);
  MapUnitGem::hostGetted.Remove(gemToken_);
  MapUnitDeathZone::beStriked.Remove(deathZoneToken_);
  GameManager::sensitivityChanged.Remove(sensitivityToken_);
  GameManager::realNameVerifiedStateChanged.Remove(realNameToken_);
  Motorcycle::onStepGround.Remove(stampToken_);
  // The next scene may have registered itself already; its entry must survive the end of this one.
  if (sCurrent.get() == this) sCurrent.reset();
  SceneBase::OnDestroy();
}

}  // namespace halvik
