// The race scene through its scene file: the set-up of each mode, the static hooks across scene loads,
// the precedence of lent equipment on the player's vehicle, the finger on the touch area (tap, drag,
// lift, a second finger), the pause at time scale 0 and its resume, and the track's curve.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/game_scenes.h"
#include "data/equipment_tables.h"
#include "data/feature_tables.h"
#include "data/world_tables.h"
#include "engine/assets.h"
#include "engine/input/input.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "features/pause_popup.h"
#include "framework/custom_button.h"
#include "framework/loading_scene.h"
#include "platform/event_controller.h"
#include "platform/sdk_controller.h"
#include "progression/challenge_manager.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "race/challenge_boss_panel.h"
#include "race/drag_to_control_panel.h"
#include "race/game_scene.h"
#include "world/curved_map_controller.h"
#include "world/driver.h"
#include "world/game_world_map.h"
#include "world/map_unit_kinds.h"
#include "world/map_unit_vehicle.h"
#include "world/map_unit_walker.h"
#include "world/motorcycle.h"
#include "world/motorcycle_host.h"
#include "world/world_fixture.h"

namespace halvik {
namespace {

using Mode = GameScene::SceneMode;
using testing_support::ExpectLog;

class GameSceneTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    Preload();
    RegisterScenes(false);
    ResetStatics();
    GameManager::trackSink = [this](const std::string& name, const GameManager::TrackParams&) { tracked.push_back(name); };
  }
  void TearDown() override {
    GameManager::trackSink = nullptr;
    ResetStatics();
    ShopManager::Reset();
    ThemeManager::Reset();
    WorldFixture::TearDown();
  }
  static void ResetStatics() {
    GameScene::sceneMode = Mode::normal;
    GameScene::lastTrialShopData = nullptr;
    GameScene::lastTrialShopDataUseCounter = 0;
    GameScene::IsBossLevel = false;
    GameManager::nowTrailWeaponData = nullptr;
    GameManager::nowTrailMotorData = nullptr;
    ChallengeBossPanel::CurBossThemeTemplate = nullptr;
    ChallengeBossPanel::CurLevelTemplate = nullptr;
  }
  // The levels completed so far, as the store keeps them; the level sequence is read again.
  static void SetPlayTimes(int playTimes) {
    SDKControllerBase::SetInt("gamePlayTimes", playTimes);
    ThemeManager::Reset();
    ThemeManager::Instance();
  }
  // Builds the scene file into the test scene and waits for the track.
  GameScene& Build() {
    EXPECT_TRUE(BuildGameScene());
    return WaitForTrack();
  }
  GameScene& WaitForTrack() {
    GameScene* game = GameScene::current();
    EXPECT_NE(game, nullptr);
    for (int i = 0; i < 600 && game && !game->vvMapRoot_GameWorldMap()->elementsLoaded(); ++i) Frames(1);
    return *game;
  }
  // A finger (pointer 0 unless told) on the screen, seen from the next frame on.
  static void Down(float x, float y, int id = 0) { engine::Input::FeedPointerDown(id, {x, y}); }
  static void Move(float x, float y, int id = 0) { engine::Input::FeedPointerMove(id, {x, y}); }
  static void Up(float x, float y, int id = 0) { engine::Input::FeedPointerUp(id, {x, y}); }
  static float Width() { return static_cast<float>(engine::Screen::width()); }
  static float Height() { return static_cast<float>(engine::Screen::height()); }
  int Tracked(const std::string& name) const {
    int count = 0;
    for (const auto& t : tracked) count += t == name;
    return count;
  }
  // The boss of a boss level whose template is not shipped yet is logged and not created.
  static void ExpectMissingBoss(const LevelTemplate& level) {
    if (level.type != LevelType::boss) return;
    for (const BossTemplate* row : level.bossList) {
      std::string path = "Entities/Boss/boss_" + std::string(EnumName(row->type));
      if (engine::Assets::Locate("Assets/Game/Resources_moved/" + path + ".prefab")) continue;
      ExpectLog(engine::LogLevel::Error, "couldn't be loaded");
      ExpectLog(engine::LogLevel::Error, "could not be loaded");
    }
  }
  // Leaves the race scene for an empty one.
  void LeaveScene() {
    engine::Scenes::Register("Empty", [](engine::Scene&) {});
    engine::Scenes::Load("Empty");
    Frames(2);
  }
  // The normal race's start writes the equipment keys as warnings.
  static void ExpectStartWarnings() {
    ExpectLog(engine::LogLevel::Warning, "weaponkey:");
    ExpectLog(engine::LogLevel::Warning, "templatekay:");
  }

