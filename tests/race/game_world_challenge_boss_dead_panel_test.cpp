// The boss race's continue popup: three of the five rebirth buffs for a video each, a ten-second
// countdown on real time, and the give-up that records the boss race as lost. The first revive or
// give-up settles the popup: nothing revives twice or gives up after a revive.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/time.h"
#include "platform/publish_setting.h"
#include "race/boss_challenge_fixture.h"
#include "race/game_world_challenge_boss_dead_panel.h"
#include "world/boss.h"

namespace halvik {
namespace {

using Buff = ChallengeBoss_HostRebirthBuff;

// A boss whose hit points the test sets.
class TestBoss final : public Boss {
 public:
  using Boss::mHP;
};

// The fixture's shared state is the boss that receives the buffs and the two records of what the
// popup called back. Tests that run several cases must reset these themselves between cases.
class ChallengeBossDeadPanelTest : public race_test::BossChallengeFixture {
 protected:
  // The boss must exist before a popup opens, since the tests read the effect of a buff from it.
  // Its 1001 hit points are odd on purpose of the halving case: half is 500.5 and the expected
  // result is 501, so a change in rounding shows.
  void SetUp() override {
    BossChallengeFixture::SetUp();
    boss = &engine::Node::Create("boss").Add<TestBoss>();
    boss->mHP = 1001;
    ChooseBossRace("tX", 1);
    ChallengeBossPanel::UnlockBoss("tX", 1);
  }
  // The publish settings are global, so a channel chosen by one test is reset here before it can
  // reach the next.
  void TearDown() override {
    PublishSettingData::Reset();
    BossChallengeFixture::TearDown();
  }

  // Both callbacks write into the fixture, so a test sees a revive as a higher count and a report
  // as one more entry in the list.
  GameWorldChallengeBossDeadPanel& Open() {
    return GameWorldChallengeBossDeadPanel::Create(
        *popupLayer, [this] { ++continued; }, [this](const std::string& behaviour) { tracks.push_back(behaviour); });
  }
  // The value of a buff is the index of its offer under the continues node. Indices 0 to 4 are the
  // buffs and index 5 is the second decline, so reordering the enum or the children breaks this
  // lookup.
  static engine::Node& Offer(GameWorldChallengeBossDeadPanel& panel, Buff buff) {
    return *panel.continues->Child(static_cast<int>(buff));
  }
  // This invokes the button directly and does not look at whether the offer is active. Two of the
  // five offers are withdrawn at random, so a test can still press the buff it wants whatever the
  // draw was.
  static void Press(GameWorldChallengeBossDeadPanel& panel, Buff buff) {
    Offer(panel, buff).Child(0)->Get<CustomButton>()->onClick.Invoke();
  }
  static void PressDecline(GameWorldChallengeBossDeadPanel& panel) { Click(panel, "@12005"); }
  // The result is the index of the active digit when exactly one is active, and -2 when none or
  // several are. With digits 4 and 5 both on, the count is 2 and the test fails instead of reading
  // one of them.
  static int ShownDigit(GameWorldChallengeBossDeadPanel& panel) {
    int shown = -1, count = 0;
    for (int k = 0; k < panel.countDown->ChildCount(); ++k)
      if (panel.countDown->Child(k)->activeSelf()) {
        shown = k;
        ++count;
      }
    return count == 1 ? shown : -2;
  }
  // Seconds of real time with the game clock stopped, as the freeze before the popup leaves it.
  void RealSeconds(float seconds) {
    engine::Time::SetScale(0);
    // Sixty frames make a second. Adding a half before the cast rounds to the nearest frame, so
    // 4.2 seconds give 252 frames even if the float product lands just below that.
    Frames(static_cast<int>(seconds * 60.0f + 0.5f));
  }
  // The address is compared and the popup itself is not read, so this can be asked after the popup
  // is destroyed.
  bool Alive(GameWorldChallengeBossDeadPanel& panel) {
    for (auto* live : Live<GameWorldChallengeBossDeadPanel>())
      if (live == &panel) return true;
    return false;
  }

