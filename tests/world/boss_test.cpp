// The boss base: creation and its template cache, phases by lost hit points, the lead and the lanes on
// the engine's clock, the player's strikes (stick reach against the gun), damage, death with its
// break-up, the continue buffs and the boss numbers on the HUD.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "boss_fixture.h"
#include "engine/physics/rigid_body.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "platform/sdk_controller.h"
#include "race/game_world_level_info.h"

namespace halvik {

namespace {

// Drives a bare boss through its life on short, fixed numbers: 1000 hit points, four phase rows
// and a lead of 10 unless a test changes them. Tests edit the shared rows first, then make the
// boss, give it a host where one is needed, call Play and step frames of 1/60 s. Damage, phases
// and buffs take effect inside the call, while movement, lane checks and the removal of destroyed
// objects need frames. SetUp deletes the stored tip keys, so the first near phase counts as new in
// each test. Loops clean up their nodes and run a frame between cases.
class BossTest : public BossFixture {
 protected:
  void SetUp() override {
    BossFixture::SetUp();
    SDKControllerBase::DeleteKey(Boss::kFirstNearHostKey);
    SDKControllerBase::DeleteKey(Boss::kFirstNearRocketKey);
  }
  // Compares addresses, not contents: the boss refers to the fixture's own rows, so this works
  // even while two rows hold equal values. -1 means the boss is on none of them.
  int PhaseOf(const Boss& boss) const {
    for (std::size_t i = 0; i < phases.size(); ++i)
      if (&boss.attribute() == phases[i].get()) return static_cast<int>(i);
    return -1;
  }
  static engine::Color ColorOf(engine::Node& node) {
    return node.Get<engine::MeshRenderer>()->materials().front()->GetColor("_Color");
  }
};

TEST_F(BossTest, CreationLoadsTheTemplateOnceAndHandsOverTheBossAfterInit) {
  std::vector<Boss*> made;
  auto keep = [&](Boss& boss) {
    EXPECT_EQ(boss.HP(), 1000) << "Init has run";
    EXPECT_EQ(&boss.template_(), &bossRow);
    made.push_back(&boss);
  };
  Boss::Create(bossRow, keep);
  EXPECT_TRUE(made.empty()) << "the first boss of a type waits for its template";
  // The load finishes in this frame and the callback runs from it, with the boss already
  // initialised. The second Create further down calls back before it returns.
  Frames(1);
  ASSERT_EQ(made.size(), 1u);
  Boss& boss = *made.front();
  EXPECT_NE(boss.attackTarget(), nullptr);
  EXPECT_NE(boss.flyTextTarget(), nullptr);
  EXPECT_EQ(boss.node().position(), engine::Vector3(-3, 1, 10)) << "on the left lane at its lead";
  EXPECT_FALSE(boss.playing());

  Boss::Create(bossRow, keep);
  EXPECT_EQ(made.size(), 2u) << "a kept template makes the boss at once";
}

TEST_F(BossTest, CreationFailsWithAnErrorAndNoCallback) {
  struct Case {
    const char* name;
    BossType type;
    const char* prefab;
    const char* error;
  };
  const Case cases[] = {
      {"no kind", BossType::None, kBossTemplate, "no valid boss type"},
      {"beyond the kinds", BossType::Quantity, kBossTemplate, "no valid boss type"},
      {"no template", BossType::tank, "Entities/Boss/none_such", "could not be loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, so the broken type and path do not reach the shared row.
    BossTemplate row = bossRow;
    row.type = c.type;
    row.prefabPath = c.prefab;
    testing_support::ExpectLog(engine::LogLevel::Error, c.error);
    // A path that cannot be loaded gives two errors, one of them naming the path; a bad type gives
    // just one, and both logs have to be expected beforehand.
    if (std::string(c.prefab) != kBossTemplate) testing_support::ExpectLog(engine::LogLevel::Error, "none_such");
    bool called = false;
    Boss::Create(row, [&](Boss&) { called = true; });
    Frames(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(engine::Scenes::FindFirst<Boss>(), nullptr);
  }
}

TEST_F(BossTest, PhaseIndexFollowsTheShareOfHitPointsLost) {
  struct Case {
    int hp, maxHP, phases, index;
  };
  // The index is the lost share times the number of rows, cut to a whole number: 751 left gives
  // 0.249 x 4 = 0.996, so 0, and 750 gives exactly 1. At 0 hit points the result 4 is held to the
  // last row, 3. The thirds must not slip below a whole number through rounding, and a maxHP of 0
  // gives row 0 instead of a division by zero.
  const Case cases[] = {
      {1000, 1000, 4, 0}, {751, 1000, 4, 0}, {750, 1000, 4, 1}, {501, 1000, 4, 1}, {500, 1000, 4, 2},
      {250, 1000, 4, 3},  {1, 1000, 4, 3},   {0, 1000, 4, 3},   {99, 100, 1, 0},   {1, 3, 3, 2},
      {2, 3, 3, 1},       {5, 0, 4, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Boss::PhaseIndex(c.hp, c.maxHP, c.phases), c.index)
        << c.hp << " of " << c.maxHP << " over " << c.phases << " rows";
}

TEST_F(BossTest, DamageMovesThePhaseAndItsLeadAndEffect) {
  phases[0]->triggerEffect = "boss_rage";
  phases[1]->triggerEffect = "boss_rage";
  // Rows 0 and 1 keep the lead of 10, so the change of lead can be seen to come with rows 2 and 3
  // and not with the damage itself.
  phases[2]->keepDistance = 6;
  phases[3]->keepDistance = 4;
  BossProbe& boss = MakeBoss();
  ASSERT_EQ(PhaseOf(boss), 0);
  // The first phase's effect is already burning on a new boss. Its address is kept to show that
  // later phases neither replace nor end it.
  engine::Node* effect = boss.triggerEffect.get();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->parent()->name(), "trail");

  struct Step {
    int damage, hp, phase;
    float lead;
  };
  // Damage adds up over the steps. The fourth one leaves 400, a lost share of 0.6 x 4 = 2.4, so
  // phase 2 goes on and its lead stays at 6.
  const Step steps[] = {{249, 751, 0, 10}, {1, 750, 1, 10}, {250, 500, 2, 6}, {100, 400, 2, 6}, {399, 1, 3, 4}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.hp);
    boss.TakeDamage(s.damage, nullptr, false);
    EXPECT_EQ(boss.HP(), s.hp);
    EXPECT_EQ(PhaseOf(boss), s.phase);
    EXPECT_FLOAT_EQ(boss.keepDistance, s.lead);
    if (s.phase == 1) {
      EXPECT_EQ(boss.triggerEffect.get(), effect) << "the same effect goes on burning";
    }
    if (s.phase >= 2) {
      EXPECT_EQ(boss.triggerEffect.get(), effect) << "a phase without an effect leaves the last one burning";
    }
  }
}

TEST_F(BossTest, AttackValueHasAFloorOfOne) {
  struct Case {
    int atk;
    int attackDowns;
    int expected;
  };
  // One buff lowers the boss's attack by 0.3 of its phase value; the value is truncated.
  const Case cases[] = {{10, 0, 10}, {15, 1, 10}, {10, 3, 1}, {10, 4, 1}, {0, 0, 1}, {1, 1, 1}};
  // 15 after one buff is 15 x 0.7 = 10.5, cut to 10. Four buffs take 1.2 of the value, which would
  // turn 10 into -2, and 1 x 0.7 would be cut to 0; both end at the floor of 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.atk) + " after " + std::to_string(c.attackDowns));
    phases[0]->ATK = c.atk;
    BossProbe& boss = MakeBoss();
    for (int i = 0; i < c.attackDowns; ++i) boss.AddHostRebirthBuff(ChallengeBoss_HostRebirthBuff::Boss_ATK_Down);
    EXPECT_EQ(boss.GetATK(), c.expected);
    engine::Destroy(boss.node());
    Frames(1);
  }
}

TEST_F(BossTest, ContinueBuffsAndTheHitPointBonusThatComesBackAtEveryContinue) {
  using B = ChallengeBoss_HostRebirthBuff;
  struct Case {
    const char* name;
    std::vector<B> buffs;
    float hostATK, hostHp, bossATK, rocketMul;
    int bossHP, hostInitialHP;
  };
  // The host's level row has maxHP 100.
  const Case cases[] = {
      {"attack up", {B::Host_ATK_Up, B::Host_ATK_Up}, 0.8f, 0, 0, 1, 1000, 100},
      {"hit points up, then twice more", {B::Host_HP_Up, B::Boss_ATK_Down, B::Rocket_More}, 0, 0.6f, -0.3f, 0.5f,
       1000, 100 + 60 * 3},
      {"hit points up twice", {B::Host_HP_Up, B::Host_HP_Up}, 0, 1.2f, 0, 1, 1000, 100 + 60 + 120},
      {"rockets twice", {B::Rocket_More, B::Rocket_More}, 0, 0, 0, 0.25f, 1000, 100},
      {"boss hit points halved twice", {B::Boss_HP_Down, B::Boss_HP_Down}, 0, 0, 0, 1, 250, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotorcycleHost& host = MakeHost({0, 0.1f, 0});
    host.Play();
    BossProbe& boss = MakeBoss();
    boss.SetTargetHost(host);
    // Each call stands for one continue, and each adds the whole hit point bonus gathered so far.
    // After Host_HP_Up the other two buffs bring 60 again, so 100 + 3 x 60 = 280; two Host_HP_Up
    // bring 60 and then 120, also 280. The order of the buffs therefore matters.
    for (B buff : c.buffs) boss.AddHostRebirthBuff(buff);
    EXPECT_FLOAT_EQ(boss.hostAttackMul(), c.hostATK);
    EXPECT_FLOAT_EQ(boss.hostHpMul(), c.hostHp);
    EXPECT_FLOAT_EQ(boss.bossAttackMul(), c.bossATK);
    EXPECT_FLOAT_EQ(boss.rocketIntervalMul(), c.rocketMul);
    EXPECT_EQ(boss.HP(), c.bossHP);
    EXPECT_EQ(host.initialHP, c.hostInitialHP);
    EXPECT_EQ(host.HP, c.hostInitialHP) << "the bonus heals as much as it adds";
    engine::Destroy(boss.node());
    engine::Destroy(host.node());
    Frames(1);
  }
}

TEST_F(BossTest, HalvingTheBossMovesItsPhaseAndSparesItsLastHitPoint) {
  BossProbe& boss = MakeBoss();
  boss.AddHostRebirthBuff(ChallengeBoss_HostRebirthBuff::Boss_HP_Down);
  EXPECT_EQ(boss.HP(), 500);
  EXPECT_EQ(PhaseOf(boss), 2);
  // Set directly so the next halving starts from the smallest living value; going through
  // TakeDamage would add nothing to the case.
  boss.mHP = 1;
  boss.AddHostRebirthBuff(ChallengeBoss_HostRebirthBuff::Boss_HP_Down);
  EXPECT_EQ(boss.HP(), 1) << "half of 1 truncates to 0";
  EXPECT_TRUE(boss.alive());
}

TEST_F(BossTest, LaneChecksRunOnTheEngineClockAndADropPutsTheNextOneOff) {
  struct Case {
    const char* name;
    float rocketInterval;
    bool drops;
  };
  // Lanes 0.1 either side of the centre keep the boss near its lane, so every check draws.
  bossRow.halfRoadWidth = 0.1f;
  // At interval 55 the first pickup lies within the boss's reach up to 60 and the second, at 110,
  // does not, so there is a single drop to delay the checks. At 1000 there is none.
  const Case cases[] = {{"no drops", 1000, false}, {"one rocket pickup", 55, true}};
  constexpr float kFrame = 1.0f / 60.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& row : phases) row->generateRocketInterval = c.rocketInterval;
    if (c.drops) Effect("daoju");
    BossProbe& boss = MakeBoss();
    constexpr std::uint32_t kSeed = 1234;
    // Seeded after the boss is made and just before Play, so the boss's first lane draw is the
    // first of the sequence. The replay below fits only while nothing else draws from the same
    // generator.
    engine::Random::Seed(kSeed);
    const double start = engine::Time::time();
    boss.Play();
    std::vector<double> flips;
    std::optional<double> dropped;
    // Play makes the first check itself. The boss starts on the left lane, so a positive target
    // here means that this check already flipped it, at the start time.
    float lane = boss.followTarget();
    EXPECT_FLOAT_EQ(std::fabs(lane), 0.1f);
    if (lane > 0) flips.push_back(start);
    lane = boss.followTarget();
    for (int frame = 0; frame < 60 * 7; ++frame) {
      Frames(1);
      if (boss.followTarget() != lane) flips.push_back(engine::Time::time());
      lane = boss.followTarget();
      if (!dropped && !Placed("rocket").empty()) dropped = engine::Time::time();
    }
    ASSERT_EQ(dropped.has_value(), c.drops);
    EXPECT_EQ(Placed("rocket").size(), c.drops ? 1u : 0u);

    // When each check should come, and which of them flip by the same draws.
    std::vector<double> checks = {start};
    // A drop pushes the next check to 2 s after it; without one the checks go on a second apart
    // from the start.
    const double resumed = dropped ? *dropped + 2 : start + 1;
    for (double t = resumed; t < engine::Time::time(); t += 1) checks.push_back(t);
    engine::Random::Seed(kSeed);
    std::vector<double> expected;
    // Every check takes one draw whether it flips the lane or not, so the draws are repeated for
    // all check times in order. A draw of 0 means a flip.
    for (double t : checks)
      if (engine::Random::Range(0, 2) == 0) expected.push_back(t);
    ASSERT_EQ(flips.size(), expected.size());
    // With fewer flips the comparison of times would say little about the spacing.
    ASSERT_GE(expected.size(), 2u) << "the seed gives flips to look at";
    for (std::size_t i = 0; i < flips.size(); ++i) EXPECT_NEAR(flips[i], expected[i], 1.5 * kFrame) << i;
    engine::Destroy(boss.node());
    for (engine::Node* pickup : Placed("rocket")) engine::Destroy(*pickup);
    Frames(1);
  }
}

TEST_F(BossTest, TheBossKeepsItsLeadAndCatchesUpWhenLeftBehind) {
  engine::Node& player = engine::Node::Create("player");
  player.SetPosition({0, 0, 5});
  BossProbe& boss = MakeBoss();
  boss.target = &player;
  boss.Play();
  // A lead below keepDistance speeds the boss up toward 80.
  Frames(15);
  // The speed closes 1/60 of its gap to 80 in each frame, so 59/60 of the gap is left each time:
  // after 15 frames about 17.8. The formula holds because the lead, which starts at 5, is still
  // short of 10 by then.
  EXPECT_NEAR(boss.velocity().z, 80 * (1 - std::pow(59.0f / 60.0f, 15.0f)), 0.01f);
  EXPECT_LT(boss.node().position().z - 5, 10);
  EXPECT_FLOAT_EQ(boss.velocity().y, 0);
  // Past it, the boss falls back toward a tenth of the player's (zero) speed.
  Frames(300);
  EXPECT_GT(boss.node().position().z - 5, 10);
  EXPECT_LT(boss.velocity().z, 1);

  // Left more than 2 behind: max(2 x the player's speed, 80).
  player.SetPosition({0, 0, boss.node().position().z + 50});
  // Set by hand, since this player is a plain node that does not ride. Twice 60 is above 80, so
  // the target speed becomes 120.
  boss.hostVelocityZ = 60;
  Frames(1);
  const float dt = 1.0f / 60.0f;
  // Read after one frame of catching up, so that the next frame can be checked as a single step.
  // From 3, for example, it would go to 3 + 117 / 60 = 4.95.
  float v = boss.velocity().z;
  EXPECT_GT(v, 1);
  Frames(1);
  EXPECT_NEAR(boss.velocity().z, v + dt * (120 - v), 0.01f);
}

TEST_F(BossTest, TheStickStrikesOnlyWithinItsReachWhileTheGunStrikesAtAnyLead) {
  struct Case {
    const char* name;
    WeaponType weapon;
    float lead;
    bool strikes;
  };
  const Case cases[] = {
      {"stick within reach", WeaponType::stick, 2.5f, true},
      {"stick behind, within reach", WeaponType::stick, -2.5f, true},
      {"stick out of reach", WeaponType::stick, 3.5f, false},
      {"gun far ahead", WeaponType::gun, 60, true},
  };
  // A boss short of its lead speeds up toward 80. With the lead at 0.5 a boss placed 2.5 ahead is
  // past it and does not race out of the stick's reach.
  for (auto& row : phases) row->keepDistance = 0.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotorcycleHost& host = MakeHost({0, 0.1f, 0});
    WeaponTemplate& weapon = Weapon(c.weapon, WeaponFeatures::None, 30);
    weaponRows.back()->attackDistance = 3;
    Arm(host, weapon, 1);
    host.Play();
    // Without this wait a missing strike could come from a rider who is not ready instead of from
    // the distance. The bound of 300 frames keeps a failure from hanging the test.
    for (int i = 0; i < 300 && !host.driver()->CanAttack(); ++i) Frames(1);
    ASSERT_TRUE(host.driver()->CanAttack());
    BossProbe& boss = MakeBoss();
    boss.SetTargetHost(host);
    boss.Play();
    int attacks = 0;
    host.onTriggerAttack.Add([&] { ++attacks; });
    sounds.clear();
    // The host has ridden on during the wait, so the lead is measured from where it is now. One
    // frame follows, which leaves the boss little time to change it.
    boss.node().SetPosition({0, 1, host.node().position().z + c.lead});
    Frames(1);
    EXPECT_EQ(attacks, c.strikes ? 1 : 0);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "1036"), c.strikes && c.weapon == WeaponType::stick ? 1 : 0);
    if (c.strikes) {
      // The strike lands at the rider's trigger moment (the boss has no collider: a stick reaches it
      // through its aim point).
      Effect("hit_bullet");
      // Starting the attack and dealing its damage are separate moments, so the hit points are
      // watched for up to two seconds.
      for (int i = 0; i < 120 && boss.HP() == 1000; ++i) Frames(1);
      EXPECT_EQ(boss.HP(), 1000 - 30);
    }
    engine::Destroy(boss.node());
    engine::Destroy(host.node());
    Frames(1);
  }
}

