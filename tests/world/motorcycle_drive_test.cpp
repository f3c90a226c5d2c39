// Driving: the state machine's timing, the torque and brake rules with their rpm caps, the road bounds
// of the steering, and the jump off a platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "motorcycle_fixture.h"
#include "race/game_scene.h"
#include "world/map_unit_kinds.h"

namespace halvik {

namespace {

// Puts motorcycles on the fixture's road, sets their throttle, caps and target line directly, and
// reads back states, wheel torques, speeds and positions. Most tests step the simulation at 60
// frames a second, so times in seconds turn into frame counts, with a few frames of slack around a
// limit. Rolling supplies a racer already in motion and Platform a pad to jump from. Tests that
// loop over cases destroy their racer and run a frame before the next one starts.
class MotorcycleDriveTest : public MotorcycleFixture {
 protected:
  // The boss flag is static and outlives the fixture, so it is cleared here even when a test has
  // returned early.
  void TearDown() override {
    GameScene::IsBossLevel = false;
    MotorcycleFixture::TearDown();
  }

  static std::string State(Motorcycle& racer) {
    LiteFSMState* state = racer.mainFSM().CurState();
    return state ? state->Name : "none";
  }

  // A racer rolling straight ahead at full throttle for a second.
  Motorcycle& Rolling(bool host = false) {
    Motorcycle& racer = host ? static_cast<Motorcycle&>(MakeHost({0, 0.1f, 0})) : Make({0, 0.1f, 0});
    racer.Play();
    racer.isDrive = true;
    Frames(60);
    return racer;
  }