  TestBoss* boss = nullptr;
  int continued = 0;
  std::vector<std::string> tracks;
};

TEST_F(ChallengeBossDeadPanelTest, EveryOpeningOffersThreeOfTheFiveBuffs) {
  std::set<std::set<int>> withdrawnPairs;
  // Five buffs give ten possible pairs to withdraw. Forty fixed seeds must produce at least six
  // different ones, which a constant or nearly constant choice would fail while the run stays
  // repeatable.
  for (int seed = 1; seed <= 40; ++seed) {
    engine::Random::Seed(static_cast<std::uint32_t>(seed));
    GameWorldChallengeBossDeadPanel& panel = Open();
    std::set<int> withdrawn;
    for (int i = 0; i < 5; ++i)
      if (!panel.continues->Child(i)->activeSelf()) withdrawn.insert(i);
    EXPECT_EQ(withdrawn.size(), 2u) << "seed " << seed;
    withdrawnPairs.insert(withdrawn);
    EXPECT_FALSE(panel.continues->Child(5)->activeSelf()) << "the second decline belongs to one channel";
    EXPECT_EQ(ShownDigit(panel), 10);
    EXPECT_EQ(TextOf(panel, "@12004"), "Keep going?");
    engine::Destroy(panel.node());
    Frames(1);
  }
  EXPECT_GT(withdrawnPairs.size(), 5u) << "the withdrawn pair is drawn";
}

// Exactly one of the two declines is on show for a channel: the one among the offers or the one
// below them.
TEST_F(ChallengeBossDeadPanelTest, TheDeclineButtonDependsOnTheChannel) {
  for (ChannelType channel : {ChannelType::None, ChannelType::Weixin, ChannelType::GooglePlay}) {
    SCOPED_TRACE(std::string(EnumName(channel)));
    PublishSettingSO settings;
    settings.channelType = channel;
    PublishSettingData::Use(settings);
    GameWorldChallengeBossDeadPanel& panel = Open();
    const bool weixin = channel == ChannelType::Weixin;
    EXPECT_EQ(panel.continues->Child(5)->activeSelf(), weixin);
    EXPECT_EQ(Child(panel, "@12005").activeSelf(), !weixin);
    // The button is bound even where it is hidden, which the give-up test relies on when it
    // invokes it without setting a channel.
    ASSERT_TRUE(panel.nothanksBtn);
    engine::Destroy(panel.node());
    Frames(1);
  }
}

TEST_F(ChallengeBossDeadPanelTest, TheCountdownRunsOnRealTimeAndThenGivesTheRaceUp) {
  ExpectSceneLoads();
  GameWorldChallengeBossDeadPanel& panel = Open();
  // The digit is the remaining time rounded down: after 0.5 seconds 9.5 remain and 9 shows, after
  // 5.5 seconds 4.5 remain and 4 shows, after 9.7 seconds 0 shows. The give-up comes with the next
  // step, at 10.2 seconds.
  RealSeconds(0.5f);
  EXPECT_EQ(ShownDigit(panel), 9);
  RealSeconds(5);
  EXPECT_EQ(ShownDigit(panel), 4);
  EXPECT_EQ(EnterCount(), 0);
  RealSeconds(4.2f);
  EXPECT_EQ(ShownDigit(panel), 0);
  RealSeconds(0.5f);
  EXPECT_EQ(EnterCount(), 1);
  EXPECT_EQ(GameScene::sceneMode, GameScene::SceneMode::normal);
  EXPECT_EQ(ChallengeBossPanel::CurBossThemeTemplate, nullptr) << "the boss race is over, lost";
  EXPECT_TRUE(ChallengeBossPanel::enterNormalOpen);
  // SetUp unlocked boss 1 of this theme, so an unchanged 1 means that the loss stored no progress.
  EXPECT_EQ(Stored("tX"), 1) << "a loss unlocks nothing";
  EXPECT_EQ(continued, 0);
  RealSeconds(2);
  EXPECT_EQ(EnterCount(), 1);
}

TEST_F(ChallengeBossDeadPanelTest, EitherDeclineGivesUpOnce) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second ? "the decline inside the offers" : "the decline below");
    // The log is cleared so that the count of scene entries starts from zero in each round.
    log.Clear();
    ExpectSceneLoads();
    // The give-up of the previous round cleared the chosen boss theme, so the race has to be
    // chosen again.
    ChooseBossRace("tX", 1);
    GameWorldChallengeBossDeadPanel& panel = Open();
    auto press = [&] {
      if (second) panel.nothanksBtn->onClick.Invoke();
      else PressDecline(panel);
    };
    // The second decline and the buff press both arrive after the outcome is settled. The video
    // finish and the eleven seconds that follow then cover the two later ways in which the popup
    // could still act.
    press();
    press();
    Press(panel, Buff::Host_ATK_Up);
    EXPECT_EQ(EnterCount(), 1);
    EXPECT_EQ(ChallengeBossPanel::CurBossThemeTemplate, nullptr);
    FinishVideo();
    RealSeconds(11);
    EXPECT_EQ(EnterCount(), 1) << "neither the countdown nor a video acts after the give-up";
    EXPECT_EQ(continued, 0);
    EXPECT_FLOAT_EQ(boss->hostAttackMul(), 0);
    engine::Destroy(panel.node());
    Frames(1);
  }
}

