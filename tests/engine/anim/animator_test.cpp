// The animator: transitions by parameters and exit time, triggers, damped floats, Play and cross-fade
// timing, state info, root motion, the IK pass, rotation tracks and controllers from JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/animator.h"
#include "engine/assets.h"
#include "engine/node.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace engine {
namespace {

// One controller serves nearly all tests. The order of a state's transitions matters, since the
// first whose conditions hold is taken. "wait" and "attack" have no transition leading to them and
// are entered by name from code. "fast" has no rotation tracks, which the blending test relies on,
// and only the base layer asks for an IK pass.
constexpr const char* kController = R"({"name": "Test",
  "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Running", "type": "Bool"},
                 {"name": "Count", "type": "Int"}, {"name": "Die", "type": "Trigger"},
                 {"name": "Jump", "type": "Trigger"}],
  "layers": [
   {"name": "Base Layer", "defaultState": "idle", "ikPass": true,
    "states": [
     {"name": "idle", "length": 1,
      "rotations": [{"node": "Spine", "keys": [[0, 0, 0, 0], [1, 90, 0, 0]]}],
      "transitions": [
       {"to": "run", "conditions": [{"parameter": "Running", "mode": "If"}], "duration": 0},
       {"to": "fast", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}], "duration": 0},
       {"to": "slow", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": -0.5}], "duration": 0},
       {"to": "count3", "conditions": [{"parameter": "Count", "mode": "Equals", "threshold": 3}], "duration": 0},
       {"to": "jump", "conditions": [{"parameter": "Jump", "mode": "If"}], "duration": 0}]},
     {"name": "run", "length": 0.5, "rootMotion": [0, 0, 2],
      "transitions": [{"to": "idle", "conditions": [{"parameter": "Running", "mode": "IfNot"}], "duration": 0.5,
                       "fixedDuration": true}]},
     {"name": "fast", "length": 1},
     {"name": "slow", "length": 1},
     {"name": "count3", "length": 1},
     {"name": "jump", "length": 0.5, "loop": false,
      "transitions": [{"to": "Exit", "hasExitTime": true, "exitTime": 1, "duration": 0}]},
     {"name": "wait", "length": 1,
      "transitions": [{"to": "fast", "conditions": [{"parameter": "Count", "mode": "Greater", "threshold": 5}],
                       "hasExitTime": true, "exitTime": 0.5, "duration": 0}]},
     {"name": "dead", "length": 2, "loop": false},
     {"name": "attack", "length": 2, "loop": false}],
    "anyState": [{"to": "dead", "conditions": [{"parameter": "Die", "mode": "If"}], "duration": 0.25,
                  "fixedDuration": true}]},
   {"name": "Upper", "weight": 0.5, "defaultState": "aim",
    "states": [{"name": "aim", "length": 1, "rotations": [{"node": "Arm", "keys": [[0, 0, 0, 90]]}]}]}]})";

// Aims from the IK pass as the rider does: the look-at weights and one hand goal.
class Aimer : public Component {
 public:
  Vector3 target;
  bool aiming = true;
  std::vector<int> passes;
  void OnIK(int layer) override {
    // Recorded before the early return, so a pass that sets no goals still counts.
    passes.push_back(layer);
    // Setting nothing in a pass lets a test see whether the previous pass's weights linger.
    if (!aiming) return;
    auto* animator = Get<Animator>();
    animator->SetLookAtPosition(target);
    animator->SetLookAtWeight(1.0f, 0.5f, 0.5f);
    animator->SetIKPosition(AvatarIKGoal::RightHand, target);
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.5f);
  }
};

class AnimatorTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    controller = AnimatorController::Parse(Json::parse(kController), "test");
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the
    // controller without checking it.
    ASSERT_NE(controller, nullptr);
  }
  // The child names match the nodes of the rotation tracks, which pose them. The parsed controller
  // is shared by the animators made here, while parameter values and current states belong to each
  // animator.
  Animator& Make() {
    Node& node = Node::Create("rider");
    Node::Create("Spine", &node);
    Node::Create("Arm", &node);
    auto& animator = node.Add<Animator>();
    animator.SetController(controller);
    return animator;
  }
  // Frames last 1/60 s. Rounding matters for computed times: 0.15 - 1/60 s is 8 frames but may
  // come out just under 8 in floating point, which truncation would turn into 7.
  void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }
  // During a fade this still names the state being left; the one being entered is in
  // GetNextAnimatorStateInfo.
  static std::string State(const Animator& a, int layer = 0) { return a.GetCurrentAnimatorStateInfo(layer).shortName; }

  std::shared_ptr<AnimatorController> controller;
};

TEST_F(AnimatorTest, TransitionsByParameterConditions) {
  struct Case {
    const char* what;
    std::function<void(Animator&)> set;
    const char* state;
  };
  // Speed 0.3 meets neither "Greater 0.5" nor "Less -0.5", so the state stays idle. In the last
  // case both conditions hold and "run" wins because its transition stands first in idle's list,
  // whatever the order of the setter calls.
  const Case cases[] = {
      {"bool", [](Animator& a) { a.SetBool("Running", true); }, "run"},
      {"float above", [](Animator& a) { a.SetFloat("Speed", 0.7f); }, "fast"},
      {"float between", [](Animator& a) { a.SetFloat("Speed", 0.3f); }, "idle"},
      {"float below", [](Animator& a) { a.SetFloat(Animator::StringToHash("Speed"), -0.7f); }, "slow"},
      {"int equal", [](Animator& a) { a.SetInteger("Count", 3); }, "count3"},
      {"int other", [](Animator& a) { a.SetInteger("Count", 2); }, "idle"},
      {"trigger", [](Animator& a) { a.SetTrigger("Jump"); }, "jump"},
      {"trigger reset", [](Animator& a) { a.SetTrigger("Jump"); a.ResetTrigger("Jump"); }, "idle"},
      {"first listed wins", [](Animator& a) { a.SetFloat("Speed", 1); a.SetBool("Running", true); }, "run"},
  };
  for (const Case& c : cases) {
    // A new animator for each case, so no parameter or state of the previous one affects the
    // result.
    Animator& a = Make();
    c.set(a);
    // Setters only store a value; transitions are evaluated when the animator next steps.
    EXPECT_EQ(State(a), "idle") << c.what << ": nothing changes before the animator steps";
    Frames(1);
    EXPECT_EQ(State(a), c.state) << c.what;
    Destroy(a.node());
  }
}

TEST_F(AnimatorTest, TriggersAreConsumedByTheTransitionThatUsesThem) {
  Animator& a = Make();
  a.SetTrigger("Jump");
  // A trigger that is set but not yet used reads as true through GetBool.
  EXPECT_TRUE(a.GetBool("Jump"));
  Frames(1);
  EXPECT_EQ(State(a), "jump");
  EXPECT_FALSE(a.GetBool("Jump"));
  Seconds(0.5f);  // the jump ends (exit time 1) and goes to the default state
  EXPECT_EQ(State(a), "idle");
  Seconds(0.5f);
  EXPECT_EQ(State(a), "idle");  // not jumping again: the trigger was used up

  // Any-state transition: fades into "dead"; a second trigger does not restart it.
  a.SetTrigger("Die");
  Frames(1);
  EXPECT_TRUE(a.IsInTransition(0));
  EXPECT_EQ(a.GetNextAnimatorStateInfo(0).shortName, "dead");
  // The trigger is used up when the fade begins, not when it ends.
  EXPECT_FALSE(a.GetBool("Die"));
  Seconds(0.25f);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_EQ(State(a), "dead");
  // "dead" is already the current state, so the any-state transition does not enter it again and
  // leaves the trigger set.
  a.SetTrigger("Die");
  Frames(1);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_TRUE(a.GetBool("Die"));  // nothing used it
}

