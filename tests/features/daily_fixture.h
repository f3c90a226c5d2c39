#pragma once
// The daily features' small world: the home tests' shop with lists long enough for the new gift (eight
// weapons, eleven motorcycles), a task pool, a ten-row sign-in table of every kind, the texts the popups
// show, and helpers to run game time and to press a button several times in one frame.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/time.h"
#include "home/home_fixture.h"
#include "progression/task_manager.h"

namespace halvik {
namespace daily_test {

using progression_test::Row;
using progression_test::SetTable;

class DailyFixture : public home_test::HomeFixture {
 protected:
  void WriteTables() override {
    HomeFixture::WriteTables();
    SetTable<StringTemplate>({
        Row<StringTemplate>({{"key", "@15002"}, {"text", "No video"}}),
        Row<StringTemplate>({{"key", "@2013"}, {"text", "MAX"}}),
        Row<StringTemplate>({{"key", "@2014"}, {"text", "Lv.{0}"}}),
        Row<StringTemplate>({{"key", "@3030"}, {"text", "OK"}}),
        Row<StringTemplate>({{"key", "@30002"}, {"text", "Free"}}),
        Row<StringTemplate>({{"key", "@5002"}, {"text", "Day {0}"}}),
        Row<StringTemplate>({{"key", "@5005"}, {"text", "Claimed"}}),
        Row<StringTemplate>({{"key", "@6002"}, {"text", "New tasks in"}}),
        Row<StringTemplate>({{"key", "@6006"}, {"text", "Close"}}),
        Row<StringTemplate>({{"key", "@10001"}, {"text", "Not enough gems!"}}),
        Row<StringTemplate>({{"key", "@130003"}, {"text", "Multiply"}}),
        Row<StringTemplate>({{"key", "@130006"}, {"text", "Max level"}}),
        Row<StringTemplate>({{"key", "@m"}, {"text", "Item"}}),
        Row<StringTemplate>({{"key", "@t"}, {"text", "Do it {0} times"}}),
    });
    SetTable<TaskTemplate>({
        Row<TaskTemplate>({{"key", "t0"}, {"description", "@t"}, {"gemRewardCount", "10"}, {"type", "win"}, {"value", "1"}}),
        Row<TaskTemplate>({{"key", "t1"}, {"description", "@t"}, {"gemRewardCount", "20"}, {"type", "coin"}, {"value", "500"}}),
        Row<TaskTemplate>({{"key", "t2"}, {"description", "@t"}, {"gemRewardCount", "30"}, {"type", "beat"}, {"value", "5"}}),
        Row<TaskTemplate>({{"key", "t3"}, {"description", "@t"}, {"gemRewardCount", "40"}, {"type", "pass"}, {"value", "2"}}),
        Row<TaskTemplate>({{"key", "t4"}, {"description", "@t"}, {"gemRewardCount", "50"}, {"type", "meters"}, {"value", "1000"}}),
        Row<TaskTemplate>({{"key", "t5"}, {"description", "@t"}, {"gemRewardCount", "60"}, {"type", "accelerate"}, {"value", "4"}}),
    });
    // Rows 0..9: coin 100, gem 20, weapon w2, coin 300, gem 40, motor m2, coin 2000, gem 5, coin 1500, gem 9.
    SetTable<SigninTemplate>({
        Row<SigninTemplate>({{"key", "d1"}, {"icon", "game_coin"}, {"coinRewardCount", "100"}}),
        Row<SigninTemplate>({{"key", "d2"}, {"icon", "game_diamond"}, {"gemRewardCount", "20"}}),
        Row<SigninTemplate>({{"key", "d3"}, {"icon", "weapon_bat"}, {"weaponReward", "w2"}}),
        Row<SigninTemplate>({{"key", "d4"}, {"icon", "game_coin"}, {"coinRewardCount", "300"}}),
        Row<SigninTemplate>({{"key", "d5"}, {"icon", "game_diamond"}, {"gemRewardCount", "40"}}),
        Row<SigninTemplate>({{"key", "d6"}, {"icon", "motor_road_runner"}, {"motorReward", "m2"}}),
        Row<SigninTemplate>({{"key", "d7"}, {"icon", "game_coin"}, {"coinRewardCount", "2000"}}),
        Row<SigninTemplate>({{"key", "d8"}, {"icon", "game_diamond"}, {"gemRewardCount", "5"}}),
        Row<SigninTemplate>({{"key", "d9"}, {"icon", "game_coin"}, {"coinRewardCount", "1500"}}),
        Row<SigninTemplate>({{"key", "d10"}, {"icon", "game_diamond"}, {"gemRewardCount", "9"}}),
    });
    auto weapon = [](std::string key, std::map<std::string, std::string> extra = {}) {
      extra["key"] = key;
      extra["name"] = "@m";
      extra["quality"] = "q1";
      extra["icon"] = "weapon_bat";
      extra["iapDiscount"] = "1";
      extra["getIAPIndex"] = "-1";
      extra["attribute"] = "wa1,wa2,wa3";
      return Row<WeaponTemplate>(extra);
    };
    std::vector<std::string> weapons;
    // Every item after the first has a price, so that it is not owned from the start.
    for (int i = 1; i <= 8; ++i)
      weapons.push_back(weapon("w" + std::to_string(i), {{"getGemPrice", i == 1 ? "0" : "30"}}));
    SetTable<WeaponTemplate>(weapons);
    auto motor = [](std::string key, const char* price) {
      return Row<MotorcycleTemplate>({{"key", key}, {"name", "@m"}, {"quality", "q1"}, {"icon", "motor_road_runner"},
                                      {"iapDiscount", "1"}, {"getIAPIndex", "-1"}, {"attribute", "ma1,ma2"},
                                      {"getGemPrice", price}});
    };
    std::vector<std::string> motors;
    for (int i = 1; i <= 11; ++i) motors.push_back(motor("m" + std::to_string(i), i == 1 ? "0" : "50"));
    SetTable<MotorcycleTemplate>(motors);
    SetTable<MainTemplate>({Row<MainTemplate>({{"key", "1001"},
                                               {"newyearLottery", "ny1"},
                                               {"constant", "c1"},
                                               {"themes", "tl1"},
                                               {"activityChallenge", "ac1"},
                                               {"activityExchange", "x1"},
                                               {"TrialWeapon", "w4"},
                                               {"Shop_Weapon", "w1,w2,w3,w4,w5,w6,w7,w8"},
                                               {"Shop_Motorcycle", "m1,m2,m3,m4,m5,m6,m7,m8,m9,m10,m11"},
                                               {"ChallengeBossTheme", "tA,tB"}})});
    SetTable<ActivityExchangeTemplate>({Row<ActivityExchangeTemplate>({{"key", "x1"}, {"weapon", "w5"}, {"motor", "m5"}})});
  }

  // Game time on by whole seconds, a frame at a time.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  // Moves the wall clock to the given local time of the fixture's day (2026-03-10) or a later one.
  static void ClockAt(int day, int hour, int minute = 0, int second = 0) {
    engine::Clock::SetFixed(engine::DateTime::FromParts(2026, 3, day, hour, minute, second).ticks);
  }
  enum class Video { watched, closedEarly, none };
  static const char* Name(Video v) {
    return v == Video::watched ? "watched" : v == Video::closedEarly ? "closed early" : "none available";
  }
  // Presses `button` of `owner` with the video outcome `v`: with none available the request answers at once.
  void PressWithVideo(engine::Component& owner, const std::string& button, Video v) {
    shopApp->rewardedAvailable = v != Video::none;
    Click(owner, button);
    if (v == Video::watched) FinishVideo();
    if (v == Video::closedEarly) CloseVideoEarly();
    shopApp->rewardedAvailable = true;
  }
  // The component exists and is not being destroyed at the end of this frame.
  static bool Alive(engine::Component* component) { return component && !component->node().destroyPending(); }
};

}  // namespace daily_test
}  // namespace halvik
