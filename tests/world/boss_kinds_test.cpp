// The boss kinds' shared schedule: volley sizes per kind, the near phase against a running volley, and
// volleys of zero shots.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "boss_kinds_fixture.h"
#include "engine/anim/animator.h"
#include "engine/time.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

class BossKindsTest : public BossKindsFixture {};

const char* Name(BossType type) {
  switch (type) {
    case BossType::beast: return "beast";
    case BossType::car: return "car";
    case BossType::copter: return "copter";
    case BossType::dragon: return "dragon";
    case BossType::drone: return "drone";
    case BossType::fighter: return "fighter";
    case BossType::tank: return "tank";
    default: return "?";
  }
}

TEST_F(BossKindsTest, EachKindReadsItsVolleySizeFromThePhaseRow) {
  struct Case {
    BossType type;
    int minComb, maxComb;
    std::set<int> sizes;  // every volley has one of these sizes, and over 24 volleys each shows up
  };
  const std::vector<Case> cases = {
      {BossType::beast, 2, 4, {2, 3, 4}},
      {BossType::car, 2, 4, {2, 3, 4}},
      {BossType::tank, 2, 4, {2, 3, 4}},
      {BossType::copter, 2, 4, {2, 3, 4}},
      {BossType::dragon, 3, 12, {3}},    // attackMaxComb is the fireball speed
      {BossType::drone, 6, 2, {6}},      // two waves of 3
      {BossType::fighter, 5, 50, {5}},   // attackMaxComb is the red-bullet chance
  };
  Effect("hit");  // the drone's lines cross the player
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.type));
    phase.attackMinComb = c.minComb;
    phase.attackMaxComb = c.maxComb;
    BossRecord& probe = MakeBoss(c.type);
    probe.boss().Play();
    UntilVolleys(probe, 25, 60);
    ASSERT_GE(probe.volleys.size(), 25u);
    std::set<int> seen;
    for (std::size_t i = 0; i + 1 < probe.volleys.size(); ++i) {
      const Volley& volley = probe.volleys[i];
      EXPECT_EQ(volley.fired, c.type == BossType::drone ? 2 * volley.planned : volley.planned) << "volley " << i;
      seen.insert(volley.fired);
    }
    EXPECT_EQ(seen, c.sizes);
    Finish(probe);
  }
}

TEST_F(BossKindsTest, ANearPhaseWaitsForTheVolleyExceptForTheDragonAndTheDrone) {
  struct Case {
    BossType type;
    bool cutsVolley;
  };
  const std::vector<Case> cases = {
      {BossType::beast, false},  {BossType::car, false},   {BossType::copter, false}, {BossType::fighter, false},
      {BossType::tank, false},   {BossType::dragon, true}, {BossType::drone, true},
  };
  Effect("hit");
  // Long volleys (8 shots 0.25 s apart) and a near phase due 0.3 s after the start, so it comes due
  // while the first volley runs.
  phase.attackCD = 0.2f;
  phase.attackCombInterval = 0.25f;
  phase.attackMinComb = 8;
  phase.attackMaxComb = 8;
  phase.nearInterval = 0.3f;
  phase.nearDuration = 0.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.type));
    // The drone's 8 shots make one wave; the fighter's red-bullet chance and the dragon's speed are 8 too.
    phase.attackMaxComb = c.type == BossType::drone ? 1 : 8;
    BossRecord& probe = MakeBoss(c.type);
    probe.boss().Play();
    probe.AllowNearPhases();
    bool nearDuringVolley = false;
    int firedBeforeNear = -1;
    for (int frame = 0; frame < 4 * 60 && !probe.boss().nearHost(); ++frame) {
      Frames(1);
      if (probe.boss().nearHost()) {
        nearDuringVolley = probe.kind().attackTimes() > 0;
        firedBeforeNear = probe.volleys.empty() ? 0 : probe.volleys.front().fired;
      }
    }
    ASSERT_TRUE(probe.boss().nearHost());
    EXPECT_EQ(nearDuringVolley, c.cutsVolley);
    if (c.cutsVolley) {
      EXPECT_LT(firedBeforeNear, 8);
    } else {
      EXPECT_EQ(firedBeforeNear, 8);
    }
    EXPECT_FALSE(probe.kind().lookingAtTarget());
    // The near phase stops the volley; none starts before it ends and the attack wait has passed.
    int fired = probe.volleys.front().fired;
    std::size_t planned = probe.volleys.size();
    Frames(25);  // 0.42 s: inside the near phase
    EXPECT_EQ(probe.volleys.front().fired, fired);
    EXPECT_EQ(probe.volleys.size(), planned);
    for (int frame = 0; frame < 60 && probe.boss().nearHost(); ++frame) Frames(1);
    EXPECT_FALSE(probe.boss().nearHost());
    EXPECT_TRUE(probe.kind().lookingAtTarget());
    UntilVolleys(probe, planned + 1, 1);
    EXPECT_EQ(probe.volleys.size(), planned + 1) << "a volley follows the near phase after attackCD";
    Finish(probe);
  }
}