TEST_F(BossTest, AWeaponHitAddsTheContinueBonusAndStealsLife) {
  MotorcycleHost& host = MakeHost({0, 0.1f, 0});
  Arm(host, Weapon(WeaponType::gun, WeaponFeatures::absorbHP, 30), constants->Equipment_unLock_FeaturesLevel);
  host.Play();
  // Lowered first so that the stolen 21 fits in whole: 61 is still below the host's 100.
  host.HP = 40;
  BossProbe& boss = MakeBoss();
  boss.SetTargetHost(host);
  boss.AddHostRebirthBuff(ChallengeBoss_HostRebirthBuff::Host_ATK_Up);
  Effect("hit_bullet");
  boss.BeAttacked(host, boss.GetGunAttackPosition(), 0);
  EXPECT_EQ(boss.HP(), 1000 - 42) << "30 x 1.4";
  EXPECT_EQ(host.HP, 40 + 21) << "ceil(0.5 x 42)";
}

TEST_F(BossTest, AHitFlashesRedAndEasesBack) {
  BossProbe& boss = MakeBoss();
  engine::Node& body = *boss.node().Find("body");
  // Read before the hit, because the flash changes the very colour that ColorOf reads.
  const engine::Color own = ColorOf(body);
  boss.TakeDamage(10, nullptr, false);
  // Red at once; the ease back takes its first step at the start.
  const engine::Color hit = ColorOf(body);
  EXPECT_GT(hit.r, 0.9f);
  EXPECT_LT(hit.b, 0.1f);
  Frames(30);
  const engine::Color back = ColorOf(body);
  EXPECT_NEAR(back.r, own.r, 0.01f);
  EXPECT_NEAR(back.b, own.b, 0.01f);
}

