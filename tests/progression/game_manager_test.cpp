/*
 * Checks GameManager's saved state and the rules computed from it, from wallet, sign-in and
 * charges to texts, rewards and analytics. The state is static: Init() loads it, setters store it
 * and in many cases raise or track the change, and Reopen() plays a restart that reads it back.
 * Whatever a load has to see, such as the app tag, a stored value or a table, must therefore be
 * set before Init(). The clock is moved by hand, which lets the tests hit exact second boundaries.
 */
#include <gtest/gtest.h>

#include "engine/time.h"
#include "progression_fixture.h"
#include "support/log_watch.h"

namespace halvik {

namespace progression_test {
namespace {

class GameManagerTest : public ProgressionFixture {};

// Runs gains and costs of all three currencies through one table. Listeners and events must carry
// the balance after the change: 100 + 50 = 150 coins, then 150 - 30 = 120. The flag rows show that
// this balance has no floor at zero, since 2 - 3 is kept as -1.
TEST_F(GameManagerTest, WalletChangesStoreRaiseAndTrack) {
  Init();
  EXPECT_EQ(GameManager::coin(), 100);
  EXPECT_EQ(GameManager::gem(), 20);
  EXPECT_EQ(GameManager::flag(), 0);
  std::vector<int> coins, gems, flags;
  GameManager::onCoinChanged.Add([&](int v) { coins.push_back(v); });
  GameManager::onGemChanged.Add([&](int v) { gems.push_back(v); });
  GameManager::onFlagChanged.Add([&](int v) { flags.push_back(v); });

  struct Case {
    // The six wallet calls share this signature: the amount, then the text tracked as the method.
    void (*op)(int, const std::string&);
    int count;
    const char* event;
    const char* coinType;
    // Balance after this row. Rows of one currency build on each other, so their order matters.
    int balance;
  };
  const Case cases[] = {
      {GameManager::AddCoin, 50, "gt_get_coins", "coin", 150},
      {GameManager::ReduceCoin, 30, "gt_cost_coins", "coin", 120},
      {GameManager::AddGem, 5, "gt_get_coins", "diamond", 25},
      {GameManager::ReduceGem, 25, "gt_cost_coins", "diamond", 0},
      {GameManager::AddFlag, 2, "gt_get_coins", "flag", 2},
      {GameManager::ReduceFlag, 3, "gt_cost_coins", "flag", -1},
  };
  for (const Case& c : cases) {
    c.op(c.count, "challenge");
    // Fetched again for each row, because the call just made has added the newest event.
    const TrackedEvent* e = &events.back();
    EXPECT_EQ(e->name, c.event);
    EXPECT_EQ(e->Param("coin_type"), c.coinType);
    EXPECT_EQ(e->Param("method"), "challenge");
    EXPECT_EQ(e->Param("coin_num"), std::to_string(c.count));
    EXPECT_EQ(e->Param("coin_left"), std::to_string(c.balance));
    // The channel goes last, after the call's own parameters.
    EXPECT_EQ(e->params.back().first, "channel");
  }
  EXPECT_EQ(coins, (std::vector<int>{150, 120}));
  EXPECT_EQ(gems, (std::vector<int>{25, 0}));
  EXPECT_EQ(flags, (std::vector<int>{2, -1}));

  Reopen();
  EXPECT_EQ(GameManager::coin(), 120);
  EXPECT_EQ(GameManager::gem(), 0);
  EXPECT_EQ(GameManager::flag(), -1);
}

// The main key is the text before the first dash. The level is read from a second piece such as
// tt3; 1003-x-tt3 has it in third place and gets -1. A key without a row, such as 9999, keeps its
// own text while the configuration falls back to row 1001.
TEST_F(GameManagerTest, AppTagSelectsRowAndRegisterLevel) {
  struct Case {
    const char* tag;
    const char* mainKey;
    int regLv;
    const char* configKey;
  };
  const Case cases[] = {
      {"1003-tt3", "1003", 3, "1003"}, {"1003-x-tt3", "1003", -1, "1003"}, {"", "", -1, "1001"},
      {"1001-tt2", "1001", 2, "1001"}, {"9999", "9999", -1, "1001"},
  };
  for (const Case& c : cases) {
    // Drops the previous tag's results so that Init() works them out afresh.
    GameManager::ResetForTests();
    appTag = c.tag;
    Init();
    EXPECT_EQ(GameManager::appTagMainKey, c.mainKey) << c.tag;
    EXPECT_EQ(GameManager::appTagRegLv, c.regLv) << c.tag;
    ASSERT_NE(GameManager::config, nullptr);
    EXPECT_EQ(GameManager::config->key, c.configKey) << c.tag;
  }
  EXPECT_NE(Last("gt_init_info"), nullptr);
}

// A restart must not move the first launch. 23 hours later is inside the window; one hour more
// makes exactly 24, which is already outside.
TEST_F(GameManagerTest, FirstLaunchIsKeptAndCountsTwentyFourHours) {
  Init();
  std::int64_t first = GameManager::firstLaunchTicks;
  EXPECT_EQ(first, engine::Clock::NowTicks());
  EXPECT_TRUE(GameManager::isPlayIn24hours());
  engine::Clock::Advance(23 * 3600);
  Reopen();
  EXPECT_EQ(GameManager::firstLaunchTicks, first);
  EXPECT_TRUE(GameManager::isPlayIn24hours());
  engine::Clock::Advance(3600);
  EXPECT_FALSE(GameManager::isPlayIn24hours());
}

// The clamp happens on loading, so the raw value is written to storage before Init(). With seven
// as the upper bound, 99 becomes 7, -1 becomes 0 and 4 stays.
TEST_F(GameManagerTest, SigninTimesClampedToRowCount) {
  for (auto [stored, expected] : {std::pair{99, 7}, {-1, 0}, {4, 4}}) {
    GameManager::ResetForTests();
    SDKControllerBase::SetInt("__signin__times__", stored);
    Init();
    EXPECT_EQ(GameManager::sSigninTimes, expected) << stored;
  }
}

// Days and seconds are whole divisions of the tick count, and the next midnight is day + 1 in
// seconds: day 2 would give 3 * 86400 = 259200. The 12 hours left show that the clock starts at
// noon, which other tests rely on when they advance 12 * 3600 to reach a new day.
TEST_F(GameManagerTest, ClockHelpers) {
  Init();
  std::int64_t ticks = engine::Clock::NowTicks();
  EXPECT_EQ(GameManager::nowDay(), ticks / engine::kTicksPerDay);
  EXPECT_EQ(GameManager::nowTime(), ticks / engine::kTicksPerSecond);
  EXPECT_EQ(GameManager::nextDay00Time(), (ticks / engine::kTicksPerDay + 1) * 86400);
  EXPECT_EQ(GameManager::nextDay00Time() - GameManager::nowTime(), 12 * 3600);
}

// Values below 1000 are printed as they are. Thousands are cut to one decimal, so 1999 is 1.9K,
// while millions are rounded, so 1950000 is 2M. A zero decimal is dropped: 2050 gives 2K.
TEST_F(GameManagerTest, KMCompactNumbers) {
  const std::pair<int, const char*> cases[] = {
      {0, "0"},          {999, "999"},      {1000, "1K"},          {1049, "1K"},       {1200, "1.2K"},
      {1950, "1.9K"},    {1999, "1.9K"},    {2050, "2K"},          {2550, "2.5K"},     {999999, "999.9K"},
      {1000000, "1M"},   {1500000, "1.5M"}, {1949999, "1.9M"},     {1950000, "2M"},    {-5, "-5"},
      {2147483647, "2147.5M"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(GameManager::KM(value), text) << value;
}

// Faults fall back to something printable: an unknown key returns itself, and a text that cannot
// be formatted returns as it stands. Ranks count from 0, with words for the first places and a
// number from index 3 on, so 3 reads No.4. The expected logs are announced before the lookups that
// cause them.
TEST_F(GameManagerTest, TextsFormatRankAndHandleFaults) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "GameManager: no text for key \"@nothing\"");
  testing_support::ExpectLog(engine::LogLevel::Error, "GameManager: text \"@bad\" does not format: Format: an unclose");
  Init();
  EXPECT_EQ(GameManager::GetText("@23001"), "First");
  EXPECT_EQ(GameManager::GetRank(0), "First");
  EXPECT_EQ(GameManager::GetRank(2), "Third");
  EXPECT_EQ(GameManager::GetRank(3), "No.4");
  EXPECT_EQ(GameManager::GetText("@nothing"), "@nothing");
  EXPECT_EQ(GameManager::GetText("@bad", 1), "Broken {0");
  // The extra text is joined on before formatting, which is how its {1} gets the second argument.
  EXPECT_EQ(GameManager::GetTextWithAppendText("@23004", " ({1})", 7, "x"), "No.7 (x)");
  EXPECT_EQ(GameManager::GetTimeLimitDescription(), "Early");
  // An hour before midnight the early text still holds; at midnight the late one has taken over.
  engine::Clock::SetFixed(engine::DateTime::FromParts(2026, 10, 7, 23, 0, 0).ticks);
  EXPECT_EQ(GameManager::GetTimeLimitDescription(), "Early");
  engine::Clock::SetFixed(engine::DateTime::FromParts(2026, 10, 8, 0, 0, 0).ticks);
  EXPECT_EQ(GameManager::GetTimeLimitDescription(), "Late");
}

// The factor is clamped to 0..1 before it is stored: 1.7 becomes 1 and -1 becomes 0. The value
// derived from it is 2 at factor 0.5 and 3 at factor 1.
TEST_F(GameManagerTest, SensitivityClampsStoresAndNotifies) {
  Init();
  EXPECT_FLOAT_EQ(GameManager::sensitivityFactor(), 0.5f);
  EXPECT_FLOAT_EQ(GameManager::sensitivityValue(), 2.0f);
  int raised = 0;
  GameManager::sensitivityChanged.Add([&] { ++raised; });
  GameManager::SetSensitivityFactor(1.7f);
  EXPECT_EQ(raised, 1);
  EXPECT_FLOAT_EQ(GameManager::sensitivityFactor(), 1.0f);
  EXPECT_FLOAT_EQ(GameManager::sensitivityValue(), 3.0f);
  GameManager::SetSensitivityFactor(-1);
  Reopen();
  EXPECT_FLOAT_EQ(GameManager::sensitivityFactor(), 0.0f);
}

// The arguments are target, duration and delay. 160 frames are 2.67 s, past the 2 s delay and the
// 0.3 s tween. Unscaled time is needed because a scale of 0 would otherwise freeze the very tween
// meant to raise it again.
TEST_F(GameManagerTest, TimeScaleTweenRunsOnUnscaledTimeAfterItsDelay) {
  Init();
  engine::Time::SetScale(1);
  GameManager::SetTimeScale(0, 0.3f, 2);
  Frames(110, 1.0f / 60);  // under 2 s
  EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
  Frames(30, 1.0f / 60);
  Frames(20, 1.0f / 60);
  EXPECT_FLOAT_EQ(engine::Time::scale(), 0.0f);

  // A replacement starts from the value at hand, even with the scale at 0.
  GameManager::SetTimeScale(1, 0.3f, 0);
  Frames(30, 1.0f / 60);
  EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);

