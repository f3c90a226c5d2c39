/*
 * Puts the challenge and lottery popups into a known state by writing small data tables and
 * resetting the static state they share. The override calls the home fixture's version first in
 * SetUp and WriteTables, then adds its own on top; TearDown goes the other way. Tests pick a
 * channel with UseChannel, place a run with RunAt, and read a requested scene change back through
 * two statics, the loading flag and the scene mode.
 */
#pragma once
// The one-life challenge and the star-war lottery for the popup tests: the home fixture's shop with a
// nine-level challenge theme, nine reward steps (gems 10, 20, ... 80, then motorcycle m3 or 900 gems),
// a lottery row (motorcycle m5 or 500 gems, a cycle of `lotteryTimes`, a coin and a gem prize), the texts
// the popups format, and a channel the test picks.

#include <string>
#include <vector>

#include "data/feature_tables.h"
#include "framework/loading_scene.h"
#include "framework/sample_sound_2d.h"
#include "home/home_fixture.h"
#include "platform/publish_setting.h"
#include "progression/challenge_manager.h"
#include "race/game_scene.h"

namespace halvik {
namespace one_life_test {

using progression_test::Row;
using progression_test::SetTable;

class OneLifeFixture : public home_test::HomeFixture {
 protected:
  static constexpr int kLotteryGems = 500;
  // Goes into the ninth step's gemReward beside its motorcycle, so a test can compare a payout
  // with the same constant the table was built from.
  static constexpr int kPrizeGems = 900;

  void SetUp() override {
    HomeFixture::SetUp();
    // Sounds play into nothing.
    SampleSound2D::OnKey2Audio = [](const std::string&, std::string&, bool&, float&, float&) { return false; };
    UseChannel(ChannelType::None);
    ChallengeManager::Reset();
    // Reloaded() reads this static directly, so a value left over from an earlier test would look
    // like a scene change.
    LoadingScene::Loading = false;
    // TearDown leaves the mode alone, so this line is what keeps one test's mode out of the next.
    GameScene::sceneMode = GameScene::SceneMode::normal;
  }
  void TearDown() override {
    LoadingScene::Loading = false;
    SampleSound2D::OnKey2Audio = nullptr;
    // UseChannel replaces shared settings, which would otherwise outlast the test.
    PublishSettingData::Reset();
    HomeFixture::TearDown();
  }