  // A jump platform: a box on the acceleration layer carrying the platform unit, `pitch` degrees up.
  MapUnitJumpPlatform& Platform(float z, float pitch, float topY, bool rocket) {
    engine::Node& node = Box("jump", {0, 0, z}, {4, 0.2f, 3}, engine::Layers::AccelerationRibbon);
    node.SetRotation(engine::Quaternion::Euler(-pitch, 0, 0));
    // The box is 0.2 thick, so its centre lies 0.1 below the requested top: a topY of 0.3 puts it
    // at 0.2. On a tilted pad this holds for the middle of the slope.
    node.SetPosition({0, topY - 0.1f, z});
    auto& platform = node.Add<MapUnitJumpPlatform>();
    if (rocket) {
      // The rocket is a child node recognised by its name, and it is in place before Enter is
      // called.
      engine::Node::Create("weaponRocket", &node);
      platform.Enter();
    }
    return platform;
  }
};

TEST_F(MotorcycleDriveTest, PlayEntersRunningAndALossOfControlLastsAThirdOfASecond) {
  Motorcycle& racer = Make({0, 0.1f, 0});
  Frames(2);
  EXPECT_EQ(State(racer), "none");
  racer.Play();
  Frames(1);
  EXPECT_EQ(State(racer), "running");
  // The drift goes right while the target lies left, so the final checks can tell whether the old
  // target of -4 was kept or replaced by where the racer ended up.
  racer.mainRigidbody()->SetVelocity({3, 0, 0});
  racer.targetX = -4;
  racer.mainFSM().SetNextState("outControl");
  Frames(1);
  ASSERT_EQ(State(racer), "outControl");
  // Out of control the wheels run free, neither driven nor braked.
  EXPECT_EQ(racer.rearWheelCollider()->motorTorque(), 0);
  EXPECT_EQ(racer.frontWheelCollider()->brakeTorque(), 0);
  Frames(17);  // 0.283 s
  EXPECT_EQ(State(racer), "outControl");
  // A third of a second is 20 frames. With the entering frame, 18 have passed at the check above
  // and 21 at the one below.
  Frames(3);
  EXPECT_EQ(State(racer), "running");
  EXPECT_NEAR(racer.targetX, racer.node().position().x, 0.3f) << "the line is the one it was thrown to";
  EXPECT_GT(racer.targetX, -1.0f);
}

TEST_F(MotorcycleDriveTest, HangTimeEndsOnItsTimerAndRaisesNothingWithoutARocket) {
  Motorcycle& racer = Make({0, 0.1f, 0});
  int entered = 0, left = 0;
  racer.onHangTimeEnter.Add([&](MapUnitJumpPlatform*) { ++entered; });
  racer.onHangTimeExit.Add([&] { ++left; });
  racer.Play();
  Frames(1);
  // Enters the state directly, without a platform, so the timer alone can end it.
  racer.mainFSM().SetNextState("hangTime");
  Frames(1);
  ASSERT_EQ(State(racer), "hangTime");
  const int frames = static_cast<int>(constants->BulletTime_duration * 60);
  // Stops just short of the end; the six frames that follow carry it just past.
  Frames(frames - 3);
  EXPECT_EQ(State(racer), "hangTime");
  Frames(6);
  EXPECT_EQ(State(racer), "running");
  EXPECT_EQ(entered + left, 0);
}

struct TorqueCase {
  const char* name;
  bool drive, idling, attacking, boss, rushing;
  bool overCap;  // the cap of the case is below the wheel's spin
  // The torque is expected on the rear wheel, the brake on the front one. 2000, 4000 and 2500 are
  // the driving, rush and brake torques of the fixture's level row.
  float torque, brake;
};

TEST_F(MotorcycleDriveTest, TorqueAndBrakeFollowTheThrottleTheCapsAndTheRush) {
  const TorqueCase cases[] = {
      {"driving under the cap", true, false, false, false, false, false, 2000, 0},
      {"driving over the cap", true, false, false, false, false, true, 0, 0},
      {"idling over the idle cap", true, true, false, false, false, true, 0, 2500},
      {"idling under the idle cap", true, true, false, false, false, false, 2000, 0},
      {"attacking over the idle cap", true, false, true, false, false, true, 0, 2500},
      {"boss level idling: the full cap, no brake", true, true, false, true, false, true, 0, 0},
      {"rushing under the rush cap", true, true, false, false, true, false, 4000, 0},
      {"rushing over the rush cap", true, false, false, false, true, true, 0, 0},
      {"no throttle", false, false, false, false, false, false, 0, 2500},
  };
  for (const TorqueCase& c : cases) {
    SCOPED_TRACE(c.name);
    Motorcycle& racer = Rolling();
    ASSERT_GT(racer.rearWheelCollider()->rpm(), 20.0f) << "rolling";
    // The wheel spins at more than 20 rpm, so a cap of 1 is certainly exceeded and one of a
    // million is out of reach.
    const float cap = c.overCap ? 1.0f : 1e6f;
    racer.mcf_max_rpm = racer.mcf_idle_drive_rpm = racer.mcf_accelerate_max_rpm = cap;
    // Lifts the driving cap where the idle cap is being tested, so a cut in torque can come from
    // the idle cap alone. The boss case keeps both at 1: no torque and no brake then shows that
    // the driving cap ruled, as the idle cap would have braked with 2500.
    if (c.idling || c.attacking) racer.mcf_max_rpm = c.boss ? cap : 1e6f;
    racer.isDrive = c.drive;
    racer.isIdlingDrive = c.idling;
    racer.driver()->attacking = c.attacking;
    GameScene::IsBossLevel = c.boss;
    if (c.rushing) racer.StartRush(5, false);
    Frames(1);
    EXPECT_EQ(racer.rearWheelCollider()->motorTorque(), c.torque);
    EXPECT_EQ(racer.frontWheelCollider()->brakeTorque(), c.brake);
    EXPECT_EQ(racer.isAccelerating(), c.rushing && c.drive) << "letting go ends the rush";
    // Cleared before the next case, whose racer must get rolling under the ordinary rules.
    GameScene::IsBossLevel = false;
    engine::Destroy(racer.node());
    Frames(1);
  }
}

TEST_F(MotorcycleDriveTest, TheRpmCapsHoldTheSpeedOfTheirWheelSpin) {
  struct Case {
    bool idling;
    float cap;
  };
  for (Case c : {Case{false, 300}, Case{true, 100}}) {
    SCOPED_TRACE(c.idling ? "idle cap" : "driving cap");
    Motorcycle& racer = Make({0, 0.1f, 0});
    // Both cases end up with the same caps, 300 for driving and 100 for idling, so the idling flag
    // alone decides which one holds.
    racer.mcf_max_rpm = c.idling ? 300 : c.cap;
    racer.mcf_idle_drive_rpm = c.idling ? c.cap : 100;
    racer.Play();
    racer.isDrive = true;
    racer.isIdlingDrive = c.idling;
    // Five seconds to reach the cap and settle there.
    Frames(300);
    // Turns per minute become radians per second and, times the wheel radius of 0.26, metres per
    // second: 300 rpm gives about 8.17, 100 rpm about 2.72.
    const float capSpeed = c.cap * 2 * engine::Mathf::PI / 60 * 0.26f;
    float mean = 0;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      // Torque is cut above the cap and returns below it, so the speed can ripple; the mean over a
      // second evens that out.
      mean += racer.mainRigidbody()->velocity().z / 60;
    }
    EXPECT_NEAR(mean, capSpeed, capSpeed * 0.15f);
    engine::Destroy(racer.node());
    Frames(1);
  }
}

TEST_F(MotorcycleDriveTest, TheTargetIsClampedBetweenTheRoadBounds) {
  // Walls with inner faces at x = -5 and +5: head-on rays keep 0.675 off them.
  const float bound = 5 - 0.675f;
  struct Case {
    float x, target, sensitivity;
    float clamped, factor;
  };
  // The factor is the distance to the clamped target times the sensitivity, held within -1 and 1.
  // From x = 1 to -3 it is -4 * 0.15 = -0.6; from 3 to -4 at sensitivity 1, the -7 becomes -1.
  const Case cases[] = {
      {0, 10, 0.15f, bound, bound * 0.15f},   {0, -10, 0.15f, -bound, -bound * 0.15f},
      {0, 2, 0.15f, 2, 0.3f},                 {1, -3, 0.15f, -3, -0.6f},
      {0, 4, 1, 4, 1},                        {3, -4, 1, -4, -1},
  };
  Motorcycle& racer = Make({0, 0.1f, 0});
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " target " << c.target);
    racer.node().SetPosition({c.x, 0.1f, 0});
    racer.targetX = c.target;
    racer.mcf_horizontal_sensitivity = c.sensitivity;
    // This call also writes the clamped value into targetX, so it must come before the check on
    // that field.
    EXPECT_NEAR(racer.ClampTargetX(), c.factor, 1e-4f);
    EXPECT_NEAR(racer.targetX, c.clamped, 1e-4f);
  }
}