  // 31 frames are about half of this 1 s tween, so the scale is caught between its ends.
  // KillTimeScale() must leave it there, neither finishing nor undoing the change.
  GameManager::SetTimeScale(0, 1.0f, 0);
  Frames(31, 1.0f / 60);
  float midway = engine::Time::scale();
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 1.0f);
  GameManager::KillTimeScale();
  Frames(60, 1.0f / 60);
  EXPECT_FLOAT_EQ(engine::Time::scale(), midway);
}

// The defeat rewards fit count * 10 * (1 + bonus) for players and count * 7.5 * (1 + bonus) for
// vehicles: three vehicles at 0.5 give 33.75, paid as 34.
TEST_F(GameManagerTest, RewardFormulasNearIntegerBoundaries) {
  Init();
  EXPECT_EQ(GameManager::GetDefeatPlayerRewards(3, 0.5f), 45);
  EXPECT_EQ(GameManager::GetDefeatVehicleRewards(3, 0.5f), 34);
  EXPECT_EQ(GameManager::GetDefeatPlayerRewards(0, 3), 0);
  EXPECT_EQ(GameManager::GetDefeatVehicleRewards(4, 0), 30);
  EXPECT_EQ(GameManager::GetDefeatVehicleRewards(1, 0), 8);  // 7.5 rounds up
  // 0.1f is a hair above 0.1, so the product lies just over 11 and must not be pushed up to 12.
  EXPECT_EQ(GameManager::GetDefeatPlayerRewards(1, 0.1f), 11);
  // Fits 100 less 5 for each place, which reaches 0 at index 20 and stays there for 25.
  for (auto [rank, reward] : {std::pair{0, 100}, {19, 5}, {20, 0}, {25, 0}}) EXPECT_EQ(GameManager::GetRankRewards(rank), reward);
  // The bonus raises the two defeat parts but not the rank part, which is 100 - 5 = 95.
  EXPECT_EQ(GameManager::GetRewards(3, 3, 1, 0.5f), 45 + 34 + 95);
  // These fit 100 times the square root of count + 1 with the fraction cut off: count 4 gives
  // 223.6, paid as 223.
  const int gifts[] = {100, 141, 173, 200, 223, 244};
  for (int count = 0; count < 6; ++count) {
    GameManager::SetTimeLimitedGemGiftGetCount(count);
    EXPECT_EQ(GameManager::timeLimitedGiftGemCount(), gifts[count]) << count;
  }
  // Repeated because the result is held to a range and not to one value.
  for (int i = 0; i < 50; ++i) {
    int flags = GameManager::getfreeFlagRewardCount();
    EXPECT_GE(flags, 1);
    EXPECT_LE(flags, 3);
  }
  EXPECT_EQ(GameManager::getfreeGemRewardCount(), 50);
  EXPECT_EQ(GameManager::signinGetfreeMultiple(), 3);
  // This is 999999999 seconds written out; the hours are not folded into days.
  EXPECT_EQ(GameManager::nationalDayCountdownString(), "277777:46:39");
}

// true means the guide is still open. Each write is tracked whatever its value: two for the first
// buy and one each for the other two make 4. guideFirstUpgrade is not written here and still reads
// true after the restart.
TEST_F(GameManagerTest, GuideFlagsReadTrueUntilDoneAndTrackEveryWrite) {
  Init();
  EXPECT_TRUE(GameManager::guideFirstBuy());
  GameManager::SetGuideFirstBuy(false);
  EXPECT_FALSE(GameManager::guideFirstBuy());
  EXPECT_EQ(Last("gt_guide")->Param("guide_id"), "3");
  EXPECT_EQ(Last("gt_guide")->Param("guide_name"), "buystick");
  GameManager::SetGuideFirstBuy(true);
  EXPECT_TRUE(GameManager::guideFirstBuy());
  GameManager::SetGuideFirstUpgradeToMax(false);
  EXPECT_EQ(Last("gt_guide")->Param("guide_name"), "upgradestick");
  GameManager::SetGuideFirstClickGrade(false);
  EXPECT_EQ(Count("gt_guide"), 4);
  Reopen();
  EXPECT_TRUE(GameManager::guideFirstBuy());
  EXPECT_FALSE(GameManager::guideFirstClickGrade());
  EXPECT_FALSE(GameManager::guideFirstUpgradeToMax());
  EXPECT_TRUE(GameManager::guideFirstUpgrade());
}

// Signing in closes it until midnight and not for 24 hours: from noon that is 43200 s, and one
// second before that it is still closed.
TEST_F(GameManagerTest, SigninOpensAtNextMidnight) {
  Init();
  int raised = 0;
  GameManager::onSignin.Add([&] { ++raised; });
  EXPECT_TRUE(GameManager::canSignin());
  GameManager::SetSigninTimes(8);
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(GameManager::canSignin());
  EXPECT_EQ(GameManager::signinRemainingTimes(), 12 * 3600);
  engine::Clock::Advance(12 * 3600 - 1);
  EXPECT_FALSE(GameManager::canSignin());
  engine::Clock::Advance(1);
  EXPECT_TRUE(GameManager::canSignin());
  Reopen();
  EXPECT_EQ(GameManager::signinTimes(), 7);  // clamped to the rows
  EXPECT_TRUE(GameManager::canSignin());
}

// The numbers fit charges worked out from the time since a base, not from a counter: two charges
// mean that two cool-downs of 3600 s have passed since it. Each use moves the base on by one
// cool-down, so from a full 3 the first use leaves 2 and a countdown of 3600. A full hour later
// one charge is back.
TEST_F(GameManagerTest, StarWarChargesRegenerate) {
  Init();
  GameManager::ClearChallengeTime();
  EXPECT_EQ(GameManager::newyearRemainChallengeTimes(), 3);
  EXPECT_TRUE(GameManager::isFullChallengeTimes());
  EXPECT_EQ(GameManager::newyearRecoverCountdown(), 0);
  GameManager::UseChallenge();
  EXPECT_EQ(GameManager::newyearRemainChallengeTimes(), 2);
  EXPECT_EQ(GameManager::newyearRecoverCountdown(), 3600);
  GameManager::UseChallenge();
  EXPECT_EQ(GameManager::newyearRemainChallengeTimes(), 1);
  engine::Clock::Advance(1800);
  EXPECT_EQ(GameManager::newyearRecoverCountdown(), 1800);
  engine::Clock::Advance(1800);
  EXPECT_EQ(GameManager::newyearRemainChallengeTimes(), 2);
  Reopen();
  EXPECT_EQ(GameManager::newyearRemainChallengeTimes(), 2);
  // A clock set back clamps the base to now: no charge until a cool-down passes.
  engine::Clock::Advance(-4 * 3600.0);
  // Two charges put the base two hours in the past, so going back four hours leaves it two hours
  // ahead of the clock.
  EXPECT_EQ(GameManager::newyearRemainChallengeTimes(), 0);
}

// The row has to be in the table before Init(). A cool-down of 0 would be a divisor when charges
// are worked out from elapsed time, so it is logged as an error and both results must still come
// out in range.
TEST_F(GameManagerTest, ZeroCooldownDoesNotDivideByZero) {
  testing_support::ExpectLog(engine::LogLevel::Error, "GameManager: the star-war challengeCooldown is not positive; u");
  SetTable<NewyearLotteryTemplate>({Row<NewyearLotteryTemplate>({{"key", "ny1"}, {"maxChallengeTimes", "3"}, {"challengeCooldown", "0"}})});
  Init();
  GameManager::UseChallenge();
  EXPECT_LE(GameManager::newyearRemainChallengeTimes(), 3);
  EXPECT_GE(GameManager::newyearRecoverCountdown(), 0);
}

// The shared mark belongs to one day and lapses at midnight, while the revenge mark is read back
// after a restart. The real-name event is raised on each write, even one that repeats the value.
TEST_F(GameManagerTest, DailyShareAndRevengeMarks) {
  Init();
  EXPECT_FALSE(GameManager::todayShared());
  GameManager::SetTodayShared(true);
  EXPECT_TRUE(GameManager::todayShared());
  engine::Clock::Advance(12 * 3600);
  EXPECT_FALSE(GameManager::todayShared());
  GameManager::SetNeedRevenge(true);
  Reopen();
  EXPECT_TRUE(GameManager::needRevenge());
  int raised = 0;
  GameManager::realNameVerifiedStateChanged.Add([&] { ++raised; });
  GameManager::SetNeedRealNameVerified(false);
  GameManager::SetNeedRealNameVerified(false);
  EXPECT_EQ(raised, 2);
}

// With the switch off the callback still runs, once, so the caller can go on without a dialog. The
// stub would count itself and answer yes at once if it were opened.
TEST_F(GameManagerTest, RatingPromptNeedsRemoteSwitch) {
  Init();
  int calls = 0;
  int dialogs = 0;
  ProgressionServices::openRateBox = [&](std::function<void(bool)> choice) {
    ++dialogs;
    choice(true);
  };
  app->channelValue = HalvikApplication::Channel::android_googleplay;
  GameManager::RateInGame([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(dialogs, 0);  // "ratingsGuide" is false without remote parameters
}

// Pins down the exact text handed to the tracker. Event and button names are spelled like their
// enumerators, so a renamed enumerator needs a look at what is sent.
TEST_F(GameManagerTest, AnalyticsBuildersNamesAndParameters) {
  Init();
  GameManager::TrackAd(GameManager::eTrackAdBehavior::gt_ad_show, GameManager::eAdsTag::inter_end, "");
  const TrackedEvent* e = Last("gt_ad_show");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Param("ad_type"), "inter");
  EXPECT_EQ(e->Param("rit_id"), GameManager::interstitialSlotId);
  EXPECT_EQ(e->Param("ad_position"), "inter_end");
  EXPECT_EQ(e->Param("ad_position_type"), "解锁关卡");
  EXPECT_EQ(e->Param("result"), "<absent>");
  // This tag starts with inter_ but is tracked as rv with the rewarded slot, so the type cannot be
  // read off the tag's name.
  GameManager::TrackAd(GameManager::eTrackAdBehavior::gt_ad_show_end, GameManager::eAdsTag::inter_newyear_end, "failed");
  e = Last("gt_ad_show_end");
  EXPECT_EQ(e->Param("ad_type"), "rv");
  EXPECT_EQ(e->Param("rit_id"), GameManager::rewardedSlotId);
  EXPECT_EQ(e->Param("result"), "failed");
  EXPECT_EQ(e->params.back().first, "channel");
  // Type, slot, position, position type, result and channel.
  EXPECT_EQ(e->params.size(), 6u);

  GameManager::TrackClickButton(GameManager::eTrackClickButtonType::rate_like);
  e = &events.back();
  EXPECT_EQ(e->name, "gt_all_button_click");
  EXPECT_EQ(e->Param("button_id"), "6");
  EXPECT_EQ(e->Param("button_name"), "rate_like");
  GameManager::TrackActivity(GameManager::eTrackActivityType::task, "diamond", 20, "t1");
  e = &events.back();
  EXPECT_EQ(e->Param("activity_name"), "task");
  EXPECT_EQ(e->Param("ext"), "t1");
  GameManager::Track("gt_noAdsClick", "result", true);
  // Booleans go out as text with a capital letter.
  EXPECT_EQ(events.back().Param("result"), "True");
  // Durations go out as whole seconds rounded to the nearest: 12.5 becomes 13, 12.4 becomes 12,
  // and 3.6 further down becomes 4.
  GameManager::TrackNewyearEndPlay(true, 12.5f, 0, 1, "none");
  EXPECT_EQ(events.back().Param("duration"), "13");
  GameManager::TrackChallengeEndPlay(false, 12.4f, 2, 0, 0, "fall", 0, "none");
  EXPECT_EQ(events.back().Param("duration"), "12");
  EXPECT_EQ(events.back().Param("challenge_lev"), "1");
  EXPECT_EQ(events.back().Param("rank"), "1");
  EXPECT_EQ(events.back().Param("result"), "fail");

  // One call sends two events. The rank counts from 0, so 4 goes out as 5. The equipment ids are
  // not among the arguments and come from the player's current state.
  GameManager::TrackEndPlay_Incomplete(3.6f, 2, 0.5f, 4, 1);
  const TrackedEvent* end = Last("gt_end_play");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->Param("play_type"), "normal");
  EXPECT_EQ(end->Param("result"), "incomplete");
  EXPECT_EQ(end->Param("duration"), "4");
  EXPECT_EQ(end->Param("rank"), "5");
  EXPECT_EQ(end->Param("equ1_id"), "w1");
  EXPECT_EQ(end->Param("equ2_id"), "m1");
  EXPECT_EQ(end->Param("playerweaponlevel"), "1");
  const TrackedEvent* result = Last("gt_end_result_play");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Param("deathType"), "none");
  EXPECT_EQ(result->Param("levelEndCoin"), "0");
  EXPECT_EQ(result->Param("failTimes"), "0");
  EXPECT_EQ(result->params.size(), 8u);
}

}  // namespace
}  // namespace progression_test

}  // namespace halvik