TEST_F(AnimatorTest, ExitTimeOfALoopingStateComesOncePerLoop) {
  Animator& a = Make();
  a.Play("wait");
  Frames(1);
  Seconds(0.6f);  // past 0.5 of the first loop
  // 37 frames put the state near 0.62, past the first exit point. Thirty more reach about 1.12
  // without crossing one, and the last thirty pass 1.5. The condition has to hold when an exit
  // point is crossed; becoming true afterwards is not enough.
  a.SetInteger("Count", 6);
  Seconds(0.5f);
  EXPECT_EQ(State(a), "wait");  // waits for the next pass of 0.5
  Seconds(0.5f);
  EXPECT_EQ(State(a), "fast");
}

TEST_F(AnimatorTest, DampedFloatsFollowTheSpring) {
  Animator& a = Make();
  float reference = 0.0f;
  float velocity = 0.0f;
  for (int i = 0; i < 60; ++i) {
    // Damping advances with each call, by the delta time passed in, and not with the animator's
    // frames, none of which run here. The animator has to keep the velocity between calls just as
    // `velocity` does for the reference.
    a.SetFloat("Speed", 1.0f, 0.15f, 1.0f / 60.0f);
    reference = Mathf::SmoothDamp(reference, 1.0f, velocity, 0.15f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), reference);
    // Nine steps of 1/60 s make 0.15 s, the smoothing time. The value should be well on its way by
    // then, neither arrived nor barely moved.
    if (i == 8) {
      EXPECT_GT(reference, 0.3f);
      EXPECT_LT(reference, 0.9f);
    }
  }
  EXPECT_NEAR(a.GetFloat("Speed"), 1.0f, 1e-2f);
  a.SetFloat("Speed", 0.25f);  // a plain set jumps
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.25f);
}

TEST_F(AnimatorTest, CrossFadeTiming) {
  struct Case {
    const char* what;
    bool fixed;
    float amount;
    float seconds;  // how long the fade lasts
  };
  // CrossFade takes a fraction of the target state's length: 0.15 of the 2 s "attack" is 0.3 s,
  // although "idle", the state being left, lasts 1 s.
  for (Case c : {Case{"normalised 0.15 of a 2 s state", false, 0.15f, 0.3f}, Case{"fixed 0.5 s", true, 0.5f, 0.5f},
                 Case{"fixed 1 s", true, 1.0f, 1.0f}}) {
    Animator& a = Make();
    if (c.fixed) {
      a.CrossFadeInFixedTime("attack", c.amount);
    } else {
      a.CrossFade("attack", c.amount);
    }
    // As with parameters, the request takes effect in the next step.
    EXPECT_FALSE(a.IsInTransition(0)) << c.what;
    Frames(1);
    EXPECT_TRUE(a.IsInTransition(0)) << c.what;
    EXPECT_EQ(State(a), "idle");
    EXPECT_EQ(a.GetNextAnimatorStateInfo(0).shortName, "attack");
    // The frame already run counts toward the fade, hence one frame less. For 0.3 s that is 1 + 8
    // = 9 of 18 frames, which is half.
    Seconds(c.seconds / 2 - 1.0f / 60);
    EXPECT_NEAR(a.GetTransitionProgress(0), 0.5f, 0.02f) << c.what;
    // This brings the count to 17 of 18 frames, so the fade is still on and the single frame after
    // it ends it.
    Seconds(c.seconds / 2 - 1.0f / 60);
    EXPECT_TRUE(a.IsInTransition(0)) << c.what;
    Frames(1);
    EXPECT_FALSE(a.IsInTransition(0)) << c.what;
    AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.shortName, "attack");
    // The fade's seconds divided by the 2 s length: a 0.5 s fade leaves the state at 0.25.
    EXPECT_NEAR(info.normalizedTime, c.seconds / 2.0f, 1e-3f) << c.what;  // it played during the fade
    Destroy(a.node());
  }
}

