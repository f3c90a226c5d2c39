// The rival's decisions with given radar distances: the speed cap from the player's row, the steering
// states and their decision periods.
#include <gtest/gtest.h>

#include <string>

#include "engine/random.h"
#include "world/motorcycle_ai_control.h"

namespace halvik {

namespace {

constexpr float kNone = AIRadar::kNoHit;

class FixedRadar final : public AIRadar {
 public:
  float forward = kNone;
  float left = kNone;
  float right = kNone;
  float forwardHitDistance() override { return forward; }
  float leftHitDistance() override { return left; }
  float rightHitDistance() override { return right; }
};

// A controller that decides every frame, started and in "running" (the first update only enters it).
struct Pilot {
  // Declared before the controller because members are constructed in declaration order and the
  // controller is bound to this radar.
  FixedRadar radar;
  MotorcycleAIController controller{radar};
  float x = 0;
  // The controller writes the line it wants to ride here. Nothing in Pilot moves x toward it, so
  // the tests see the bare decision without any vehicle motion.
  float targetX = 0;

  // Start only requests "running", and the Step that follows enters it. The radar still reports
  // nothing at that point, so the first real decision uses the distances a test sets after
  // construction.
  explicit Pilot(float atX, float castDistance = 10) : x(atX), targetX(atX) {
    controller.boxCastDistance = castDistance;
    controller.InitThrottles(false);
    controller.Start();
    Step();
  }
  void Step(float dt = 1.0f / 60.0f) { controller.Update(dt, x, targetX); }
  std::string state() const {
    auto* current = controller.aiControllerFSM.CurState();
    return current ? current->Name : "none";
  }
  // Runs until a requested switch has been entered.
  void StepAndEnter() {
    // The first step lets the current state decide and request a switch; the second only enters
    // the new state. Time in the new state therefore still counts as zero afterwards.
    Step();
    Step();
  }
};

// Positions have z along the road and x across it; own is the rival, host is the player, and
// expected is the resulting cap in the units of hostRpm.
struct CapCase {
  const char* name;
  engine::Vector3 own, host;
  float expected;
};

// Inside the zone the cap is hostRpm * (1 + t * (scale - 1)), where t is the gap along z divided
// by pursuitDistance. The scale is idlingScale ahead and sprintScale behind: 10 ahead of 20 gives
// 600 * 0.75 = 450, 10 behind gives 750. Outside the zone it is a flat 600 * 0.9 = 540. A gap
// equal to the depth already counts as outside.
TEST(MotorcycleAIPursuit, TheCapFollowsThePlayersRowInsideTheZoneAndTheOwnFactorOutside) {
  AIPursuit pursuit;
  pursuit.pursuitDistance = 20;
  pursuit.pursuitWidth = 6;
  pursuit.speedScale = 0.9f;
  pursuit.idlingScale = 0.5f;
  pursuit.sprintScale = 1.5f;
  // Compared with the player's z, not the rival's, and exclusive: a player at 799.9 is still
  // pursued, one at 800 is not.
  pursuit.maxPursuitPos = 800;
  const float hostRpm = 600;
  const CapCase cases[] = {
      {"level with the player", {0, 0, 100}, {0, 0, 100}, 600},
      {"half the zone ahead tends to idling", {1, 0, 110}, {0, 0, 100}, 600 * (1 + 0.5f * (0.5f - 1))},
      {"near the zone's front edge", {0, 0, 119}, {0, 0, 100}, 600 * (1 + 0.95f * (0.5f - 1))},
      {"half the zone behind tends to sprint", {0, 0, 90}, {0, 0, 100}, 600 * (1 + 0.5f * (1.5f - 1))},
      {"a quarter behind", {-2, 0, 95}, {0, 0, 100}, 600 * (1 + 0.25f * (1.5f - 1))},
      {"beyond the zone ahead", {0, 0, 125}, {0, 0, 100}, 600 * 0.9f},
      {"exactly at the zone's depth", {0, 0, 120}, {0, 0, 100}, 600 * 0.9f},
      {"beyond the zone behind", {0, 0, 70}, {0, 0, 100}, 600 * 0.9f},
      {"too far to the side", {6.5f, 0, 105}, {0, 0, 100}, 600 * 0.9f},
      {"player past the pursuit range", {0, 0, 810}, {0, 0, 800}, 600 * 0.9f},
      {"player just before the pursuit range", {0, 0, 809.9f}, {0, 0, 799.9f}, 600 * (1 + 0.5f * (0.5f - 1))},
  };
  for (const CapCase& c : cases)
    EXPECT_NEAR(AIPursuitMaxRpm(pursuit, hostRpm, c.own, c.host), c.expected, 0.05f) << c.name;
}

TEST(MotorcycleAIController, RunningWithNothingAheadNearTheCentreRelaxesTheLine) {
  Pilot pilot(2.0f);
  // Changed after the state was entered with a line of 2, yet the easing starts from 3.5: each
  // frame moves on from the line as it stands, not from a value remembered at entry.
  pilot.targetX = 3.5f;
  pilot.Step();
  EXPECT_EQ(pilot.state(), "running");
  // After one frame in the state the line has moved 1/60 of the way toward the current x.
  EXPECT_NEAR(pilot.targetX, 3.5f - 1.5f / 60.0f, 1e-4f);
  // With the step above this makes 71 frames, about 1.18 s. The fraction of the way grows with
  // time in the state and stops at 1, so the line lands exactly on x.
  for (int i = 0; i < 70; ++i) pilot.Step();
  EXPECT_EQ(pilot.state(), "running");
  EXPECT_FLOAT_EQ(pilot.targetX, 2.0f) << "a second in the state closes the gap";
}

struct SteerCase {
  const char* name;
  float x, forward, left, right;
  const char* next;
  bool turnLeft;
};

// With something closer than the cast distance of 10, a side needs more than 1 of room, the
// roomier side wins and a tie goes right. With nothing ahead, the rival aligns only when it is
// further than 3.5 from the centre and has room on the inner side, where 2 is enough and 1.5 is
// not.
TEST(MotorcycleAIController, RunningDecidesFromTheRadar) {
  const SteerCase cases[] = {
      {"blocked ahead, room on the left", 0, 5, 3, 0.5f, "turning", true},
      {"blocked ahead, more room on the right", 0, 5, 2, 4, "turning", false},
      {"blocked ahead, equal room goes right", 0, 5, 2, 2, "turning", false},
      {"blocked ahead, only the left above 1", 0, 5, 1.01f, 0.2f, "turning", true},
      {"blocked ahead and on both sides", 0, 5, 1, 1, "running", false},
      {"nothing ahead near the centre", 3.5f, kNone, kNone, kNone, "running", false},
      {"nothing ahead far right, room on the left", 4, kNone, 2, 0.3f, "aligning", true},
      {"nothing ahead far left, room on the right", -4, kNone, 0.3f, 2, "aligning", false},
      {"nothing ahead far right, no room on the left", 4, kNone, 1.5f, kNone, "running", true},
      {"an obstacle exactly at the radar's reach counts as nothing", 0, 10, 3, 3, "running", false},
  };
  for (const SteerCase& c : cases) {
    // A fresh pilot for each row, so the state, its elapsed time and the turn flag do not carry
    // over.
    Pilot pilot(c.x);
    pilot.radar = {};
    pilot.radar.forward = c.forward;
    pilot.radar.left = c.left;
    pilot.radar.right = c.right;
    pilot.StepAndEnter();
    EXPECT_EQ(pilot.state(), c.next) << c.name;
    // Rows that stay in "running" with turnLeft false make no claim about the flag. The row at x 4
    // with 1.5 on its left does: the side is chosen before its room is found too small.
    if (std::string(c.next) != "running" || c.turnLeft) {
      EXPECT_EQ(pilot.controller.isTurnLeft, c.turnLeft) << c.name;
    }
  }
}

// A distance of exactly 1 is not enough room, so neither side qualifies and half a second of
// blocked road leaves both state and line alone.
TEST(MotorcycleAIController, BothSidesBlockedKeepsTheLine) {
  Pilot pilot(1.0f);
  pilot.radar.forward = 3;
  pilot.radar.left = 0.5f;
  pilot.radar.right = 1;
  for (int i = 0; i < 30; ++i) pilot.Step();
  EXPECT_EQ(pilot.state(), "running");
  EXPECT_FLOAT_EQ(pilot.targetX, 1.0f);
}

TEST(MotorcycleAIController, TurningSwingsTheLineAwayFromTheObstacleUntilTheWayIsClear) {
  for (bool left : {true, false}) {
    Pilot pilot(0.5f);
    pilot.radar.forward = 6;
    pilot.radar.left = left ? 4 : 0.5f;
    pilot.radar.right = left ? 0.5f : 4;
    pilot.StepAndEnter();
    ASSERT_EQ(pilot.state(), "turning");
    pilot.Step();
    // b = max(10 - 6, 0.3) x clamp01(2 / 60) / 10, times 5 toward the chosen side.
    float swing = 4 * (2.0f / 60.0f) / 10 * 5;
    EXPECT_NEAR(pilot.targetX, 0.5f + (left ? -swing : swing), 1e-5f) << left;
    // Time in the state is now 41 frames, so clamp01 gives 1 and the swing is 4 / 10 * 5 = 2. It
    // is worked out anew each frame; adding it up would carry the line far beyond that.
    for (int i = 0; i < 40; ++i) pilot.Step();
    // Past half a second the swing no longer grows.
    EXPECT_NEAR(pilot.targetX, 0.5f + (left ? -2.0f : 2.0f), 1e-5f) << left;
    pilot.radar.forward = kNone;
    pilot.StepAndEnter();
    EXPECT_EQ(pilot.state(), "running") << left;
  }
}

TEST(MotorcycleAIController, TurningGivesUpWhenTheChosenSideCloses) {
  Pilot pilot(0);
  // Only 0.1 short of the reach of 10, so the 0.3 minimum replaces the difference in the swing.
  pilot.radar.forward = 9.9f;
  pilot.radar.left = 3;
  pilot.radar.right = 0;
  pilot.StepAndEnter();
  ASSERT_EQ(pilot.state(), "turning");
  pilot.radar.left = 0.9f;
  pilot.Step();
  // The swing of a near-clear road is at least 0.3 of the radar's reach, unsigned once the side closes.
  EXPECT_NEAR(pilot.targetX, 0.3f * (2.0f / 60.0f) / 10, 1e-5f);
  // The step that found the side closed still wrote the line and only requested "running"; this
  // one enters it.
  pilot.Step();
  EXPECT_EQ(pilot.state(), "running");
}

TEST(MotorcycleAIController, AligningEasesTowardTheInnerLineWhileTheWayStaysFree) {
  Pilot pilot(4.5f);
  pilot.radar.left = 2;
  pilot.StepAndEnter();
  ASSERT_EQ(pilot.state(), "aligning");
  ASSERT_TRUE(pilot.controller.isTurnLeft);
  // Pins the starting line, so the expected value depends on the single aligning step that
  // follows.
  pilot.targetX = 4.5f;
  pilot.Step();
  EXPECT_NEAR(pilot.targetX, 4.5f - 1.5f / 60.0f, 1e-5f);
  // After more than a second the line rests on 3, but the state stays because x is still 4.5: it
  // is the vehicle's position that ends aligning, not the line's.
  for (int i = 0; i < 60; ++i) pilot.Step();
  EXPECT_EQ(pilot.state(), "aligning");
  EXPECT_FLOAT_EQ(pilot.targetX, 3.0f);
  pilot.x = 2.9f;  // inside the inner line: done
  pilot.StepAndEnter();
  EXPECT_EQ(pilot.state(), "running");

  // The mirrored side, with the two early exits: the inner side closing, and an obstacle appearing
  // ahead. Either one ends aligning although x is still -4.5.
  Pilot blocked(-4.5f);
  blocked.radar.right = 2;
  blocked.StepAndEnter();
  ASSERT_EQ(blocked.state(), "aligning");
  blocked.radar.right = 0.9f;  // the side closes
  blocked.StepAndEnter();
  EXPECT_EQ(blocked.state(), "running");
  Pilot ahead(-4.5f);
  ahead.radar.right = 2;
  ahead.StepAndEnter();
  ahead.radar.forward = 5;  // something ahead
  ahead.StepAndEnter();
  EXPECT_EQ(ahead.state(), "running");
}

TEST(MotorcycleAIController, ReducedRefreshThinsTheDecisionsOut) {
  // Seeded so that the randomly drawn periods are the same on each run.
  engine::Random::Seed(11);
  FixedRadar radar;
  MotorcycleAIController controller(radar);
  controller.boxCastDistance = 10;
  controller.InitThrottles(true);
  EXPECT_GE(controller.updateRunningTime, 0.1f);
  EXPECT_LE(controller.updateRunningTime, 0.2f);
  for (float period : {controller.updateTurningTime, controller.updateAligningTime}) {
    EXPECT_GE(period, 0.5f);
    EXPECT_LE(period, 1.0f);
  }
  float x = 0, targetX = 0;
  controller.Start();
  // Enters "running" before the obstacle appears, so the loop below counts only the wait for the
  // first decision.
  controller.Update(0.01f, x, targetX);
  radar.forward = 5;
  radar.left = 3;
  float dt = 0.01f;
  int frames = 0;
  // NextState shows the request in the very frame it is made, before the switch is entered. The
  // limit of 100 frames is 1 s, five times the longest running period, and keeps a missing
  // decision from looping forever.
  while (controller.aiControllerFSM.NextState() != "turning" && frames < 100) {
    controller.Update(dt, x, targetX);
    ++frames;
  }
  // The first decision waits for the running period.
  EXPECT_NEAR(static_cast<float>(frames) * dt, controller.updateRunningTime, dt + 1e-4f);

  MotorcycleAIController everyFrame(radar);
  everyFrame.InitThrottles(false);
  EXPECT_EQ(everyFrame.updateRunningTime, 0);
  EXPECT_EQ(everyFrame.updateTurningTime, 0);
  EXPECT_EQ(everyFrame.updateAligningTime, 0);
}

}  // namespace

}  // namespace halvik
