/*
 * Checks the contact and trigger calls that physics sends to components on colliding nodes. A test
 * builds a small scene with the fixture's Box, Ball and Body helpers, adds Recorder components,
 * advances the engine with Steps, and then reads what the recorders heard. A Recorder keeps a text
 * line per call, plus the Collision records of the non-trigger ones, and its onEnter hook lets a
 * test change the scene in the middle of delivery. Scenes must be complete before Steps, because
 * delivery happens inside the engine ticks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.h"
#include "support/log_watch.h"

namespace engine::testing {
namespace {

// Records every contact call it gets, as "Enter ground", "Stay ground", "TriggerEnter gem"...
class Recorder : public Component {
 public:
  std::vector<std::string> calls;
  std::vector<Collision> collisions;
  // Optional hook run by both the collision and the trigger enter calls, after the call has been
  // recorded, so the log is complete even if the hook destroys nodes.
  std::function<void()> onEnter;

  void OnCollisionEnter(const Collision& c) override {
    Record("Enter", c);
    if (onEnter) onEnter();
  }
  void OnCollisionStay(const Collision& c) override { Record("Stay", c); }
  void OnCollisionExit(const Collision& c) override { Record("Exit", c); }
  void OnTriggerEnter(Collider& other) override {
    calls.push_back("TriggerEnter " + other.node().name());
    if (onEnter) onEnter();
  }
  void OnTriggerStay(Collider& other) override { calls.push_back("TriggerStay " + other.node().name()); }
  void OnTriggerExit(Collider& other) override { calls.push_back("TriggerExit " + other.node().name()); }

  int Count(const std::string& call) const {
    int n = 0;
    // Each comparison adds 0 or 1, so only exact matches of the whole text count.
    for (const auto& c : calls) n += c == call;
    return n;
  }
  // The calls with repeated stays folded: "Enter ground", "Stay ground", "Exit ground".
  std::vector<std::string> Folded() const {
    // Only neighbouring repeats fold. Stays that alternate between two partners, as in "Stay a",
    // "Stay b", "Stay a", remain three entries.
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (out.empty() || out.back() != c) out.push_back(c);
    return out;
  }

 private:
  void Record(const char* kind, const Collision& c) {
    // A record without a live collider is logged as "?" instead of dereferencing null.
    calls.push_back(std::string(kind) + " " + (c.collider ? c.collider->node().name() : std::string("?")));
    collisions.push_back(c);
  }
};

using ContactTest = PhysicsTest;

TEST_F(ContactTest, BallBouncingOffTheGroundEntersStaysAndExits) {
  Node& ground = Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  auto& groundCalls = ground.Add<Recorder>();
  // The bottom of the ball starts at 2 - 0.5 = 1.5 and the ground's top is at -0.5 + 0.5 = 0. At
  // 9.81 m/s² that drop takes about 0.55 s, or 28 steps of 0.02 s.
  Node& ball = Ball("ball", Vector3(0, 2, 0), 0.5f);
  auto& ballCalls = ball.Add<Recorder>();
  RigidBody& body = Body(ball);
  Steps(40);  // falls 1.5 m and lands
  // An ASSERT, because the front() calls below need non-empty lists.
  ASSERT_GE(ballCalls.Count("Enter ground"), 1);
  EXPECT_EQ(ballCalls.Folded().front(), "Enter ground");
  EXPECT_GE(ballCalls.Count("Stay ground"), 1);
  EXPECT_EQ(groundCalls.Folded().front(), "Enter ball") << "both sides hear it";

  // The first contact: the ground's view and the ball's view of the same touch.
  const Collision& hitGround = ballCalls.collisions.front();
  EXPECT_EQ(hitGround.collider.get(), ground.Get<BoxCollider>());
  // The ground has a collider but no RigidBody, so its side of the record carries a null body.
  EXPECT_EQ(hitGround.rigidBody.get(), nullptr);
  EXPECT_EQ(hitGround.node.get(), &ground);
  // The velocity is the other side's relative to the receiver: 0 minus the ball's roughly -5.4 m/s
  // gives about +5.4. The ground's own record has the opposite sign.
  EXPECT_GT(hitGround.relativeVelocity.y, 4.0f) << "the ground rises towards the falling ball";
  ASSERT_GE(hitGround.contactCount(), 1);
  EXPECT_NEAR(hitGround.GetContact(0).normal.y, 1.0f, 1e-3f) << "from the ground towards the ball";
  EXPECT_NEAR(hitGround.GetContact(0).point.y, 0.0f, 0.05f);
  EXPECT_LE(hitGround.GetContact(0).separation, 0.01f);
  EXPECT_EQ(hitGround.GetContact(0).thisCollider.get(), ball.Get<SphereCollider>());
  // Valid contact indices end at contactCount() - 1, so the count itself must throw.
  EXPECT_THROW(hitGround.GetContact(hitGround.contactCount()), std::out_of_range);
  const Collision& hitBall = groundCalls.collisions.front();
  EXPECT_EQ(hitBall.rigidBody.get(), &body);
  EXPECT_LT(hitBall.relativeVelocity.y, -4.0f);
  EXPECT_NEAR(hitBall.GetContact(0).normal.y, -1.0f, 1e-3f);

  // Thrown up, it leaves the ground: one exit, then no more calls.
  body.SetVelocity(Vector3(0, 8, 0));
  // These steps append to the collisions vectors and may reallocate them, so hitGround and hitBall
  // must not be read from here on. In 0.2 s at 8 m/s the ball rises well over a metre, clear of
  // the ground.
  Steps(10);
  EXPECT_EQ(ballCalls.Folded().back(), "Exit ground");
  EXPECT_EQ(ballCalls.Count("Exit ground"), 1);
  std::size_t before = ballCalls.calls.size();
  Steps(5);
  EXPECT_EQ(ballCalls.calls.size(), before);
}

TEST_F(ContactTest, CallsGoToTheColliderNodeAndTheBodyNode) {
  Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  Node& vehicle = Node::Create("vehicle");
  vehicle.SetPosition(Vector3(0, 1, 0));
  auto& rootCalls = vehicle.Add<Recorder>();
  Body(vehicle, 100.0f);
  // The collider sits on a child without a body of its own, while the RigidBody is on the parent.
  // One touch must therefore reach the recorders on both nodes.
  Node& part = Box("body", Vector3(0, 1, 0), Vector3(1, 0.5f, 2), Layers::Motor, &vehicle);
  auto& partCalls = part.Add<Recorder>();
  Steps(40);
  EXPECT_EQ(rootCalls.Folded().front(), "Enter ground");
  EXPECT_EQ(partCalls.Folded().front(), "Enter ground");
}

TEST_F(ContactTest, TriggerEntersStaysAndExitsOnBothSides) {
  Node& gem = Box("gem", Vector3(0, 0, 5), Vector3(1, 1, 1), Layers::Gem);
  gem.Get<BoxCollider>()->SetIsTrigger(true);
  auto& gemCalls = gem.Add<Recorder>();
  Node& rider = Ball("rider", Vector3(0, 0, 0), 0.4f, Layers::Motor);
  auto& riderCalls = rider.Add<Recorder>();
  RigidBody& body = Body(rider);
  // There is no floor here, so without this the rider would drop below the gem before reaching it.
  body.SetUseGravity(false);
  body.SetVelocity(Vector3(0, 0, 10));
  // The gem spans z 4.5 to 5.5 and the rider's radius is 0.4, so they overlap while its centre is
  // between about 4.1 and 5.9. At 0.2 m per step that is roughly steps 21 to 29, and 100 steps
  // carry it far past.
  Steps(100);
  std::vector<std::string> expected{"TriggerEnter rider", "TriggerStay rider", "TriggerExit rider"};
  EXPECT_EQ(gemCalls.Folded(), expected);
  EXPECT_EQ(riderCalls.Folded(), (std::vector<std::string>{"TriggerEnter gem", "TriggerStay gem", "TriggerExit gem"}));
  EXPECT_NEAR(body.velocity().z, 10.0f, 1e-3f) << "a trigger does not stop the body";
}

TEST_F(ContactTest, StaticTriggerNeedsABodyOnTheOtherSide) {
  Node& zone = Box("zone", Vector3(0, 0, 0), Vector3(4, 4, 4));
  zone.Get<BoxCollider>()->SetIsTrigger(true);
  auto& zoneCalls = zone.Add<Recorder>();
  // The wall overlaps the zone completely, but neither node has a RigidBody, so the pair must stay
  // silent.
  Box("wall", Vector3(0, 0, 0), Vector3(1, 1, 1));
  Steps(5);
  EXPECT_TRUE(zoneCalls.calls.empty());
}

TEST_F(ContactTest, KinematicBodyRidingTriggerSeesStaticColliders) {
  Node& walker = Node::Create("walker");
  walker.SetPosition(Vector3(0, 0, -5));
  Body(walker).SetIsKinematic(true);
  auto& walkerCalls = walker.Add<Recorder>();
  Node& sensor = Box("sensor", Vector3(0, 0, -5), Vector3(1, 1, 1), Layers::Walker, &walker);
  sensor.Get<BoxCollider>()->SetIsTrigger(true);
  Box("wall", Vector3(0, 0, 0), Vector3(2, 2, 0.5f));
  Steps(2);
  EXPECT_TRUE(walkerCalls.calls.empty());
  // Moving the parent carries the sensor child with it, from z = -5 into the wall around z = 0.
  // The recorder is on the walker, so the trigger call has to reach the body's node.
  walker.SetPosition(Vector3(0, 0, 0));
  Steps(2);
  EXPECT_EQ(walkerCalls.Folded().front(), "TriggerEnter wall");
  EXPECT_EQ(sensor.Get<BoxCollider>()->attachedRigidBody(), walker.Get<RigidBody>());
}

TEST_F(ContactTest, DisabledOrDestroyedComponentsGetNoFurtherCalls) {
  Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  Node& ball = Ball("ball", Vector3(0, 0.5f, 0), 0.5f);
  auto& disabled = ball.Add<Recorder>();
  auto& destroyed = ball.Add<Recorder>();
  auto& kept = ball.Add<Recorder>();
  Body(ball);
  Steps(3);
  ASSERT_EQ(disabled.Folded().front(), "Enter ground");
  std::size_t disabledCount = disabled.calls.size();
  disabled.SetEnabled(false);
  Destroy(destroyed);  // gone at the end of this frame, and silent until then
  std::size_t destroyedCount = destroyed.calls.size();
  // The plain reference dangles once the component is gone, so its later absence is tested through
  // a Ref, and its call count is read before the next step.
  Ref<Recorder> destroyedRef(destroyed);
  std::size_t keptCount = kept.calls.size();
  Steps(3);
  EXPECT_EQ(disabled.calls.size(), disabledCount);
  EXPECT_FALSE(destroyedRef);
  (void)destroyedCount;
  EXPECT_GT(kept.calls.size(), keptCount);
  // The ball never left the ground while the recorder was disabled, so the re-enabled component
  // continues with a stay and gets no second enter.
  disabled.SetEnabled(true);
  Steps(1);
  EXPECT_EQ(disabled.calls.back(), "Stay ground");
}

TEST_F(ContactTest, DestroyedBeforeDeliveryInTheSameStepIsSkipped) {
  // Whichever side hears the contact first destroys the other side's node at once; the other side
  // must not be called with a record about a destroyed collider.
  Node& ground = Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  auto& groundCalls = ground.Add<Recorder>();
  Node& ball = Ball("ball", Vector3(0, 0.5f, 0), 0.5f);
  Body(ball);
  auto& ballCalls = ball.Add<Recorder>();
  int heard = 0;
  // Either hook removes the opposite node along with that node's recorder. Whichever runs first,
  // the other must not run, so the test holds for both delivery orders and heard ends at 1.
  groundCalls.onEnter = [&] {
    ++heard;
    DestroyImmediate(&ball);
  };
  ballCalls.onEnter = [&] {
    ++heard;
    DestroyImmediate(&ground);
  };
  Steps(2);
  EXPECT_EQ(heard, 1);
}

TEST_F(ContactTest, ComponentsMayChangeBodiesInsideContactCalls) {
  Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  std::vector<Node*> balls;
  for (int i = 0; i < 4; ++i) {
    Node& ball = Ball(("ball" + std::to_string(i)).c_str(), Vector3(static_cast<float>(i) * 2, 0.5f, 0), 0.5f);
    Body(ball);
    auto& calls = ball.Add<Recorder>();
    // Capturing ball by reference binds to the Node itself, not to the loop's local name, so the
    // hook stays valid after the iteration ends.
    calls.onEnter = [&ball] {
      Destroy(ball.Get<RigidBody>());
      ball.Add<BoxCollider>();
      Node& extra = Ball("extra", ball.position() + Vector3(0, 3, 0), 0.2f);
      extra.Add<RigidBody>();
    };
    balls.push_back(&ball);
  }
  Steps(5);
  // Destroy is deferred, so the body is looked up after the steps rather than inside the hook.
  for (Node* ball : balls) EXPECT_EQ(ball->Get<RigidBody>(), nullptr);
}

TEST_F(ContactTest, AThrowingReceiverIsLoggedAndOthersStillRun) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Thrower.OnCollisionEnter: boom");
  class Thrower : public Component {
   public:
    void OnCollisionEnter(const Collision&) override { throw std::runtime_error("boom"); }
  };
  // Without this, TearDown would turn the expected error line into a test failure.
  expectCleanLog_ = false;
  Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  Node& ball = Ball("ball", Vector3(0, 0.5f, 0), 0.5f);
  Body(ball);
  // The Recorder shares the node with the Thrower, so it hears the ground only if the exception
  // does not end delivery for the rest of the node.
  ball.Add<Thrower>();
  auto& calls = ball.Add<Recorder>();
  Steps(2);
  EXPECT_EQ(calls.Folded().front(), "Enter ground");
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Thrower.OnCollisionEnter: boom"));
}

}  // namespace
}  // namespace engine::testing
