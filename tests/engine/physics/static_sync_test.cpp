#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

constexpr int kObstacle = 1 << Layers::Obstacle;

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
    wall_ = &Box("wall", Vector3(0, 0.5f, 10), Vector3(4, 1, 1), Layers::Obstacle, holder_);
    other_ = &Node::Create("other");
    other_->SetPosition(Vector3(0, 0, 30));
    Steps(3);
  }

  // The near face's z along the ray, or a negative number when nothing is hit.
  static float NearFace() {
    RaycastHit hit;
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

void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

class StaticSync : public StaticSyncTest, public ::testing::WithParamInterface<SyncCase> {};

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
                   wall.SetParent(&other, true);
                   holder.SetPosition(Vector3(0, 0, 50));
                 },
                 9.5f},
        SyncCase{"ReparentedThenTheNewParentMoved",
                 [](Node&, Node&, Node& wall, Node& other) {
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
                   OneStep();
                   wall.SetLocalPosition(Vector3(0, 0.5f, 10));
                   OneStep();
                   wall.Get<BoxCollider>()->SetEnabled(true);
                 },
                 19.5f},
        SyncCase{"ParentDeactivatedMovedAndActivated",
                 [](Node&, Node& holder, Node&, Node&) {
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
                   holder.SetPosition(Vector3(0, 0, 30));
                   holder.SetPosition(Vector3(0, 0, 10));
                 },
                 9.5f}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(StaticSyncTest, ABodyAddedAboveTakesTheWallAndLeavingGivesItBack) {
  auto& body = Body(*holder_, 1.0f);
  body.SetIsKinematic(true);
  Steps(1);
  EXPECT_EQ(wall_->Get<BoxCollider>()->attachedRigidBody(), &body);
  holder_->SetPosition(Vector3(0, 0, 20));
  Steps(1);
  EXPECT_NEAR(NearFace(), 19.5f, 1e-3f);
  body.SetEnabled(false);
  Steps(1);
  EXPECT_EQ(wall_->Get<BoxCollider>()->attachedRigidBody(), nullptr);
  holder_->SetPosition(Vector3(0, 0, 15));
  Steps(1);
  EXPECT_NEAR(NearFace(), 14.5f, 1e-3f);
}

TEST_F(StaticSyncTest, AStaticGroundMovedToAnIgnoredLayerLetsABallFall) {
  Physics::IgnoreLayerCollision(Layers::Walker, Layers::Default);
  Node& ground = Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20), Layers::Road);
  Node& ball = Ball("ball", Vector3(0, 0.25f, 0), 0.25f, Layers::Default);
  Body(ball);
  Steps(10);
  EXPECT_NEAR(ball.position().y, 0.25f, 0.05f);
  ground.SetLayer(Layers::Walker);
  Steps(30);
  EXPECT_LT(ball.position().y, -0.5f);
}

}  // namespace
}  // namespace engine::testing