// A watched video revives with the chosen buff; the boss fight gets that buff.
TEST_F(ChallengeBossDeadPanelTest, AWatchedVideoRevivesWithTheChosenBuff) {
  // An untouched boss reads 0 for the three attack and hit point modifiers but 1 for the rocket
  // interval. Each row therefore changes one value from its neutral state and checks that the
  // others stay there.
  struct Case {
    Buff buff;
    float hostATK, hostHp, bossATK, rocket;
    int bossHP;
  };
  const Case cases[] = {
      {Buff::Host_ATK_Up, 0.4f, 0, 0, 1, 1001},    {Buff::Host_HP_Up, 0, 0.6f, 0, 1, 1001},
      {Buff::Rocket_More, 0, 0, 0, 0.5f, 1001},    {Buff::Boss_ATK_Down, 0, 0, -0.3f, 1, 1001},
      {Buff::Boss_HP_Down, 0, 0, 0, 1, 501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buff));
    // A fresh boss keeps the buff of one case from adding to the next. The fixture's pointer must
    // be replaced too, because the old boss is gone.
    engine::Destroy(boss->node());
    Frames(1);
    boss = &engine::Node::Create("boss").Add<TestBoss>();
    boss->mHP = 1001;
    continued = 0;
    tracks.clear();
    GameWorldChallengeBossDeadPanel& panel = Open();
    RealSeconds(2);
    Press(panel, c.buff);
    FinishVideo();
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(tracks, std::vector<std::string>{"ads"});
    EXPECT_FLOAT_EQ(boss->hostAttackMul(), c.hostATK);
    EXPECT_FLOAT_EQ(boss->hostHpMul(), c.hostHp);
    EXPECT_FLOAT_EQ(boss->bossAttackMul(), c.bossATK);
    EXPECT_FLOAT_EQ(boss->rocketIntervalMul(), c.rocket);
    EXPECT_EQ(boss->HP(), c.bossHP);
    // The popup's removal is checked after a frame has run, not straight after the video's answer.
    Frames(1);
    EXPECT_FALSE(Alive(panel)) << "the popup goes with the revive";
    EXPECT_NE(ChallengeBossPanel::CurBossThemeTemplate, nullptr) << "the boss race goes on";
  }
}

// A video that was not watched leaves the popup counting where it stopped.
TEST_F(ChallengeBossDeadPanelTest, AVideoNotWatchedResumesTheCountdown) {
  struct Case {
    const char* name;
    bool available;
    bool closeEarly;
  };
  const Case cases[] = {{"closed early", true, true}, {"none available", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    ExpectSceneLoads();
    ChooseBossRace("tX", 1);
    shopApp->rewardedAvailable = c.available;
    GameWorldChallengeBossDeadPanel& panel = Open();
    // After 3.5 seconds 6.5 remain, so 6 shows. Twenty seconds of video are twice the whole
    // countdown and must leave that digit alone. Afterwards 6 seconds bring the remainder to 0.5
    // with no give-up, and one more second passes the end.
    RealSeconds(3.5f);
    EXPECT_EQ(ShownDigit(panel), 6);
    Press(panel, Buff::Host_HP_Up);
    if (c.closeEarly) {
      RealSeconds(20);
      EXPECT_EQ(ShownDigit(panel), 6) << "the countdown waits for the video";
      CloseVideoEarly();
    }
    EXPECT_EQ(continued, 0);
    EXPECT_TRUE(Alive(panel));
    RealSeconds(6);
    EXPECT_EQ(EnterCount(), 0) << "the seconds in the video do not count";
    RealSeconds(1);
    EXPECT_EQ(EnterCount(), 1);
    EXPECT_FLOAT_EQ(boss->hostHpMul(), 0);
    shopApp->rewardedAvailable = true;
    engine::Destroy(panel.node());
    Frames(1);
  }
}

TEST_F(ChallengeBossDeadPanelTest, AContinueWatchedInTheLastSecondIsNotUndoneByTheCountdown) {
  GameWorldChallengeBossDeadPanel& panel = Open();
  // Half a second is left when the video starts, and the waits during and after it are each longer
  // than that. A countdown that ran on in either would enter a scene.
  RealSeconds(9.5f);
  Press(panel, Buff::Rocket_More);
  RealSeconds(3);
  FinishVideo();
  RealSeconds(3);
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(EnterCount(), 0);
  EXPECT_NE(ChallengeBossPanel::CurBossThemeTemplate, nullptr);
}

TEST_F(ChallengeBossDeadPanelTest, TwoBuffPressesInOneFrameReviveOnce) {
  GameWorldChallengeBossDeadPanel& panel = Open();
  Press(panel, Buff::Host_ATK_Up);
  Press(panel, Buff::Boss_ATK_Down);
  FinishVideo();
  // The second finish answers a video that the second press might have asked for. It must bring
  // neither another revive nor the second buff.
  FinishVideo();
  // The decline comes before the next frame, while the popup can still be pressed. After that
  // frame the reference would no longer be valid.
  PressDecline(panel);
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(tracks.size(), 1u);
  EXPECT_FLOAT_EQ(boss->hostAttackMul(), 0.4f) << "the buff of the press that was taken";
  EXPECT_FLOAT_EQ(boss->bossAttackMul(), 0);
  EXPECT_EQ(EnterCount(), 0) << "a decline after the revive gives nothing up";
  Frames(1);
}

}  // namespace
}  // namespace halvik
