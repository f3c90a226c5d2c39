// The attack model on the vehicle's side: the damage pipelines with their capacities and weapon
// features, kill credit, the scan and its gate, and the hit resolution of guns and sticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/rigid_body.h"
#include "motorcycle_fixture.h"

namespace halvik {

namespace {

// Stages duels between two riders and checks what a hit does to hit points, events, sounds, fever
// and the track. The damage tests call BeAttacked directly, so no aiming or swing timing is
// involved; the scan tests ask CheckAttackTarget or let frames run until an attack starts by
// itself; the stick tests call Attack and wait for the blow. Weapons are configured before Arm
// hands them to a driver, and Arm comes before Play. The fixture's rows are shared by pointer, so
// a test tunes them before it builds its racers.
class MotorcycleAttackTest : public MotorcycleFixture {
 protected:
  // CurState is null until the machine has entered a state, so "none" stands for a racer that has
  // not started.
  static std::string State(Motorcycle& racer) {
    LiteFSMState* state = racer.mainFSM().CurState();
    return state ? state->Name : "none";
  }
  // Weapon levels for Arm. At level 1 a weapon feature is expected to do nothing, at the unlock
  // level of the constants it works.
  int Locked() const { return 1; }
  int Unlocked() const { return constants->Equipment_unLock_FeaturesLevel; }
};

// The defaults describe a plain hit: 30 damage takes the victim from 100 to 70, costs the
// aggressor nothing and raises one event. A row names just what differs. Designated initializers
// must follow the declaration order, so the place of a new field matters.
struct HitCase {
  const char* name;
  MotorCapacity victimCapacity = MotorCapacity::none;
  int victimMotorLevel = 2;  // the unlocked row
  WeaponFeatures aggressorFeature = WeaponFeatures::None;
  bool aggressorUnlocked = true;
  WeaponFeatures victimFeature = WeaponFeatures::None;
  bool fever = false, shield = false;
  int aggressorHP = 100, victimHP = 100;
  // Expected.
  int victimAfter = 70, aggressorAfter = 100, events = 1;
  // Read through the aggressor's fever: it rides a bike with the fever capacity, which a credited
  // kill sets off.
  bool killCredit = false;
  int store = 0;
};

TEST_F(MotorcycleAttackTest, AWeaponHitRunsThePipelineInItsOrder) {
  // Chances of 1 take the luck out of the outcome. They go on the unlocked row, which victims of
  // motor level 2 use; the level 1 row keeps the zeros of the fixture.
  unlocked.features_luckyMiss = 1;
  unlocked.features_reboundProbability = 1;
  unlocked.features_reboundEffect = 0.5f;
  using F = WeaponFeatures;
  using C = MotorCapacity;
  // The numbers follow from a 30 damage hit. Rebound returns 30 * 0.5 = 15, so the aggressor drops
  // from 100 to 85, or from 10 to 0. Life steal gives 30 * 0.5 = 15, so 50 becomes 65 and 95 stops
  // at 100. A critical doubles the hit to 60, leaving 40. Fever and shield stop the damage but
  // still raise the event, while a lucky dodge raises none.
  std::vector<HitCase> cases = {
      {.name = "plain"},
      {.name = "lucky dodge", .victimCapacity = C::lucky, .victimAfter = 100, .events = 0},
      {.name = "lucky below the unlock level", .victimCapacity = C::lucky, .victimMotorLevel = 1},
      {.name = "fever", .fever = true, .victimAfter = 100},
      {.name = "shield", .shield = true, .victimAfter = 100},
      {.name = "rebound: at least 10, the victim still takes all", .victimCapacity = C::rebound, .aggressorAfter = 85},
      {.name = "rebound kills the aggressor: no life steal, no kill credit", .victimCapacity = C::rebound,
       .aggressorFeature = F::absorbHP, .aggressorHP = 10, .victimHP = 30, .victimAfter = 0, .aggressorAfter = 0},
      {.name = "life steal", .aggressorFeature = F::absorbHP, .aggressorHP = 50, .aggressorAfter = 65},
      {.name = "life steal stops at full", .aggressorFeature = F::absorbHP, .aggressorHP = 95},
      {.name = "life steal locked", .aggressorFeature = F::absorbHP, .aggressorUnlocked = false, .aggressorHP = 50,
       .aggressorAfter = 50},
      {.name = "life steal through a fever", .aggressorFeature = F::absorbHP, .fever = true, .aggressorHP = 50,
       .victimAfter = 100, .aggressorAfter = 65},
      {.name = "critical", .aggressorFeature = F::critical, .victimAfter = 40},
      {.name = "critical locked", .aggressorFeature = F::critical, .aggressorUnlocked = false},
      {.name = "revenge store", .victimFeature = F::revenge, .store = 30},
      {.name = "revenge store through a shield", .victimFeature = F::revenge, .shield = true, .victimAfter = 100,
       .store = 30},
      {.name = "kill", .victimHP = 30, .victimAfter = 0, .killCredit = true},
  };
  MotorcycleTemplate feverBike = bike;
  feverBike.capacity = MotorCapacity::fever;
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    MotorcycleHost& aggressor = MakeHost({-1, 0.1f, 0}, 2, &feverBike);
    MotorcycleTemplate victimBike = bike;
    victimBike.capacity = c.victimCapacity;
    Motorcycle& victim = MakeRival({1, 0.1f, 0}, c.victimMotorLevel, &victimBike);
    Arm(aggressor, Weapon(WeaponType::gun, c.aggressorFeature, 30), c.aggressorUnlocked ? Unlocked() : Locked());
    Arm(victim, Weapon(WeaponType::gun, c.victimFeature, 30), Unlocked());
    aggressor.Play();
    victim.Play();
    aggressor.HP = c.aggressorHP;
    victim.HP = c.victimHP;
    if (c.fever) victim.StartFrenzy(5);
    if (c.shield) victim.AppendShield();
    std::vector<Motorcycle*> aggressors;
    victim.onBeAttacked.Add([&](Motorcycle* v, Motorcycle* a, int combo) {
      EXPECT_EQ(v, &victim);
      EXPECT_EQ(combo, 2);
      aggressors.push_back(a);
    });
    // Turns false once the component is gone, so the death can be checked later without touching
    // the victim itself.
    engine::Ref<Motorcycle> victimAlive(&victim);
    // Both nodes are taken now because a kill removes the racer's component, and node() could not
    // be called on it afterwards. The cleanup at the end of the loop needs them in either case.
    engine::Node& aggressorNode = aggressor.node();
    engine::Node& victimNode = victim.node();
    // Drops what was played while setting up, so the count below hears this hit alone.
    sounds.clear();

    ASSERT_TRUE(victim.CanBeAttacked(aggressor));
    victim.BeAttacked(aggressor, victim.GetGunAttackPosition(), 2);
    EXPECT_EQ(victim.HP, c.victimAfter);
    EXPECT_EQ(aggressor.HP, c.aggressorAfter);
    EXPECT_EQ(static_cast<int>(aggressors.size()), c.events);
    if (!aggressors.empty()) {
      EXPECT_EQ(aggressors.front(), &aggressor);
    }
    // The -1 matches no expected store, so a missing driver fails the case. In the kill case this
    // also shows that the driver is still there until the next frame.
    EXPECT_EQ(victim.driver() ? victim.driver()->accumulateDamage : -1, c.store);
    EXPECT_EQ(aggressor.isFever(), c.killCredit);
    if (c.shield) {
      EXPECT_FALSE(victim.hasShield());
    }
    // The hit sound goes with lost hit points: a dodge, a fever or a shield must stay silent.
    const bool damaged = c.victimAfter < c.victimHP;
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "1007") > 0, damaged);
    // Converted while the victim still exists; after the frame it is compared with the players but
    // not dereferenced.
    const MapRacer* victimRacer = &victim;
    Frames(1);
    EXPECT_EQ(static_cast<bool>(victimAlive), c.victimAfter > 0) << "death removes the racer's component";
    if (c.victimAfter == 0) {
      for (const auto& racer : map->players()) EXPECT_NE(racer.get(), victimRacer) << "and takes it off the track";
    }
    // The frame completes the removal before the next pair takes the same places and before
    // victimBike, which the victim was built from, leaves scope.
    engine::Destroy(aggressorNode);
    engine::Destroy(victimNode);
    Frames(1);
  }
}

