/*
 * Lets a test start and restart the game logic on data it fully controls. SetUp writes the tables,
 * fixes the clock, installs the event sink and creates the fake application; the test may then
 * adjust tables, tag or fields before Init starts the managers. Reopen repeats that start from the
 * saved store with a new application object. Row and SetTable turn named cells into table text,
 * while Last and Count read the recorded events back.
 */
#pragma once
// A small build for the progression tests: tables written in memory, a fixed local clock, a platform
// layer whose advertisements and channel the test controls, and a recorder of analytics events.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/config_cells.h"
#include "data/config_manager.h"
#include "data/equipment_tables.h"
#include "data/feature_tables.h"
#include "data/world_tables.h"
#include "engine/clock.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "platform/halvik_application_standalone.h"
#include "platform/platform_fixture.h"
#include "progression/challenge_manager.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "progression/task_manager.h"
#include "progression/theme_manager.h"

namespace halvik {

namespace progression_test {

// Answers come from public fields, so a test picks a case by assigning to them before the call. An
// object newly made by StartApp begins with these defaults again.
class FakeApp : public HalvikApplicationStandaloneImp {
 public:
  bool interstitialAvailable = true;
  bool rewardedAvailable = true;
  Channel channelValue = Channel::brackfen_h5;
  std::string tag;
  int interstitialsShown = 0;
  std::vector<std::pair<std::string, std::string>> nativeValues;

  bool restoreAnswersNull = false;
  void IapRestore(RestoreCompleted callback) override {
    if (restoreAnswersNull) {
      callback(nullptr, nullptr);
      return;
    }
    HalvikApplicationStandaloneImp::IapRestore(std::move(callback));
  }
  bool nativeReady = true;
  // Stays -1 until ShowNativeAd stores a position, which tells a shown ad from none.
  int nativePixels = -1;
  bool IsNativeAdReady() override { return nativeReady; }
  void ShowNativeAd(int pixelY) override { nativePixels = pixelY; }
  bool IsInterstitialAdAvailable() override { return interstitialAvailable; }
  bool IsIncentivizedAdAvailable() override { return rewardedAvailable; }
  void ShowInterstitialAd(Completed completed) override {
    ++interstitialsShown;
    // Runs before the function returns, so the caller's completion work is already done when the
    // call ends. An empty callback is skipped.
    if (completed) completed();
  }
  Channel channel() override { return channelValue; }
  std::string appTag() override { return tag; }
  void SetKeyValue2NativeCode(const std::string& key, const std::string& value) override {
    nativeValues.emplace_back(key, value);
  }
};

// One table row from column values by name; columns not given stay empty.
template <class T>
std::string Row(const std::map<std::string, std::string>& cells) {
  // Follows the table's own column order, not the sorted order of the map. A name missing from
  // kColumns is passed over silently, so a misspelt one shows up only as an empty cell. Values go
  // in unescaped and must not contain a separator.
  std::string out;
  bool first = true;
  for (const auto& column : T::kColumns) {
    // Added even around empty cells, so that a row has as many cells as kColumns.
    if (!first) out += config_cells::kCellSeparator;
    first = false;
    auto it = cells.find(std::string(column.name));
    if (it != cells.end()) out += it->second;
  }
  return out;
}

template <class T>
void SetTable(const std::vector<std::string>& rows) {
  // Separators go between rows only, which avoids an empty row at the end. A test can call this
  // again before Init to replace a table.
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) text += config_cells::kRowSeparator;
    text += rows[i];
  }
  T::SetSerializeCsv(text);
}

// The end is excluded: Levels(0, 3) gives "L0,L1,L2", and equal bounds give an empty string.
inline std::string Levels(int from, int to) {
  std::string out;
  for (int i = from; i < to; ++i) out += (i == from ? "" : ",") + ("L" + std::to_string(i));
  return out;
}

struct TrackedEvent {
  std::string name;
  GameManager::TrackParams params;
  std::string Param(const std::string& key) const {
    for (const auto& [k, v] : params)
      if (k == key) return v;
    // The marker keeps a missing parameter apart from one sent with an empty value.
    return "<absent>";
  }
};

