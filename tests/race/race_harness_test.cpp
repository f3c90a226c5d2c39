// Whole races through the headless harness: the player's scripted finger finishes a shipped level of
// every theme, the rivals race, attack and die on the way, and nothing is logged at warning or error
// level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "progression/game_manager.h"
#include "race/game_world_level_info.h"
#include "world/driver.h"
#include "race/race_harness.h"
#include "world/game_world_map.h"
#include "world/motorcycle.h"
#include "world/motorcycle_host.h"
#include "world/world_fixture.h"

namespace halvik {
namespace {

class RaceHarnessTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    Preload();
  }
};

struct ThemeCase {
  const char* name;
  const char* level;
};

class RaceHarnessThemeTest : public RaceHarnessTest, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(RaceHarnessThemeTest, TheScriptedFingerFinishesTheLevel) {
  RaceHarnessOptions options;
  options.level = GetParam().level;
  // Equipment a player has by the later themes.
  options.motorLevel = 5;
  options.weaponLevel = 5;
  RaceHarness race(options);
  std::vector<std::string> told;
  race.onEvent = [&](const std::string& text) { told.push_back(text); };
  const RaceResult& result = race.Run();
  ASSERT_TRUE(race.error().empty()) << race.error();
  EXPECT_TRUE(result.finished) << race.ResultLine();
  EXPECT_EQ(race.ResultLine().rfind("race " + options.level + ": finished in ", 0), 0u) << race.ResultLine();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back().rfind("the player finishes in ", 0), 0u) << told.back();
  EXPECT_EQ(result.deaths, 0);
  EXPECT_GT(result.rivals, 0);
}

INSTANTIATE_TEST_SUITE_P(Themes, RaceHarnessThemeTest,
                         ::testing::Values(ThemeCase{"desert", "100102"}, ThemeCase{"city", "100202"},
                                           ThemeCase{"snow", "100302"}, ThemeCase{"volcano", "100402"}),
                         [](const ::testing::TestParamInfo<ThemeCase>& testInfo) { return std::string(testInfo.param.name); });

// Volcano rivals (no karts among their vehicles) against a well-equipped player with a gun, whose shots
// reach the rivals it passes; the gun's level leaves a hit rival alive long enough to fight back.
TEST_F(RaceHarnessTest, RivalsRaceAttackAndDie) {
  RaceHarnessOptions options;
  options.level = "100402";
  options.rivals = 8;
  options.motorcycle = "1021";
  options.motorLevel = 7;
  options.weapon = "2025";
  options.weaponLevel = 5;
  RaceHarness race(options);
  ASSERT_TRUE(race.Setup()) << race.error();
  std::vector<std::pair<engine::Ref<Motorcycle>, float>> grid;
  for (Motorcycle* racer : race.racers())
    if (racer != race.host()) grid.emplace_back(racer, racer->node().position().z);
  ASSERT_EQ(grid.size(), 8u);
  race.Start();
  for (int frame = 0; frame < 60 * 15 && race.Step(); ++frame) {
  }
  // 15 s in, those still racing are well down the road.
  int raced = 0;
  for (const auto& [rival, startZ] : grid)
    if (rival && rival->node().position().z > startZ + 60) ++raced;
  EXPECT_GE(raced, 6);

  RaceResult total = race.Run();

  // Which fights happen in one race depends on every contact along the way, so the fighting is judged
  // over the same set-up on three levels of the theme.
  for (const char* level : {"100401", "100403"}) {
    options.level = level;
    RaceHarness other(options);
    ASSERT_TRUE(other.Setup()) << other.error();
    const RaceResult& result = other.Run();
    total.rivalAttacks += result.rivalAttacks;
    total.hitsTaken += result.hitsTaken;
    total.hits += result.hits;
    total.rivalDeaths += result.rivalDeaths;
  }
  EXPECT_GT(total.rivalAttacks, 0);
  EXPECT_GT(total.hitsTaken, 0) << "rival weapons reach the player";
  EXPECT_GT(total.hits, 0) << "the player's weapon reaches rivals";
  EXPECT_GT(total.rivalDeaths, 0);
}

// The race HUD's numbers over a real racer: the text, colour and scale of each kind, placed where the
// main camera sees the rider's torso bone one metre up.
TEST_F(RaceHarnessTest, TheHudShowsItsNumbersOverTheRidersTorso) {
  RaceHarness race(RaceHarnessOptions{});
  ASSERT_TRUE(race.Setup()) << race.error();
  GameWorldLevelInfo* hud = GameWorldLevelInfo::current();
  ASSERT_NE(hud, nullptr);
  MotorcycleHost* host = race.host();
  ASSERT_NE(host, nullptr);
  ASSERT_NE(host->driver(), nullptr);
  engine::Node* torso = host->driver()->torsoBone();
  ASSERT_NE(torso, nullptr);
  engine::Node* layer = hud->node().parent();
  ASSERT_NE(layer, nullptr);

  hud->ShowMiss(*host);
  hud->ShowReboundHP(*host, 12);
  hud->ShowAbsorbHP(*host, 7);
  ASSERT_EQ(layer->ChildCount(), 4);  // the HUD and its three numbers
  struct Expected {
    std::string text;
    engine::Color color;
  };
  const Expected expected[] = {{"Miss", engine::Color(0, 1, 0, 1)},
                               {GameManager::GetText("@1020") + "12", GameWorldLevelInfo::reboundColor()},
                               {GameManager::GetText("@1015") + "7", engine::Color(1, 0, 0, 1)}};
  engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(torso->position() + engine::Vector3(0, 1, 0));
  for (int i = 0; i < 3; ++i) {
    engine::Node& copy = *layer->Child(i + 1);
    auto* text = copy.Get<engine::ui::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), expected[i].text);
    EXPECT_EQ(text->color(), expected[i].color) << expected[i].text;
    EXPECT_FLOAT_EQ(copy.localScale().x, 1.25f);
    // The HUD canvas is an overlay: its world units are screen pixels.
    EXPECT_NEAR(copy.position().x, screen.x, 0.5f);
    EXPECT_NEAR(copy.position().y, screen.y, 0.5f);
  }
}

}  // namespace
}  // namespace halvik