TEST_F(MotorcycleDriveTest, ASideWithoutAUsableBoundaryGivesTheBoundZero) {
  // Without the right wall a ray to that side meets no boundary. The bound is then 0, which pulls
  // a target of 3 back to the middle.
  engine::Destroy(*engine::Scenes::FindNode("wallR"));
  Frames(1);
  Motorcycle& racer = Make({0, 0.1f, 0});
  Frames(1);
  EXPECT_EQ(racer.CalcBoundaryPoint(engine::Vector3::right), 0) << "nothing to the right";
  racer.targetX = 3;
  racer.ClampTargetX();
  EXPECT_EQ(racer.targetX, 0);

  // A long thin wall almost along the ray, met far off at a grazing angle.
  engine::Node& grazing = Box("graze", {1000, 1, 0.5f}, {2000, 2, 0.2f}, engine::Layers::Boundary);
  // The sine of 0.04 degrees is about 0.0007, under the limit of 0.001 asserted below. Over half
  // the wall's length the tilt still shifts it by 0.7, more than the 0.4 between the racer's line
  // and the near face, so the ray does meet it.
  grazing.SetRotation(engine::Quaternion::Euler(0, 0.04f, 0));
  Frames(1);
  engine::RaycastHit hit;
  // Proves first that a ray really hits the wall, so the 0 below comes from the angle and not from
  // a miss.
  ASSERT_TRUE(engine::Physics::Raycast(racer.node().TransformPoint({0, 0.25f, 0}), engine::Vector3::right, hit));
  ASSERT_EQ(hit.collider->node().name(), "graze");
  ASSERT_LT(-engine::Vector3::Dot(engine::Vector3::right, hit.normal), 1e-3f) << "grazing";
  const float bound = racer.CalcBoundaryPoint(engine::Vector3::right);
  EXPECT_EQ(bound, 0) << "a grazing hit is no bound";
  racer.targetX = 3;
  racer.ClampTargetX();
  EXPECT_EQ(racer.targetX, 0);
}

TEST_F(MotorcycleDriveTest, AJumpPlatformLaunchesTheRacerIntoItsHangTime) {
  struct Case {
    bool host, rocket;
    int hangEvents;
  };
  // Hang time events need both the player's vehicle and a rocket; the other two cases each lack
  // one of them and must still fly.
  for (Case c : {Case{true, true, 2}, Case{true, false, 0}, Case{false, true, 0}}) {
    SCOPED_TRACE(testing::Message() << "host " << c.host << " rocket " << c.rocket);
    MapUnitJumpPlatform& platform = Platform(20, 20, 0.3f, c.rocket);
    Motorcycle& racer = Rolling(c.host);
    std::vector<std::string> events;
    MapUnitJumpPlatform* raisedWith = nullptr;
    racer.onStartJump.Add([&] { events.push_back("jump"); });
    racer.onHangTimeEnter.Add([&](MapUnitJumpPlatform* p) {
      events.push_back("enter");
      raisedWith = p;
    });
    racer.onHangTimeExit.Add([&] { events.push_back("exit"); });
    std::vector<std::string> states;
    for (int i = 0; i < 600 && (states.empty() || states.back() != "hangTime"); ++i) {
      Frames(1);
      // Records a state when it changes, so the list shows the order of states and not their
      // length.
      if (states.empty() || states.back() != State(racer)) states.push_back(State(racer));
    }
    ASSERT_EQ(states, (std::vector<std::string>{"running", "jumping", "hangTime"}));
    EXPECT_TRUE(racer.isAccelerating()) << "the platform starts a rush";
    EXPECT_EQ(racer.mainRigidbody()->constraints(),
              engine::RigidBodyConstraints::FreezeRotation) << "frozen again once airborne";
    const float landed = racer.node().position().z;
    Frames(static_cast<int>(constants->BulletTime_duration * 60) + 5);
    EXPECT_EQ(State(racer), "running");
    EXPECT_GT(racer.node().position().z, landed + 40) << "it flew on and drove away from the landing";
    // The jump itself is reported in each case; enter and exit add two more with a rocket under
    // the host.
    EXPECT_EQ(static_cast<int>(events.size()), 1 + c.hangEvents);
    if (c.hangEvents) {
      EXPECT_EQ(events, (std::vector<std::string>{"jump", "enter", "exit"}));
      EXPECT_EQ(raisedWith, &platform);
    }
    // The racer goes first, while the locals its callbacks write to still exist.
    engine::Destroy(racer.node());
    engine::Destroy(platform.node());
    Frames(1);
  }
}