TEST_F(MotorcycleAttackTest, ARevengeWeaponSpendsItsStoreOnTheNextHit) {
  Motorcycle& avenger = MakeHost({-1, 0.1f, 0}, 2);
  Motorcycle& rival = MakeRival({1, 0.1f, 0}, 2);
  Arm(avenger, Weapon(WeaponType::gun, WeaponFeatures::revenge, 30), Unlocked());
  Arm(rival, Weapon(WeaponType::gun, WeaponFeatures::None, 30), Unlocked());
  avenger.Play();
  rival.Play();
  // The avenger has to be hit first, since its store fills from the damage it takes: 30 here.
  avenger.BeAttacked(rival, avenger.GetGunAttackPosition(), 0);
  ASSERT_EQ(avenger.driver()->accumulateDamage, 30);
  rival.BeAttacked(avenger, rival.GetGunAttackPosition(), 0);
  // The weapon's own 30 plus half of the stored 30, which is 15, leaves 55. The store is then
  // emptied, so the third hit takes a bare 30.
  EXPECT_EQ(rival.HP, 100 - 30 - 15);
  EXPECT_TRUE(avenger.driver()->LastAttckIsRevenge());
  EXPECT_EQ(avenger.driver()->accumulateDamage, 0);
  rival.BeAttacked(avenger, rival.GetGunAttackPosition(), 0);
  EXPECT_EQ(rival.HP, 55 - 30) << "an empty store adds nothing";
}