class ProgressionFixture : public platform_test::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    ConfigManager::sInitialized = true;
    WriteTables();
    // Noon leaves almost twelve hours in either direction before the day changes.
    engine::Clock::SetFixed(engine::DateTime::FromParts(2026, 3, 10, 12, 0, 0).ticks);
    // The sink holds this fixture's address, so each SetUp installs one for its own test before
    // the application starts.
    GameManager::trackSink = [this](const std::string& name, const GameManager::TrackParams& params) {
      events.push_back({name, params});
    };
    StartApp();
  }

  // The node owns the application; app only borrows it. After a second call app and
  // ProgressionServices point at a new object, so fields set on the former one, such as
  // channelValue, are not carried over. The tag is, through appTag.
  void StartApp() {
    engine::Node& node = engine::Node::Create("app");
    app = &node.Add<FakeApp>();
    app->tag = appTag;
    ProgressionServices::application = app;
  }

  void Init() {
    // SetUp has already created the application with the default tag, so one assigned in the test
    // body has to be copied again before the managers start.
    app->tag = appTag;
    GameManager::Init();
  }

  // The store reopened from disk and every manager built afresh, as after a restart.
  void Reopen() {
    // Store and managers are dropped before the new start, so only saved values can reappear.
    // Manager references and item pointers from before must be fetched again afterwards. StartApp
    // already sets the tag, so GameManager::Init is called directly.
    engine::Prefs::Close();
    GameManager::ResetForTests();
    TaskManager::ForgetInstance();
    StartApp();
    GameManager::Init();
  }

  // Searches from the newest event and returns null when none matches. The pointer leads into
  // events, so recording another event can invalidate it.
  const TrackedEvent* Last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : events) n += e.name == name;
    return n;
  }

  // Called from SetUp, so an override in a derived fixture takes effect. Rows link by key: the
  // main row names theme list tl1, its columns name themes, and those name levels.
  virtual void WriteTables() {
    SetTable<ConstantTemplate>({Row<ConstantTemplate>({{"key", "c1"},
                                                       {"initialGem", "20"},
                                                       {"initialCoin", "100"},
                                                       {"DefeatPlayerCoinReward", "10"},
                                                       {"Sensitivity_min", "1"},
                                                       {"Sensitivity_max", "3"}})});
    SetTable<StringTemplate>({
        Row<StringTemplate>({{"key", "@23001"}, {"text", "First"}}),
        Row<StringTemplate>({{"key", "@23002"}, {"text", "Second"}}),
        Row<StringTemplate>({{"key", "@23003"}, {"text", "Third"}}),
        Row<StringTemplate>({{"key", "@23004"}, {"text", "No.{0}"}}),
        Row<StringTemplate>({{"key", "@15002"}, {"text", "No video"}}),
        Row<StringTemplate>({{"key", "@2013"}, {"text", "MAX"}}),
        Row<StringTemplate>({{"key", "@2014"}, {"text", "Lv.{0}"}}),
        Row<StringTemplate>({{"key", "@26001"}, {"text", "Early"}}),
        Row<StringTemplate>({{"key", "@26036"}, {"text", "Late"}}),
        Row<StringTemplate>({{"key", "@bad"}, {"text", "Broken {0"}}),
        Row<StringTemplate>({{"key", "@t"}, {"text", "Do it {0} times"}}),
        Row<StringTemplate>({{"key", "@m"}, {"text", "Bike"}}),
    });
    SetTable<QualityTemplate>({Row<QualityTemplate>({{"key", "q1"}, {"level", "2"}})});
    // Each row is one level of a motorcycle, so ma1,ma2,ma3 gives a top level of 3. The cost is
    // for leaving that level: 10 at level 1, 20 at level 2.
    SetTable<MotorcycleAttributeTemplate>({
        Row<MotorcycleAttributeTemplate>({{"key", "ma1"}, {"upgradeCoinCost", "10"}}),
        Row<MotorcycleAttributeTemplate>({{"key", "ma2"}, {"upgradeCoinCost", "20"}}),
        Row<MotorcycleAttributeTemplate>({{"key", "ma3"}, {"upgradeCoinCost", "30"}}),
    });
    SetTable<WeaponAttributeTemplate>({
        Row<WeaponAttributeTemplate>({{"key", "wa1"}, {"upgradeCoinCost", "11"}}),
        Row<WeaponAttributeTemplate>({{"key", "wa2"}, {"upgradeCoinCost", "22"}}),
    });
    auto motor = [](std::string key, std::map<std::string, std::string> extra) {
      extra["key"] = key;
      extra["name"] = "@m";
      extra["quality"] = "q1";
      // An assignment evaluates its right side first, so contains checks for a discount given by
      // the caller before the left side inserts the key.
      extra["iapDiscount"] = extra.contains("iapDiscount") ? extra["iapDiscount"] : "1";
      extra["attribute"] = "ma1,ma2,ma3";
      return Row<MotorcycleTemplate>(extra);
    };
    // One case each: m1 has no price and is owned at once, m2 costs more than the 20 starting
    // gems, m3 takes 3 ads, m4 is affordable but marked for an activity, and m5 is affordable but
    // locked until level 10.
    SetTable<MotorcycleTemplate>({
        motor("m1", {}),
        motor("m2", {{"getGemPrice", "50"}}),
        motor("m3", {{"getAdsTimes", "3"}}),
        motor("m4", {{"getGemPrice", "10"}, {"activityGet", "true"}}),
        motor("m5", {{"getGemPrice", "10"}, {"unlockLevel", "10"}}),
    });
    auto weapon = [](std::string key, std::map<std::string, std::string> extra) {
      extra["key"] = key;
      extra["name"] = "@m";
      extra["quality"] = "q1";
      extra["iapDiscount"] = "1";
      extra["attribute"] = "wa1,wa2";
      return Row<WeaponTemplate>(extra);
    };
    SetTable<WeaponTemplate>({
        weapon("w1", {}),
        weapon("w2", {{"getGemPrice", "30"}}),
        weapon("w3", {{"getAdsTimes", "2"}}),
        weapon("w4", {{"getGemPrice", "40"}}),
    });
    std::vector<std::string> levels;
    for (int i = 0; i < 25; ++i) levels.push_back(Row<LevelTemplate>({{"key", "L" + std::to_string(i)}, {"type", "normal"}}));
    SetTable<LevelTemplate>(levels);
    // tA and tB split the 25 levels without overlap. tC reuses L0 to L8, so the three theme
    // columns in use yield totals of 25, 15 and 9.
    SetTable<ThemeTemplate>({
        Row<ThemeTemplate>({{"key", "tA"}, {"level", Levels(0, 10)}, {"fogR", "255"}}),
        Row<ThemeTemplate>({{"key", "tB"}, {"level", Levels(10, 25)}}),
        Row<ThemeTemplate>({{"key", "tC"}, {"level", Levels(0, 9)}}),
    });
    SetTable<ThemeListTemplate>({Row<ThemeListTemplate>(
        {{"key", "tl1"}, {"iOS_inland", "tA,tB"}, {"iOS_oversea", "tA,tB"}, {"Android_inland", "tC"}, {"Android_oversea", "tB"},
         {"Brackfen_H5", "tA,tB"}})});
    SetTable<ActivityChallengeTemplate>({Row<ActivityChallengeTemplate>({{"key", "ac1"}, {"theme", "tC"}})});
    SetTable<NewyearLotteryTemplate>({Row<NewyearLotteryTemplate>(
        {{"key", "ny1"}, {"maxChallengeTimes", "3"}, {"challengeCooldown", "3600"}})});
    std::vector<std::string> signin;
    for (int i = 0; i < 7; ++i) signin.push_back(Row<SigninTemplate>({{"key", "s" + std::to_string(i)}}));
    SetTable<SigninTemplate>(signin);
    SetTable<TaskTemplate>({
        Row<TaskTemplate>({{"key", "t0"}, {"description", "@t"}, {"type", "win"}, {"value", "1"}}),
        Row<TaskTemplate>({{"key", "t1"}, {"description", "@t"}, {"type", "coin"}, {"value", "500"}}),
        Row<TaskTemplate>({{"key", "t2"}, {"description", "@t"}, {"type", "beat"}, {"value", "3"}}),
        Row<TaskTemplate>({{"key", "t3"}, {"description", "@t"}, {"type", "pass"}, {"value", "2"}}),
        Row<TaskTemplate>({{"key", "t4"}, {"description", "@t"}, {"type", "meters"}, {"value", "1000"}}),
        Row<TaskTemplate>({{"key", "t5"}, {"description", "@t"}, {"type", "treasure"}, {"value", "0"}}),
        Row<TaskTemplate>({{"key", "t6"}, {"description", "@t"}, {"type", "accelerate"}, {"value", "4"}}),
    });
    SetTable<UrgentTaskTemplate>({Row<UrgentTaskTemplate>({{"key", "u1"}, {"description", "@t"}, {"type", "jump"}, {"value", "3"}})});
    SetTable<MainTemplate>({
        Row<MainTemplate>({{"key", "1001"},
                           {"newyearLottery", "ny1"},
                           {"constant", "c1"},
                           {"themes", "tl1"},
                           {"activityChallenge", "ac1"},
                           {"TrialWeapon", "w4"},
                           {"Shop_Weapon", "w1,w2,w3,w4"},
                           {"Shop_Motorcycle", "m1,m2,m3,m4,m5"},
                           {"ChallengeBossTheme", "tA,tB"}}),
        Row<MainTemplate>({{"key", "1003"}, {"constant", "c1"}, {"themes", "tl1"}, {"activityChallenge", "ac1"},
                           {"newyearLottery", "ny1"}, {"Shop_Weapon", "w1"}, {"Shop_Motorcycle", "m1"}}),
    });
  }

  FakeApp* app = nullptr;
  // Read by StartApp and Init, so a change takes effect at the next of these calls.
  std::string appTag = "1001";
  std::vector<TrackedEvent> events;
};

}  // namespace progression_test

}  // namespace halvik
