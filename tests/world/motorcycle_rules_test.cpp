// The motorcycle's own rules: level rows, hit points and healing, rush and capacity rush, fever, shield,
// the capacity at the race start, kill credit and the crown.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "motorcycle_fixture.h"
#include "progression/game_manager.h"

namespace halvik {

namespace {

using MotorcycleRulesTest = MotorcycleFixture;

// The level number picks the row: 0 and 1 use `level`, while 2 and anything higher, such as 9, use
// `unlocked`. The rest checks what creation sets up before Play: a place in the map's list of
// players, a seated rider, wheels and body on their own layers, and a state machine with no state.
TEST_F(MotorcycleRulesTest, CreationTakesTheLevelRowAndRegistersTheRacer) {
  level.mcf_max_rpm = 420;
  unlocked.mcf_max_rpm = 640;
  unlocked.maxHP = 180;
  struct Case {
    int level;
    float rpm;
    int hp;
  };
  for (Case c : {Case{0, 420, 100}, Case{1, 420, 100}, Case{2, 640, 180}, Case{9, 640, 180}}) {
    SCOPED_TRACE(c.level);
    Motorcycle& racer = Make({0, 0.1f, 0}, c.level);
    EXPECT_EQ(racer.mcf_max_rpm, c.rpm);
    EXPECT_EQ(racer.HP, c.hp);
    EXPECT_EQ(racer.mcf_accelerate_sprintForce_accMultiplier, 1.5f) << "no column: always 1.5";
    EXPECT_EQ(racer.rank, 99);
    // A new racer goes to the end of the map's list. The racers of earlier cases are not
    // destroyed, so the last entry is the one to compare.
    EXPECT_EQ(map->players().back().get(), &racer);
    ASSERT_NE(racer.driver(), nullptr) << "the rider sits on the chassis";
    EXPECT_TRUE(racer.driver()->node().IsChildOf(*racer.chassisNode()));
    EXPECT_EQ(racer.rearWheelCollider()->node().parent(), &racer.node()) << "wheel objects move under the root";
    EXPECT_EQ(racer.rearWheelCollider()->node().layer(), engine::Layers::Wheel);
    EXPECT_EQ(racer.node().layer(), engine::Layers::Motor);
    EXPECT_TRUE(racer.mainRigidbody()->freezeRotation());
    EXPECT_EQ(racer.mainFSM().CurState(), nullptr) << "no state until Play";
  }
  // The player's rider wears the mesh named exactly "SkinMesh", while a rival wears one of the
  // numbered ones.
  MotorcycleHost& host = MakeHost({0, 0.1f, 0});
  ASSERT_NE(host.driver()->skinMesh(), nullptr);
  EXPECT_EQ(host.driver()->skinMesh()->name(), "SkinMesh");
  Motorcycle& rival = Make({0, 0.1f, 0});
  // Everything above has been checked by now, so skipping here gives up only the rival's skin.
  if (!HalvikUtils::FindNodeByName(&rival.driver()->node(), "SkinMesh01")) GTEST_SKIP() << "no rival skins shipped yet";
  ASSERT_NE(rival.driver()->skinMesh(), nullptr);
  // A result of 0 from rfind with start 0 means that the name begins with "SkinMesh0", so any of
  // the numbered skins will do.
  EXPECT_EQ(rival.driver()->skinMesh()->name().rfind("SkinMesh0", 0), 0u) << rival.driver()->skinMesh()->name();
}

// A heal adds the given share of initialHP, rounded to a whole number with halves going to the
// even neighbour, and stops at initialHP. With 90 of 100 and a share of 0.25 the sum would be 115,
// so it ends at 100.
TEST_F(MotorcycleRulesTest, HealingNeverPassesTheHitPointsAtPlay) {
  struct Case {
    int initial, hp;
    float share;
    int after;
  };
  const Case cases[] = {
      {5, 1, 0.5f, 3},      // 2.5 goes to the even 2
      {7, 1, 0.5f, 5},      // 3.5 goes to the even 4
      {100, 40, 0.25f, 65}, {100, 90, 0.25f, 100}, {100, 100, 1.0f, 100},
  };
  Motorcycle& racer = Make({0, 0.1f, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.initial << " " << c.hp << " " << c.share);
    racer.initialHP = c.initial;
    racer.HP = c.hp;
    racer.Heal_Percentage(c.share);
    EXPECT_EQ(racer.HP, c.after);
  }
  racer.initialHP = 50;
  racer.HP = 45;
  // 45 + 20 would be 65 and is held at 50. AddHPMax then raises the ceiling and the current value
  // together, so both become 60.
  racer.SuckBlood(20);
  EXPECT_EQ(racer.HP, 50);
  racer.AddHPMax(10);
  EXPECT_EQ(racer.initialHP, 60);
  EXPECT_EQ(racer.HP, 60);
  // 20 of 60 is a third. Both numbers are integers, so dividing them without a conversion would
  // give 0.
  racer.HP = 20;
  EXPECT_FLOAT_EQ(racer.HPProgress(), 1.0f / 3.0f) << "a float fraction";
  // The ceiling falls from 60 to the current 20. Any change to HP that should leave room for
  // healing therefore has to come after Play.
  racer.Play();
  EXPECT_EQ(racer.initialHP, 20) << "Play takes the current hit points as full";
}

// Two kinds of rush run side by side. StartRush gives its impulse and raises the event only
// outside the guard time, and within it can only lengthen the time left. StartRush_2 has no guard
// and acts on each call. Both report through onAccelerate, so the `raised` list keeps the full
// order of starts and stops.
TEST_F(MotorcycleRulesTest, ARushStartsAtMostEveryThirdOfASecondAndOnlyExtendsInBetween) {
  Motorcycle& racer = Make({0, 0.1f, 0});
  engine::RigidBody& body = *racer.mainRigidbody();
  // Gravity is off so that the body does not fall during the frames that run between the rushes.
  body.SetUseGravity(false);
  std::vector<bool> raised;
  racer.onAccelerate.Add([&](bool on) { raised.push_back(on); });
  Frames(1);

  body.SetVelocity({0, 0, 5});
  racer.StartRush(2, false);
  EXPECT_TRUE(racer.isAccelerating());
  EXPECT_FLOAT_EQ(body.velocity().z, 5 + 8);
  EXPECT_FLOAT_EQ(racer.accelerateTimeRemaining(), 2);

  // The stored velocity is taken after these frames, so whatever they did to the speed does not
  // count as a second impulse.
  Frames(6);  // 0.1 s: inside the guard
  const float before = body.velocity().z;
  racer.StartRush(3, false);
  EXPECT_FLOAT_EQ(racer.accelerateTimeRemaining(), 3) << "the longer remaining time wins";
  EXPECT_EQ(body.velocity().z, before) << "no second impulse";
  // About 3 s remain, so a request for 1 s changes nothing. No frame runs between these calls,
  // which is why the times can be compared directly.
  racer.StartRush(1, false);
  EXPECT_FLOAT_EQ(racer.accelerateTimeRemaining(), 3);
  EXPECT_EQ(raised, (std::vector<bool>{true}));

  // With the 6 frames above this makes 26 since the first impulse, about 0.43 s, which is past the
  // guard of a third of a second.
  Frames(20);
  body.SetVelocity({0, 0, 10});
  racer.StartRush(1, true);
  EXPECT_NEAR(body.velocity().z, 10 * 1.3f + 16, 1e-3f) << "the buff: velocity x 1.3, impulse doubled";
  EXPECT_EQ(raised, (std::vector<bool>{true, true}));

  body.SetVelocity({0, 0, 10});
  racer.StartRush_2(2);
  EXPECT_TRUE(racer.isAccelerating_acc());
  EXPECT_NEAR(body.velocity().z, 10 + 8 * 1.5f, 1e-3f) << "no guard on the capacity rush";
  // Called at once after the previous one, with no frame between, and it still raises the event:
  // that is the fourth true in the list.
  racer.StartRush_2(1);
  EXPECT_EQ(raised, (std::vector<bool>{true, true, true, true}));

  // The flag is shared by the whole program and turns the stop calls into no-ops. It has to go
  // back to false, or the stops below and those in later tests would be ignored.
  GameManager::isAccMode = true;
  racer.StopRush();
  racer.StopRush_acc();
  EXPECT_TRUE(racer.isAccelerating());
  EXPECT_TRUE(racer.isAccelerating_acc()) << "the acceleration mode never ends a rush";
  GameManager::isAccMode = false;
  racer.StopRush();
  racer.StopRush_acc();
  // The rush has already ended, so this second stop raises nothing. The list gains two false
  // entries, one for each kind of rush.
  racer.StopRush();
  EXPECT_FALSE(racer.isAccelerating());
  EXPECT_EQ(raised, (std::vector<bool>{true, true, true, true, false, false}));
}

// Unlike a rush, a fever takes the new duration even when it is shorter: 5 s followed by a call
// for 1 s leaves 1 s.
TEST_F(MotorcycleRulesTest, AFeverRestartsItsClockEvenDownwardAndKeepsOneEffect) {
  const bool shipped = Effect("wudi");
  Motorcycle& racer = Make({0, 0.1f, 0});
  // The effect hangs under the chassis next to its other children, so it is counted against the
  // number found before the fever started.
  auto effects = [&] { return static_cast<int>(racer.chassisNode()->ChildCount()); };
  const int without = effects();
  racer.StartFrenzy(5);
  ASSERT_TRUE(racer.isFever());
  const int withEffect = effects();
  EXPECT_EQ(withEffect, without + (shipped ? 1 : 0));
  racer.StartFrenzy(1);
  EXPECT_FLOAT_EQ(racer.feverTimeRemaining(), 1);
  EXPECT_EQ(effects(), withEffect) << "the effect is not made twice";
  GameManager::isAccMode = true;
  racer.StopFrenzy();
  EXPECT_TRUE(racer.isFever());
  GameManager::isAccMode = false;
  racer.StopFrenzy();
  EXPECT_FALSE(racer.isFever());
  // The effect object leaves the chassis by the next frame, while isFever turns false at once.
  Frames(1);
  EXPECT_EQ(effects(), without);
  racer.StartFrenzy();
  EXPECT_FLOAT_EQ(racer.feverTimeRemaining(), level.features_feverDuration) << "the level row's duration";
}

TEST_F(MotorcycleRulesTest, AShieldTakesOneHitAndBreaksWithItsSound) {
  // Having a shield is having its effect object.
  if (!Shipped("shieldrotating")) GTEST_SKIP() << "the shield effect is not shipped yet";
  Effect("shieldbroken");
  Motorcycle& racer = Make({0, 0.1f, 0});
  EXPECT_FALSE(racer.hasShield());
  racer.AppendShield();
  // A second shield does not stack: after two calls a single ExpendShield leaves none. The one
  // entry in `sounds` also shows that taking a shield records no sound.
  racer.AppendShield();
  ASSERT_TRUE(racer.hasShield());
  racer.ExpendShield();
  EXPECT_FALSE(racer.hasShield());
  EXPECT_EQ(sounds, (std::vector<std::string>{"1034"}));
}

TEST_F(MotorcycleRulesTest, TheCapacityAtTheStartAndTheKillCreditFollowTheUnlockLevel) {
  struct Case {
    MotorCapacity capacity;
    int motorLevel;  // 1 locked, 2 unlocked
    bool host;
    bool startFever, startRush, startRushAcc;
    bool killFever;
  };
  // At the start, fever ignores the level, while acc gives the plain rush when locked and the
  // capacity rush when unlocked. Kill credit is narrower: it needs the fever capacity, the
  // unlocked level and the player's own vehicle.
  const Case cases[] = {
      {MotorCapacity::fever, 1, true, true, false, false, false},  // the start fever needs no level
      {MotorCapacity::fever, 2, true, true, false, false, true},
      {MotorCapacity::fever, 2, false, true, false, false, false},  // AI killers get nothing
      {MotorCapacity::acc, 1, true, false, true, false, false},
      {MotorCapacity::acc, 2, true, false, false, true, false},
      {MotorCapacity::lucky, 2, true, false, false, false, false},
  };
  Effect("wudi");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.capacity) << " level " << c.motorLevel << " host " << c.host);
    // The capacity goes into the row before the racer is made from it.
    bike.capacity = c.capacity;
    Motorcycle& racer = c.host ? MakeHost({0, 0.1f, 0}, c.motorLevel) : Make({0, 0.1f, 0}, c.motorLevel);
    racer.StartCapacity();
    EXPECT_EQ(racer.isFever(), c.startFever);
    EXPECT_EQ(racer.isAccelerating(), c.startRush);
    EXPECT_EQ(racer.isAccelerating_acc(), c.startRushAcc);
    // A fever from the start is ended first, so that a fever seen after the kill can only come
    // from the kill.
    if (racer.isFever()) racer.StopFrenzy();
    Frames(20);
    racer.KilledAttackTarget();
    EXPECT_EQ(racer.isFever(), c.killFever);
    if (c.killFever) {
      EXPECT_FLOAT_EQ(racer.feverTimeRemaining(), level.features_feverDuration);
      // The kill starts a rush as well as the fever. This row expects no rush at the start, so the
      // one seen here is the kill's.
      EXPECT_TRUE(racer.isAccelerating());
    }
    engine::Destroy(racer.node());
    Frames(1);
  }
}