TEST_F(MotorcycleAttackTest, BossAndReboundDamageHasNoAggressorAndIsNeverReflected) {
  unlocked.features_reboundProbability = 1;
  MotorcycleTemplate reboundBike = bike;
  reboundBike.capacity = MotorCapacity::rebound;
  Motorcycle& racer = MakeRival({0, 0.1f, 0}, 2, &reboundBike);
  Arm(racer, Weapon(WeaponType::gun, WeaponFeatures::revenge, 30), Unlocked());
  racer.Play();
  std::vector<Motorcycle*> aggressors;
  racer.onBeAttacked.Add([&](Motorcycle*, Motorcycle* a, int) { aggressors.push_back(a); });
  // This overload takes the damage as a number and a null aggressor. Rebound is certain on this
  // bike, yet there is nobody to reflect to, and the revenge store still fills by the 25 taken.
  racer.BeAttacked(25, nullptr);
  EXPECT_EQ(racer.HP, 75);
  EXPECT_EQ(racer.driver()->accumulateDamage, 25);
  racer.StartFrenzy(3);
  racer.BeAttacked(25, nullptr);
  EXPECT_EQ(racer.HP, 75) << "a fever takes it";
  racer.StopFrenzy();
  racer.AppendShield();
  racer.BeAttacked(25, nullptr);
  EXPECT_EQ(racer.HP, 75) << "a shield takes it";
  EXPECT_FALSE(racer.hasShield());
  // One null entry per hit so far: the hits taken by the fever and the shield were reported too.
  EXPECT_EQ(aggressors, (std::vector<Motorcycle*>{nullptr, nullptr, nullptr}));
  engine::Ref<Motorcycle> handle(&racer);
  // 80 against 75 left stops at 0 instead of going to -5. The second call comes before the frame
  // that removes the component, so the racer can still be addressed, and it adds no fifth event.
  racer.BeAttacked(80, nullptr);
  EXPECT_EQ(racer.HP, 0);
  racer.BeAttacked(80, nullptr);
  EXPECT_EQ(aggressors.size(), 4u) << "a dead racer takes nothing";
  Frames(1);
  EXPECT_FALSE(handle);
}

