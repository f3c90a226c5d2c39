/*
 * Checks that physics components written in a JSON template arrive intact on live nodes, and that
 * colliders added in code take their shape from the mesh the node draws. The first two tests parse
 * the same bike text, instantiate it and hand the result to one shared checker. The second test
 * then instantiates the live bike again, so a loss in node-to-node copying shows up apart from a
 * loss in parsing. The last two tests build their nodes by hand and rely on the mesh being set
 * before the collider is added.
 */
#include <gtest/gtest.h>

#include "engine/physics/character_joint.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/templates.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

using PhysicsTemplateTest = PhysicsTest;

// The tree covers both ways a collider finds its body: "body" has none of its own and falls to the
// root's, while "spine" carries one. The wheel gives forwardFriction but leaves out
// sidewaysFriction, which the checker uses to test defaults.
const char* kBike = R"({
  "name": "bike", "layer": 11,
  "components": [{"type": "RigidBody", "mass": 200, "drag": 0.1, "interpolation": "Interpolate",
                  "freezeRotation": true, "collisionDetectionMode": "ContinuousDynamic", "centerOfMass": [0, 0, 0]}],
  "children": [
    {"name": "body", "layer": 11, "position": [0, 0.75, 0],
     "components": [{"type": "BoxCollider", "size": [0.5, 0.6, 1.8], "material": "Physic Material/bounce"}]},
    {"name": "hat", "position": [0, 1.5, 0],
     "components": [{"type": "SphereCollider", "radius": 0.2, "isTrigger": true}]},
    {"name": "rearwheelCollider", "layer": 9, "position": [0, 0.3, -0.7],
     "components": [{"type": "WheelCollider", "radius": 0.26, "suspensionDistance": 0.2,
                     "suspensionSpring": {"spring": 30000, "damper": 4000, "targetPosition": 0.4},
                     "forwardFriction": {"extremumSlip": 0.3, "extremumValue": 1.5, "asymptoteSlip": 0.9,
                                         "asymptoteValue": 1.1, "stiffness": 2}}]},
    {"name": "spine", "position": [0, 1.2, 0],
     "components": [{"type": "CapsuleCollider", "radius": 0.1, "height": 0.5, "direction": 1},
                    {"type": "RigidBody", "isKinematic": true, "mass": 10},
                    {"type": "CharacterJoint", "connectedBody": {"node": ""}, "anchor": [0, -0.25, 0],
                     "lowTwistLimit": -10, "highTwistLimit": 30, "swing1Limit": 20, "swing2Limit": 25}]}
  ]})";

// A failed ASSERT returns from this function only, so the calling test carries on after it.
void ExpectBike(Node& bike) {
  auto* body = bike.Get<RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->mass(), 200.0f);
  EXPECT_FLOAT_EQ(body->drag(), 0.1f);
  EXPECT_TRUE(body->freezeRotation());
  EXPECT_EQ(body->interpolation(), RigidBodyInterpolation::Interpolate);
  EXPECT_EQ(body->collisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);
  auto* box = bike.Find("body")->Get<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->size() == Vector3(0.5f, 0.6f, 1.8f));
  ASSERT_NE(box->material(), nullptr);
  // The template gives only the material's name, so 0.8 has to come from the material that name
  // resolves to.
  EXPECT_FLOAT_EQ(box->material()->bounciness, 0.8f);
  EXPECT_EQ(box->attachedRigidBody(), body);
  auto* hat = bike.Find("hat")->Get<SphereCollider>();
  EXPECT_TRUE(hat->isTrigger());
  EXPECT_FLOAT_EQ(hat->radius(), 0.2f);
  auto* wheel = bike.Find("rearwheelCollider")->Get<WheelCollider>();
  ASSERT_NE(wheel, nullptr);
  EXPECT_FLOAT_EQ(wheel->radius(), 0.26f);
  EXPECT_FLOAT_EQ(wheel->suspensionSpring().targetPosition, 0.4f);
  EXPECT_FLOAT_EQ(wheel->forwardFriction().extremumValue, 1.5f);
  EXPECT_FLOAT_EQ(wheel->forwardFriction().stiffness, 2.0f);
  EXPECT_FLOAT_EQ(wheel->sidewaysFriction().extremumValue, 1.0f) << "untouched curve keeps its default";
  auto* joint = bike.Find("spine")->Get<CharacterJoint>();
  ASSERT_NE(joint, nullptr);
  // The reference must lead to the root body of the very tree being checked, which for a copy is
  // the copy's root.
  EXPECT_EQ(joint->connectedBody(), body);
  EXPECT_FLOAT_EQ(joint->highTwistLimit(), 30.0f);
  EXPECT_FLOAT_EQ(joint->swing2Limit(), 25.0f);
  auto* capsule = bike.Find("spine")->Get<CapsuleCollider>();
  EXPECT_EQ(capsule->attachedRigidBody(), bike.Find("spine")->Get<RigidBody>()) << "its own, nearer body";
}