TEST_F(MotorcycleRulesTest, TheLeaderWearsTheSpinningCrown) {
  // Counts the calls of the virtual hook, to show that it runs once for each change of rank and
  // not on every frame.
  struct Ranked : Motorcycle {
    int changes = 0;
    void RankChanged() override { ++changes; }
  };
  Ranked& racer = Make<Ranked>({0, 0.1f, 0});
  engine::MeshRenderer* crown = racer.driver()->crown();
  if (!crown) GTEST_SKIP() << "the crown is not shipped yet";
  EXPECT_FALSE(crown->enabled());
  Frames(1);
  EXPECT_EQ(racer.changes, 1) << "99 differs from the first remembered rank";
  // Rank 0 is the leader. The 30 frames give the crown time to turn, and the count rises by just
  // one over all of them.
  racer.rank = 0;
  Frames(30);
  EXPECT_TRUE(crown->enabled());
  EXPECT_EQ(racer.changes, 2);
  EXPECT_GT(std::abs(crown->node().localEulerAngles().y), 1.0f) << "it turns";
  // Leaving first place hides the crown again and counts as one more change.
  racer.rank = 3;
  Frames(2);
  EXPECT_FALSE(crown->enabled());
  EXPECT_EQ(racer.changes, 3);
}

}  // namespace

}  // namespace halvik