TEST_F(MotorcycleAttackTest, AnUnarmedHitThrowsTheVictimOutOfControlAndAside) {
  Motorcycle& kicker = MakeHost({2, 0.1f, 0});
  Motorcycle& victim = MakeRival({0, 0.1f, 0});
  // The last argument leaves the weapon without a model, which makes the rider unarmed.
  Arm(kicker, Weapon(WeaponType::stick, WeaponFeatures::None, 30, false, false), 1);
  Arm(victim, Weapon(WeaponType::gun, WeaponFeatures::None, 30), 1);
  kicker.Play();
  victim.Play();
  Frames(2);
  victim.BeAttacked(kicker, victim.GetGunAttackPosition(), 0);
  // Read before another frame runs, so the push has to act inside BeAttacked. The change of state
  // shows one frame later.
  EXPECT_LT(victim.mainRigidbody()->velocity().x, -11.0f) << "pushed away from the kicker on its right";
  Frames(1);
  EXPECT_EQ(State(victim), "outControl");
}

TEST_F(MotorcycleAttackTest, TeamsNeverScanOrHitEachOther) {
  Motorcycle& shooter = MakeHost({0, 0.1f, 0});
  // 3 ahead, inside the attack distance of 4 that Weapon sets.
  Motorcycle& ahead = MakeRival({0, 0.1f, 3});
  Arm(shooter, Weapon(WeaponType::gun, WeaponFeatures::None, 30), 1);
  Frames(2);
  EXPECT_EQ(shooter.CheckAttackTarget(), static_cast<IAttackTarget*>(&ahead));
  ahead.groupID = shooter.groupID;
  EXPECT_EQ(shooter.CheckAttackTarget(), nullptr) << "a team mate blocks the line";
  EXPECT_FALSE(ahead.CanBeAttacked(shooter));
  // Back on the rival team, so that the missing hit points are the one reason left for finding no
  // target.
  ahead.groupID = 1;
  ahead.HP = 0;
  EXPECT_EQ(shooter.CheckAttackTarget(), nullptr) << "so does a dead racer";
}

TEST_F(MotorcycleAttackTest, ATargetInTheFanFillsTheBufferThenTheGunHitsIt) {
  Motorcycle& shooter = MakeHost({0, 0.1f, 0});
  // Behind the shooter and off its line, so the buffer stays empty while both get going.
  Motorcycle& target = MakeRival({4.5f, 0.1f, -20});
  WeaponTemplate& gun = Weapon(WeaponType::gun, WeaponFeatures::None, 30);
  gun.attackBufferTime = 0.25f;
  Arm(shooter, gun, 1);
  Arm(target, Weapon(WeaponType::gun, WeaponFeatures::None, 30), 1);
  int attacks = 0;
  shooter.onTriggerAttack.Add([&] { ++attacks; });
  shooter.Play();
  target.Play();
  Frames(30);
  ASSERT_TRUE(shooter.driver()->CanAttack()) << "riding in its drive state";
  EXPECT_EQ(attacks, 0);
  target.node().SetPosition({0, 0.1f, 3});
  int framesToAttack = 0;
  // Bounded, so an attack that never comes fails the checks below instead of hanging the run.
  while (attacks == 0 && framesToAttack < 120) {
    Frames(1);
    ++framesToAttack;
  }
  EXPECT_EQ(attacks, 1);
  // 0.25 s at 60 frames a second is 15 frames, plus one to notice the target: 16, give or take 2.
  EXPECT_NEAR(framesToAttack, 0.25f * 60 + 1, 2) << "after the buffer time";
  // The trigger event comes before the damage, so the shot gets more frames to land.
  for (int i = 0; i < 120 && target.HP == 100; ++i) Frames(1);
  EXPECT_EQ(target.HP, 70) << "the shot lands at the trigger moment";
  const float buffered = shooter.attackBufferTime();
  EXPECT_GE(buffered, 0.25f) << "a strike does not empty the buffer";
  // The target leaves the fan: once the gate opens again the buffer drains at the rate it filled.
  target.node().SetPosition({4.5f, 0.1f, -20});
  // About 1.17 s, which covers the weapon's 0.5 s attack interval as well as the draining of a
  // 0.25 s buffer.
  Frames(70);
  EXPECT_EQ(shooter.attackBufferTime(), 0) << "drained while nothing is in the fan";
}

