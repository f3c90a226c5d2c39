// Boss fights through the headless harness: on a boss level the scripted finger's player fights each
// boss kind to its death, firing the rockets it picks up, and nothing is logged at warning or error
// level.
#include <gtest/gtest.h>

#include <string>

#include "data/world_tables.h"
#include "race/race_harness.h"
#include "world/boss.h"
#include "world/world_fixture.h"

namespace halvik {
namespace {

class BossRaceTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    Preload();
  }
};

struct BossCase {
  const char* kind;
  const char* boss;  // BossTemplate key
};

class BossKindRaceTest : public BossRaceTest, public ::testing::WithParamInterface<BossCase> {};

TEST_P(BossKindRaceTest, TheFingerBeatsTheBoss) {
  RaceHarnessOptions options;
  options.level = "100106";
  options.boss = GetParam().boss;
  options.motorcycle = "1021";
  options.motorLevel = 7;
  options.weapon = "2025";
  options.weaponLevel = 7;
  RaceHarness race(options);
  ASSERT_TRUE(race.Setup()) << race.error();
  const RaceResult& result = race.Run();
  EXPECT_TRUE(result.bossDied) << race.ResultLine();
  EXPECT_TRUE(result.finished);
  EXPECT_FALSE(result.died);
  EXPECT_EQ(result.bossHP, 0);
  EXPECT_EQ(race.boss(), nullptr) << "the boss component goes at its death";
}

INSTANTIATE_TEST_SUITE_P(Kinds, BossKindRaceTest,
                         ::testing::Values(BossCase{"car", "7001"}, BossCase{"copter", "7002"}, BossCase{"tank", "7003"},
                                           BossCase{"dragon", "7004"}, BossCase{"drone", "7005"},
                                           BossCase{"fighter", "7006"}, BossCase{"beast", "7007"}),
                         [](const ::testing::TestParamInfo<BossCase>& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace halvik