TEST_F(AnimatorTest, PlayAtOnceAndStateInfo) {
  Animator& a = Make();
  a.SetBool("Running", true);  // keeps "run" from fading back to idle
  a.Play("run");
  EXPECT_EQ(State(a), "idle");
  Frames(1);
  AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.valid);
  EXPECT_EQ(info.shortName, "run");
  EXPECT_EQ(info.fullPath, "Base Layer.run");
  EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.run"));
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("run"));
  EXPECT_TRUE(info.IsName("run"));
  EXPECT_TRUE(info.IsName("Base Layer.run"));
  EXPECT_FALSE(info.IsName("idle"));
  // The step that carries out Play also advances the new state by its own frame: 1/60 s of a 0.5 s
  // state.
  EXPECT_NEAR(info.normalizedTime, (1.0f / 60) / 0.5f, 1e-4f);
  EXPECT_FALSE(a.GetNextAnimatorStateInfo(0).valid);
  Seconds(1.25f);
  // Normalised time keeps counting through loops instead of wrapping: 1.25 s of a 0.5 s state adds
  // 2.5.
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5f + (1.0f / 60) / 0.5f, 1e-3f);

  // A state can be addressed by the hash of its full path as well as by its short name. The last
  // argument is a normalised start time, so 0.5 begins one second into "attack".
  a.Play(Animator::StringToHash("Base Layer.attack"), 0, 0.5f);
  Frames(1);
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f + (1.0f / 60) / 2.0f, 1e-4f);
  a.Play("attack");  // already current: keeps its time
  Frames(1);
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f + (2.0f / 60) / 2.0f, 1e-4f);
  EXPECT_EQ(a.layerCount(), 2);
  EXPECT_EQ(a.GetLayerIndex("Upper"), 1);
  EXPECT_EQ(State(a, 1), "aim");
  // A layer index out of range gives an invalid info rather than an exception.
  EXPECT_EQ(a.GetCurrentAnimatorStateInfo(5).valid, false);
}

TEST_F(AnimatorTest, RootMotionMovesTheNodeOnlyWhenOn) {
  Animator& a = Make();
  // A quarter turn about y maps the state's +z motion to +x in the world, which shows that root
  // motion follows the node's rotation.
  a.node().SetRotation(Quaternion::Euler(0, 90, 0));
  a.SetBool("Running", true);
  Seconds(1.0f);
  // "run" has been playing for a second, but without the flag its motion is not applied to the
  // node.
  EXPECT_EQ(a.node().position(), Vector3::zero);
  a.applyRootMotion = true;
  Seconds(1.0f);
  // Root motion is a speed in units per second, not per loop: one second at 2 moves the node by 2,
  // although "run" loops twice in that time.
  EXPECT_EQ(a.node().position(), Vector3(2, 0, 0));
  EXPECT_EQ(a.deltaPosition(), Vector3(2.0f / 60, 0, 0));
  a.speed = 0.5f;
  Seconds(1.0f);
  // Half speed covers 1 unit in the second, added to the 2 from before.
  EXPECT_EQ(a.node().position(), Vector3(3, 0, 0));
}

TEST_F(AnimatorTest, IKPassCallsTheComponentsAndTurnsTheHead) {
  Animator& a = Make();
  Node& head = Node::Create("Head", &a.node());
  head.SetLocalPosition({0, 1.7f, 0});
  a.headBone = Ref<Node>(&head);
  auto& aimer = a.node().Add<Aimer>();
  // At the height of the head, so the turn is purely sideways: 90 degrees to the target, of which
  // the head weight of 0.5 takes 45.
  aimer.target = {5, 1.7f, 0};
  Frames(2);
  EXPECT_EQ(aimer.passes, (std::vector<int>{0, 0}));  // only the layer with an IK pass
  EXPECT_FLOAT_EQ(a.lookAtWeight(), 1.0f);
  EXPECT_FLOAT_EQ(a.lookAtBodyWeight(), 0.5f);
  EXPECT_FLOAT_EQ(a.lookAtHeadWeight(), 0.5f);
  EXPECT_EQ(a.GetIKPosition(AvatarIKGoal::RightHand), aimer.target);
  EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::RightHand), 0.5f);
  // Half way from forward (+z) toward the target (+x).
  EXPECT_NEAR(Vector3::Angle(head.forward(), Vector3::forward), 45.0f, 1.0f);
  aimer.aiming = false;
  // No rotation track poses "Head", so the test undoes the earlier turn itself. The head then
  // stays put only if a pass without weights leaves it alone.
  head.SetLocalRotation(Quaternion::identity);
  Frames(1);
  EXPECT_FLOAT_EQ(a.lookAtWeight(), 0.0f);  // weights start from zero in every pass
  EXPECT_EQ(head.rotation(), Quaternion::identity);
}

