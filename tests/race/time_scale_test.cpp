// The race's time scale as one table (each trigger, then the scale at moments of real time after it),
// bullet time as state sequences (the shot, the end of hang time first, a box that arrives late, a
// death in bullet time), and the speed-up button's countdown.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/render/vignetting.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/event_data.h"
#include "framework/custom_button.h"
#include "race/challenge_boss_panel.h"
#include "race/game_world_dead_panel.h"
#include "race/game_world_gunsight.h"
#include "race/race_flow_fixture.h"
#include "world/driver.h"
#include "world/map_unit_kinds.h"
#include "world/rocket.h"
#include "world/treasure_box.h"

namespace halvik {
namespace {

using Access = GameSceneTestAccess;

float BulletTimeScale() { return GameManager::config->constant->BulletTime_timeScale; }

struct ScaleCase {
  const char* name;
  int playTimes;
  std::function<void(GameScene&)> trigger;
  // Real seconds after the trigger, and the time scale then.
  std::vector<std::pair<float, float>> samples;
};

class TimeScaleTest : public RaceFlowFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScaleTest, FollowsTheTable) {
  const ScaleCase& c = GetParam();
  SetPlayTimes(c.playTimes);
  GameScene& game = Start();
  Up();
  Frames(2);
  ASSERT_FLOAT_EQ(engine::Time::scale(), 1.0f);
  c.trigger(game);
  float at = 0;
  for (const auto& [seconds, scale] : c.samples) {
    RealSeconds(seconds - at);
    at = seconds;
    EXPECT_NEAR(engine::Time::scale(), scale, 0.06f) << "at " << seconds << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TimeScaleTest,
    ::testing::Values(
        ScaleCase{"first_attack_of_the_first_level", 0, [](GameScene& g) { g.host->onTriggerAttack.Invoke(); },
                  {{0, 0.15f}, {1.9f, 0.15f}, {2.15f, 0.575f}, {2.4f, 1}}},
        ScaleCase{"first_attack_of_a_later_level", 5, [](GameScene& g) { g.host->onTriggerAttack.Invoke(); },
                  {{0, 1}, {1, 1}}},
        ScaleCase{"rival_killed", 5,
                  [](GameScene& g) {
                    MotorcycleAI* rival = FirstRival(g);
                    rival->HP = 0;
                    Access::AIBeAttacked(g, rival, g.host.get(), 0);
                  },
                  {{0, 0.15f}, {0.5f, 0.575f}, {1.1f, 1}}},
        ScaleCase{"a_kill_overtakes_the_last_kill", 5,
                  [](GameScene& g) {
                    MotorcycleAI* rival = FirstRival(g);
                    rival->HP = 0;
                    Access::AIBeAttacked(g, rival, g.host.get(), 0);
                    g.StartRoutine([](GameScene* s, engine::Ref<MotorcycleAI> r) -> engine::Routine {
                      co_await engine::WaitRealSeconds(0.5);
                      if (r) Access::AIBeAttacked(*s, r.get(), s->host.get(), 1);
                    }(&g, engine::Ref<MotorcycleAI>(rival)));
                  },
                  {{0.45f, 0.53f}, {0.55f, 0.2f}, {1.6f, 1}}},
        ScaleCase{"bullet_time_ends", 5,
                  [](GameScene& g) {
                    engine::Time::SetScale(0.2f);
                    g.isBulletTiming = true;
                    g.ExitBulletTime();
                  },
                  {{0, 0.2f}, {0.15f, 0.6f}, {0.35f, 1}}},
        ScaleCase{"death_then_the_freeze_before_the_continue_popup", 5,
                  [](GameScene& g) {
                    ExpectPopupLayout(GameWorldDeadPanel::kLayout);
                    g.TriggerFailed("AI");
                  },
                  {{0, 0.25f}, {0.45f, 0.25f}, {0.85f, 1}, {3.3f, 1}, {4.1f, 0}}},
        ScaleCase{"pause", 5, [](GameScene& g) { g.vvpause_CustomButton()->onClick.Invoke(); },
                  {{0, 0}, {1, 0}}}),
    [](const ::testing::TestParamInfo<ScaleCase>& testInfo) { return std::string(testInfo.param.name); });

class BulletTimeTest : public RaceFlowFixture {
 protected:
  // A jump platform carrying a rocket with its warhead.
  MapUnitJumpPlatform& Platform() {
    engine::Node& node = engine::Node::Create("platform");
    auto& platform = node.Add<MapUnitJumpPlatform>();
    engine::Node& rocketNode = engine::Node::Create("weaponRocket", &node);
    engine::Node::Create("warhead", &rocketNode);
    platform.rocket = &rocketNode.Add<Rocket>();
    return platform;
  }
  // Frames until the box has arrived and the shot is armed, at most 4 s.
  bool WaitForTheBox(GameScene& game) {
    for (int i = 0; i < 240 && !Access::ShotArmed(game); ++i) Frames(1);
    return Access::ShotArmed(game);
  }
  static bool Vignetted(GameScene& game) {
    auto* effect = game.vvMainCamera()->Get<engine::Vignetting>();
    return effect && effect->enabled() && effect->intensity() > 0;
  }
  static bool SightShown(GameScene& game) { return game.gunsight && game.gunsight->target; }
};

// Entering → on → off by the shot: the shot fires the warhead, ends bullet time at once, and the end of
// hang time that follows only puts the rocket away.
TEST_F(BulletTimeTest, TheShotEndsBulletTimeAndHangTimeOnlyTidiesUp) {
  GameScene& game = Start();
  Up();
  Frames(2);
  Access::HangTimeEnter(game, &Platform());
  EXPECT_TRUE(game.isBulletTiming);
  EXPECT_TRUE(game.lastRocket);
  ASSERT_TRUE(game.lastTreasure);
  EXPECT_FALSE(game.host->driver()->weaponVisiable());
  EXPECT_FALSE(Access::ShotArmed(game)) << "the shot waits for the box";
  EXPECT_TRUE(SDKControllerBase::HasKey("first_create_treasure_tips"));

  ASSERT_TRUE(WaitForTheBox(game));
  EXPECT_TRUE(SightShown(game));
  EXPECT_EQ(game.host->driver()->ikTarget.get(), game.lastTreasure->gunSight());
  RealSeconds(0.4f);
  EXPECT_NEAR(engine::Time::scale(), BulletTimeScale(), 0.02f);
  EXPECT_TRUE(Vignetted(game));

  engine::ui::PointerEventData data;
  Access::Shot(game, data);
  EXPECT_FALSE(game.isBulletTiming);
  EXPECT_FALSE(Access::ShotArmed(game));
  EXPECT_FALSE(SightShown(game));
  EXPECT_FALSE(game.host->driver()->ikTarget);
  RealSeconds(0.4f);
  EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
  EXPECT_FALSE(game.vvMainCamera()->Get<engine::Vignetting>()->enabled());

  Access::HangTimeExit(game);
  EXPECT_FALSE(game.lastRocket);
  EXPECT_TRUE(game.host->driver()->weaponVisiable());
  EXPECT_FALSE(game.isBulletTiming);
}

// Hang time over before the box arrived: nothing was slowed and no sight exists, so none is hidden; the
// box leaves, and its late arrival arms nothing.
TEST_F(BulletTimeTest, HangTimeEndingBeforeTheBoxArrivesLeavesNoSightAndNoShot) {
  GameScene& game = Start();
  Up();
  Frames(2);
  Access::HangTimeEnter(game, &Platform());
  ASSERT_TRUE(game.lastTreasure);
  Access::HangTimeExit(game);
  EXPECT_FALSE(game.isBulletTiming);
  EXPECT_FALSE(game.gunsight) << "no sight is made to be hidden";
  RealSeconds(3);
  EXPECT_FALSE(Access::ShotArmed(game));
  EXPECT_FALSE(game.gunsight);
  EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
}

// A death in bullet time ends it: the sight hides, the box leaves, the rocket goes and the shot is
// disarmed; the death's own slow motion follows.
TEST_F(BulletTimeTest, ADeathEndsBulletTime) {
  GameScene& game = Start();
  Up();
  Frames(2);
  Access::HangTimeEnter(game, &Platform());
  ASSERT_TRUE(WaitForTheBox(game));
  game.TriggerFailed("deathZone");
  EXPECT_FALSE(game.isBulletTiming);
  EXPECT_FALSE(Access::ShotArmed(game));
  EXPECT_FALSE(SightShown(game));
  EXPECT_FALSE(game.lastRocket);
  EXPECT_FLOAT_EQ(engine::Time::scale(), 0.25f);
}

// The hit on the box pays its gems at once and counts them apart, so the gem result does not pay them
// again.
TEST_F(BulletTimeTest, ABoxHitPaysItsGemsOnceAndCountsThem) {
  GameScene& game = Start();
  Up();
  Frames(2);
  Access::HangTimeEnter(game, &Platform());
  ASSERT_TRUE(WaitForTheBox(game));
  // The sight swings; the shot is taken when it stands at the centre.
  for (int i = 0; i < 600 && !game.lastTreasure->hasHitTheTarget(); ++i) Frames(1);
  ASSERT_TRUE(game.lastTreasure->hasHitTheTarget());
  const int gems = GameManager::gem();
  const int counted = game.gemRewardCount;
  engine::ui::PointerEventData data;
  Access::Shot(game, data);
  for (int i = 0; i < 300 && game.treasureGemsPaid == 0; ++i) Frames(1);
  const int reward = GameManager::config->constant->BulletTime_GemReward;
  EXPECT_EQ(game.treasureGemsPaid, reward);
  EXPECT_EQ(game.gemRewardCount - counted, reward);
  EXPECT_EQ(GameManager::gem() - gems, reward);
}

struct AccCase {
  const char* name;
  GameScene::SceneMode mode;
  // Countdown seconds of the first and second use (0: none, the use lasts the race).
  int first, second;
  bool comesBack;
};

class SpeedUpTest : public RaceFlowFixture, public ::testing::WithParamInterface<AccCase> {};

// A watched video speeds the vehicle up: for the race in normal mode, else for a countdown that stands
// still while the race waits for a touch; the button comes back 10 s after a countdown in the boss modes.
TEST_P(SpeedUpTest, CountsDownByMode) {
  const AccCase& c = GetParam();
  if (c.mode == Mode::challenge) ChallengeManager::instance().Start();
  if (c.mode == Mode::challenge_boss) {
    const ThemeTemplate* theme = ThemeTemplate::Lis().front();
    ChallengeBossPanel::CurBossThemeTemplate = theme;
    ChallengeBossPanel::CurLevelTemplate = theme->levelList.front();
  }
  GameScene::sceneMode = c.mode;
  GameScene& game = Start();
  // The racers hold still, so nothing ends the race while the countdowns run.
  game.vvMapRoot_GameWorldMap()->Stop();
  Access::AccResult(game, false);
  EXPECT_EQ(game.accTimes, 0) << "an unfinished video changes nothing";
  Access::AccResult(game, true);
  EXPECT_TRUE(GameManager::isAccMode);
  EXPECT_EQ(game.accTimes, 1);
  EXPECT_FALSE(game.vvaccBtn()->activeSelf());
  EXPECT_EQ(game.countDownTotalTime, c.first);
  if (c.first == 0) return;
  EXPECT_TRUE(game.vvaccSliderNode()->activeSelf());
  game.gamePause = true;
  RealSeconds(1);
  EXPECT_FLOAT_EQ(game.countDownTime, static_cast<float>(c.first)) << "the countdown waits for the touch";
  game.gamePause = false;
  RealSeconds(static_cast<float>(c.first) + 0.2f);
  EXPECT_FALSE(GameManager::isAccMode);
  EXPECT_FALSE(game.vvaccSliderNode()->activeSelf());
  RealSeconds(10.2f);
  EXPECT_EQ(game.vvaccBtn()->activeSelf(), c.comesBack);
  if (!c.comesBack) return;
  Access::AccResult(game, true);
  EXPECT_EQ(game.countDownTotalTime, c.second);
}

INSTANTIATE_TEST_SUITE_P(Modes, SpeedUpTest,
                         ::testing::Values(AccCase{"normal", GameScene::SceneMode::normal, 0, 0, false},
                                           AccCase{"challenge", GameScene::SceneMode::challenge, 15, 0, false},
                                           AccCase{"challenge_boss", GameScene::SceneMode::challenge_boss, 25, 26,
                                                   true}),
                         [](const ::testing::TestParamInfo<AccCase>& testInfo) {
                           return std::string(testInfo.param.name);
                         });

}  // namespace
}  // namespace halvik
