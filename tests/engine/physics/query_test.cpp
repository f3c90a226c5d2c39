/*
 * Checks the physics queries (rays, lines, sphere and box sweeps, overlaps) against one fixed row
 * of colliders built before each test. Two tables cover most combinations of shape, layer mask and
 * trigger handling, and the single tests take the special cases: the global trigger setting,
 * starts inside a collider, turned boxes, fixed buffers and invalid arguments. Expected distances
 * follow from the layout, where each box in the row is 1 deep and its near face lies 0.5 before
 * its centre. Most tests query without stepping first, so colliders have to be visible to queries
 * as soon as they are added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Along +z from the origin, at y 0.5: a collider on "Ignore Raycast" at z 3, a trigger gem at z 5, a
// moving body on Motor at z 7, a wall at z 10; all above a mesh road.
class QueryTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Road("road", Vector3(0, 0, -5), 30, 10);
    Box("hidden", Vector3(0, 0.5f, 3), Vector3(1, 1, 1), Layers::IgnoreRaycast);
    Node& gem = Box("gem", Vector3(0, 0.5f, 5), Vector3(1, 1, 1), Layers::Gem);
    gem.Get<BoxCollider>()->SetIsTrigger(true);
    Node& bike = Node::Create("bike");
    bike.SetPosition(Vector3(0, 0.5f, 7));
    // Kinematic, so gravity can't pull the bike out of the row in tests that step. The collider
    // sits on a child node, which lets tests tell the collider's node, "body", from the rigid
    // body's node, "bike".
    Body(bike).SetIsKinematic(true);
    Box("body", Vector3(0, 0.5f, 7), Vector3(1, 1, 1), Layers::Motor, &bike);
    Box("wall", Vector3(0, 0.5f, 10), Vector3(4, 1, 1), Layers::Obstacle);
  }
};

enum class Kind { Ray, Line, Sphere, Box };

// One row of the cast table. For a line, maxDistance is the length of the segment, because the
// test builds the end point from it.
struct CastCase {
  const char* name;
  Kind kind;
  int mask;
  QueryTriggerInteraction triggers;
  float maxDistance;
  const char* expected;  // "" for no hit
  float distance;        // along the query, for hits
};

class Casts : public QueryTest, public ::testing::WithParamInterface<CastCase> {};

// Runs the query the row asks for, always from the same origin along +z, then checks the outcome
// in one place. Every collider in the row turns its near face towards the origin, hence the single
// expected normal of -1 on z.
TEST_P(Casts, FindTheNearestColliderTheMaskAndTriggersAllow) {
  const CastCase& c = GetParam();
  const Vector3 origin(0, 0.5f, 0);
  RaycastHit hit;
  bool found = false;
  switch (c.kind) {
    case Kind::Ray: found = Physics::Raycast(origin, Vector3::forward, hit, c.maxDistance, c.mask, c.triggers); break;
    case Kind::Line:
      found = Physics::Linecast(origin, origin + Vector3::forward * c.maxDistance, hit, c.mask, c.triggers);
      break;
    case Kind::Sphere:
      found = Physics::SphereCast(origin, 0.25f, Vector3::forward, hit, c.maxDistance, c.mask, c.triggers);
      break;
    // The half extent equals the sphere's radius, 0.25, so both sweeps meet a flat face after the
    // same travel.
    case Kind::Box:
      found = Physics::BoxCast(origin, Vector3(0.25f, 0.25f, 0.25f), Vector3::forward, hit, Quaternion::identity,
                               c.maxDistance, c.mask, c.triggers);
      break;
  }
  if (std::string(c.expected).empty()) {
    // The node is read only when something was hit, as a miss gives no node to name.
    EXPECT_FALSE(found) << (found ? hit.node->name() : "");
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.collider->node().name(), c.expected);
  EXPECT_NEAR(hit.distance, c.distance, 0.02f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  // The origin is at z 0, so for a ray or line the distance is also the z of the hit point. A
  // sweep's distance is how far its centre moved, 0.25 less than the contact's z, so the check
  // would fail there.
  if (c.kind == Kind::Ray || c.kind == Kind::Line) {
    EXPECT_NEAR(hit.point.z, c.distance, 0.02f);
  }
}

// Short names for the tables below. kDefault leaves out the Ignore Raycast layer and kAll includes
// it, which decides whether "hidden" can be hit.
constexpr float kFar = Mathf::Infinity;
constexpr auto kGlobal = QueryTriggerInteraction::UseGlobal;
constexpr auto kNoTriggers = QueryTriggerInteraction::Ignore;
constexpr auto kTriggers = QueryTriggerInteraction::Collide;
constexpr int kAll = Layers::AllLayers;
constexpr int kDefault = Layers::DefaultRaycastLayers;

// Ray distances are centre minus 0.5: the gem at 5 gives 4.5, the body at 7 gives 6.5. Sweeps stop
// 0.25 sooner, at 4.25 and 6.25. The bounded rows end just before the first collider they could
// hit: 4 is short of 4.5, and a line of 6 is short of 6.5 while one of 7 reaches it. Rows with
// kGlobal that expect the gem count on the global trigger setting being on after SetUp.
INSTANTIATE_TEST_SUITE_P(
    Table, Casts,
    ::testing::Values(
        CastCase{"RayDefaultMaskSeesTheTrigger", Kind::Ray, kDefault, kGlobal, kFar, "gem", 4.5f},
        CastCase{"RayAllLayersSeesIgnoreRaycast", Kind::Ray, kAll, kGlobal, kFar, "hidden", 2.5f},
        CastCase{"RayWithoutTriggers", Kind::Ray, kDefault, kNoTriggers, kFar, "body", 6.5f},
        CastCase{"RayMaskOnlyObstacles", Kind::Ray, 1 << Layers::Obstacle, kTriggers, kFar, "wall", 9.5f},
        CastCase{"RayBoundedShortOfEverything", Kind::Ray, kDefault, kGlobal, 4.0f, "", 0},
        CastCase{"RayMaskWithNothing", Kind::Ray, 1 << Layers::Walker, kGlobal, kFar, "", 0},
        CastCase{"LineStopsAtItsEnd", Kind::Line, kDefault, kNoTriggers, 6.0f, "", 0},
        CastCase{"LineReachesTheBody", Kind::Line, kDefault, kNoTriggers, 7.0f, "body", 6.5f},
        CastCase{"SphereSeesTheTrigger", Kind::Sphere, kDefault, kGlobal, kFar, "gem", 4.25f},
        CastCase{"SphereWithoutTriggers", Kind::Sphere, kDefault, kNoTriggers, kFar, "body", 6.25f},
        CastCase{"SphereMaskOnlyObstacles", Kind::Sphere, 1 << Layers::Obstacle, kGlobal, kFar, "wall", 9.25f},
        CastCase{"BoxSeesTheTrigger", Kind::Box, kDefault, kGlobal, kFar, "gem", 4.25f},
        CastCase{"BoxBounded", Kind::Box, kDefault, kNoTriggers, 5.0f, "", 0},
        CastCase{"BoxWithoutTriggers", Kind::Box, kDefault, kNoTriggers, kFar, "body", 6.25f}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// With the setting off, a query that names no trigger mode passes through the gem to the body. An
// explicit mode in the call overrides the setting, so the gem is found again.
TEST_F(QueryTest, GlobalSettingDecidesWhenLeftToIt) {
  Physics::SetQueriesHitTriggers(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0.5f, 0), Vector3::forward, hit));
  EXPECT_EQ(hit.collider->node().name(), "body");
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0.5f, 0), Vector3::forward, hit, kFar, kDefault, kTriggers));
  EXPECT_EQ(hit.collider->node().name(), "gem");
}

// The ray runs level at y 0.5, above the road, so the road is not in the list.
TEST_F(QueryTest, RaycastAllListsEveryColliderNearestFirst) {
  auto hits = Physics::RaycastAll(Vector3(0, 0.5f, 0), Vector3::forward, kFar, kAll);
  std::vector<std::string> names;
  for (const auto& hit : hits) names.push_back(hit.collider->node().name());
  EXPECT_EQ(names, (std::vector<std::string>{"hidden", "gem", "body", "wall"}));
  EXPECT_EQ(hits[2].rigidBody->node().name(), "bike");
  // For a collider attached to a rigid body, the hit's node is the body's node and not the
  // collider's own.
  EXPECT_EQ(hits[2].node->name(), "bike");
  // Without triggers the gem drops out, leaving three of the four.
  EXPECT_EQ(Physics::RaycastAll(Vector3(0, 0.5f, 0), Vector3::forward, kFar, kAll, kNoTriggers).size(), 3u);
}

TEST_F(QueryTest, RayDownHitsTheMeshRoadWithItsNormal) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(2, 5, 1.5f), Vector3::down, hit, kFar, 1 << Layers::Road));
  EXPECT_EQ(hit.collider->node().name(), "road");
  EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
  EXPECT_TRUE(hit.normal == Vector3::up);
  // A mesh hit reports which triangle was struck, so the index must not be negative.
  EXPECT_GE(hit.triangleIndex, 0);
  // From below the road's triangles answer too: they are double-sided.
  ASSERT_TRUE(Physics::Raycast(Vector3(2, -1, 1.5f), Vector3::up, hit, kFar, 1 << Layers::Road));
  // The normal faces the side the ray came from, so it flips when the same triangles are hit from
  // below.
  EXPECT_TRUE(hit.normal == Vector3::down);
  // Off the end of the road there is nothing.
  EXPECT_FALSE(Physics::Raycast(Vector3(2, 5, 40), Vector3::down, hit, kFar, 1 << Layers::Road));
}

TEST_F(QueryTest, RaysAndSweepsStartingInsideAColliderDoNotReportIt) {
  RaycastHit hit;
  // From inside the wall: the ray leaves it and sees nothing behind.
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0.5f, 10), Vector3::forward, hit, kFar, kDefault));
  // A box overlapping the road and the wall at its start sweeps on and skips both.
  EXPECT_FALSE(Physics::BoxCast(Vector3(0, 0.3f, 10), Vector3(0.5f, 0.5f, 0.5f), Vector3::forward, hit,
                                Quaternion::identity, 20.0f, kDefault));
  // The vehicle's probe: its box overlaps the road, yet it still sees the wall ahead.
  ASSERT_TRUE(Physics::BoxCast(Vector3(0, 0.3f, 8.2f), Vector3(0.5f, 0.35f, 0.5f), Vector3::forward, hit,
                               Quaternion::identity, 8.0f, kDefault));
  EXPECT_EQ(hit.collider->node().name(), "wall");
  // The box's front starts at 8.2 + 0.5 = 8.7 and the wall's near face is at 9.5, leaving 0.8. Its
  // back, at 7.7, is clear of the bike's body, which ends at 7.5, while its underside at -0.05
  // dips below the road.
  EXPECT_NEAR(hit.distance, 0.8f, 0.02f);
  // A sphere starting inside the body skips it and finds the wall.
  ASSERT_TRUE(Physics::SphereCast(Vector3(0, 0.5f, 7), 0.3f, Vector3::forward, hit, kFar, kDefault));
  EXPECT_EQ(hit.collider->node().name(), "wall");
}

TEST_F(QueryTest, RotatedBoxCastUsesItsOrientation) {
  RaycastHit hit;
  // A long thin box turned 90 degrees about y sweeps sideways into a post it would miss unturned.
  Box("post", Vector3(0.8f, 0.5f, -3), Vector3(0.2f, 1, 0.2f), Layers::Obstacle);
  // Half extents: 0.1 wide and 1 long. Unturned, the box covers x -0.1 to 0.1 and passes the post,
  // which starts at x 0.7. Turned by 90 degrees it covers x -1 to 1 and hits it.
  Vector3 half(0.1f, 0.1f, 1.0f);
  EXPECT_FALSE(Physics::BoxCast(Vector3(0, 0.5f, -1), half, Vector3::back, hit, Quaternion::identity, 5.0f,
                                1 << Layers::Obstacle));
  ASSERT_TRUE(Physics::BoxCast(Vector3(0, 0.5f, -1), half, Vector3::back, hit, Quaternion::Euler(0, 90, 0), 5.0f,
                               1 << Layers::Obstacle));
  EXPECT_EQ(hit.collider->node().name(), "post");
  // Once turned, the box is only 0.1 deep along the sweep, so its front starts at z -1.1. The
  // post's near face is at -2.9, which leaves 1.8.
  EXPECT_NEAR(hit.distance, 1.8f, 0.02f);
}

// One row of the overlap table. The same size serves as a sphere's radius or as a box's half
// extent on all three axes.
struct OverlapCase {
  const char* name;
  bool box;
  Vector3 center;
  float size;  // radius or half extent
  int mask;
  QueryTriggerInteraction triggers;
  std::vector<std::string> expected;  // sorted
};

class Overlaps : public QueryTest, public ::testing::WithParamInterface<OverlapCase> {};

// Asks the same question twice, once for the list and once for the yes-or-no form, so the two
// kinds of query can't drift apart.
TEST_P(Overlaps, ListAndCheckTheSameColliders) {
  const OverlapCase& c = GetParam();
  std::vector<Collider*> found =
      c.box ? Physics::OverlapBox(c.center, Vector3(c.size, c.size, c.size), Quaternion::identity, c.mask, c.triggers)
            : Physics::OverlapSphere(c.center, c.size, c.mask, c.triggers);
  std::vector<std::string> names;
  for (Collider* collider : found) names.push_back(collider->node().name());
  // Sorted because overlap results, unlike RaycastAll's, are not expected in a particular order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, c.expected);
  bool any = c.box ? Physics::CheckBox(c.center, Vector3(c.size, c.size, c.size), Quaternion::identity, c.mask, c.triggers)
                   : Physics::CheckSphere(c.center, c.size, c.mask, c.triggers);
  EXPECT_EQ(any, !c.expected.empty());
}

using Names = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Table, Overlaps,
    ::testing::Values(
        OverlapCase{"SphereOnTheRoadAndTheGem", false, Vector3(0, 0.3f, 4.2f), 0.4f, kAll, kGlobal, Names{"gem", "road"}},
        OverlapCase{"SphereWithoutTriggers", false, Vector3(0, 0.3f, 4.2f), 0.4f, kAll, kNoTriggers, Names{"road"}},
        OverlapCase{"SphereMaskedToMotor", false, Vector3(0, 0.5f, 6), 1.0f, 1 << Layers::Motor, kGlobal, Names{"body"}},
        OverlapCase{"SphereJustShort", false, Vector3(0, 0.5f, 5.9f), 0.35f, 1 << Layers::Motor, kGlobal, Names{}},
        OverlapCase{"SphereInTheAir", false, Vector3(0, 5, 0), 1.0f, kAll, kGlobal, Names{}},
        OverlapCase{"SphereTouchingTheCorner", false, Vector3(0.7f, 1.2f, 7.7f), 0.35f, kAll, kGlobal, Names{"body"}},
        OverlapCase{"BoxAroundTwo", true, Vector3(0, 1.2f, 8.5f), 1.1f, kDefault, kGlobal, Names{"body", "wall"}},
        OverlapCase{"BoxOverTheRoad", true, Vector3(0, 0.2f, -2), 0.3f, kAll, kGlobal, Names{"road"}},
        OverlapCase{"BoxAboveTheRoad", true, Vector3(0, 0.5f, -2), 0.3f, kAll, kGlobal, Names{}},
        OverlapCase{"BoxSeesIgnoreRaycastOnlyWhenAsked", true, Vector3(0, 1, 3), 0.6f, kDefault, kGlobal, Names{}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(QueryTest, SphereOverlapIntoAFixedBuffer) {
  std::array<Collider*, 8> buffer{};
  int count = Physics::OverlapSphereNonAlloc(Vector3(0, 0.5f, 6), 4.5f, buffer, kAll, kNoTriggers);
  EXPECT_EQ(count, 4);  // road, hidden, body, wall
  std::array<Collider*, 1> one{};
  // Four colliders qualify but only one fits, so the return value is the number written and not
  // the number found.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0, 0.5f, 6), 4.5f, one, kAll, kNoTriggers), 1);
  EXPECT_NE(one[0], nullptr);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0, 9, 6), 1.0f, one, kAll), 0);
}

// No step runs between the changes and the queries, so adding and disabling must both take effect
// at once. The new box's near face is at z 1, ahead of everything else in the row.
TEST_F(QueryTest, QueriesSeeAColliderAddedThisFrameAndNotOneDisabled) {
  Node& added = Box("added", Vector3(0, 0.5f, 1.5f), Vector3(1, 1, 1), Layers::Default);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0.5f, 0), Vector3::forward, hit));
  EXPECT_EQ(hit.collider->node().name(), "added");
  added.Get<BoxCollider>()->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0.5f, 0), Vector3::forward, hit));
  EXPECT_EQ(hit.collider->node().name(), "gem");
}

TEST_F(QueryTest, AStaticColliderMovedByItsNodeIsFoundWhereItWent) {
  Node& wall = *Scenes::FindNode("wall");
  wall.SetPosition(Vector3(0, 0.5f, 20));
  // The node's move reaches the static collider during a step. The checks after it look at both
  // places, since a stale shape left at z 10 would be as wrong as a missing one at z 20.
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0.5f, 15), Vector3::forward, hit, kFar, 1 << Layers::Obstacle));
  EXPECT_NEAR(hit.point.z, 19.5f, 1e-3f);
  EXPECT_FALSE(Physics::CheckBox(Vector3(0, 0.5f, 10), Vector3(0.2f, 0.2f, 0.2f), Quaternion::identity,
                                 1 << Layers::Obstacle));
}

TEST_F(QueryTest, BoundsFollowTheShapeAndTheNode) {
  Node& wall = *Scenes::FindNode("wall");
  Bounds b = wall.Get<BoxCollider>()->bounds();
  EXPECT_TRUE(b.center == Vector3(0, 0.5f, 10));
  EXPECT_TRUE(b.size() == Vector3(4, 1, 1));
  wall.SetEulerAngles(Vector3(0, 90, 0));
  wall.SetLocalScale(Vector3(2, 1, 1));
  b = wall.Get<BoxCollider>()->bounds();
  // The scale of 2 stretches the 4 wide side to 8, and the quarter turn about y lays that side
  // along world z.
  EXPECT_TRUE(b.size() == Vector3(1, 1, 8));
  wall.Get<BoxCollider>()->SetEnabled(false);
  EXPECT_TRUE(wall.Get<BoxCollider>()->bounds().size() == Vector3(1, 1, 8)) << "a disabled collider keeps its shape";
  Node& sphere = Ball("ball", Vector3(1, 2, 3), 0.5f);
  sphere.SetLocalScale(Vector3(1, 3, 1));
  // A sphere stays round under uneven scale by taking the largest axis: 0.5 * 3 = 1.5 in radius,
  // so 3 across on each axis.
  EXPECT_TRUE(sphere.Get<SphereCollider>()->bounds().size() == Vector3(3, 3, 3));
  EXPECT_TRUE(Scenes::FindNode("road")->Get<MeshCollider>()->bounds().size() == Vector3(10, 0, 30));
}

// The arguments are, in turn, a zero direction, a negative length, an infinite origin, a line
// without length and a sphere without radius. The first two rays start where a valid one would
// find the gem, so an empty result comes from the argument itself.
TEST_F(QueryTest, DegenerateArgumentsFindNothing) {
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0.5f, 0), Vector3::zero, hit));
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0.5f, 0), Vector3::forward, hit, -1.0f));
  EXPECT_FALSE(Physics::Raycast(Vector3(Mathf::Infinity, 0, 0), Vector3::forward, hit));
  EXPECT_FALSE(Physics::Linecast(Vector3(0, 0.5f, 0), Vector3(0, 0.5f, 0)));
  EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 5, 0), 0.0f).empty());
}

}  // namespace
}  // namespace engine::testing