  void WriteTables() override {
    HomeFixture::WriteTables();
    // The texts all differ, so a label's text also tells which key the popup used. The rows with
    // {0} or {1} check the formatted arguments too.
    SetTable<StringTemplate>({
        Row<StringTemplate>({{"key", "@15002"}, {"text", "No video"}}),
        Row<StringTemplate>({{"key", "@120002"}, {"text", "Shared"}}),
        Row<StringTemplate>({{"key", "@1004"}, {"text", "Locked"}}),
        Row<StringTemplate>({{"key", "@1010"}, {"text", "Fever: {0} s"}}),
        Row<StringTemplate>({{"key", "@1018"}, {"text", "Fever"}}),
        Row<StringTemplate>({{"key", "@1019"}, {"text", "Lucky"}}),
        Row<StringTemplate>({{"key", "@5005"}, {"text", "Claimed"}}),
        Row<StringTemplate>({{"key", "@12004"}, {"text", "Keep going?"}}),
        Row<StringTemplate>({{"key", "@12005"}, {"text", "No thanks"}}),
        Row<StringTemplate>({{"key", "@26001"}, {"text", "Early"}}),
        Row<StringTemplate>({{"key", "@26036"}, {"text", "Late"}}),
        Row<StringTemplate>({{"key", "@26025"}, {"text", "Level {0}"}}),
        Row<StringTemplate>({{"key", "@26026"}, {"text", "{0} to go"}}),
        Row<StringTemplate>({{"key", "@26028"}, {"text", "Tries {0}"}}),
        Row<StringTemplate>({{"key", "@26030"}, {"text", "Claim"}}),
        Row<StringTemplate>({{"key", "@26031"}, {"text", "Cleared {0}"}}),
        Row<StringTemplate>({{"key", "@26032"}, {"text", "One life"}}),
        Row<StringTemplate>({{"key", "@26033"}, {"text", "Next"}}),
        Row<StringTemplate>({{"key", "@26034"}, {"text", "Short of flags"}}),
        Row<StringTemplate>({{"key", "@26035"}, {"text", "All cleared"}}),
        Row<StringTemplate>({{"key", "@29007"}, {"text", "Refill {0}"}}),
        Row<StringTemplate>({{"key", "@29008"}, {"text", "Beast"}}),
        Row<StringTemplate>({{"key", "@29011"}, {"text", "Pick"}}),
        Row<StringTemplate>({{"key", "@29013"}, {"text", "Home"}}),
        Row<StringTemplate>({{"key", "@29014"}, {"text", "Again {0}/{1}"}}),
        Row<StringTemplate>({{"key", "@29015"}, {"text", "Odds {0}/{1}"}}),
        Row<StringTemplate>({{"key", "@29016"}, {"text", "No pick"}}),
        Row<StringTemplate>({{"key", "@29017"}, {"text", "Won"}}),
    });
    std::vector<std::string> steps;
    std::string list;
    for (int i = 0; i < 9; ++i) {
      const std::string key = "r" + std::to_string(i);
      // For i = 0 this gives key r0, 10 gems and an empty motor; i = 7 gives r7 and 80 gems; i = 8
      // gives r8, 900 gems and m3.
      steps.push_back(Row<ActivityChallengeRewardTemplate>(
          {{"key", key}, {"gemReward", std::to_string(i < 8 ? (i + 1) * 10 : kPrizeGems)}, {"motor", i == 8 ? "m3" : ""}}));
      // Builds "r0,r1,...,r8", with a comma before each key but the first. The challenge row finds
      // its steps by these keys, so they must match the step rows.
      list += (i ? "," : "") + key;
    }
    SetTable<ActivityChallengeRewardTemplate>(steps);
    SetTable<ActivityChallengeTemplate>({Row<ActivityChallengeTemplate>({{"key", "ac1"}, {"theme", "tC"}, {"rewards", list}})});
    SetTable<NewyearLotteryRewardTemplate>({
        Row<NewyearLotteryRewardTemplate>({{"key", "sc"}, {"type", "coin"}, {"count", "95"}}),
        Row<NewyearLotteryRewardTemplate>({{"key", "sg"}, {"type", "gem"}, {"count", "40"}}),
    });
    // The two lottery members are read here once; changing them later has no effect until the
    // tables are written again.
    SetTable<NewyearLotteryTemplate>({Row<NewyearLotteryTemplate>({{"key", "ny1"},
                                                                   {"motor", "m5"},
                                                                   {"gemReward", std::to_string(kLotteryGems)},
                                                                   {"maxChallengeTimes", "3"},
                                                                   {"challengeCooldown", "3600"},
                                                                   {"lotteryTimes", std::to_string(lotteryTimes)},
                                                                   {"smallRewards", smallRewards},
                                                                   {"theme", "tA"}})});
  }

  // Starts from default settings and sets the channel alone, so each call discards what an earlier
  // one put in place. A test may call it again after SetUp to switch channel.
  static void UseChannel(ChannelType channel) {
    PublishSettingSO settings;
    settings.channelType = channel;
    PublishSettingData::Use(settings);
  }

  // Interstitials asked for, shown or refused by their placement's limits.
  int Interstitials() const { return Count("gt_ad_show_end"); }

  // Where the last scene change asked to go; none while no change was asked for.
  static bool Reloaded() { return LoadingScene::Loading; }
  // Check Reloaded() first: normal is also the value SetUp stores, so the mode alone does not
  // prove a change was asked for.
  static GameScene::SceneMode ReloadedMode() { return GameScene::sceneMode; }

  // A run at `levelIndex` with `remaining` continues, as the race scene leaves it at a death.
  static ChallengeManager& RunAt(int levelIndex, int remaining) {
    // The run is the shared instance, so a second call moves the same run. Start comes before the
    // two setters so that their values are the ones that stand.
    ChallengeManager& run = ChallengeManager::instance();
    run.Start();
    run.SetLevelIndex(levelIndex);
    run.SetRemainingTimes(remaining);
    return run;
  }

  int lotteryTimes = 5;
  // Comma-separated keys of the small prize rows: sc pays 95 coins and sg 40 gems. A key put here
  // needs a row of its own in that table.
  std::string smallRewards = "sc,sg";
};

}  // namespace one_life_test
}  // namespace halvik
