// Tweens: eases, loops, delays, clocks, targets, sequences and the node shortcuts, driven by 1/60 s frames.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_animation.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace engine {
namespace {

using testing_support::EngineFixture;

// Fixture for tweens that run on the engine's frames. Times in the tests are turned into whole
// frames, so 0.25 s is 15 frames, and values are checked after the last of them.
class TweenTest : public EngineFixture {
 protected:
  // Runs whole 1/60 s frames for `seconds`.
  void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }
  // The number that FloatTween reads and writes. A test may change it while a tween is waiting, to
  // see when the start value is taken.
  float value = 0.0f;
  // The getter supplies the start value and the setter receives each new one. Both capture the
  // fixture, so two of these tweens running together would write the same number.
  Tween FloatTween(float to, float duration) {
    return Tween::To([this] { return value; }, [this](float v) { value = v; }, to, duration);
  }
};

// An empty component that gives a tween a target other than the node it sits on.
class Marker : public Component {};

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

// The tolerance leaves room for the rounded constants in the table.
TEST_P(EaseTable, GivesTheCurveValue) {
  const EaseCase& c = GetParam();
  EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease) << " at " << c.t;
}

// The expected values can be worked out by hand. InExpo at 0.5 is 2^(10 * (0.5 - 1)) = 2^-5 =
// 0.03125. The In and Out forms mirror each other, so InBounce at 0.5 is 1 - 0.765625 = 0.234375,
// and InOutBounce at 0.25 is half of that, 0.1171875.
INSTANTIATE_TEST_SUITE_P(
    Families, EaseTable,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InSine, 0.5f, 0.292893f},
                      EaseCase{Ease::OutSine, 0.5f, 0.707107f}, EaseCase{Ease::InOutSine, 0.25f, 0.146447f},
                      EaseCase{Ease::InQuad, 0.5f, 0.25f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                      EaseCase{Ease::InOutQuad, 0.25f, 0.125f}, EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
                      EaseCase{Ease::InCubic, 0.5f, 0.125f}, EaseCase{Ease::OutCubic, 0.5f, 0.875f},
                      EaseCase{Ease::InOutCubic, 0.25f, 0.0625f}, EaseCase{Ease::InQuart, 0.5f, 0.0625f},
                      EaseCase{Ease::OutQuart, 0.5f, 0.9375f}, EaseCase{Ease::InOutQuart, 0.25f, 0.03125f},
                      EaseCase{Ease::InExpo, 0.5f, 0.03125f}, EaseCase{Ease::OutExpo, 0.5f, 0.96875f},
                      EaseCase{Ease::InOutExpo, 0.25f, 0.015625f}, EaseCase{Ease::InBack, 0.5f, -0.0876975f},
                      EaseCase{Ease::OutBack, 0.5f, 1.0876975f}, EaseCase{Ease::InOutBack, 0.25f, -0.0996104f},
                      EaseCase{Ease::OutBounce, 0.5f, 0.765625f}, EaseCase{Ease::InBounce, 0.5f, 0.234375f},
                      EaseCase{Ease::InOutBounce, 0.25f, 0.1171875f}, EaseCase{Ease::OutElastic, 0.5f, 1.015625f},
                      EaseCase{Ease::InElastic, 0.5f, -0.015625f}, EaseCase{Ease::InOutElastic, 0.5f, 0.5f}));

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so it relies on the values running from 0 without gaps and on
  // InOutElastic being the last. A curve added after it would be skipped until this bound moves.
  for (int i = 0; i <= static_cast<int>(Ease::InOutElastic); ++i) {
    auto ease = static_cast<Ease>(i);
    EXPECT_NEAR(EaseValue(ease, 0.0f), 0.0f, 1e-5f) << EaseName(ease);
    EXPECT_NEAR(EaseValue(ease, 1.0f), 1.0f, 1e-5f) << EaseName(ease);
    Ease parsed = Ease::Linear;
    EXPECT_TRUE(ParseEase(EaseName(ease), parsed));
    EXPECT_EQ(parsed, ease);
  }
  // A failed parse must leave the output as it was. The start value differs from the Linear used
  // above, so a reset to Linear would show.
  Ease unchanged = Ease::OutBack;
  EXPECT_FALSE(ParseEase("Wobbly", unchanged));
  EXPECT_EQ(unchanged, Ease::OutBack);
}