TEST_F(BossKindsTest, EachKindPlaysItsSounds) {
  struct Case {
    BossType type;
    std::vector<std::string> sounds;  // from creation to the end of the first volley of 2 shots
  };
  const std::vector<Case> cases = {
      {BossType::beast, {"1028", "1028"}},         {BossType::car, {"1028", "1028"}},
      {BossType::tank, {"1028", "1028"}},          {BossType::dragon, {"1028", "1028"}},
      {BossType::copter, {"1029", "1030"}},        {BossType::fighter, {"1029", "1030"}},
      {BossType::drone, {"1029", "1030"}},
  };
  phase.attackMinComb = 2;
  phase.attackMaxComb = 2;  // the drone: two waves of one shot, whose lines miss the player
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.type));
    sounds.clear();
    BossRecord& probe = MakeBoss(c.type);
    probe.boss().Play();
    UntilShots(probe, 2);
    ASSERT_EQ(probe.players.size(), 2u);
    EXPECT_EQ(sounds, c.sounds);
    Finish(probe);
  }
}

TEST_F(BossKindsTest, AVolleyOfZeroShotsIsSkippedWithALogLine) {
  struct Case {
    BossType type;
    int minComb, maxComb;
  };
  const std::vector<Case> cases = {
      {BossType::drone, 1, 2},    // fewer shots than waves: none per wave
      {BossType::drone, 4, 0},    // no waves
      {BossType::copter, 0, 0},   // a strafing run of no length
      {BossType::car, 0, 0},
      {BossType::beast, 0, 0},
      {BossType::dragon, 0, 12},
      {BossType::fighter, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.type));
    phase.attackMinComb = c.minComb;
    phase.attackMaxComb = c.maxComb;
    BossRecord& probe = MakeBoss(c.type, {0, 0, 0}, false);
    testing_support::ExpectLog(engine::LogLevel::Warning, "a volley of zero shots is skipped");
    sounds.clear();
    probe.boss().Play();
    UntilVolleys(probe, 3, 5);
    // The schedule keeps its rhythm: the next volley is tried after attackCD again.
    ASSERT_EQ(probe.volleys.size(), 3u);
    for (const Volley& volley : probe.volleys) EXPECT_EQ(volley.fired, 0);
    EXPECT_EQ(probe.kind().attackTimes(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "a volley of zero shots is skipped (phase 'test_phase'"));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "1030"), 0) << "no volley sound for a skipped volley";
    Finish(probe);
  }
}

// The shipped dragon's animator holds "Attack" from the first shot of a volley to its last.
TEST_F(BossKindsTest, TheDragonsAnimatorHoldsAttackWhileAVolleyGoesOn) {
  const BossTemplate* shipped = nullptr;
  for (const BossTemplate* candidate : BossTemplate::Lis())
    if (candidate->type == BossType::dragon) shipped = candidate;
  ASSERT_NE(shipped, nullptr);
  row.type = BossType::dragon;
  row.prefabPath = shipped->prefabPath;
  phase.attackMinComb = 3;
  phase.attackMaxComb = 12;
  phase.attackCombInterval = 0.2f;
  Boss* dragon = nullptr;
  Boss::Create(row, [&](Boss& made) { dragon = &made; });
  for (int frame = 0; frame < 60 && !dragon; ++frame) Frames(1);
  ASSERT_NE(dragon, nullptr);
  auto* animator = dragon->node().GetInChildren<engine::Animator>(true);
  ASSERT_NE(animator, nullptr);
  MotorcycleHost& player = MakeHost({0, 0, 0});
  dragon->SetTargetHost(player);
  dragon->Play();
  sounds.clear();
  // Sampled between the shots (0.5 s, 0.7 s, 0.9 s) and after the volley.
  std::vector<std::pair<float, bool>> samples = {{0.45f, false}, {0.6f, true}, {0.8f, true}, {1.1f, false}};
  for (auto [at, attacking] : samples) {
    while (engine::Time::time() < at) Frames(1);
    SCOPED_TRACE(at);
    EXPECT_EQ(animator->GetBool("Attack"), attacking);
  }
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "1028"), 3);
}

// The shipped boss templates against the kinds: each kind finds its nodes, and volleys with their
// shots, projectiles and sounds run, with nothing logged.
TEST_F(BossKindsTest, EveryShippedBossFiresItsVolleys) {
  std::set<BossType> kinds;
  for (const BossTemplate* shipped : BossTemplate::Lis()) {
    if (!kinds.insert(shipped->type).second) continue;
    SCOPED_TRACE(shipped->key);
    Boss* boss = nullptr;
    Boss::Create(*shipped, [&](Boss& made) { boss = &made; });
    for (int frame = 0; frame < 60 && !boss; ++frame) Frames(1);
    ASSERT_NE(boss, nullptr);
    EXPECT_NE(dynamic_cast<BossKind*>(boss), nullptr);
    MotorcycleHost& player = MakeHost({0, 0, 0});
    boss->SetTargetHost(player);
    sounds.clear();
    boss->Play();
    float wait = boss->attribute().attackCD + 8 * boss->attribute().attackCombInterval + 1;
    Frames(static_cast<int>(wait * 60));
    // A shot's sound (ground kinds) or a volley's (flying kinds).
    EXPECT_GT(std::count(sounds.begin(), sounds.end(), "1028") + std::count(sounds.begin(), sounds.end(), "1030"), 0);
    engine::Destroy(boss->node());
    engine::Destroy(player.node());
    Frames(1);
  }
  EXPECT_EQ(kinds.size(), 7u);
}

}  // namespace
}  // namespace halvik
