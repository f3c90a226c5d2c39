/*
 * Checks that a collider without a rigid body is found by queries where its node hierarchy now
 * puts it, after moves, turns, scaling, re-parenting, disabling or layer changes. A single measure
 * serves nearly all tests: the z at which a ray from the origin meets the wall's near face. The
 * usual cycle is to change the nodes, run one step so the change reaches the physics side, and
 * measure. One table makes a single change per case and the other chains several stages, where
 * later stages depend on what earlier ones left behind. The closing tests cover changes made in
 * contact calls, rigid bodies above the wall, and layers that ignore each other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

constexpr int kObstacle = 1 << Layers::Obstacle;

// Ticks by exactly one fixed step, so changes made before and after it in a table entry belong to
// different steps.
void OneStep() { Engine::Tick(Time::kFixedDelta); }

// A static wall, 4 wide and 1 deep, under "holder" (at z 10) under "track"; a ray along +z at y 0.5
// finds its near face at z 9.5. Steps run before each change, so the wall has been synced unchanged.
class StaticSyncTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    track_ = &Node::Create("track");
    holder_ = &Node::Create("holder", track_);
    holder_->SetLocalPosition(Vector3(0, 0, 10));
    // Box takes a world position even with a parent, so the wall's local position under the holder
    // is (0, 0.5, 0).
    wall_ = &Box("wall", Vector3(0, 0.5f, 10), Vector3(4, 1, 1), Layers::Obstacle, holder_);
    other_ = &Node::Create("other");
    other_->SetPosition(Vector3(0, 0, 30));
    Steps(3);
  }

  // The near face's z along the ray, or a negative number when nothing is hit.
  static float NearFace() {
    RaycastHit hit;
    // The ray starts at z 0 and goes forward, so a real hit can't have a negative z and -1 stays
    // free to mean a miss. The mask hides colliders on other layers, and the 100 limit is beyond
    // every expected position.
    if (!Physics::Raycast(Vector3(0, 0.5f, 0), Vector3::forward, hit, 100.0f, kObstacle)) return -1.0f;
    return hit.point.z;
  }

  Node* track_ = nullptr;
  Node* holder_ = nullptr;
  Node* wall_ = nullptr;
  Node* other_ = nullptr;
};

struct SyncCase {
  const char* name;
  std::function<void(Node& track, Node& holder, Node& wall, Node& other)> change;
  float nearFace;  // negative: no hit
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of SyncCase. Without
// it, a failing case would be printed as raw bytes instead of its name.
void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

class StaticSync : public StaticSyncTest, public ::testing::WithParamInterface<SyncCase> {};

// The first check proves the wall was in place before the change, so a broken setup isn't mistaken
// for a sync error. After the single step that should carry the change over, two idle steps show
// that nothing puts the old pose back.
TEST_P(StaticSync, TheWallIsFoundWhereItsNodesPutIt) {
  ASSERT_NEAR(NearFace(), 9.5f, 1e-3f);
  GetParam().change(*track_, *holder_, *wall_, *other_);
  Steps(1);
  if (GetParam().nearFace < 0.0f) {
    EXPECT_LT(NearFace(), 0.0f);
  } else {
    EXPECT_NEAR(NearFace(), GetParam().nearFace, 1e-3f);
  }
  // And stays there while nothing changes.
  Steps(2);
  if (GetParam().nearFace >= 0.0f) {
    EXPECT_NEAR(NearFace(), GetParam().nearFace, 1e-3f);
  }
}

// Expected values are the wall's new world z minus half its depth along the ray. Turning the
// parent by 90 degrees points the 4 wide side down the ray, so 10 - 2 = 8. Scaling the parent by 5
// makes the wall 5 deep, so 10 - 2.5 = 7.5. Re-parenting without the pose keeps the local
// position, so the wall lands at the other node's z of 30 and its face at 29.5.
INSTANTIATE_TEST_SUITE_P(
    Table, StaticSync,
    ::testing::Values(
        SyncCase{"OwnNodeMoved", [](Node&, Node&, Node& wall, Node&) { wall.SetLocalPosition(Vector3(0, 0.5f, 5)); },
                 14.5f},
        SyncCase{"ParentMoved", [](Node&, Node& holder, Node&, Node&) { holder.SetPosition(Vector3(0, 0, 20)); },
                 19.5f},
        SyncCase{"GrandparentMoved", [](Node& track, Node&, Node&, Node&) { track.SetPosition(Vector3(0, 0, 5)); },
                 14.5f},
        SyncCase{"ParentTurned",
                 [](Node&, Node& holder, Node&, Node&) { holder.SetLocalRotation(Quaternion::Euler(0, 90, 0)); }, 8.0f},
        SyncCase{"OwnNodeScaled", [](Node&, Node&, Node& wall, Node&) { wall.SetLocalScale(Vector3(1, 1, 3)); }, 8.5f},
        SyncCase{"ParentScaled", [](Node&, Node& holder, Node&, Node&) { holder.SetLocalScale(Vector3(1, 1, 5)); },
                 7.5f},
        SyncCase{"Resized", [](Node&, Node&, Node& wall, Node&) { wall.Get<BoxCollider>()->SetSize(Vector3(4, 1, 5)); },
                 7.5f},
        SyncCase{"ReparentedWithoutItsPose",
                 [](Node&, Node&, Node& wall, Node& other) { wall.SetParent(&other, false); }, 29.5f},
        SyncCase{"ReparentedThenTheOldParentMoved",
                 [](Node&, Node& holder, Node& wall, Node& other) {
                   // The wall keeps its world place at z 10, and the holder's later move must no
                   // longer reach it.
                   wall.SetParent(&other, true);
                   holder.SetPosition(Vector3(0, 0, 50));
                 },
                 9.5f},
        SyncCase{"ReparentedThenTheNewParentMoved",
                 [](Node&, Node&, Node& wall, Node& other) {
                   // Keeping the world pose gives the wall a local z of 10 - 30 = -20. When the
                   // new parent goes to 40, the wall ends at 20 and its face at 19.5.
                   wall.SetParent(&other, true);
                   other.SetPosition(Vector3(0, 0, 40));
                 },
                 19.5f},
        SyncCase{"MovedToTheTop",
                 [](Node&, Node&, Node& wall, Node&) {
                   wall.SetParent(nullptr, true);
                   wall.SetPosition(Vector3(0, 0.5f, 12));
                 },
                 11.5f},
        SyncCase{"DisabledMovedAndEnabled",
                 [](Node&, Node&, Node& wall, Node&) {
                   wall.Get<BoxCollider>()->SetEnabled(false);
                   // The step lets the disabling take effect first, so the move happens while the
                   // collider is out of the world. Enabling it must then read the current pose, 10
                   // + 10 = 20, and not the one it had when it left.
                   OneStep();
                   wall.SetLocalPosition(Vector3(0, 0.5f, 10));
                   OneStep();
                   wall.Get<BoxCollider>()->SetEnabled(true);
                 },
                 19.5f},
        SyncCase{"ParentDeactivatedMovedAndActivated",
                 [](Node&, Node& holder, Node&, Node&) {
                   // The same sequence as for the disabled collider, but the collider goes out and
                   // comes back through its parent's active state.
                   holder.SetActive(false);
                   OneStep();
                   holder.SetPosition(Vector3(0, 0, 20));
                   OneStep();
                   holder.SetActive(true);
                 },
                 19.5f},
        SyncCase{"Disabled", [](Node&, Node&, Node& wall, Node&) { wall.Get<BoxCollider>()->SetEnabled(false); },
                 -1.0f},
        SyncCase{"MovedAndBackInOneFrame",
                 [](Node&, Node& holder, Node&, Node&) {
                   // Both moves fall before the same step, so only the final pose may count.
                   holder.SetPosition(Vector3(0, 0, 30));
                   holder.SetPosition(Vector3(0, 0, 10));
                 },
                 9.5f}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Stories over several steps: each stage makes its changes, steps once, and expects the wall's near face
// there (negative: no hit). They follow colliders whose watched nodes change hands.
struct Stage {
  std::function<void(Node& track, Node& holder, Node& wall, Node& other)> change;
  float nearFace;
};

struct StoryCase {
  const char* name;
  std::vector<Stage> stages;
};

void PrintTo(const StoryCase& c, std::ostream* os) { *os << c.name; }

// A wall like the fixture's, at `local` under `parent`.
Node& AddWall(const char* name, Node& parent, Vector3 local) {
  Node& node = Node::Create(name, &parent);
  node.SetLayer(Layers::Obstacle);
  // A local offset, unlike the world position that Box takes, so the wall's place depends on where
  // the parent is at the time.
  node.SetLocalPosition(local);
  node.Add<BoxCollider>().SetSize(Vector3(4, 1, 1));
  return node;
}

class StaticSyncStory : public StaticSyncTest, public ::testing::WithParamInterface<StoryCase> {};

// Node changes carry over from stage to stage, so stages can't be reordered or dropped on their
// own. The stage checks don't stop the test, and the index in the message tells which of them
// failed.
TEST_P(StaticSyncStory, TheWallFollowsEveryStage) {
  ASSERT_NEAR(NearFace(), 9.5f, 1e-3f);
  int index = 0;
  for (const Stage& stage : GetParam().stages) {
    stage.change(*track_, *holder_, *wall_, *other_);
    Steps(1);
    if (stage.nearFace < 0.0f) {
      EXPECT_LT(NearFace(), 0.0f) << "stage " << index;
    } else {
      EXPECT_NEAR(NearFace(), stage.nearFace, 1e-3f) << "stage " << index;
    }
    ++index;
  }
}

// Moves of former ancestors must leave the wall alone, and moves of new ones must carry it. In the
// layer story, the wall vanishes from the ray when the whole tree goes to Default and returns at
// 9.5 once its own layer is put back. In the last story, the holder moves to 20 while the wall is
// disabled, so enabling it gives 19.5, and a track move of 5 then gives 24.5.
INSTANTIATE_TEST_SUITE_P(
    Table, StaticSyncStory,
    ::testing::Values(
        StoryCase{"OldParentDestroyedAfterTheWallLeft",
                  {{[](Node&, Node& holder, Node& wall, Node& other) {
                      // The wall leaves first, keeping its world pose, so destroying the holder
                      // doesn't take it along. Later stages use only the track and the other node,
                      // since the holder is gone.
                      wall.SetParent(&other, true);
                      DestroyImmediate(&holder);
                      Engine::Tick(0.0f);  // a frame without a step frees the holder before the wall's sync
                    },
                    9.5f},
                   {[](Node& track, Node&, Node&, Node&) { track.SetPosition(Vector3(0, 0, 5)); }, 9.5f},
                   {[](Node&, Node&, Node&, Node& other) { other.SetPosition(Vector3(0, 0, 40)); }, 19.5f}}},
        StoryCase{"ReparentedUnderANodeThatThenMoves",
                  {{[](Node&, Node&, Node& wall, Node& other) { wall.SetParent(&Node::Create("mount", &other), false); },
                    29.5f},
                   {[](Node&, Node&, Node&, Node& other) { other.Find("mount")->SetLocalPosition(Vector3(0, 0, 5)); },
                    34.5f},
                   {[](Node&, Node&, Node&, Node& other) { other.SetPosition(Vector3(0, 0, 50)); }, 54.5f},
                   {[](Node& track, Node& holder, Node&, Node&) {
                      // Both nodes were above the wall before it left. Neither move may show, so
                      // the face stays at 54.5.
                      holder.SetPosition(Vector3(0, 0, 3));
                      track.SetPosition(Vector3(0, 0, 1));
                    },
                    54.5f}}},
        StoryCase{"ATopColliderTakenUnderTheWatchedHolder",
                  {{[](Node&, Node&, Node&, Node&) {
                      // The post stands at z 5, in front of the fixture's wall, so the ray meets
                      // it first. Taken under the holder at 10 it gets a local z of -5, so moving
                      // the holder to 12 puts it at 7 and its face at 6.5.
                      Node& post = Node::Create("post");
                      post.SetLayer(Layers::Obstacle);
                      post.SetPosition(Vector3(0, 0.5f, 5));
                      post.Add<BoxCollider>().SetSize(Vector3(4, 1, 1));
                    },
                    4.5f},
                   {[](Node&, Node& holder, Node&, Node&) { Scenes::FindPath("post")->SetParent(&holder, true); }, 4.5f},
                   {[](Node&, Node& holder, Node&, Node&) { holder.SetPosition(Vector3(0, 0, 12)); }, 6.5f},
                   {[](Node& track, Node&, Node&, Node&) { track.SetPosition(Vector3(0, 0, -2)); }, 4.5f}}},
        StoryCase{"AColliderAddedUnderANodeAlreadyChanged",
                  {{[](Node&, Node& holder, Node&, Node&) {
                      // The collider is added between two moves of its parent within one step. It
                      // must end up by the last one: 22 - 5 = 17, with its face at 16.5.
                      holder.SetPosition(Vector3(0, 0, 20));
                      AddWall("near", holder, Vector3(0, 0.5f, -5));
                      holder.SetPosition(Vector3(0, 0, 22));
                    },
                    16.5f},
                   {[](Node&, Node& holder, Node&, Node&) { holder.SetPosition(Vector3(0, 0, 12)); }, 6.5f}}},
        StoryCase{"TheTreeReLayeredAndTheWallPutBack",
                  {{[](Node& track, Node&, Node&, Node&) { track.SetLayerRecursively(Layers::Default); }, -1.0f},
                   {[](Node&, Node&, Node& wall, Node&) { wall.SetLayer(Layers::Obstacle); }, 9.5f}}},
        StoryCase{"AnUnwatchedParentMovedWhileItsWallWasDisabled",
                  {{[](Node&, Node&, Node& wall, Node&) { wall.Get<BoxCollider>()->SetEnabled(false); }, -1.0f},
                   {[](Node&, Node& holder, Node&, Node&) { holder.SetPosition(Vector3(0, 0, 20)); }, -1.0f},
                   {[](Node&, Node&, Node& wall, Node&) { wall.Get<BoxCollider>()->SetEnabled(true); }, 19.5f},
                   {[](Node& track, Node&, Node&, Node&) { track.SetPosition(Vector3(0, 0, 5)); }, 24.5f}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Changes made inside contact calls come after this step's sync and show at the next one.
class MoveOnContact : public Component {
 public:
  std::function<void()> move;
  bool fired = false;
  void OnCollisionEnter(const Collision&) override {
    if (fired) return;
    // Set before the call, so further contacts can't run the move again.
    fired = true;
    move();
  }
};

TEST_F(StaticSyncTest, AWallMovedInAContactCallIsFoundThereAfterTheNextStep) {
  // Ground and ball stand at x 20, away from the measuring ray at x 0. The ground's top is at y 0
  // and the ball's lowest point at 0.1, so it touches down after a short fall.
  Box("ground", Vector3(20, -0.5f, 0), Vector3(4, 1, 4));
  Node& ball = Ball("ball", Vector3(20, 0.6f, 0), 0.5f, Layers::Default);
  Body(ball);
  auto& mover = ball.Add<MoveOnContact>();
  mover.move = [this] { holder_->SetPosition(Vector3(0, 0, 25)); };
  // The loop ends at the first contact, and the limit of 50 steps keeps a missed contact from
  // hanging the test.
  for (int i = 0; i < 50 && !mover.fired; ++i) Steps(1);
  ASSERT_TRUE(mover.fired);
  Steps(1);
  EXPECT_NEAR(NearFace(), 24.5f, 1e-3f);
}

TEST_F(StaticSyncTest, AColliderUnderAKinematicBodyFollowsItsOwnNodeAndTheBody) {
  auto& body = Body(*holder_, 1.0f);
  body.SetIsKinematic(true);
  Steps(1);
  wall_->SetLocalPosition(Vector3(0, 0.5f, 5));
  Steps(1);
  EXPECT_NEAR(NearFace(), 14.5f, 1e-3f);
  holder_->SetPosition(Vector3(0, 0, 20));
  Steps(1);
  EXPECT_NEAR(NearFace(), 24.5f, 1e-3f);
  track_->SetLocalScale(Vector3(1, 1, 2));
  Steps(1);
  // The track's scale of 2 doubles everything below it along z: the holder goes to 40, the wall's
  // offset of 5 becomes 10, and half its depth becomes 1, so 40 + 10 - 1 = 49.
  EXPECT_NEAR(NearFace(), 49.0f, 1e-3f);
}

TEST_F(StaticSyncTest, ABodyAddedAboveTakesTheWallAndLeavingGivesItBack) {
  auto& body = Body(*holder_, 1.0f);
  body.SetIsKinematic(true);
  Steps(1);
  EXPECT_EQ(wall_->Get<BoxCollider>()->attachedRigidBody(), &body);
  holder_->SetPosition(Vector3(0, 0, 20));
  Steps(1);
  EXPECT_NEAR(NearFace(), 19.5f, 1e-3f);
  // Disabling the body hands the wall back to the static colliders. The holder's next move must
  // then reach it by the static route, with no body left to carry it.
  body.SetEnabled(false);
  Steps(1);
  EXPECT_EQ(wall_->Get<BoxCollider>()->attachedRigidBody(), nullptr);
  holder_->SetPosition(Vector3(0, 0, 15));
  Steps(1);
  EXPECT_NEAR(NearFace(), 14.5f, 1e-3f);
}

TEST_F(StaticSyncTest, AStaticGroundMovedToAnIgnoredLayerLetsABallFall) {
  // The pair is ignored from the start, but the ground begins on Road, so the ball rests on it at
  // first. Changing the ground's layer is then the only thing that can let the ball through.
  Physics::IgnoreLayerCollision(Layers::Walker, Layers::Default);
  Node& ground = Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20), Layers::Road);
  Node& ball = Ball("ball", Vector3(0, 0.25f, 0), 0.25f, Layers::Default);
  Body(ball);
  Steps(10);
  // The ground's top is at y 0, so a resting ball of radius 0.25 has its centre at 0.25.
  EXPECT_NEAR(ball.position().y, 0.25f, 0.05f);
  ground.SetLayer(Layers::Walker);
  Steps(30);
  EXPECT_LT(ball.position().y, -0.5f);
}

}  // namespace
}  // namespace engine::testing