TEST_F(AnimatorTest, RotationTracksPoseNodesAndLayersBlend) {
  Animator& a = Make();
  Node& spine = *a.node().Find("Spine");
  Node& arm = *a.node().Find("Arm");
  Seconds(0.5f);
  // The track runs from 0 to 90 degrees over one second, so its midpoint is 45.
  EXPECT_NEAR(spine.localEulerAngles().x, 45.0f, 0.5f);
  // The arm's track is a constant 90. After thirty frames the arm is still at 45, so the
  // half-weight blend does not build up on the previous frame's result.
  EXPECT_NEAR(arm.localEulerAngles().z, 45.0f, 0.5f);  // the upper layer at weight 0.5
  a.SetLayerWeight(1, 1.0f);
  arm.SetLocalRotation(Quaternion::identity);
  Frames(1);
  EXPECT_NEAR(arm.localEulerAngles().z, 90.0f, 0.5f);
  // Fading out of the animated state blends toward the untouched pose.
  a.CrossFadeInFixedTime("fast", 1.0f);
  Frames(1);
  Seconds(0.5f);
  float x = spine.localEulerAngles().x;
  // "fast" does not pose the spine, so about halfway through the fade only part of idle's angle
  // should remain. The bounds are wide because just the partial blend matters here.
  EXPECT_GT(x, 1.0f);
  EXPECT_LT(x, 90.0f);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTheAnimator) {
  Animator& a = Make();
  a.SetBool("Running", true);
  // One frame at normal scale takes the transition to "run" first; the later frames still run but
  // advance the state by no time.
  Frames(1);
  float at = a.GetCurrentAnimatorStateInfo(0).normalizedTime;
  Time::SetScale(0.0f);
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, at);
}

TEST_F(AnimatorTest, UnknownNamesAreIgnoredAndLoggedOnce) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "Animator on 'rider': no float parameter with hash 875980385");
  testing_support::ExpectLog(engine::LogLevel::Warning, "Animator on 'rider': no bool parameter \"Speed\"");
  testing_support::ExpectLog(engine::LogLevel::Warning, "Animator on 'rider': no state with hash 1556353089");
  Animator& a = Make();
  // Both sets and the get below share one warning, because an unknown parameter is reported only
  // the first time. That gives three warnings in all, with those for the bool and the state.
  a.SetFloat("Nope", 1.0f);
  a.SetFloat("Nope", 2.0f);
  EXPECT_FLOAT_EQ(a.GetFloat("Nope"), 0.0f);
  // Parameters are looked up by type as well as by name, so an existing float is unknown as a
  // bool.
  a.SetBool("Speed", true);  // a float, not a bool
  a.Play("nowhere");
  Frames(1);
  EXPECT_EQ(State(a), "idle");
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  // An animator without a controller accepts the same calls and simply has no valid state.
  Animator& bare = Node::Create("bare").Add<Animator>();
  bare.SetFloat("x", 1);
  bare.Play("x");
  Frames(1);
  EXPECT_FALSE(bare.GetCurrentAnimatorStateInfo(0).valid);
  EXPECT_FALSE(bare.IsInTransition(0));
}