TEST_F(BossTest, DeathRaisesOnDeathOnceAndBreaksTheBossApart) {
  struct Case {
    const char* name;
    bool rocketKill;
  };
  const Case cases[] = {{"a weapon kill", false}, {"a rocket kill", true}};
  // A certain rebound, so the reflector's answer in the death frame does not hang on chance.
  unlocked.features_reboundProbability = 1;
  MotorcycleTemplate feverBike = bike;
  feverBike.capacity = MotorCapacity::fever;
  MotorcycleTemplate reboundBike = bike;
  reboundBike.capacity = MotorCapacity::rebound;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotorcycleHost& host = MakeHost({0, 0.1f, 0}, 2, &feverBike);
    Arm(host, Weapon(WeaponType::gun, WeaponFeatures::None, 30), 1);
    host.Play();
    Motorcycle& reflector = MakeRival({2, 0.1f, 0}, 2, &reboundBike);
    reflector.Play();
    BossProbe& boss = MakeBoss();
    boss.SetTargetHost(host);
    // Only the direction counts for the parts. The length is 5, so the direction is (0.6, 0, 0.8),
    // and at a speed of 32 each part flies off with 19.2 along x and 25.6 along z.
    boss.mVelocity = {3, 0, 4};
    // Less than the gun's 30, so a single hit kills; the rest is not carried below zero.
    boss.mHP = 20;
    int deaths = 0;
    int hpAtDeath = -1;
    // Runs inside the killing call. Starting hpAtDeath at -1 tells a handler that saw 0 from one
    // that never ran.
    boss.onDeath.Add([&] {
      ++deaths;
      hpAtDeath = boss.HP();
    });
    engine::Ref<Boss> handle(&boss);
    engine::Node& go = boss.node();
    // Both parts are looked up while they are still under the boss; after the death they can no
    // longer be found there.
    engine::Node& body = *go.Find("body");
    engine::Node& cannon = *go.Find("body/cannon");

    engine::Node& warhead = engine::Node::Create("warhead");
    // At the aim point there is no way left to fly, so the rocket hits within the call and the
    // death can be checked without running a frame.
    warhead.SetPosition(boss.attackTarget()->position());
    if (c.rocketKill) {
      Effect("trail");
      boss.BeRocketAttacked(warhead, host);
    } else {
      Effect("hit_bullet");
      boss.BeAttacked(host, boss.GetGunAttackPosition(), 0);
    }
    ASSERT_EQ(deaths, 1);
    EXPECT_EQ(hpAtDeath, 0);
    EXPECT_FALSE(boss.alive());
    EXPECT_EQ(host.isFever(), !c.rocketKill) << "only an aggressor's kill credits it";

    // More damage in the death frame: a rebound, a rocket, a rebound hit and a strike.
    reflector.BeAttacked(50, &boss);
    engine::Node& late = engine::Node::Create("warhead");
    late.SetPosition(boss.attackTarget()->position());
    boss.BeRocketAttacked(late, host);
    boss.BeReboundAttacked(10, &host);
    boss.BeAttacked(host, boss.GetGunAttackPosition(), 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(boss.HP(), 0);

    // The cannon starts as a child of the body. Each part is detached, darkened and given a rigid
    // body by itself, so the cannon does not simply travel with the body.
    for (engine::Node* part : {&body, &cannon}) {
      SCOPED_TRACE(part->name());
      EXPECT_EQ(part->parent(), nullptr) << "detached to the scene root";
      EXPECT_EQ(ColorOf(*part), engine::Color(0.1f, 0.1f, 0.1f, 1));
      auto* thrown = part->Get<engine::RigidBody>();
      ASSERT_NE(thrown, nullptr);
      EXPECT_FLOAT_EQ(thrown->mass(), 16);
      EXPECT_FLOAT_EQ(thrown->drag(), 0.3f);
      EXPECT_NEAR(thrown->velocity().x, 3.0f / 5 * 32, 0.01f);
      EXPECT_NEAR(thrown->velocity().z, 4.0f / 5 * 32, 0.01f);
    }
    EXPECT_EQ(go.Find("hidden")->parent(), &go) << "an inactive part stays";
    Frames(1);
    EXPECT_FALSE(handle) << "the component goes";
    EXPECT_FALSE(go.destroyPending()) << "its node stays";
    EXPECT_EQ(deaths, 1);
    engine::Destroy(go);
    // The detached parts no longer belong to the boss's node and have to be destroyed one by one.
    engine::Destroy(body);
    engine::Destroy(cannon);
    engine::Destroy(host.node());
    engine::Destroy(reflector.node());
    Frames(1);
  }
}

