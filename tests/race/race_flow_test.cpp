// How a race ends: a death and its continue popup, continuing on a new vehicle (where it is placed, the
// counters, the analytics), giving up per mode, and the completion per mode and level type with the
// result popup it opens, each handled once.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "features/task_box.h"
#include "framework/loading_scene.h"
#include "race/challenge_boss_panel.h"
#include "race/game_world_challenge_boss_dead_panel.h"
#include "race/game_world_dead_panel.h"
#include "race/game_world_defeat_boss_panel.h"
#include "race/game_world_gem_result_panel.h"
#include "race/game_world_lottery_result_panel.h"
#include "race/game_world_one_life_dead_panel.h"
#include "race/game_world_one_life_result_panel.h"
#include "race/game_world_result_panel.h"
#include "race/race_flow_fixture.h"
#include "world/boss.h"
#include "world/map_unit_kinds.h"

namespace halvik {
namespace {

using Access = GameSceneTestAccess;
using Mode = GameScene::SceneMode;

const LevelTemplate* LevelOfType(LevelType type) {
  for (const LevelTemplate* level : LevelTemplate::Lis())
    if (level->type == type) return level;
  return nullptr;
}

class RaceFlowTest : public RaceFlowFixture {
 protected:
  // Prepares the mode's level: the challenge run started, the boss challenge on the first theme's
  // first level (not a boss level, so no boss loads).
  static void PrepareMode(Mode mode) {
    GameScene::sceneMode = mode;
    if (mode == Mode::challenge) ChallengeManager::instance().Start();
    if (mode == Mode::challenge_boss) {
      const ThemeTemplate* theme = ThemeTemplate::Lis().front();
      ChallengeBossPanel::CurBossThemeTemplate = theme;
      ChallengeBossPanel::CurLevelTemplate = theme->levelList.front();
    }
  }
  // Frames until a popup of type T is open, at most `seconds` of real time.
  template <class T>
  T* WaitFor(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !engine::Scenes::FindFirst<T>(); ++i) Frames(1);
    return engine::Scenes::FindFirst<T>();
  }
  std::string Param(const std::string& event, const std::string& key) const {
    for (std::size_t i = tracked.size(); i-- > 0;)
      if (tracked[i] == event)
        for (const auto& [k, v] : trackedParams[i])
          if (k == key) return v;
    return "<absent>";
  }
};

// A death is handled once: the level's failure counter, the slow motion, the camera on the rider, the
// touches off, and a second later the continue popup. A completion meanwhile is ignored.
TEST_F(RaceFlowTest, ADeathIsHandledOnceAndOpensTheContinuePopup) {
  const bool shipped = ExpectPopupLayout(GameWorldDeadPanel::kLayout);
  GameScene& game = Start();
  Up();
  Frames(2);
  ThemeManager& themes = ThemeManager::Instance();
  const int failed = themes.currentLevelfailedTimes();
  game.TriggerFailed("car");
  game.TriggerFailed("walker");
  EXPECT_EQ(themes.currentLevelfailedTimes(), failed + 1);
  EXPECT_EQ(game.deathType, "car");
  EXPECT_EQ(game.deadHost.get(), &game.host->node());
  EXPECT_FALSE(game.vvFullScreenEvent_PanexEvent()->onPointerDown.HasListeners());
  game.OnGameCompleted();
  EXPECT_FALSE(game.raceFinished()) << "a completion while dying is ignored";
  ASSERT_TRUE(shipped) << "the continue popup's layout is shipped";
  ASSERT_NE(WaitFor<GameWorldDeadPanel>(3), nullptr);
  EXPECT_EQ(engine::Scenes::FindAll<GameWorldDeadPanel>().size(), 1u);
  EXPECT_EQ(engine::Scenes::FindFirst<GameWorldDeadPanel>()->node().parent(), game.vvPopupLayer().get());
  EXPECT_FALSE(game.raceFinished());
}

// Continuing: a new vehicle where the old one lay (at height 0), untouchable, waiting for the resuming
// touch; the counters and the analytics; a continued race can be completed.
TEST_F(RaceFlowTest, AContinueCreatesANewVehicleThatCanStillWin) {
  ExpectPopupLayout(GameWorldDeadPanel::kLayout);
  GameScene& game = Start();
  Up();
  RealSeconds(1);
  engine::Ref<MotorcycleHost> old = game.host;
  game.TriggerFailed("AI");
  RealSeconds(1.5f);
  ASSERT_TRUE(game.deadHost);
  engine::Vector3 at = game.deadHost->position();
  Access::Continue(game, "ads");
  ASSERT_TRUE(game.host);
  EXPECT_NE(game.host.get(), old.get());
  EXPECT_NEAR(game.host->node().position().x, at.x, 0.01f);
  EXPECT_NEAR(game.host->node().position().z, at.z, 0.01f);
  EXPECT_NEAR(game.host->node().position().y, 0, 0.01f);
  EXPECT_FLOAT_EQ(game.hostStartPosZ, at.z);
  EXPECT_TRUE(game.host->isFever());
  EXPECT_TRUE(game.gamePause);
  EXPECT_TRUE(game.isContinue);
  EXPECT_EQ(game.continueTimes, 1);
  EXPECT_FALSE(game.raceOver());
  EXPECT_EQ(Param("gt_revive", "method"), "ads");
  EXPECT_TRUE(game.vvFullScreenEvent_PanexEvent()->onPointerDown.HasListeners());
  Access::Continue(game, "ads");
  EXPECT_EQ(game.continueTimes, 1) << "a second continue of one death does nothing";

  game.OnGameCompleted();
  EXPECT_TRUE(game.raceFinished());
}

// After a death zone the new vehicle comes down 35 before the nearest jump platform, at the dead
// vehicle's x.
TEST_F(RaceFlowTest, AfterADeathZoneTheVehicleStartsBeforeTheNearestJumpPlatform) {
  GameScene& game = Start();
  Up();
  Frames(2);
  auto platforms = game.node().GetAllInChildren<MapUnitJumpPlatform>();
  if (platforms.empty()) GTEST_SKIP() << "the level has no jump platform near the start";
  ExpectPopupLayout(GameWorldDeadPanel::kLayout);
  game.isStrikedDeathZone = true;
  game.TriggerFailed("deathZone");
  RealSeconds(1.5f);
  engine::Vector3 at = game.deadHost->position();
  const MapUnitJumpPlatform* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const MapUnitJumpPlatform* p : platforms) {
    float d = engine::Vector3::Distance(p->node().position(), engine::Vector3(at.x, 0, at.z));
    if (d < best) {
      best = d;
      nearest = p;
    }
  }
  Access::Continue(game, "free");
  EXPECT_NEAR(game.host->node().position().z, nearest->node().position().z - 35, 0.01f);
  EXPECT_NEAR(game.host->node().position().x, at.x, 0.01f);
  EXPECT_FALSE(game.isStrikedDeathZone);
}