TEST_F(MotorcycleAttackTest, AMultiTargetStickHitsEveryRivalInReachWithTheEffectOnEach) {
  Motorcycle& swinger = MakeHost({0, 0.1f, 0});
  Motorcycle& left = MakeRival({-1.5f, 0.1f, 0});
  Motorcycle& right = MakeRival({1.5f, 0.1f, 0.5f});
  Motorcycle& far = MakeRival({0, 0.1f, 12});
  WeaponTemplate& stick = Weapon(WeaponType::stick, WeaponFeatures::None, 20, true);
  stick.hitEffectToHead = false;
  Arm(swinger, stick, 1);
  for (Motorcycle* rival : {&left, &right, &far}) Arm(*rival, Weapon(WeaponType::gun, WeaponFeatures::None, 5), 1);
  std::vector<Motorcycle*> hit;
  std::vector<engine::Vector3> effectAt, aimedAt;
  for (Motorcycle* rival : {&left, &right, &far})
    rival->onBeAttacked.Add([&, rival](Motorcycle* v, Motorcycle*, int) {
      // The three lists grow together, so index i means the same hit in each. Positions are
      // recorded inside the event because the riders keep moving.
      hit.push_back(v);
      aimedAt.push_back(rival->GetGunAttackPosition());
      engine::Node* chassis = rival->chassisNode();
      // Relies on the effect being attached to the chassis before the event is raised, which makes
      // it the newest child.
      engine::Node* last = chassis->Child(chassis->ChildCount() - 1);
      effectAt.push_back(last->position());
    });
  swinger.Play();
  Frames(30);
  swinger.Attack(left);
  for (int i = 0; i < 120 && hit.size() < 2; ++i) Frames(1);
  ASSERT_GE(hit.size(), 2u);
  EXPECT_EQ(far.HP, 100);
  for (std::size_t i = 0; i < hit.size(); ++i) {
    // A rival may be struck more than once, so its loss is counted from the list: one hit leaves
    // 80, two leave 60.
    EXPECT_EQ(hit[i]->HP, 100 - 20 * static_cast<int>(std::count(hit.begin(), hit.end(), hit[i])));
    EXPECT_LT((effectAt[i] - aimedAt[i]).magnitude(), 0.01f) << "the hit effect sits where a gun would aim";
    EXPECT_GT(effectAt[i].magnitude(), 0.5f) << "not at the world origin";
  }
}

// A weapon row without a hit effect: the hit lands and the victim's chassis gets no effect, nor does
// the lookup of a nameless effect log anything.
TEST_F(MotorcycleAttackTest, AWeaponWithoutAHitEffectPlaysNone) {
  Motorcycle& aggressor = MakeHost({-1, 0.1f, 0});
  Motorcycle& victim = MakeRival({1, 0.1f, 0});
  WeaponTemplate& plain = Weapon(WeaponType::gun, WeaponFeatures::None, 30);
  plain.hitEffect.clear();
  Arm(aggressor, plain, 1);
  Arm(victim, Weapon(WeaponType::gun, WeaponFeatures::None, 5), 1);
  aggressor.Play();
  victim.Play();
  // Counted after arming and starting, so that a change can be put down to the hit.
  const int parts = victim.chassisNode()->ChildCount();
  victim.BeAttacked(aggressor, victim.GetGunAttackPosition(), 0);
  EXPECT_EQ(victim.HP, 70);
  EXPECT_EQ(victim.chassisNode()->ChildCount(), parts);
}

TEST_F(MotorcycleAttackTest, AnUnarmedSingleStickSweepsTheTargetSideAndSwervesAway) {
  Motorcycle& kicker = MakeHost({0, 0.1f, 0});
  Motorcycle& victim = MakeRival({1.2f, 0.1f, 0.3f});
  Arm(kicker, Weapon(WeaponType::stick, WeaponFeatures::None, 20, false, false), 1);
  Arm(victim, Weapon(WeaponType::gun, WeaponFeatures::None, 5), 1);
  kicker.Play();
  victim.Play();
  Frames(30);
  // Puts the line in the middle, so the swerve is measured from 0; the target stands at x = 1.2 to
  // the right.
  kicker.targetX = 0;
  kicker.Attack(victim);
  for (int i = 0; i < 120 && victim.HP == 100; ++i) Frames(1);
  EXPECT_EQ(victim.HP, 80);
  EXPECT_LT(kicker.targetX, -1.0f) << "swerved away from the target on its right";
}

}  // namespace

}  // namespace halvik