TEST_F(BossTest, AReboundOntoTheBossIsShownAndDealtWithTheReflectorAsAggressor) {
  unlocked.features_reboundProbability = 1;
  // Half of the damage goes back: 30 gives 15. Half of 4 is 2, which is raised to the least
  // rebound of 10, so the boss ends at 1000 - 25.
  unlocked.features_reboundEffect = 0.5f;
  MotorcycleTemplate reboundBike = bike;
  reboundBike.capacity = MotorCapacity::rebound;
  MotorcycleHost& host = MakeHost({0, 0.1f, 0}, 2, &reboundBike);
  host.Play();
  BossProbe& boss = MakeBoss();
  boss.SetTargetHost(host);
  host.BeAttacked(30, &boss);
  EXPECT_EQ(boss.HP(), 1000 - 15);
  EXPECT_EQ(host.HP, 100 - 30) << "the player still takes all";
  host.BeAttacked(4, &boss);
  EXPECT_EQ(boss.HP(), 1000 - 15 - 10) << "at least 10";
  host.BeAttacked(4, nullptr);
  EXPECT_EQ(boss.HP(), 1000 - 25) << "only a boss takes a rebound";
}

TEST_F(BossTest, TheFirstNearPhaseShowsItsTipOnceAndSlowsTime) {
  phases[0]->nearInterval = 0.2f;
  phases[0]->nearDuration = 5;
  phases[0]->keepDistance = 8;
  MotorcycleHost& host = MakeHost({0, 0.1f, 0});
  Arm(host, Weapon(WeaponType::stick, WeaponFeatures::None, 30), 1);
  host.Play();
  BossProbe& boss = MakeBoss();
  boss.SetTargetHost(host);
  boss.Play();
  ASSERT_TRUE(boss.isNeedNearHost) << "a stick fights the near phase";
  // 20 frames are a third of a second, past the nearInterval of 0.2 and well inside the
  // nearDuration of 5.
  Frames(20);
  ASSERT_TRUE(boss.nearHost());
  host.isDrive = true;
  // Once the lead drops below 5 the tip shows, and the store remembers it.
  for (int i = 0; i < 600 && !SDKControllerBase::HasKey(Boss::kFirstNearHostKey); ++i) Frames(1);
  ASSERT_TRUE(SDKControllerBase::HasKey(Boss::kFirstNearHostKey));
  EXPECT_LT(boss.node().position().z - host.node().position().z, 5);
  Frames(6);
  EXPECT_LT(engine::Time::scale(), 1) << "bullet time";
  // The slowdown has to end by itself; the bound of 120 frames makes a scale that stays low fail
  // at the check below instead of looping.
  for (int i = 0; i < 120 && engine::Time::scale() < 1; ++i) Frames(1);
  EXPECT_FLOAT_EQ(engine::Time::scale(), 1) << "and back";

  // A second boss with the key now in the store: it still fights the near phase with a stick, but
  // without the tip.
  BossProbe& next = MakeBoss();
  next.SetTargetHost(host);
  next.Play();
  EXPECT_TRUE(next.isNeedNearHost);
  EXPECT_FALSE(next.isBossFirstNeatHost) << "the tip is not due again";
}