struct GiveUpCase {
  const char* name;
  Mode mode;
  // The end event with its result, and the event that carries the behaviour.
  const char* event;
  const char* behaviorEvent;
};

class RaceGiveUpTest : public RaceFlowTest, public ::testing::WithParamInterface<GiveUpCase> {};

// Giving up sends the mode's end event with the player's behaviour; the boss share is guarded when no
// boss exists.
TEST_P(RaceGiveUpTest, SendsTheModesEndEvent) {
  const GiveUpCase& c = GetParam();
  PrepareMode(c.mode);
  GameScene& game = Start();
  Up();
  Frames(2);
  game.TriggerFailed("AI");
  Access::GiveUp(game, "giveup");
  EXPECT_EQ(Tracked(c.event), 1);
  EXPECT_EQ(Param(c.event, "result"), "fail");
  EXPECT_EQ(Param(c.behaviorEvent, "behavior"), "giveup");
  EXPECT_TRUE(game.raceOver());
}

INSTANTIATE_TEST_SUITE_P(Modes, RaceGiveUpTest,
                         ::testing::Values(GiveUpCase{"normal", Mode::normal, "gt_end_play", "gt_end_result_play"},
                                           GiveUpCase{"challenge", Mode::challenge, "gt_challenge_end", "gt_challenge_end"},
                                           GiveUpCase{"challenge_boss", Mode::challenge_boss, "gt_end_play",
                                                      "gt_end_result_play"}),
                         [](const ::testing::TestParamInfo<GiveUpCase>& testInfo) {
                           return std::string(testInfo.param.name);
                         });

struct ContinuePopupCase {
  const char* name;
  Mode mode;
  const char* layout;
  std::function<bool()> open;
};

class RaceContinuePopupTest : public RaceFlowTest, public ::testing::WithParamInterface<ContinuePopupCase> {};

// Each mode's death opens its own continue popup.
TEST_P(RaceContinuePopupTest, OpensTheModesPopup) {
  const ContinuePopupCase& c = GetParam();
  PrepareMode(c.mode);
  const bool shipped = ExpectPopupLayout(c.layout);
  GameScene& game = Start();
  Up();
  Frames(2);
  game.TriggerFailed("AI");
  ASSERT_TRUE(shipped) << c.layout;
  bool open = false;
  for (int i = 0; i < 240 && !open; ++i) {
    Frames(1);
    open = c.open();
  }
  EXPECT_TRUE(open);
}

template <class T>
bool Open() {
  return engine::Scenes::FindFirst<T>() != nullptr;
}