TEST_F(PhysicsTemplateTest, ReadsEveryPhysicsComponent) {
  auto tmpl = ObjectTemplate::Parse(kBike, "test");
  ASSERT_NE(tmpl, nullptr);
  Node& bike = Templates::Instantiate(*tmpl);
  ExpectBike(bike);
}

TEST_F(PhysicsTemplateTest, LiveCopiesKeepThePhysics) {
  auto tmpl = ObjectTemplate::Parse(kBike, "test");
  Node& bike = Templates::Instantiate(*tmpl);
  Node& copy = Templates::Instantiate(bike);
  ExpectBike(copy);
  // The joint's target has to be remapped during the copy. A plain pointer copy would leave the
  // new spine tied to the first bike.
  EXPECT_NE(copy.Find("spine")->Get<CharacterJoint>()->connectedBody(), bike.Get<RigidBody>());
}

TEST_F(PhysicsTemplateTest, CollidersAddedAtRunTimeFitWhatTheNodeDraws) {
  Node& hat = Node::Create("hat");
  auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
  std::vector<Vector3> vertices = cube->vertices();
  // The unit cube becomes 2 by 1 by 4 and rises by 0.5, giving three different sides and an
  // off-centre middle, so swapped axes or a lost centre would show.
  for (auto& v : vertices) v = Vector3::Scale(v, Vector3(2, 1, 4)) + Vector3(0, 0.5f, 0);
  cube->SetVertices(vertices);
  hat.Add<MeshFilter>().SetSharedMesh(cube);
  auto& box = hat.Add<BoxCollider>();
  EXPECT_TRUE(box.size() == Vector3(2, 1, 4));
  EXPECT_TRUE(box.center() == Vector3(0, 0.5f, 0));
  auto& sphere = hat.Add<SphereCollider>();
  // Half the longest side: 4 / 2 = 2.
  EXPECT_FLOAT_EQ(sphere.radius(), 2.0f);
  auto& capsule = hat.Add<CapsuleCollider>();
  // The capsule lies along the longest side, z, which is index 2. Its height is that side, 4, and
  // its radius is half the wider of the other two, 2 / 2 = 1.
  EXPECT_EQ(capsule.direction(), 2);
  EXPECT_FLOAT_EQ(capsule.height(), 4.0f);
  EXPECT_FLOAT_EQ(capsule.radius(), 1.0f);
  Node& bare = Node::Create("bare");
  EXPECT_TRUE(bare.Add<BoxCollider>().size() == Vector3::one) << "nothing drawn: the default size";
}

TEST_F(PhysicsTemplateTest, MeshColliderTakesTheDrawnMesh) {
  Node& segment = Node::Create("segment");
  segment.SetLayer(Layers::Road);
  auto plane = Mesh::Primitive(PrimitiveType::Plane);
  segment.Add<MeshFilter>().SetSharedMesh(plane);
  auto& collider = segment.Add<MeshCollider>();
  EXPECT_EQ(collider.sharedMesh(), plane);
  RaycastHit hit;
  // The plane lies at y 0, so a ray starting at y 3 travels 3. No step runs between adding the
  // collider and this query.
  ASSERT_TRUE(Physics::Raycast(Vector3(1, 3, 1), Vector3::down, hit));
  EXPECT_EQ(hit.collider.get(), &collider);
  EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
  // A second segment from the same mesh shares its triangles.
  Node& next = Node::Create("next");
  next.Add<MeshFilter>().SetSharedMesh(plane);
  EXPECT_EQ(next.Add<MeshCollider>().mesh(), collider.mesh());
}

}  // namespace
}  // namespace engine::testing