  std::vector<std::string> tracked;
};

const LevelTemplate* NewyearLevel() {
  const ThemeTemplate* theme = GameManager::config->newyearLottery->theme;
  return theme->levelList[static_cast<std::size_t>(GameManager::newyearLotteryTimes()) % theme->levelList.size()];
}

struct ModeCase {
  const char* name;
  Mode mode;
  bool homePage;
  bool goback;
};

class GameSceneModeTest : public GameSceneTest, public ::testing::WithParamInterface<ModeCase> {};

// Each mode prepares its own level and theme, shows the home page or the go-back button, and creates the
// player's vehicle at the track's origin.
TEST_P(GameSceneModeTest, SetsUpTheModesLevelButtonsAndVehicle) {
  const ModeCase& c = GetParam();
  const LevelTemplate* expected = nullptr;
  const ThemeTemplate* expectedTheme = nullptr;
  switch (c.mode) {
    case Mode::normal:
      expected = ThemeManager::Instance().currentLevel;
      expectedTheme = ThemeManager::Instance().currentTheme->template_;
      break;
    case Mode::challenge:
      ChallengeManager::instance().Start();
      expected = ChallengeManager::instance().currentLevel();
      expectedTheme = ChallengeManager::instance().currentTheme()->template_;
      break;
    case Mode::newyear:
      expected = NewyearLevel();
      expectedTheme = GameManager::config->newyearLottery->theme;
      ExpectMissingBoss(*expected);
      break;
    case Mode::challenge_boss: {
      // A boss challenge picked on a level that is not a boss level, so no boss loads here.
      const ThemeTemplate* theme = ThemeTemplate::Lis().front();
      ChallengeBossPanel::CurBossThemeTemplate = theme;
      ChallengeBossPanel::CurLevelTemplate = theme->levelList.front();
      expected = theme->levelList.front();
      expectedTheme = theme;
      break;
    }
  }
  ASSERT_NE(expected, nullptr);
  GameScene::sceneMode = c.mode;
  GameScene& game = Build();
  EXPECT_EQ(game.currentLevel, expected);
  ASSERT_NE(game.currentTheme, nullptr);
  EXPECT_EQ(game.currentTheme->template_, expectedTheme);
  EXPECT_EQ(game.vvHomePage()->activeSelf(), c.homePage);
  EXPECT_EQ(game.vvgoback()->activeSelf(), c.goback);
  EXPECT_EQ(game.gemRewardCount, expected->gemReward);
  EXPECT_EQ(GameScene::IsBossLevel, expected->type == LevelType::boss);
  ASSERT_TRUE(game.host);
  EXPECT_NEAR(game.host->node().position().x, 0.0f, 0.05f);
  EXPECT_NEAR(game.host->node().position().z, 0.0f, 0.5f);
  EXPECT_FALSE(game.isGamePlaying);
  EXPECT_TRUE(game.levelInfo);
  EXPECT_EQ(static_cast<bool>(game.hpbar), expected->type != LevelType::bonus);
  if (c.mode == Mode::newyear) {
    EXPECT_NEAR(game.vvMainCamera()->localEulerAngles().x, game.initCameraLocalRotation.x - 10.0f, 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, GameSceneModeTest,
                         ::testing::Values(ModeCase{"normal", Mode::normal, true, false},
                                           ModeCase{"challenge", Mode::challenge, false, true},
                                           ModeCase{"newyear", Mode::newyear, false, true},
                                           ModeCase{"challenge_boss", Mode::challenge_boss, false, true}),
                         [](const ::testing::TestParamInfo<ModeCase>& testInfo) { return std::string(testInfo.param.name); });

// Every static hook of the set-up is added once per load and removed by the next load, whatever the
// number of loads; statics survive, the controller is new.
TEST_F(GameSceneTest, HooksAreAddedOnceAndRemovedAtTheNextLoad) {
  auto counts = [] {
    return std::vector<std::size_t>{MapUnitVehicle::obeStriked.size(),      MapUnitVehicle::beAttacked.size(),
                                    MapUnitWalker::beStriked.size(),        MapUnitGem::hostGetted.size(),
                                    MapUnitDeathZone::beStriked.size(),     GameManager::sensitivityChanged.size(),
                                    GameManager::realNameVerifiedStateChanged.size(),
                                    EventController::getSideBarRewardEvent.size(),
                                    EventController::getDailyGiftRewardEvent.size(),
                                    EventController::getNewGiftRewardEvent.size()};
  };
  const std::vector<std::size_t> before = counts();
  std::vector<std::size_t> once = before;
  for (auto& n : once) ++n;

  engine::Scenes::Load("GameScene");
  Frames(2);
  GameScene* first = GameScene::current();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(counts(), once);
  engine::Ref<GameScene> firstRef(first);
  first->isGamePlaying = true;
  const ThemeTemplate* theme = ThemeTemplate::Lis().front();
  ChallengeBossPanel::CurBossThemeTemplate = theme;
  ChallengeBossPanel::CurLevelTemplate = theme->levelList.front();
  GameScene::sceneMode = Mode::challenge_boss;

  engine::Scenes::Load("GameScene");
  Frames(2);
  GameScene* second = GameScene::current();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(firstRef) << "each load makes a new controller";
  EXPECT_FALSE(second->isGamePlaying);
  EXPECT_EQ(GameScene::sceneMode, Mode::challenge_boss);
  EXPECT_EQ(second->currentLevel, theme->levelList.front());
  EXPECT_EQ(counts(), once);

  LeaveScene();
  EXPECT_EQ(GameScene::current(), nullptr);
  EXPECT_EQ(counts(), before);
}

struct EquipmentCase {
  const char* name;
  int playTimes;
  Mode mode;
  // Shop positions lent through the trial offer (-1: none), and its use counter.
  int trialMotor, trialWeapon, useCounter;
  // Shop positions lent through GameManager's trial items (-1: none).
  int nowMotor, nowWeapon;
  // Expected shop positions (-1: the selected item at its own level; others at their top level).
  int motor, weapon;
};

class GameSceneEquipmentTest : public GameSceneTest, public ::testing::WithParamInterface<EquipmentCase> {};

// The player's vehicle rides the selected items unless something lends others: the second to fourth
// level lend fixed ones, else the trial offer's item (in normal mode only before its first race), and
// GameManager's trial items replace whatever the steps before picked.
TEST_P(GameSceneEquipmentTest, LentItemsTakePrecedence) {
  const EquipmentCase& c = GetParam();
  SetPlayTimes(c.playTimes);
  if (c.mode == Mode::challenge) ChallengeManager::instance().Start();
  ShopManager& shop = ShopManager::Instance();
  auto motorAt = [&](int i) { return shop.motorcycles.at(static_cast<std::size_t>(i)); };
  auto weaponAt = [&](int i) { return shop.weapons.at(static_cast<std::size_t>(i)); };
  if (c.trialMotor >= 0) GameScene::lastTrialShopData = motorAt(c.trialMotor);
  if (c.trialWeapon >= 0) GameScene::lastTrialShopData = weaponAt(c.trialWeapon);
  GameScene::lastTrialShopDataUseCounter = c.useCounter;
  if (c.nowMotor >= 0) GameManager::nowTrailMotorData = motorAt(c.nowMotor);
  if (c.nowWeapon >= 0) GameManager::nowTrailWeaponData = weaponAt(c.nowWeapon);
  GameScene::sceneMode = c.mode;
  // The level's own trial offer is taken as decided, so the vehicle is built with the home page.
  GameScene::LastShowTrialLevel = c.playTimes + 1;

  GameScene& game = Build();
  ASSERT_TRUE(game.host);
  const ShopDataMotorcycle* motor = c.motor < 0 ? shop.mSelectedMotorcycle : motorAt(c.motor);
  const ShopDataWeapon* weapon = c.weapon < 0 ? shop.mSelectedWeapon : weaponAt(c.weapon);
  int motorLevel = c.motor < 0 ? motor->level : motor->maxLevel;
  int weaponLevel = c.weapon < 0 ? weapon->level : weapon->maxLevel;
  EXPECT_EQ(game.host->motorTemplate(), motor->template_);
  EXPECT_EQ(game.host->attribute(),
            motor->template_->attributeList.at(static_cast<std::size_t>(motorLevel - 1)));
  Driver* rider = game.host->driver();
  ASSERT_NE(rider, nullptr);
  EXPECT_EQ(rider->weapon(), weapon->template_);
  EXPECT_EQ(rider->weaponAttribute(),
            weapon->template_->attributeList.at(static_cast<std::size_t>(weaponLevel - 1)));
  EXPECT_EQ(rider->hat(), HatTemplate::Tem("1001"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameSceneEquipmentTest,
    ::testing::Values(
        EquipmentCase{"selected", 0, Mode::normal, -1, -1, 0, -1, -1, -1, -1},
        EquipmentCase{"early_levels_lend_fixed_items", 2, Mode::normal, -1, -1, 0, -1, -1, 13, 23},
        EquipmentCase{"early_levels_beat_the_trial_offer", 1, Mode::normal, 4, -1, 0, -1, -1, 13, 23},
        EquipmentCase{"trial_items_beat_early_levels", 3, Mode::normal, -1, -1, 0, -1, 5, 13, 5},
        EquipmentCase{"trial_offer_motor_before_its_first_race", 0, Mode::normal, 4, -1, 0, -1, -1, 4, -1},
        EquipmentCase{"trial_offer_used_up_in_normal_mode", 0, Mode::normal, 4, -1, 1, -1, -1, -1, -1},
        EquipmentCase{"trial_offer_kept_in_challenge_mode", 0, Mode::challenge, 4, -1, 3, -1, -1, 4, -1},
        EquipmentCase{"trial_offer_weapon_and_trial_motor", 0, Mode::normal, -1, 3, 0, 6, -1, 6, 3}),
    [](const ::testing::TestParamInfo<EquipmentCase>& testInfo) { return std::string(testInfo.param.name); });

// The fixed shop positions of the early levels lie past shop lists that are too short: no item is lent
// (logged) and the selected ones are ridden.
TEST_F(GameSceneTest, FixedShopPositionsPastTheListsLendNothing) {
  MainTemplate shortLists = *GameManager::config;
  shortLists.Shop_MotorcycleList.resize(3);
  shortLists.Shop_WeaponList.resize(3);
  const MainTemplate* shipped = GameManager::config;
  GameManager::config = &shortLists;
  ShopManager::Reset();
  SetPlayTimes(2);
  ExpectLog(engine::LogLevel::Warning, "no motorcycle at shop position 13");
  ExpectLog(engine::LogLevel::Warning, "no weapon at shop position 23");
  GameScene& game = Build();
  ShopManager& shop = ShopManager::Instance();
  ASSERT_TRUE(game.host);
  EXPECT_EQ(game.host->motorTemplate(), shop.mSelectedMotorcycle->template_);
  EXPECT_EQ(game.host->driver()->weapon(), shop.mSelectedWeapon->template_);
  LeaveScene();
  ShopManager::Reset();
  GameManager::config = shipped;
}

// The first touch starts the race once; a drag moves the target by 16 world units a screen width; a
// lift idles without stopping; a second finger does nothing; a later touch snaps the target to the
// vehicle and starts nothing again.
TEST_F(GameSceneTest, TouchStartsSteersAndIdles) {
  ExpectStartWarnings();
  GameScene& game = Build();
  MotorcycleHost& host = *game.host;
  GameWorldMap& map = *game.vvMapRoot_GameWorldMap();
  EXPECT_FALSE(map.isPlaying());

  const float x0 = Width() * 0.5f, y0 = Height() * 0.4f;
  Down(x0, y0);
  Frames(1);
  EXPECT_TRUE(game.isGamePlaying);
  EXPECT_TRUE(map.isPlaying());
  EXPECT_TRUE(host.isDrive);
  EXPECT_FALSE(host.isIdlingDrive);
  // The target jumped to where the vehicle was at the touch; it has moved on a frame since.
  EXPECT_NEAR(host.targetX, host.node().position().x, 0.1f);
  EXPECT_FALSE(game.vvHomePage()->activeSelf());
  EXPECT_EQ(Tracked("gt_start_play"), 1);

  // An eighth of the screen to the right: 2 world units.
  float before = host.targetX;
  Move(x0 + Width() / 8, y0);
  Frames(1);
  EXPECT_NEAR(host.targetX - before, 2.0f, 0.01f);

  // A second finger goes down and drags far: nothing of it reaches the steering.
  before = host.targetX;
  Down(x0, y0, 1);
  Frames(1);
  Move(x0 - Width() / 2, y0, 1);
  Frames(1);
  EXPECT_FLOAT_EQ(host.targetX, before);
  Up(x0 - Width() / 2, y0, 1);
  Frames(1);
  EXPECT_FALSE(host.isIdlingDrive);

  Up(x0 + Width() / 8, y0);
  Frames(1);
  EXPECT_TRUE(host.isIdlingDrive);
  EXPECT_TRUE(host.isDrive);
  float z = host.node().position().z;
  Frames(30);
  EXPECT_GT(host.node().position().z, z) << "a lifted finger keeps the vehicle rolling";

  Down(x0, y0);
  Frames(1);
  EXPECT_FALSE(host.isIdlingDrive);
  EXPECT_NEAR(host.targetX, host.node().position().x, 0.1f);
  EXPECT_EQ(Tracked("gt_start_play"), 1);
  Up(x0, y0);
  Frames(1);
}

// Pause freezes the world at time scale 0, even while a slow motion is speeding back up; the popup's
// continue leaves it frozen until the next touch, which tweens the scale back to 1 in 0.3 s.
TEST_F(GameSceneTest, PauseHoldsTimeScaleZeroUntilTheResumingTouch) {
  ExpectStartWarnings();
  GameScene& game = Build();
  const float x0 = Width() * 0.5f, y0 = Height() * 0.4f;
  Down(x0, y0);
  Frames(1);
  Up(x0, y0);
  Frames(20);
  ASSERT_TRUE(game.vvpause()->activeSelf());

  // A kill's slow motion: 0.15 at once, tweened back to 1 over a second of real time.
  engine::Time::SetScale(0.15f);
  GameManager::SetTimeScale(1, 1, 0);
  Frames(5);
  game.vvpause_CustomButton()->onClick.Invoke();
  EXPECT_EQ(engine::Time::scale(), 0.0f);
  Frames(90);
  EXPECT_EQ(engine::Time::scale(), 0.0f) << "nothing lifts the scale under the pause popup";
  EXPECT_EQ(Tracked("gt_end_play"), 0);

  PausePage* page = engine::Scenes::FindFirst<PausePage>();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->ready());
  EXPECT_EQ(page->node().parent(), game.vvPopupLayer().get());
  // Popups draw over the overlays that joined the root canvas during the race.
  engine::Node& layer = *game.vvPopupLayer();
  ASSERT_NE(layer.parent(), nullptr);
  EXPECT_EQ(layer.parent()->Child(layer.parent()->ChildCount() - 1), &layer);
  float z = game.host->node().position().z;
  page->vvcontinueBtn()->Get<CustomButton>()->onClick.Invoke();
  Frames(30);
  EXPECT_TRUE(game.gamePause);
  EXPECT_EQ(engine::Time::scale(), 0.0f);
  EXPECT_NE(DragToControlPanel::instance(), nullptr);
  EXPECT_FLOAT_EQ(game.host->node().position().z, z) << "the world stays frozen after continue";

  Down(x0, y0);
  Frames(1);
  EXPECT_FALSE(game.gamePause);
  Frames(10);
  EXPECT_GT(engine::Time::scale(), 0.0f);
  EXPECT_LT(engine::Time::scale(), 1.0f);
  Frames(15);
  EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
  EXPECT_TRUE(game.vvpause()->activeSelf());
  Up(x0, y0);
  Frames(1);
}

// The popup's main-menu press leaves the race for the home page through a scene load.
TEST_F(GameSceneTest, MainMenuFromThePauseLeavesForTheHomePage) {
  GameScene::sceneMode = Mode::newyear;
  ExpectMissingBoss(*NewyearLevel());
  GameScene& game = Build();
  Down(10, 10);
  Frames(1);
  Up(10, 10);
  Frames(20);
  game.vvpause_CustomButton()->onClick.Invoke();
  Frames(5);
  PausePage* page = engine::Scenes::FindFirst<PausePage>();
  ASSERT_NE(page, nullptr);
  page->vvmainMenu()->Get<CustomButton>()->onClick.Invoke();
  EXPECT_EQ(GameScene::sceneMode, Mode::normal);
  EXPECT_TRUE(LoadingScene::Loading);
  EXPECT_EQ(LoadingScene::NextScene, "GameScene");
  EXPECT_FALSE(game.gamePause) << "the close callback is not raised";
}

// Challenge races have no pause button.
TEST_F(GameSceneTest, ChallengeRacesHaveNoPauseButton) {
  ChallengeManager::instance().Start();
  GameScene::sceneMode = Mode::challenge;
  GameScene& game = Build();
  Down(10, 10);
  Frames(1);
  Up(10, 10);
  Frames(20);
  EXPECT_TRUE(game.isGamePlaying);
  EXPECT_FALSE(game.vvpause()->activeSelf());
  EXPECT_EQ(Tracked("gt_challenge_start"), 1);
}

// The world curve is sampled along the whole track: its sampler gets the track's length once the
// segments are placed.
TEST_F(GameSceneTest, TheCurveSpansTheTracksRealLength) {
  GameScene& game = Build();
  GameWorldMap& map = *game.vvMapRoot_GameWorldMap();
  ASSERT_GT(map.mapLength, 1.0f);
  auto* curve = game.vvMainCamera()->Get<CurvedMapController>();
  ASSERT_NE(curve, nullptr);
  EXPECT_FLOAT_EQ(curve->sampleFactor, 1.0f / map.mapLength);
}

}  // namespace
}  // namespace halvik
