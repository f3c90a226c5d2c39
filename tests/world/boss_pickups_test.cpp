// The boss's drops and the rocket hit: rocket pickups one interval apart with its floor, their first-time
// tip, heal packs with their hysteresis, loads that finish after the boss is gone, and the fired
// rocket's flight with its damage rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "boss_fixture.h"
#include "engine/time.h"
#include "platform/sdk_controller.h"
#include "world/heal_prop.h"
#include "world/near_target_call.h"

namespace halvik {

namespace {

// Plays a boss with edited phase rows for a few frames and looks up what it has dropped by node
// name; the last test follows a fired rocket from the hit call to its damage. The phase rows have
// to be set before MakeBoss, since the first rocket pickup's place is already fixed on a new boss.
// SetUp deletes both tip keys so that a tip counts as not yet shown. Tests that make a boss per
// case destroy its nodes and run a frame before the next one, or Placed would find leftovers.
class BossPickupsTest : public BossFixture {
 protected:
  void SetUp() override {
    BossFixture::SetUp();
    SDKControllerBase::DeleteKey(Boss::kFirstNearHostKey);
    SDKControllerBase::DeleteKey(Boss::kFirstNearRocketKey);
  }
  std::vector<float> ZOf(const std::string& name) const {
    std::vector<float> z;
    for (engine::Node* node : Placed(name)) z.push_back(node->position().z);
    std::sort(z.begin(), z.end());
    return z;
  }
  void Clear(const std::string& name) {
    for (engine::Node* node : Placed(name)) engine::Destroy(*node);
  }
};

TEST_F(BossPickupsTest, RocketDamageIsAShareOfMaxHPRoundedHalfToEven) {
  struct Case {
    float share;
    int maxHP, damage;
  };
  // An exact half goes to the even neighbour: 12.5 gives 12, 7.5 gives 8, 2.5 gives 2. The last
  // two rows also hold the product to float precision: 0.35f and 0.7f lie just under their decimal
  // values, and a float product rounds back up to 3.5 and so to 4, while in double it would stay
  // below and give 3.
  const Case cases[] = {{0.125f, 100, 12}, {0.125f, 60, 8}, {0.125f, 20, 2}, {0.125f, 28, 4},
                        {0.25f, 1000, 250}, {0.1f, 1000, 100}, {0, 1000, 0},    {0.5f, 1, 0},
                        {0.35f, 10, 4}, {0.7f, 5, 4}};
  for (const Case& c : cases)
    EXPECT_EQ(Boss::RocketDamage(c.share, c.maxHP), c.damage) << c.share << " of " << c.maxHP;
}

TEST_F(BossPickupsTest, PickupsLieOneIntervalApartWithAFloorOfTen) {
  struct Case {
    const char* name;
    float interval;
    int rocketMores;
    // Expected places. With interval 44 and two buffs the first pickup stays at 44 and the next
    // follows 44 x 0.25 = 11 later, at 55; 66 is past the limit. The first row ends at 50, so 60
    // itself is out.
    std::vector<float> z;
  };
  // The boss stands at z 10, so pickups go down up to z 60; the first at the interval itself.
  const Case cases[] = {
      {"below the floor", 6, 0, {10, 20, 30, 40, 50}},
      {"plain", 25, 0, {25, 50}},
      {"two buffs: the first keeps its place", 44, 2, {44, 55}},
      {"beyond the look-ahead", 70, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& row : phases) row->generateRocketInterval = c.interval;
    if (!c.z.empty()) Effect("daoju");
    BossProbe& boss = MakeBoss();
    for (int i = 0; i < c.rocketMores; ++i) boss.AddHostRebirthBuff(ChallengeBoss_HostRebirthBuff::Rocket_More);
    EXPECT_FLOAT_EQ(boss.nextRocketZ(), std::max(c.interval, 10.0f)) << "the pickup already due keeps its place";
    EXPECT_FLOAT_EQ(boss.GetGenerateRocketInterval(), std::max(c.interval * (c.rocketMores ? 0.25f : 1.0f), 10.0f));
    boss.Play();
    Frames(20);
    EXPECT_EQ(ZOf("rocket"), c.z);
    // A boss bound for x -3 leaves its pickups at 1.5.
    for (engine::Node* pickup : Placed("rocket")) {
      EXPECT_FLOAT_EQ(pickup->position().x, -0.5f * boss.followTarget()) << "halfway out on the side away from the boss's lane";
      EXPECT_EQ(pickup->position().y, 0);
    }
    engine::Destroy(boss.node());
    Clear("rocket");
    Frames(1);
  }
}

TEST_F(BossPickupsTest, OnlyTheFirstPickupEverCarriesTheTip) {
  for (auto& row : phases) row->generateRocketInterval = 20;
  Effect("daoju");
  MotorcycleHost& host = MakeHost({0, 0.1f, 0});
  host.Play();
  BossProbe& boss = MakeBoss();
  boss.SetTargetHost(host);
  boss.Play();
  // The first frame starts the load and the second places the pickup, so exactly one lies there.
  Frames(2);
  ASSERT_EQ(Placed("rocket").size(), 1u);
  auto* call = Placed("rocket").front()->Get<NearTargetCall>();
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->target.get(), &host.node());
  EXPECT_FLOAT_EQ(call->distance, 40);
  EXPECT_EQ(call->mode, NearTargetCall::OnInvoked::Disabled);
  EXPECT_TRUE(SDKControllerBase::HasKey(Boss::kFirstNearRocketKey));
  Frames(4);
  int tipped = 0;
  for (engine::Node* pickup : Placed("rocket")) tipped += pickup->Get<NearTargetCall>() ? 1 : 0;
  EXPECT_GT(Placed("rocket").size(), 1u);
  EXPECT_EQ(tipped, 1);
}

TEST_F(BossPickupsTest, HealPacksStartBelowTheThresholdAndStopOnlyAboveIt) {
  for (auto& row : phases) row->generateXueBaoPercentage = 0.5f;
  MotorcycleHost& host = MakeHost({0, 0.1f, 0});
  host.Play();
  ASSERT_EQ(host.initialHP, 100);
  BossProbe& boss = MakeBoss();
  boss.SetTargetHost(host);
  boss.Play();
  struct Step {
    int hp;
    bool dropping;
  };
  // The threshold is 0.5 x 100 = 50. Exactly 50 neither starts nor stops the drops: it reads false
  // on the way down, true after 49 and false again after 51.
  const Step steps[] = {{60, false}, {50, false}, {49, true}, {50, true}, {45, true}, {51, false}, {50, false}};
  Effect("daoju_xuebao");
  for (const Step& s : steps) {
    SCOPED_TRACE(s.hp);
    host.HP = s.hp;
    // Taken before the frame, to tell the step where the drops begin. At that step the next pack
    // is still due 20 ahead of the boss.
    const bool was = boss.healPacksDropping();
    Frames(1);
    EXPECT_EQ(boss.healPacksDropping(), s.dropping);
    if (s.dropping && !was) {
      EXPECT_FLOAT_EQ(boss.nextHealPackZ(), boss.node().position().z + 20);
    }
  }
  const std::vector<float> z = ZOf("XueBao");
  ASSERT_GE(z.size(), 2u);
  for (std::size_t i = 1; i < z.size(); ++i) EXPECT_NEAR(z[i] - z[i - 1], 20, 0.001f);
  for (engine::Node* pack : Placed("XueBao")) {
    auto* heal = pack->Get<HealProp>();
    ASSERT_NE(heal, nullptr);
    EXPECT_FLOAT_EQ(heal->healPercentage, 0.3f);
  }
}

TEST_F(BossPickupsTest, LoadsThatFinishAfterTheBossIsGonePlaceNothing) {
  struct Case {
    const char* name;
    bool kill;
  };
  const Case cases[] = {{"removed", false}, {"killed", true}};
  for (auto& row : phases) {
    row->generateRocketInterval = 20;
    row->generateXueBaoPercentage = 0.5f;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotorcycleHost& host = MakeHost({0, 0.1f, 0});
    host.Play();
    host.HP = 10;
    BossProbe& boss = MakeBoss();
    boss.SetTargetHost(host);
    boss.Play();
    Effect("daoju");
    Effect("daoju_xuebao");
    // Each frame starts a load of each that completes at the start of the next.
    Frames(3);
    // The last frame's loads are still pending at this count; the frames after the boss's end give
    // them time to finish.
    const std::size_t rockets = Placed("rocket").size(), packs = Placed("XueBao").size();
    ASSERT_GT(rockets, 0u);
    ASSERT_GT(packs, 0u);
    // The node is kept aside because both cases take away the boss component, and the cleanup
    // needs the node it leaves behind.
    engine::Node& go = boss.node();
    if (c.kill) {
      boss.TakeDamage(5000, nullptr, false);
    } else {
      engine::Destroy(boss);
    }
    Frames(3);
    EXPECT_EQ(Placed("rocket").size(), rockets);
    EXPECT_EQ(Placed("XueBao").size(), packs);
    Clear("rocket");
    Clear("XueBao");
    engine::Destroy(go);
    // Death detaches the parts to the scene root, so destroying the boss's node does not reach
    // them.
    for (engine::Node* part : Placed("body")) engine::Destroy(*part);
    for (engine::Node* part : Placed("cannon")) engine::Destroy(*part);
    engine::Destroy(host.node());
    Frames(1);
  }
}

TEST_F(BossPickupsTest, AFiredRocketCorkscrewsIntoTheBoss) {
  struct Case {
    const char* name;
    bool shooterGone, warheadGone;
    int damage;
  };
  const Case cases[] = {
      {"hit", false, false, 125},
      {"the shooter is gone", true, false, 0},
      {"the warhead is taken away", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotorcycleHost& host = MakeHost({0, 0.1f, 0});
    host.Play();
    BossProbe& boss = MakeBoss();
    boss.SetTargetHost(host);
    // Rocket damage ignores the player's weapon bonus.
    boss.AddHostRebirthBuff(ChallengeBoss_HostRebirthBuff::Host_ATK_Up);
    engine::Node& warhead = engine::Node::Create("warhead");
    engine::Node::Create("smoke", &warhead);
    // Starting 8 behind the aim point leaves some flight for the cases to interrupt.
    warhead.SetPosition(boss.attackTarget()->position() + engine::Vector3(0, 0, -8));
    engine::Ref<engine::Node> handle(&warhead);
    Effect("trail");
    sounds.clear();
    boss.BeRocketAttacked(warhead, host);
    // The call hangs the warhead under two nodes beneath the boss, so the flight is carried along
    // as the boss moves.
    engine::Node* root = boss.node().Find("warheadRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(warhead.parent(), root->Find("warheadRotateNode"));
    EXPECT_EQ(sounds, std::vector<std::string>{"1001"});

    Frames(5);
    ASSERT_TRUE(handle) << "still on its way";
    // The shooter's case destroys the host component only, so its node is held here for the
    // cleanup.
    engine::Node& vehicle = host.node();
    if (c.shooterGone) engine::Destroy(host);
    if (c.warheadGone) engine::Destroy(warhead);
    for (int i = 0; i < 120 && handle; ++i) Frames(1);
    EXPECT_FALSE(handle);
    Frames(1);
    EXPECT_EQ(boss.node().Find("warheadRoot"), nullptr) << "the flight's nodes go with it";
    EXPECT_EQ(boss.HP(), 1000 - c.damage);
    // The impact sounds even with the shooter gone, though no damage is dealt then; without a
    // warhead there is no impact.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "1003"), c.warheadGone ? 0 : 1);
    if (!c.warheadGone) {
      EXPECT_EQ(Placed("smoke").size(), 1u) << "the smoke is left to fade";
    }
    engine::Destroy(boss.node());
    engine::Destroy(vehicle);
    Frames(1);
    for (engine::Node* smoke : Placed("smoke")) engine::Destroy(*smoke);
    Frames(1);
  }
}

}  // namespace

}  // namespace halvik
