/*
 * Builds the data world for the boss-challenge tests on top of the home tests' one. WriteTables
 * lets the base write its tables and then sets those that need boss themes, boss levels and their
 * texts. The helpers below read the stored unlock values, put a chosen race into the panel's
 * static fields and count scene loads from the error log. The scene mode is static as well, so it
 * is put back to normal on both sides of each test.
 */
#pragma once
// The home tests' small shop with two boss themes of our own: "tX" of three boss levels (20 coins; 5
// gems and the weapon "w2"; 4 flags) and "tY" of two (no reward; 20 coins). The boss race's way home is
// a scene load the test world cannot make, so every GameScene::Enter logs the missing loading overlay;
// EnterCount counts those loads.

#include <gtest/gtest.h>

#include <string>

#include "data/world_tables.h"
#include "home/home_fixture.h"
#include "race/challenge_boss_panel.h"
#include "race/game_scene.h"
#include "support/log_watch.h"

namespace halvik {
namespace race_test {

using progression_test::Levels;
using progression_test::Row;
using progression_test::SetTable;

class BossChallengeFixture : public home_test::HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    GameScene::sceneMode = GameScene::SceneMode::normal;
  }
  void TearDown() override {
    // A play button leaves the mode at challenge_boss, and a static value would carry over into
    // whichever test runs next in the same process.
    GameScene::sceneMode = GameScene::SceneMode::normal;
    HomeFixture::TearDown();
  }

  void WriteTables() override {
    HomeFixture::WriteTables();
    // Each row covers another reward case: b1 pays coins, b2 gems plus a weapon, b3 flags. b4 has
    // a count of 0, which hides its reward, and a weapon id that matches no weapon row, with which
    // the list still shows the weapon mark.
    SetTable<BossTemplate>({
        Row<BossTemplate>({{"key", "b1"}, {"bossNameId", "@34001"}, {"type", "car"},
                           {"challengeBossItemBgPath", "UI/BossChallenge/bg_car"}, {"maxHP", "1000"},
                           {"bossRewardType", "金币"}, {"bossRewardCount", "20"}}),
        Row<BossTemplate>({{"key", "b2"}, {"bossNameId", "@34002"}, {"type", "copter"},
                           {"challengeBossItemBgPath", "UI/BossChallenge/bg_copter"}, {"maxHP", "1000"},
                           {"bossRewardType", "钻石"}, {"bossRewardCount", "5"}, {"WeaponRewardId", "w2"}}),
        Row<BossTemplate>({{"key", "b3"}, {"bossNameId", "@34003"}, {"type", "tank"},
                           {"challengeBossItemBgPath", "UI/BossChallenge/bg_tank"}, {"maxHP", "1000"},
                           {"bossRewardType", "奖券"}, {"bossRewardCount", "4"}}),
        Row<BossTemplate>({{"key", "b4"}, {"bossNameId", "@34004"}, {"type", "dragon"},
                           {"challengeBossItemBgPath", "UI/BossChallenge/bg_dragon"}, {"maxHP", "1000"},
                           {"bossRewardType", "金币"}, {"bossRewardCount", "0"}, {"WeaponRewardId", "nothing"}}),
    });
    // Normal and boss levels are gathered in one list because SetTable replaces the whole table; a
    // second call would drop the rows of the first.
    std::vector<std::string> levels;
    for (int i = 0; i < 25; ++i) levels.push_back(Row<LevelTemplate>({{"key", "L" + std::to_string(i)}, {"type", "normal"}}));
    // Y1 uses b1 again, so the second level of "tY" pays the same 20 coins as the first level of
    // "tX".
    for (auto [key, boss] : {std::pair{"X0", "b1"}, {"X1", "b2"}, {"X2", "b3"}, {"Y0", "b4"}, {"Y1", "b1"}})
      levels.push_back(Row<LevelTemplate>({{"key", key}, {"type", "boss"}, {"boss", boss}}));
    SetTable<LevelTemplate>(levels);
    SetTable<ThemeTemplate>({
        Row<ThemeTemplate>({{"key", "tA"}, {"level", Levels(0, 10)}}),
        Row<ThemeTemplate>({{"key", "tB"}, {"level", Levels(10, 25)}}),
        Row<ThemeTemplate>({{"key", "tC"}, {"level", Levels(0, 9)}}),
        Row<ThemeTemplate>({{"key", "tX"}, {"level", "X0,X1,X2"}}),
        Row<ThemeTemplate>({{"key", "tY"}, {"level", "Y0,Y1"}}),
    });
    // The order in ChallengeBossTheme fixes both the list order and the indices used for
    // unlocking: "tX" is 0, "tY" is 1, and 2 is already past the end.
    SetTable<MainTemplate>({Row<MainTemplate>({{"key", "1001"},
                                               {"newyearLottery", "ny1"},
                                               {"constant", "c1"},
                                               {"themes", "tl1"},
                                               {"activityChallenge", "ac1"},
                                               {"activityExchange", "x1"},
                                               {"TrialWeapon", "w4"},
                                               {"Shop_Weapon", "w1,w2,w3,w4,w5"},
                                               {"Shop_Motorcycle", "m1,m2,m3,m4,m5,m6"},
                                               {"ChallengeBossTheme", "tX,tY"}})});
    SetTable<NewyearLotteryTemplate>({Row<NewyearLotteryTemplate>(
        {{"key", "ny1"}, {"motor", "m3"}, {"lotteryTimes", "12"}, {"maxChallengeTimes", "3"}, {"challengeCooldown", "3600"}})});
    // This replaces the string table too, so any text a boss-challenge test reads must have a row
    // here: @34001 to @34004 are the names the boss rows point to, @20007 is the list's title and
    // @20002 the label of its play buttons.
    SetTable<StringTemplate>({
        Row<StringTemplate>({{"key", "@15002"}, {"text", "No video"}}),
        Row<StringTemplate>({{"key", "@12004"}, {"text", "Keep going?"}}),
        Row<StringTemplate>({{"key", "@12005"}, {"text", "No thanks"}}),
        Row<StringTemplate>({{"key", "@29013"}, {"text", "Not now"}}),
        Row<StringTemplate>({{"key", "@20002"}, {"text", "Fight"}}),
        Row<StringTemplate>({{"key", "@20007"}, {"text", "Boss challenge"}}),
        Row<StringTemplate>({{"key", "@26033"}, {"text", "Next"}}),
        Row<StringTemplate>({{"key", "@29004"}, {"text", "Prize within {0} draws"}}),
        Row<StringTemplate>({{"key", "@29005"}, {"text", "Draws: {0}"}}),
        Row<StringTemplate>({{"key", "@29008"}, {"text", "Star beast"}}),
        Row<StringTemplate>({{"key", "@30002"}, {"text", "Free"}}),
        Row<StringTemplate>({{"key", "@34001"}, {"text", "Warlord"}}),
        Row<StringTemplate>({{"key", "@34002"}, {"text", "Reaper"}}),
        Row<StringTemplate>({{"key", "@34003"}, {"text", "Fortress"}}),
        Row<StringTemplate>({{"key", "@34004"}, {"text", "Dragon"}}),
        Row<StringTemplate>({{"key", "@120002"}, {"text", "Shared"}}),
        Row<StringTemplate>({{"key", "@1004"}, {"text", "Locked"}}),
        Row<StringTemplate>({{"key", "@1006"}, {"text", "Crit: {0} x{1}"}}),
        Row<StringTemplate>({{"key", "@1014"}, {"text", "Crit"}}),
        Row<StringTemplate>({{"key", "@m"}, {"text", "Item"}}),
    });
  }

