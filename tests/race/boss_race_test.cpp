// Boss fights through the headless harness: on a boss level the scripted finger's player fights each
// boss kind to its death, firing the rockets it picks up, and nothing is logged at warning or error
// level.
#include <gtest/gtest.h>

#include <string>

#include "data/world_tables.h"
#include "race/race_harness.h"
#include "engine/assets.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "world/boss.h"
#include "world/driver.h"
#include "world/motorcycle_host.h"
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
                         [](const ::testing::TestParamInfo<BossCase>& testInfo) { return std::string(testInfo.param.kind); });

// The boss's own rocket pickups lie wherever its lane puts them; these two lie in the player's path, the
// second one close behind the first, picked up while the first rocket is still being aimed.
TEST_F(BossRaceTest, APickedUpRocketIsMountedAimedAndFlownIntoTheBossOnceAtATime) {
  RaceHarnessOptions options;
  options.level = "100106";
  options.boss = "7003";
  options.rivals = 0;
  RaceHarness race(options);
  ASSERT_TRUE(race.Setup()) << race.error();
  race.Start();
  MotorcycleHost& host = *race.host();
  Driver& rider = *host.driver();
  engine::Node* mount = rider.rockectMountPoint();
  ASSERT_NE(mount, nullptr);
  const int mountChildren = mount->ChildCount();
  auto pickup = engine::Assets::Load<engine::ObjectTemplate>(HalvikUtils::GetTemplateAddress(Boss::kRocketPickup));
  ASSERT_TRUE(pickup);
  // Up to speed first, still short of the boss's first pickup.
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(race.Step());
  ASSERT_EQ(race.result().rocketsPicked, 0);
  const engine::Vector3 at = host.node().position();
  engine::Ref<engine::Node> first = &engine::Templates::Instantiate(*pickup);
  first->SetPosition({at.x, 0, at.z + 3});
  engine::Ref<engine::Node> second = &engine::Templates::Instantiate(*pickup);
  second->SetPosition({at.x, 0, at.z + 5});

  int frame = 0;
  for (; frame < 60 && race.result().rocketsPicked == 0; ++frame) ASSERT_TRUE(race.Step());
  ASSERT_EQ(race.result().rocketsPicked, 1);
  EXPECT_FALSE(first) << "the pickup goes once its rocket is mounted";
  EXPECT_EQ(mount->ChildCount(), mountChildren + 1) << "the rocket sits on the rider's rocket mount";
  EXPECT_FALSE(rider.weaponVisiable());
  EXPECT_EQ(rider.ikTarget.get(), race.boss()->attackTarget()) << "the rider aims at the boss";

  const int hpBefore = race.boss()->HP();
  const int rocketDamage = Boss::RocketDamage(race.boss()->template_().rocketDamagePercentage, race.boss()->template_().maxHP);
  bool rocketHit = false;
  int lastHP = hpBefore;
  const int picked = frame;
  for (; frame < picked + 240 && race.Step(); ++frame) {
    // The aim takes about a second; the rocket leaves then, not before.
    if (frame < picked + 55) {
      EXPECT_EQ(race.result().rocketsFired, 0) << frame - picked;
    }
    if (Boss* boss = race.boss()) {
      if (lastHP - boss->HP() == rocketDamage) rocketHit = true;
      lastHP = boss->HP();
    }
  }
  EXPECT_EQ(race.result().rocketsFired, 1);
  EXPECT_EQ(race.result().rocketsPicked, 1) << "the second rocket came while the first was being aimed";
  ASSERT_TRUE(second) << "an ignored pickup stays on the road";
  EXPECT_FALSE(second->Get<engine::Collider>()->enabled()) << "the player did touch it";
  EXPECT_TRUE(rocketHit) << "one rocket takes " << rocketDamage << " of " << hpBefore;
  EXPECT_EQ(mount->ChildCount(), mountChildren) << "the empty launcher is gone";
  EXPECT_TRUE(rider.weaponVisiable());
  EXPECT_EQ(rider.ikTarget.get(), nullptr);
}

TEST_F(BossRaceTest, ABossRowTheLevelCannotRaceIsRefused) {
  struct Case {
    const char* level;
    const char* boss;
    const char* error;
  };
  for (const Case& c : {Case{"100106", "9999", "no boss 9999"}, Case{"100101", "7001", "level 100101 is no boss level"}}) {
    RaceHarnessOptions options;
    options.level = c.level;
    options.boss = c.boss;
    RaceHarness race(options);
    EXPECT_FALSE(race.Setup());
    EXPECT_EQ(race.error(), c.error);
  }
}

}  // namespace
}  // namespace halvik