TEST_F(MotorcycleDriveTest, TheRampPlacementStaysFiniteOnALevelPad) {
  // A level pad sunk 5 cm into a gap of the road: the wheel's centre ends below its radius, and the
  // forward axis has no slope to climb.
  engine::Destroy(*engine::Scenes::FindNode("road"));
  // This piece ends at z = 6 and the next starts at z = 9, so the pad, 3 long and centred on 7.5,
  // just fills the gap.
  Box("road_a", {0, -0.5f, -39}, {12, 1, 90}, engine::Layers::Road);
  Box("road_b", {0, -0.5f, 119}, {12, 1, 220}, engine::Layers::Road);
  Platform(7.5f, 0, -0.05f, false);
  Frames(1);
  Motorcycle& racer = Rolling();
  bool jumped = false;
  racer.onStartJump.Add([&] { jumped = true; });
  for (int i = 0; i < 240 && !jumped; ++i) Frames(1);
  ASSERT_TRUE(jumped);
  engine::Vector3 p = racer.node().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << p.x << " " << p.y << " " << p.z;
  // The range brackets the pad from 6 to 9, so a finite but far-off placement fails as well.
  EXPECT_GT(p.z, 5.0f);
  EXPECT_LT(p.z, 12.0f);
}

TEST_F(MotorcycleDriveTest, GroundEffectsFollowTheSurfaceUnderTheRearWheel) {
  // The top lies at 0.01, just above the road, so a wheel there meets the zone first. It covers z
  // from 15 to 35.
  engine::Node& zone = Box("mud", {0, -0.49f, 25}, {12, 1, 20}, engine::Layers::SlowZone);
  auto& slow = zone.Add<MapUnitSlowZone>();
  slow.ITOEffectName = "tire_sand";
  slow.TriggerSoundKey = "1020";
  slow.drag = 0.5f;
  Frames(1);
  MotorcycleHost& host = MakeHost({0, 0.1f, 0});
  host.defaultTireEffectName = "tire_road";
  host.isEnableEffectZone = true;
  Motorcycle& rival = MakeRival({3, 0.1f, 0});
  host.Play();
  rival.Play();
  host.isDrive = rival.isDrive = true;
  // Unlike the host's base drag of 0.1, so a zone or a reset acting on the rival would show.
  rival.mainRigidbody()->SetDrag(0.25f);
  // Searches afresh at each call, since the effects under the host change with the ground.
  auto effect = [&](const char* name) { return HalvikUtils::FindNodeByName(&host.node(), name); };
  Frames(30);
  // Makes sure the host is still short of the zone when its road values are read.
  ASSERT_LT(host.node().position().z, 15.0f);
  EXPECT_FLOAT_EQ(host.mainRigidbody()->drag(), 0.1f);
  ASSERT_NE(effect("tire_road"), nullptr) << "the theme's road effect";
  for (int i = 0; i < 240 && host.node().position().z < 20; ++i) Frames(1);
  // The base of 0.1 plus the zone's 0.5.
  EXPECT_FLOAT_EQ(host.mainRigidbody()->drag(), 0.6f) << "the zone's drag on top of the base";
  ASSERT_NE(effect("tire_sand"), nullptr);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "1020"), 1) << "once, when the zone's effect starts";
  for (int i = 0; i < 240 && rival.node().position().z < 20; ++i) Frames(1);
  EXPECT_FLOAT_EQ(rival.mainRigidbody()->drag(), 0.25f) << "only the player's vehicle feels the zones";
  // Waits until the host is past the zone's end at 35: the drag returns to its base, and leaving
  // plays no second sound.
  for (int i = 0; i < 240 && host.node().position().z < 40; ++i) Frames(1);
  EXPECT_FLOAT_EQ(host.mainRigidbody()->drag(), 0.1f);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "1020"), 1);
}

}  // namespace

}  // namespace halvik