TEST_F(AnimatorTest, FaultyControllersAreRefused) {
  testing_support::ExpectLog(engine::LogLevel::Error, "AnimatorController: faulty is not a JSON object");
  testing_support::ExpectLog(engine::LogLevel::Error, "AnimatorController: faulty: transition to the missing state \"");
  testing_support::ExpectLog(engine::LogLevel::Error, "AnimatorController: faulty: condition on the missing parameter");
  testing_support::ExpectLog(engine::LogLevel::Error, "AnimatorController: faulty: parameter \"p\" has the unknown ty");
  testing_support::ExpectLog(engine::LogLevel::Error, "AnimatorController: faulty: default state \"x\" is missing");
  testing_support::ExpectLog(engine::LogLevel::Error, "AnimatorController: faulty: a transition to \"a\" has neither ");
  testing_support::ExpectLog(engine::LogLevel::Error, "AnimatorController: faulty: \"length\" is not a number");
  testing_support::ExpectLog(engine::LogLevel::Error, "AnimatorController: faulty: [json.exception.type_error.302] ty");
  // Each text breaks one rule, in the order of the expected messages above. All are valid JSON, so
  // the refusal comes from the controller's own checks. In the last, the JSON library's type error
  // is caught and logged instead of escaping.
  const char* faulty[] = {
      R"([1, 2])",
      R"({"layers": [{"states": [{"name": "a", "transitions": [{"to": "b", "hasExitTime": true}]}]}]})",
      R"({"layers": [{"states": [{"name": "a", "transitions": [{"to": "a",
          "conditions": [{"parameter": "missing"}]}]}]}]})",
      R"({"parameters": [{"name": "p", "type": "Vector"}]})",
      R"({"layers": [{"defaultState": "x", "states": [{"name": "a"}]}]})",
      R"({"layers": [{"states": [{"name": "a", "transitions": [{"to": "a"}]}]}]})",
      R"({"layers": [{"states": [{"name": "a", "length": "long"}]}]})",
      R"({"layers": [{"states": [{"name": "a", "rotations": [{"node": "n", "keys": [[0, "x", 0, 0]]}]}]}]})",
  };
  for (const char* text : faulty) {
    // Cleared for each text, so the count below covers that text alone: one error and a null
    // result, never a partly built controller.
    log.Clear();
    EXPECT_EQ(AnimatorController::Parse(Json::parse(text), "faulty"), nullptr) << text;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << text;
  }
}

TEST_F(AnimatorTest, ControllerAssetAndTemplate) {
  auto rider = Assets::Load<AnimatorController>("animators/rider.json");
  ASSERT_NE(rider, nullptr);
  EXPECT_EQ(rider->name(), "Rider");
  Json layout = Json::parse(R"({"name": "rider", "children": [{"name": "Head"}], "components": [
      {"type": "Animator", "controller": "animators/rider.json", "applyRootMotion": true, "speed": 1.5,
       "headBone": {"node": "Head"}}]})");
  Node& node = Templates::Build(layout, nullptr, "test");
  auto* a = node.Get<Animator>();
  ASSERT_NE(a, nullptr);
  // The component gets the very object that Assets returned, so loading the same path twice shares
  // one controller.
  EXPECT_EQ(a->controller(), rider);
  EXPECT_TRUE(a->applyRootMotion);
  EXPECT_FLOAT_EQ(a->speed, 1.5f);
  // The layout names the head bone, and building the template resolves it to the child node of
  // that name.
  EXPECT_EQ(a->headBone.get(), node.Find("Head"));
  a->Play("hurt");
  Frames(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.hurt"));
  // At speed 1.5 the 0.6 s that pass are 0.9 s of animator time. The exit point at 0.54 s comes
  // after 0.36 s, which leaves time for the fade to finish.
  Seconds(0.6f);  // 0.9 of 0.6 s at speed 1.5, then a short fade
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("drive"));
  // Instantiating copies the node and its component but shares the controller.
  Node& copy = Templates::Instantiate(node);
  EXPECT_EQ(copy.Get<Animator>()->controller(), rider);
}

}  // namespace
}  // namespace engine