  // The theme of the boss list at `key`.
  static const ThemeTemplate& Theme(const std::string& key) { return *ThemeTemplate::Tem(key); }
  // The default of -1 tells a locked theme, which has no key, from one unlocked with no boss level
  // won, which stores 0.
  static int Stored(const std::string& themeKey) { return SDKControllerBase::GetInt("boss_" + themeKey, -1); }
  static bool Unlocked(const std::string& themeKey) { return SDKControllerBase::HasKey("boss_" + themeKey); }

  // The boss race of `themeKey` at `level`, as a row's play button leaves it.
  static void ChooseBossRace(const std::string& themeKey, int level) {
    // The level is an index from 0 and is not checked here: 0 to 2 for "tX", 0 or 1 for "tY". Only
    // the panel's three fields are set; the scene mode stays as it was, so a test that depends on
    // it must set it itself.
    const ThemeTemplate& theme = Theme(themeKey);
    ChallengeBossPanel::CurBossThemeTemplate = &theme;
    ChallengeBossPanel::CurLevelTemplate = theme.levelList[static_cast<std::size_t>(level)];
    ChallengeBossPanel::CurBossLevel = level;
  }

  // Every way out of a boss race reloads "GameScene", which this world has no overlay for.
  static void ExpectSceneLoads() { testing_support::ExpectLog(engine::LogLevel::Error, "LoadingScene:"); }
  // Each matching error line adds 1, as the comparison yields 0 or 1. The count covers everything
  // logged since the capture began, not just the latest action.
  int EnterCount() const {
    int count = 0;
    for (const auto& line : log.Lines(engine::LogLevel::Error))
      count += line.find("the overlay scene 'LoadingScene'") != std::string::npos;
    return count;
  }
};

}  // namespace race_test
}  // namespace halvik