TEST_F(TweenTest, ValuesAtGivenTimesFollowTheEase) {
  struct Case {
    Ease ease;
    float seconds;
  };
  for (Case c : {Case{Ease::Linear, 0.25f}, Case{Ease::InSine, 0.5f}, Case{Ease::OutQuad, 0.5f},
                 Case{Ease::InOutCubic, 0.75f}, Case{Ease::OutQuart, 0.25f}, Case{Ease::InExpo, 0.75f},
                 Case{Ease::OutBack, 0.5f}, Case{Ease::OutBounce, 0.5f}, Case{Ease::OutElastic, 0.25f}}) {
    // The tween takes its start from here, and the previous case left 10 behind.
    value = 0.0f;
    FloatTween(10.0f, 1.0f).SetEase(c.ease);
    Seconds(c.seconds);
    // The duration is one second, so elapsed seconds are also the progress handed to the ease, and
    // the range of 10 scales its result.
    EXPECT_NEAR(value, 10.0f * EaseValue(c.ease, c.seconds), 1e-3f) << EaseName(c.ease);
    // Runs past the end on purpose: the value must stop at exactly 10, and the tween must be over
    // before the next case uses the same number.
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(value, 10.0f) << EaseName(c.ease);
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  FloatTween(1.0f, 1.0f);
  Seconds(0.5f);
  // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75, where a linear tween would give 0.5.
  EXPECT_NEAR(value, 0.75f, 1e-4f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
  struct Case {
    LoopType type;
    int loops;
    float seconds;
    float expected;
    bool active;
  };
  // A linear 0 -> 1 over 0.5 s.
  const Case cases[] = {
      {LoopType::Restart, 3, 0.75f, 0.5f, true},     {LoopType::Restart, 3, 1.5f, 1.0f, false},
      {LoopType::Yoyo, 3, 0.6f, 0.8f, true},         {LoopType::Yoyo, 3, 1.5f, 1.0f, false},
      {LoopType::Yoyo, 2, 1.0f, 0.0f, false},        {LoopType::Incremental, 3, 0.75f, 1.5f, true},
      {LoopType::Incremental, 3, 2.0f, 3.0f, false}, {LoopType::Restart, -1, 10.25f, 0.5f, true},
      {LoopType::Yoyo, -1, 10.75f, 0.5f, true},      {LoopType::Incremental, -1, 10.25f, 20.5f, true},
  };
  // Each loop takes 0.5 s. Yoyo at 0.6 s is 0.1 s into the way back, so 1 - 0.2 = 0.8. Incremental
  // at 0.75 s has one finished loop plus half of the next, so 1.5. With -1 loops there is no end:
  // 10.25 s is 20 loops and a half, which gives 0.5 for Restart and 20.5 for Incremental.
  for (const Case& c : cases) {
    value = 0.0f;
    Tween tween = FloatTween(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    Seconds(c.seconds);
    EXPECT_NEAR(value, c.expected, 1e-3f) << static_cast<int>(c.type) << " x" << c.loops << " at " << c.seconds;
    EXPECT_EQ(tween.IsActive(), c.active);
    // The endless cases are still running and would keep writing the shared value during the next
    // case. On a finished tween this does nothing.
    tween.Kill();
  }
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadAfterIt) {
  value = 100.0f;
  bool started = false;
  // OnUpdate stays silent during the delay, so the flag tells whether the tween has begun to move.
  FloatTween(10.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).OnUpdate([&] { started = true; });
  Seconds(0.25f);
  EXPECT_FALSE(started);
  value = 0.0f;  // changed during the delay: the tween starts from here
  Seconds(0.5f);
  // At 0.75 s the delay has used 0.5 s and the tween is halfway from 0 to 10. Had it kept the
  // earlier start of 100, it would be at 55.
  EXPECT_NEAR(value, 5.0f, 1e-3f);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST_F(TweenTest, TimeScaleZeroStopsScaledTweensOnly) {
  float scaled = 0.0f;
  float unscaled = 0.0f;
  Tween::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Tween::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetDelay(0.25f)
      .SetUpdate(true);
  // Stops game time before the first frame, so the first tween gets no time at all while the
  // second runs on real time.
  Time::SetScale(0.0f);
  Seconds(0.75f);
  EXPECT_FLOAT_EQ(scaled, 0.0f);
  // Of the 0.75 s of real time the delay takes 0.25 s, so the delay follows the unscaled clock
  // too.
  EXPECT_NEAR(unscaled, 0.5f, 1e-3f);
  Time::SetScale(0.5f);
  Seconds(1.0f);
  // One real second at scale 0.5 is half a second of game time.
  EXPECT_NEAR(scaled, 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameFirstMovesInTheNext) {
  Node& node = Node::Create("n");
  // Creates its tween from inside a component update, in the middle of a frame, which a test body
  // cannot do between frames.
  struct Maker : Component {
    std::function<void()> make;
    void OnUpdate() override {
      // The exchange empties the member before the call, so the function runs once although
      // OnUpdate is called in each frame.
      if (make) std::exchange(make, nullptr)();
    }
  };
  auto& maker = node.Add<Maker>();
  bool fired = false;
  // A sequence holding just a callback has no length and fires on its first step, so the flag
  // marks the exact frame in which the tween was first advanced.
  maker.make = [&] { Tween::Sequence().AppendCallback([&] { fired = true; }); };
  Frames(1);
  EXPECT_FALSE(fired);
  Frames(1);
  EXPECT_TRUE(fired);
}

TEST_F(TweenTest, KillAndCompleteByTarget) {
  Node& a = Node::Create("a");
  Node& b = Node::Create("b");
  int completions = 0;
  // The node shortcuts register the node as the target themselves; no SetTarget is needed for
  // Kill(a) to find them.
  Tween::LocalMove(a, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
  Tween::Scale(a, 2.0f, 1.0f).OnComplete([&] { ++completions; });
  Tween other = Tween::LocalMove(b, {10, 0, 0}, 2.0f);
  Seconds(0.5f);
  Vector3 halfway = a.localPosition();
  // Returns how many tweens it stopped. By default they end where they are and OnComplete is not
  // called.
  EXPECT_EQ(Tween::Kill(a), 2);
  Seconds(0.5f);
  EXPECT_EQ(a.localPosition(), halfway);
  EXPECT_EQ(completions, 0);
  // The tween on b lasts 2 s, so after one second it can be inactive only if killing a's tweens
  // had reached it.
  EXPECT_TRUE(other.IsActive());
  EXPECT_FALSE(Tween::IsTweening(a));

  Tween::LocalMove(a, {5, 5, 5}, 1.0f).OnComplete([&] { ++completions; });
  Seconds(0.25f);
  // Complete jumps to the end value and calls OnComplete, all within this call and without a frame
  // in between.
  EXPECT_EQ(Tween::Complete(a), 1);
  EXPECT_EQ(a.localPosition(), Vector3(5, 5, 5));
  EXPECT_EQ(completions, 1);

  Tween::Scale(a, 3.0f, 1.0f).OnComplete([&] { ++completions; });
  // The second argument finishes the tween before killing it: no frame has run, yet the scale is 3
  // and the completion is counted.
  EXPECT_EQ(Tween::Kill(a, true), 1);
  EXPECT_EQ(a.localScale(), Vector3(3, 3, 3));
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, TargetsAreObjectsNotNodes) {
  Node& node = Node::Create("n");
  // Both markers sit on the same node, so a kill that matched by node instead of by object would
  // also stop the other two tweens.
  auto& first = node.Add<Marker>();
  auto& second = node.Add<Marker>();
  float x = 0.0f;
  float y = 0.0f;
  Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).SetTarget(first);
  Tween kept = Tween::To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f).SetTarget(second);
  Tween onNode = Tween::LocalMoveX(node, 1.0f, 1.0f);
  EXPECT_EQ(Tween::Kill(first), 1);
  EXPECT_TRUE(kept.IsActive());
  EXPECT_TRUE(onNode.IsActive());
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(x, 0.0f);
  EXPECT_FLOAT_EQ(y, 1.0f);
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenWithoutItsCompletion) {
  Node& node = Node::Create("n");
  auto& owner = node.Add<Marker>();
  bool completed = false;
  // The value goes from 0 to 0, so this tween serves as a plain timer for its completion. Its
  // target is a component, while the next one targets the node; destroying the node must end both.
  Tween countdown = FloatTween(0.0f, 0.5f).SetTarget(owner).OnComplete([&] { completed = true; });
  Tween move = Tween::LocalMoveX(node, 5.0f, 0.5f).OnComplete([&] { completed = true; });
  // Stops after 29 of the 30 frames, leaving the final step for the frame in which the node is
  // destroyed.
  Seconds(0.5f - 1.0f / 60.0f);
  Destroy(node);  // the tweens would end in this very frame
  Frames(1);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(countdown.IsActive());
  EXPECT_FALSE(move.IsActive());
  // Leaves another half second for a late completion to show up.
  Frames(30);
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, ChildOfADestroyedNodeLosesItsTweens) {
  Node& parent = Node::Create("parent");
  Node& child = Node::Create("child", &parent);
  // The target is the child, but just the parent is destroyed below, so the kill has to follow
  // from the child going down with it.
  Tween tween = Tween::Scale(child, 2.0f, 1.0f);
  Frames(2);
  Destroy(parent);
  Frames(1);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, HandlesAreWeak) {
  Tween tween = FloatTween(1.0f, 0.1f);
  Seconds(0.2f);
  EXPECT_FALSE(tween.IsActive());
  // Every call on the dead handle does nothing, even after the slot is reused.
  Tween reuse = FloatTween(5.0f, 1.0f).SetEase(Ease::Linear);
  // Neither the delay nor the kill may reach the new tween, which may now occupy the old one's
  // slot.
  tween.SetDelay(10).Kill();
  tween.Complete();
  EXPECT_TRUE(reuse.IsActive());
  EXPECT_FALSE(Tween() == reuse);
  Seconds(0.5f);
  // The first tween left 1 behind, so halfway to 5 is 3. A delay of 10 s leaking in from the dead
  // handle would have left it at 1.
  EXPECT_NEAR(value, 3.0f, 1e-3f);
}

TEST_F(TweenTest, PausePlayAndIds) {
  Tween tween = FloatTween(1.0f, 1.0f).SetEase(Ease::Linear).SetId("SetTimeScale").SetUpdate(true);
  Seconds(0.25f);
  tween.Pause();
  Seconds(0.5f);
  // The half second spent paused does not count as elapsed time, so after PlayById the tween goes
  // on from 0.25.
  EXPECT_NEAR(value, 0.25f, 1e-3f);
  EXPECT_FALSE(tween.IsPlaying());
  EXPECT_EQ(Tween::PlayById("SetTimeScale"), 1);
  Seconds(0.25f);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  EXPECT_EQ(Tween::KillById("other"), 0);
  EXPECT_EQ(Tween::KillById("SetTimeScale"), 1);
  Seconds(1.0f);
  EXPECT_NEAR(value, 0.5f, 1e-3f);  // killed without completing: the value stays
}

TEST_F(TweenTest, CompleteLeavesEndlessTweensAlone) {
  Tween endless = FloatTween(1.0f, 1.0f).SetLoops(-1);
  // An endless tween has no final value to jump to, so Complete leaves it running.
  endless.Complete();
  EXPECT_TRUE(endless.IsActive());
  EXPECT_EQ(Tween::CompleteById(""), 0);
}

TEST_F(TweenTest, RelativeAndFrom) {
  Node& node = Node::Create("n");
  node.SetLocalPosition({1, 2, 3});
  // Relative adds 0.3 to the y read at the start, 2 + 0.3 = 2.3, instead of moving to 0.3.
  Tween::LocalMoveY(node, 0.3f, 0.5f).SetRelative().SetEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_EQ(node.localPosition(), Vector3(1, 2.3f, 3));

  node.SetLocalScale({1, 1, 1});
  // From turns the tween round: the given 0 becomes the start and the scale the node has now, 1,
  // becomes the end.
  Tween::Scale(node, 0.0f, 0.5f).From().SetEase(Ease::Linear);
  EXPECT_EQ(node.localScale(), Vector3::zero);  // jumps to the start at once
  Seconds(0.25f);
  EXPECT_EQ(node.localScale(), Vector3(0.5f, 0.5f, 0.5f));
  Seconds(0.25f);
  EXPECT_EQ(node.localScale(), Vector3::one);
}

TEST_F(TweenTest, SingleAxisMovesKeepTheOtherAxes) {
  Node& node = Node::Create("n");
  // Two tweens drive one node at the same time. Each writes its own axis; if either wrote the
  // whole position, it would undo the other's movement.
  Tween::LocalMoveX(node, 2.0f, 1.0f).SetEase(Ease::Linear);
  Tween::LocalMoveY(node, 4.0f, 1.0f).SetEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_EQ(node.localPosition(), Vector3(1, 2, 0));
  Node& parent = Node::Create("parent");
  parent.SetPosition({0, 10, 0});
  Node& child = Node::Create("child", &parent);
  // MoveY works in world space. The parent is at y = 10, so reaching 12 leaves the child at a
  // local y of 2.
  Tween::MoveY(child, 12.0f, 0.5f);
  Seconds(0.5f);
  EXPECT_EQ(child.localPosition(), Vector3(0, 2, 0));
}

TEST_F(TweenTest, RotationsShortestBeyond360AndAboutAnAxis) {
  Node& node = Node::Create("n");
  // Relative +360 about z, 5 restart loops: a whole turn each loop.
  Tween::LocalRotate(node, {0, 0, 360}, 0.5f).SetRelative().SetEase(Ease::Linear).SetLoops(5);
  // One fifth of a 0.5 s loop is one fifth of a turn, 72 degrees. The next check, at 0.35 s, is
  // 0.7 of a turn, 252 degrees.
  Seconds(0.1f);
  EXPECT_NEAR(node.localEulerAngles().z, 72.0f, 0.1f);
  Seconds(0.25f);
  EXPECT_NEAR(node.localEulerAngles().z, 252.0f, 0.1f);
  Seconds(2.15f);
  EXPECT_EQ(node.localRotation(), Quaternion::identity);

  // Absolute with FastBeyond360 passes 360 as well.
  Tween::LocalRotate(node, {0, 0, 360}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Seconds(0.75f);
  // Three quarters of a full turn. The short way from 0 to 360 would be no movement at all.
  EXPECT_NEAR(node.localEulerAngles().z, 270.0f, 0.1f);
  Seconds(0.25f);

  // Fast goes the short way: from 0 to 270 about y is -90.
  Tween::LocalRotate(node, {0, 270, 0}, 1.0f).SetEase(Ease::Linear);
  Seconds(0.5f);
  // Halfway along -90 is -45, which is read back as 315. The long way round would give 135 here.
  EXPECT_NEAR(node.localEulerAngles().y, 315.0f, 0.1f);
  Seconds(0.5f);

  // Incremental endless turn about y (the crown).
  node.SetLocalRotation(Quaternion::identity);
  Tween::LocalRotate(node, {0, 360, 0}, 2.0f, RotateMode::FastBeyond360)
      .SetRelative()
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
  Seconds(5.0f);
  // 5 s at 2 s per turn is two and a half turns, so the node faces backwards.
  EXPECT_NEAR(node.localEulerAngles().y, 180.0f, 0.1f);
  // This tween has no end and would keep turning the node against the rotations that follow.
  Tween::Kill(node);

  // By -90 about the local up axis, from a pose already turned about x.
  node.SetLocalRotation(Quaternion::Euler(30, 0, 0));
  Tween::LocalAxisRotate(node, Vector3::up, -90.0f, 0.5f);
  Seconds(0.5f);
  // The turn multiplies on the right of the starting pose, which makes it a turn about the node's
  // own up axis; on the left it would be about the parent's.
  EXPECT_EQ(node.localRotation(), Quaternion::Euler(30, 0, 0) * Quaternion::AngleAxis(-90, Vector3::up));

  Tween::Rotate(node, Quaternion::identity, 0.3f);
  Seconds(0.3f);
  EXPECT_EQ(node.rotation(), Quaternion::identity);
}

TEST_F(TweenTest, PunchSwingsAndComesBack) {
  Node& node = Node::Create("n");
  node.SetLocalScale({1, 1, 1});
  // Ten swings in one second last 0.1 s each, so the checks at 0.05 s and 0.15 s fall in the
  // middle of the first and the second swing.
  Tween::PunchScale(node, {0.3f, -0.6f, 0.3f}, 1.0f, 10, 1.0f).SetEase(Ease::Linear);
  Seconds(0.05f);  // the first half-swing goes toward the punch
  EXPECT_GT(node.localScale().x, 1.0f);
  EXPECT_LT(node.localScale().y, 1.0f);
  Seconds(0.1f);  // the second swings past the start
  EXPECT_LT(node.localScale().x, 1.0f);
  Seconds(0.85f);
  EXPECT_EQ(node.localScale(), Vector3::one);

  Tween::PunchPosition(node, {0, 12, 0}, 1.0f, 10, 0.0f).SetEase(Ease::Linear);
  // Tracks the minimum over the whole second, since a check at a few chosen times could miss a dip
  // below the start.
  float lowest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    lowest = std::min(lowest, node.localPosition().y);
  }
  EXPECT_GE(lowest, 0.0f);  // no elasticity: never past the start
  EXPECT_EQ(node.localPosition(), Vector3::zero);

  Tween::PunchRotation(node, {0, 0, 16}, 1.0f);
  Seconds(1.0f);
  EXPECT_EQ(node.localRotation(), Quaternion::identity);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndSettles) {
  // A fixed seed makes the shake's random directions the same on each run.
  Random::Seed(7);
  Node& node = Node::Create("n");
  node.SetLocalPosition({1, 1, 1});
  // The strength is given per axis: up to 1 in x, up to 0.5 in y, and none in z, which must not
  // move at all.
  Tween::ShakePosition(node, 0.5f, Vector3{1, 0.5f, 0}, 20, 90, true);
  bool moved = false;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    Vector3 offset = node.localPosition() - Vector3{1, 1, 1};
    // Without this flag a shake that did nothing would pass every limit below. The threshold is on
    // the squared length, so it means a movement of more than 0.01.
    moved = moved || offset.sqrMagnitude() > 1e-4f;
    EXPECT_LE(std::fabs(offset.x), 1.0f + 1e-4f);
    EXPECT_LE(std::fabs(offset.y), 0.5f + 1e-4f);
    EXPECT_FLOAT_EQ(offset.z, 0.0f);
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(node.localPosition(), Vector3(1, 1, 1));
}

TEST_F(TweenTest, PathsRunAtAnEvenSpeed) {
  Node& node = Node::Create("n");
  // The path starts at the node's own position, so it has two legs of 10 units. At an even speed
  // that is 10 units per second: 5 after 0.5 s, and 15 after 1.5 s, which is 5 into the second
  // leg.
  Tween::Path(node, {{10, 0, 0}, {10, 0, 10}}, 2.0f).SetEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_EQ(node.position(), Vector3(5, 0, 0));
  Seconds(1.0f);
  EXPECT_EQ(node.position(), Vector3(10, 0, 5));
  Seconds(0.5f);
  EXPECT_EQ(node.position(), Vector3(10, 0, 10));

  // The first path ended at (10, 0, 10), and the relative waypoints below are added to wherever
  // the node starts.
  node.SetLocalPosition({0, 0, 0});
  Tween::LocalPath(node, {{0, 0, 5}, {5, 0, 10}}, 1.0f, PathType::CatmullRom).SetRelative().SetEase(Ease::Linear);
  Seconds(1.0f);
  // Only the end is checked, where the curve must meet its last waypoint.
  EXPECT_EQ(node.localPosition(), Vector3(5, 0, 10));
}

TEST_F(TweenTest, SequenceTimeline) {
  Node& node = Node::Create("n");
  std::vector<std::string> calls;
  // The timeline this builds: x moves out from 0 to 0.5 s with the scale alongside, a pause lasts
  // until 1.0 s, then the callback fires and x moves back until 1.5 s. The inserted z move runs
  // from 0.25 to 0.75 s across the others and leaves the times of the appended steps alone.
  Tween::Sequence()
      .Append(Tween::LocalMoveX(node, 1.0f, 0.5f).SetEase(Ease::Linear))
      .Join(Tween::Scale(node, 2.0f, 0.5f).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .AppendCallback([&] { calls.push_back("after interval"); })
      .Append(Tween::LocalMoveX(node, 0.0f, 0.5f).SetEase(Ease::Linear))
      .Insert(0.25f, Tween::LocalMoveZ(node, 4.0f, 0.5f).SetEase(Ease::Linear))
      .InsertCallback(0.25f, [&] { calls.push_back("inserted"); })
      .OnComplete([&] { calls.push_back("done"); });
  Seconds(0.25f);
  // At 0.25 s x is halfway, while the z move is just beginning and has not left 0. The callback
  // inserted at this very time has already fired.
  EXPECT_EQ(node.localPosition(), Vector3(0.5f, 0, 0));
  EXPECT_EQ(node.localScale(), Vector3(1.5f, 1.5f, 1.5f));
  EXPECT_EQ(calls, std::vector<std::string>{"inserted"});
  Seconds(0.5f);
  // At 0.75 s the timeline is inside the pause: x rests at 1 and the z move has just ended.
  EXPECT_EQ(node.localPosition(), Vector3(1, 0, 4));
  Seconds(0.5f);  // 1.25 s: 0.25 s into the move back
  EXPECT_EQ(node.localPosition(), Vector3(0.5f, 0, 4));
  EXPECT_EQ(calls, (std::vector<std::string>{"inserted", "after interval"}));
  Seconds(0.25f);
  EXPECT_EQ(node.localPosition(), Vector3(0, 0, 4));
  EXPECT_EQ(calls, (std::vector<std::string>{"inserted", "after interval", "done"}));
}

TEST_F(TweenTest, ChainedMovesReadTheirStartWhenReached) {
  Node& node = Node::Create("n");
  // The second move has to read its start when the first has ended, at x = 5. Read when the chain
  // was built, it would be 0, and the way back would not move.
  Sequence s = Tween::Sequence()
                   .Append(Tween::LocalMoveX(node, 5.0f, 0.5f).SetEase(Ease::Linear))
                   .Append(Tween::LocalMoveX(node, 0.0f, 0.5f).SetEase(Ease::Linear))
                   .SetLoops(2, LoopType::Restart);
  Seconds(0.75f);
  EXPECT_NEAR(node.localPosition().x, 2.5f, 1e-3f);
  Seconds(0.5f);  // second loop, 0.25 s in
  // At 1.25 s the second loop is halfway through its first move, so x is again 2.5, this time on
  // the way out.
  EXPECT_NEAR(node.localPosition().x, 2.5f, 1e-3f);
  Seconds(0.75f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_NEAR(node.localPosition().x, 0.0f, 1e-3f);
}

TEST_F(TweenTest, YoyoSequencePlaysBackAndCallbacksFireBothWays) {
  int hits = 0;
  Tween::Sequence()
      .Append(FloatTween(1.0f, 0.5f).SetEase(Ease::Linear))
      .InsertCallback(0.25f, [&] { ++hits; })
      .SetLoops(2, LoopType::Yoyo);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(value, 1.0f);
  Seconds(0.1f);
  // 0.1 s into the way back is a fifth of its length, so 1 - 0.2 = 0.8.
  EXPECT_NEAR(value, 0.8f, 1e-3f);
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(value, 0.0f);
  // The callback sits at 0.25 s on the timeline, which is passed once going forward and once
  // coming back.
  EXPECT_EQ(hits, 2);
}

TEST_F(TweenTest, KillingASequenceKillsItsTweens) {
  Node& node = Node::Create("n");
  Tween inner = Tween::Scale(node, 2.0f, 1.0f);
  Sequence s = Tween::Sequence().Append(inner).SetTarget(node);
  EXPECT_EQ(Tween::ActiveCount(), 1);  // the inner tween moves only through the sequence
  // Both tweens target the node, but the inner one belongs to the sequence and is not counted on
  // its own.
  EXPECT_EQ(Tween::Kill(node), 1);
  EXPECT_FALSE(inner.IsActive());
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, CallbackOnlySequenceAndDelayedCalls) {
  // Each callback adds a different power of ten, so the total tells which of them have run.
  int calls = 0;
  Tween::Sequence().AppendCallback([&] { ++calls; });
  Tween::DelayedCall(0.5f, [&] { calls += 10; });
  Tween::DelayedCall(0.5f, [&] { calls += 100; }).SetUpdate(true);
  // Set before the first frame, so the scaled call gets no time. The callback-only sequence still
  // fires, as it needs no time to pass.
  Time::SetScale(0.0f);
  Frames(1);
  EXPECT_EQ(calls, 1);
  Seconds(0.5f);
  // 1 from the sequence plus 100 from the call on real time.
  EXPECT_EQ(calls, 101);  // the scaled one waits for game time
  Time::SetScale(1.0f);
  Seconds(0.5f);
  EXPECT_EQ(calls, 111);
}

TEST_F(TweenTest, ThrowingCallbacksAreLoggedAndTheTweenStillEnds) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Tween.OnComplete: bad completion");
  Tween tween = FloatTween(1.0f, 0.1f).OnComplete([] { throw std::runtime_error("bad completion"); });
  float other = 0.0f;
  // Due in the same frame as the throwing one, it shows that the exception does not keep other
  // tweens from finishing.
  Tween::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.1f);
  Seconds(0.2f);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_FLOAT_EQ(other, 1.0f);
  auto errors = log.Lines(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Tween.OnComplete: bad completion"), std::string::npos);
}

TEST_F(TweenTest, RestartGoesBackToTheStart) {
  Node& node = Node::Create("n");
  Tween tween = Tween::LocalMoveX(node, 4.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  Seconds(1.0f);
  // One second less the 0.5 s delay is halfway to 4.
  EXPECT_NEAR(node.localPosition().x, 2.0f, 1e-3f);
  // Restart puts x back at 0 at once and runs the delay again: of the next 0.75 s just 0.25 s
  // moves the node, which gives 1.
  tween.Restart();
  EXPECT_NEAR(node.localPosition().x, 0.0f, 1e-3f);
  Seconds(0.75f);
  EXPECT_NEAR(node.localPosition().x, 1.0f, 1e-3f);
}

TEST_F(TweenTest, TemplateTweenAnimationLoopsAndDiesWithItsComponent) {
  Json layout = Json::parse(R"({"name": "Image", "components": [
      {"type": "TweenAnimation", "animation": "LocalMove", "to": [0, 20, 0], "duration": 1,
       "ease": "Linear", "loops": -1, "loopType": "Yoyo", "relative": true, "unscaled": true}]})");
  Node& node = Templates::Build(layout, nullptr, "test");
  auto* animation = node.Get<TweenAnimation>();
  ASSERT_NE(animation, nullptr);
  // The template asks for unscaled time, so the animation must run although game time stands
  // still.
  Time::SetScale(0.0f);
  Seconds(1.5f);
  // After 1.5 s the yoyo is halfway through its way back from 20.
  EXPECT_NEAR(node.localPosition().y, 10.0f, 1e-2f);
  // Deactivating the node pauses the animation. Once active again it continues from 10 and, a
  // quarter second later, is at 5 on the way down.
  node.SetActive(false);
  Seconds(0.25f);
  EXPECT_NEAR(node.localPosition().y, 10.0f, 1e-2f);
  node.SetActive(true);
  Seconds(0.25f);
  EXPECT_NEAR(node.localPosition().y, 5.0f, 1e-2f);
  // The handle is copied out first because the component that holds it is about to be destroyed.
  Tween running = animation->tween();
  Destroy(*animation);
  Frames(1);
  EXPECT_FALSE(running.IsActive());
}

TEST_F(TweenTest, TemplatePathPlaysOnDemand) {
  Json layout = Json::parse(R"({"name": "Prop", "position": [1, 0, 0], "components": [
      {"type": "TweenPath", "waypoints": [[0, 0, 4], [0, 4, 4]], "duration": 2, "relative": true,
       "ease": "Linear"}]})");
  Node& node = Templates::Build(layout, nullptr, "test");
  // Nothing may move before Play is called, even though the component has been running on an
  // active node for half a second.
  Seconds(0.5f);
  EXPECT_EQ(node.localPosition(), Vector3(1, 0, 0));
  node.Get<TweenPath>()->Play();
  Seconds(1.5f);
  // The path is relative to (1, 0, 0) and has two legs of 4 units in 2 s, so 1.5 s covers 6 units:
  // all of the z leg and 2 of the climb.
  EXPECT_EQ(node.localPosition(), Vector3(1, 2, 4));
}

}  // namespace
}  // namespace engine