TEST_F(BossTest, AGunFightsNoNearPhase) {
  MotorcycleHost& host = MakeHost({0, 0.1f, 0});
  Arm(host, Weapon(WeaponType::gun, WeaponFeatures::None, 30), 1);
  host.Play();
  BossProbe& boss = MakeBoss();
  boss.SetTargetHost(host);
  boss.Play();
  EXPECT_FALSE(boss.isNeedNearHost);
  // More than three seconds, to see that the near phase does not start late either.
  Frames(200);
  EXPECT_FALSE(boss.nearHost());
}

TEST_F(BossTest, TheHudShowsTheBossNumbers) {
  engine::Node& eye = engine::Node::Create("Main Camera");
  eye.SetTag("MainCamera");
  eye.Add<engine::Camera>();
  engine::Node& canvas = engine::Node::Create("Canvas");
  canvas.Add<engine::ui::Canvas>();
  engine::Node& topLayer = engine::Node::Create("TopLayer", &canvas);
  engine::ui::Rect::Ensure(topLayer);
  GameWorldLevelInfo& hud = GameWorldLevelInfo::Create(topLayer);
  Frames(1);
  // Gathers the numbers now on show, in child order. The HUD itself is left out, and so is a
  // number already marked for destruction, which stays among the children until the frame ends.
  auto copies = [&] {
    std::vector<engine::ui::Text*> out;
    for (int i = 0; i < topLayer.ChildCount(); ++i) {
      engine::Node* child = topLayer.Child(i);
      if (child != &hud.node() && !child->destroyPending()) out.push_back(child->Get<engine::ui::Text>());
    }
    return out;
  };
  BossProbe& boss = MakeBoss();
  boss.TakeDamage(5, nullptr, false);
  EXPECT_TRUE(copies().empty()) << "nothing without a player";

  MotorcycleHost& host = MakeHost({0, 0.1f, 0});
  Arm(host, Weapon(WeaponType::gun, WeaponFeatures::critical, 30), constants->Equipment_unLock_FeaturesLevel);
  host.Play();
  boss.SetTargetHost(host);
  ASSERT_EQ(hud.player(), &host) << "the boss tells the HUD who the player is";

  // The last argument marks rocket damage, which is what turns this number red.
  boss.TakeDamage(7, nullptr, true);
  (void)host.driver()->ATK();  // a certain critical roll
  // The roll made by ATK leaves a critical flag behind, and this call uses it up. The 8 that
  // follows shows plain, without the critical text, which proves that the flag does not stick.
  boss.TakeDamage(60, &host, false);
  boss.TakeDamage(8, nullptr, false);
  hud.ShowReboundHP(boss, 12);
  auto texts = copies();
  ASSERT_EQ(texts.size(), 4u);
  // The plain colour is read from the third number, the only one with no mark of its own.
  const engine::Color plain = texts[2]->color();
  EXPECT_EQ(texts[0]->text(), "7");
  EXPECT_EQ(texts[0]->color(), engine::Color(1, 0, 0, 1)) << "a rocket's number is red";
  EXPECT_EQ(texts[1]->text(), GameManager::GetText("@1014") + "60") << "critical, and the flag is read off";
  EXPECT_EQ(texts[1]->color(), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(texts[2]->text(), "8");
  EXPECT_NE(plain, engine::Color(1, 0, 0, 1)) << "the template's colour";
  EXPECT_EQ(texts[3]->text(), GameManager::GetText("@1020") + "12");
  EXPECT_EQ(texts[3]->color(), GameWorldLevelInfo::reboundColor());
  // The plain number goes first: 1.5 s against 2 s.
  Frames(100);
  // 100 frames are 1.67 s, past the plain number's 1.5 and short of the others' 2.
  EXPECT_EQ(copies().size(), 3u);
  // 130 frames in all make 2.17 s, past the longer time as well.
  Frames(30);
  EXPECT_TRUE(copies().empty());
}

}  // namespace

}  // namespace halvik