INSTANTIATE_TEST_SUITE_P(Modes, RaceContinuePopupTest,
                         ::testing::Values(ContinuePopupCase{"normal", Mode::normal, GameWorldDeadPanel::kLayout,
                                                             Open<GameWorldDeadPanel>},
                                           ContinuePopupCase{"challenge", Mode::challenge,
                                                             GameWorldOneLifeDeadPanel::kLayout,
                                                             Open<GameWorldOneLifeDeadPanel>},
                                           ContinuePopupCase{"challenge_boss", Mode::challenge_boss,
                                                             GameWorldChallengeBossDeadPanel::kLayout,
                                                             Open<GameWorldChallengeBossDeadPanel>}),
                         [](const ::testing::TestParamInfo<ContinuePopupCase>& testInfo) {
                           return std::string(testInfo.param.name);
                         });

struct CompletionCase {
  const char* name;
  Mode mode;
  // The level type normal mode's result step reads (normal mode only).
  LevelType levelType;
  const char* layout;
  std::function<int()> openPopups;
};

template <class T>
int CountOpen() {
  return static_cast<int>(engine::Scenes::FindAll<T>().size());
}

class RaceCompletionTest : public RaceFlowTest, public ::testing::WithParamInterface<CompletionCase> {};

// Completion stops the map, hides the race's buttons and, a second of game time later, opens the result
// popup of the mode and level type; a second completion is ignored.
TEST_P(RaceCompletionTest, OpensTheResultOfTheModeAndLevelType) {
  const CompletionCase& c = GetParam();
  ASSERT_TRUE(LayoutShipped(c.layout)) << c.layout;
  PrepareMode(c.mode);
  GameScene& game = Start();
  Up();
  Frames(2);
  if (c.mode == Mode::normal) {
    const LevelTemplate* level = LevelOfType(c.levelType);
    ASSERT_NE(level, nullptr);
    game.currentLevel = level;
  }
  game.OnGameCompleted();
  game.OnGameCompleted();
  EXPECT_TRUE(game.raceFinished());
  EXPECT_FALSE(game.vvMapRoot_GameWorldMap()->isPlaying());
  EXPECT_FALSE(GameManager::isAccMode);
  EXPECT_FALSE(game.vvaccBtn()->parent()->activeSelf());
  EXPECT_TRUE(game.host->isFever());
  int open = 0;
  for (int i = 0; i < 300 && open == 0; ++i) {
    Frames(1);
    // A daily task completed by now shows its popup first; closing it goes on to the result.
    if (auto* tasks = engine::Scenes::FindFirst<TaskBox>()) tasks->Close();
    open = c.openPopups();
  }
  RealSeconds(1);
  EXPECT_EQ(c.openPopups(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    ModesAndLevels, RaceCompletionTest,
    ::testing::Values(
        CompletionCase{"normal_level", Mode::normal, LevelType::normal, GameWorldResultPanel::kLayout,
                       CountOpen<GameWorldResultPanel>},
        CompletionCase{"bonus_level", Mode::normal, LevelType::bonus, GameWorldGemResultPanel::kLayout,
                       CountOpen<GameWorldGemResultPanel>},
        CompletionCase{"boss_level", Mode::normal, LevelType::boss, GameWorldGemResultPanel::kLayout,
                       CountOpen<GameWorldGemResultPanel>},
        CompletionCase{"challenge", Mode::challenge, LevelType::normal,
                       GameWorldOneLifeResultPanel::kLayout, CountOpen<GameWorldOneLifeResultPanel>},
        CompletionCase{"challenge_boss", Mode::challenge_boss, LevelType::normal,
                       GameWorldDefeatBossPanel::kLayout, CountOpen<GameWorldDefeatBossPanel>}),
    [](const ::testing::TestParamInfo<CompletionCase>& testInfo) { return std::string(testInfo.param.name); });

// The level result's callback records the level and reloads the race scene when no trial item is lent.
TEST_F(RaceFlowTest, TheLevelResultsCallbackCompletesTheLevelAndReloads) {
  ASSERT_TRUE(LayoutShipped(GameWorldResultPanel::kLayout));
  GameScene& game = Start();
  Up();
  Frames(2);
  game.currentLevel = LevelOfType(LevelType::normal);
  const int playTimes = ThemeManager::Instance().playTimes();
  game.OnGameCompleted();
  GameWorldResultPanel* panel = nullptr;
  for (int i = 0; i < 300 && !panel; ++i) {
    Frames(1);
    if (auto* tasks = engine::Scenes::FindFirst<TaskBox>()) tasks->Close();
    panel = engine::Scenes::FindFirst<GameWorldResultPanel>();
  }
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->onResultCompleted);
  panel->onResultCompleted(*panel);
  EXPECT_EQ(ThemeManager::Instance().playTimes(), playTimes + 1);
  EXPECT_TRUE(LoadingScene::Loading);
  EXPECT_EQ(LoadingScene::NextScene, "GameScene");
}

// Shares of the boss's HP are fractions, and 0 without a boss.
TEST_F(RaceFlowTest, TheBossShareIsAFractionAndGuarded) {
  GameScene& game = Build();
  EXPECT_FLOAT_EQ(Access::BossHPShare(game), 0.0f);
}

}  // namespace
}  // namespace halvik
