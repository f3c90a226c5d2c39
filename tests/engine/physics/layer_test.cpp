/*
 * Checks how layers and collider pairs decide which objects collide. The first tests map layer
 * names to numbers and bit masks without a scene. The rest drop a ball or a compound body onto a
 * box and judge from its resting height whether the two met. Ignores are set through Physics, per
 * layer pair or per collider pair, before the drop or while the objects already touch. The fixture
 * resets the engine around each scene test.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

struct NamedLayer {
  const char* name;
  int layer;
};

class LayerNames : public ::testing::TestWithParam<NamedLayer> {};

TEST_P(LayerNames, MapBothWays) {
  EXPECT_EQ(Layers::NameToLayer(GetParam().name), GetParam().layer);
  EXPECT_EQ(Layers::LayerToName(GetParam().layer), GetParam().name);
}

// Number 20 is left out on purpose of the mapping: the next test expects it to have an empty name.
INSTANTIATE_TEST_SUITE_P(
    Table, LayerNames,
    ::testing::Values(NamedLayer{"Default", 0}, NamedLayer{"Ignore Raycast", 2}, NamedLayer{"Boundary", 8},
                      NamedLayer{"Wheel", 9}, NamedLayer{"Road", 10}, NamedLayer{"Motor", 11}, NamedLayer{"Gem", 12},
                      NamedLayer{"AccelerationRibbon", 13}, NamedLayer{"Walker", 14}, NamedLayer{"Vehicle", 15},
                      NamedLayer{"Rocket", 16}, NamedLayer{"Grenade", 17}, NamedLayer{"Obstacle", 18},
                      NamedLayer{"SlowZone", 19}, NamedLayer{"Fireball", 21}));

TEST(Layers, UnknownNamesAndNumbers) {
  // -1 marks an unknown name. It is not a valid bit position, so a result must be checked before
  // it is used in a shift.
  EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
  EXPECT_EQ(Layers::NameToLayer(""), -1);
  EXPECT_EQ(Layers::NameToLayer("road"), -1) << "names are case-sensitive";
  // 20 lies within the range of a 32-bit mask but has no name, while -1 and 32 lie just outside
  // it. All three give an empty string rather than an error.
  EXPECT_EQ(Layers::LayerToName(20), "");
  EXPECT_EQ(Layers::LayerToName(-1), "");
  EXPECT_EQ(Layers::LayerToName(32), "");
}

TEST(Layers, MasksFromNames) {
  // The layer numbers become bits: 1024 | 8192 = 9216.
  EXPECT_EQ(Layers::GetMask("Road", "AccelerationRibbon"), (1 << 10) | (1 << 13));
  EXPECT_EQ(Layers::GetMask("Road", "Nope"), 1 << 10) << "an unknown name adds no bit";
  EXPECT_EQ(Layers::GetMask({}), 0);
  EXPECT_EQ(Layers::GetMask("Motor", "Vehicle", "Walker", "Obstacle"), (1 << 11) | (1 << 15) | (1 << 14) | (1 << 18));
  EXPECT_EQ(Layers::DefaultRaycastLayers & (1 << Layers::IgnoreRaycast), 0);
  EXPECT_NE(Layers::DefaultRaycastLayers & (1 << Layers::Road), 0);
}

using LayerMatrixTest = PhysicsTest;

// One drop: the layer of the ball, the layer of the ground, and whether they should meet. The name
// becomes the test's suffix, so it has to be unique and made of letters, digits or underscores.
struct MatrixCase {
  const char* name;
  int falling;
  int ground;
  int ignoreA, ignoreB;  // a pair to ignore first, or -1
  bool lands;
};

class LayerMatrix : public PhysicsTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(LayerMatrix, DecidesWhetherBodiesMeet) {
  const MatrixCase& c = GetParam();
  // Set before the nodes exist, so the pair is already ignored when their colliders are created.
  if (c.ignoreA >= 0) Physics::IgnoreLayerCollision(c.ignoreA, c.ignoreB);
  Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20), c.ground);
  Node& ball = Ball("projectile", Vector3(0, 1, 0), 0.25f, c.falling);
  Body(ball);
  // Landing leaves the ball's centre at its radius, 0.25. With nothing to stop it, 1.2 s of
  // falling from y = 1 takes it to about -6, far below the -2 bound.
  Steps(60);
  if (c.lands) {
    EXPECT_NEAR(ball.position().y, 0.25f, 0.05f);
  } else {
    EXPECT_LT(ball.position().y, -2.0f);
  }
}

// The ignored Grenade and Gem pair is passed in the opposite order to the falling and ground
// layers, so the case also covers symmetry. OtherPairsStillMeet sets the same ignore but lands on
// Road, showing that it does not spread to other layers.
INSTANTIATE_TEST_SUITE_P(
    Table, LayerMatrix,
    ::testing::Values(MatrixCase{"GrenadeMeetsMotor", Layers::Grenade, Layers::Motor, -1, -1, true},
                      MatrixCase{"GrenadeMeetsRoad", Layers::Grenade, Layers::Road, -1, -1, true},
                      MatrixCase{"FireballMeetsMotor", Layers::Fireball, Layers::Motor, -1, -1, true},
                      MatrixCase{"FireballMeetsRoad", Layers::Fireball, Layers::Road, -1, -1, true},
                      MatrixCase{"IgnoredPairPassesThrough", Layers::Grenade, Layers::Gem, Layers::Gem,
                                 Layers::Grenade, false},
                      MatrixCase{"OtherPairsStillMeet", Layers::Grenade, Layers::Road, Layers::Gem, Layers::Grenade,
                                 true},
                      MatrixCase{"SameLayerIgnored", Layers::Obstacle, Layers::Obstacle, Layers::Obstacle,
                                 Layers::Obstacle, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(LayerMatrixTest, MatrixReadsBackSymmetric) {
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layers::Grenade, Layers::Motor));
  Physics::IgnoreLayerCollision(Layers::Gem, Layers::Road);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Road, Layers::Gem));
  // The mask has a bit for every layer that still collides, so ignoring Gem clears Gem's bit in
  // Road's mask.
  EXPECT_EQ(Physics::GetLayerCollisionMask(Layers::Road) & (1 << Layers::Gem), 0);
  Physics::IgnoreLayerCollision(Layers::Gem, Layers::Road, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layers::Gem, Layers::Road));
}

TEST_F(LayerMatrixTest, ChangingTheMatrixWhileTouchingSeparatesThem) {
  Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20), Layers::Road);
  Node& ball = Ball("ball", Vector3(0, 0.25f, 0), 0.25f, Layers::Grenade);
  Body(ball);
  Steps(20);
  EXPECT_NEAR(ball.position().y, 0.25f, 0.05f);
  // The ball is already resting, so the change must also end an existing contact, not merely
  // prevent new ones. In the next 0.6 s it can fall about 1.7 m.
  Physics::IgnoreLayerCollision(Layers::Road, Layers::Grenade);
  Steps(30);
  EXPECT_LT(ball.position().y, -0.5f);
}

TEST_F(LayerMatrixTest, ANodeMovedToAnotherLayerFollowsTheMatrixNextStep) {
  Physics::IgnoreLayerCollision(Layers::Walker, Layers::Road);
  Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20), Layers::Road);
  Node& ball = Ball("ball", Vector3(0, 0.25f, 0), 0.25f, Layers::Default);
  Body(ball);
  Steps(10);
  EXPECT_NEAR(ball.position().y, 0.25f, 0.05f);
  // The matrix itself stays as it was. The ball changes from Default, which meets Road, to Walker,
  // which was set to ignore it.
  ball.SetLayer(Layers::Walker);
  Steps(30);
  EXPECT_LT(ball.position().y, -0.5f);
}

TEST_F(LayerMatrixTest, IgnoredColliderPairStopsContactsUntilUndone) {
  Node& ground = Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  // The top of this second box is at -3.5 + 0.5 = -3, so the ball comes to rest at -3 + 0.25 =
  // -2.75. Landing here shows that the ignore covers one collider pair and not the whole ball.
  Node& other = Box("other", Vector3(0, -3.5f, 0), Vector3(20, 1, 20));
  Node& ball = Ball("ball", Vector3(0, 1, 0), 0.25f);
  Body(ball);
  auto& a = *ground.Get<BoxCollider>();
  auto& b = *ball.Get<SphereCollider>();
  Physics::IgnoreCollision(a, b);
  // Asked with the arguments swapped, since the pair has no order.
  EXPECT_TRUE(Physics::GetIgnoreCollision(b, a));
  Steps(80);
  EXPECT_LT(ball.position().y, -0.5f) << "passed through the ignored ground";
  EXPECT_NEAR(ball.position().y, -2.75f, 0.3f) << "and landed on the other one";
  Physics::IgnoreCollision(a, b, false);
  EXPECT_FALSE(Physics::GetIgnoreCollision(a, b));
  (void)other;
}

TEST_F(LayerMatrixTest, IgnoredPairOnACompoundChild) {
  Node& ground = Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  Node& root = Node::Create("vehicle");
  root.SetPosition(Vector3(0, 1, 0));
  Body(root);
  Node& low = Box("low", Vector3(0, 1, 0), Vector3(1, 0.5f, 1), Layers::Default, &root);
  Box("high", Vector3(0, 3, 0), Vector3(1, 0.5f, 1), Layers::Default, &root);
  // Only the low box is paired with the ground. The high box sits 2 above the root and rests with
  // its centre at 0.25, so the root should stop at 0.25 - 2 = -1.75.
  Physics::IgnoreCollision(*ground.Get<BoxCollider>(), *low.Get<BoxCollider>());
  Steps(80);
  // The low box passes into the ground; the high one lands on it.
  EXPECT_NEAR(root.position().y, -1.75f, 0.1f);
}

TEST_F(LayerMatrixTest, DestroyingAColliderForgetsItsIgnores) {
  Node& ground = Box("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  Node& ball = Ball("ball", Vector3(0, 1, 0), 0.25f);
  Physics::IgnoreCollision(*ground.Get<BoxCollider>(), *ball.Get<SphereCollider>());
  // Destroyed at once, so the collider is gone before the next one is created. An ignore left
  // behind could otherwise apply to a new collider that reuses the old one's identity, and the
  // next ball would fall through.
  DestroyImmediate(&ball);
  Node& next = Ball("next", Vector3(0, 1, 0), 0.25f);
  Body(next);
  Steps(60);
  EXPECT_NEAR(next.position().y, 0.25f, 0.05f);
}

}  // namespace
}  // namespace engine::testing
