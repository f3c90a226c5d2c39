// The rider's shipped assets: the template has every node the rider and its vehicle look up, the
// ragdoll waits kinematic with its colliders off, every rider animator a vehicle names plays the
// rider's parameters and states (one per attack motion of the motion table), and the crown hides by
// its one renderer.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/equipment_tables.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "support/engine_fixture.h"

namespace halvik {

namespace {

using RiderContentTest = testing_support::EngineFixture;

// Loads a template by the address built from its name and returns a live copy of its node tree,
// which the rider and crown tests then search for nodes and components. A missing template throws,
// because a fatal gtest assertion cannot be used in a function that returns a value; gtest reports
// the exception as a failure of the running test.
engine::Node& Instantiate(std::string_view name) {
  auto original = engine::Assets::Load<engine::ObjectTemplate>(HalvikUtils::GetTemplateAddress(name));
  if (!original) throw std::runtime_error("no template " + std::string(name));
  return engine::Templates::Instantiate(*original);
}

TEST_F(RiderContentTest, TheRiderTemplateHasEveryNodeTheRiderLooksUp) {
  engine::Node& rider = Instantiate("Entities/Player/player");
  std::set<std::string> colours;
  for (std::string skin : {"SkinMesh", "SkinMesh01", "SkinMesh02", "SkinMesh03", "SkinMesh04", "SkinMesh05",
                           "SkinMesh06", "SkinMesh07", "SkinMesh08"}) {
    SCOPED_TRACE(skin);
    // This lookup covers direct children only, so a skin moved deeper into the tree fails here,
    // while the bones and weapon mounts below are searched for at any depth.
    engine::Node* node = HalvikUtils::FindNodeByName(&rider, skin);
    ASSERT_NE(node, nullptr) << "a direct child";
    EXPECT_FALSE(node->activeSelf()) << "the rider shows the one it is given";
    auto* renderer = node->Get<engine::Renderer>();
    ASSERT_NE(renderer, nullptr);
    engine::Color c = renderer->sharedMaterials().front()->color();
    // Colours are compared as text in a set, where equal ones collapse into one entry. Nine
    // entries for nine skins therefore mean that no two share a colour.
    colours.insert(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
  }
  EXPECT_EQ(colours.size(), 9u) << "every skin its own colour";
  for (const char* name : {"Hat", "Bip001 Spine", "weaponL", "weaponR", "weaponGunL", "weaponGunR", "weaponRocket"})
    EXPECT_NE(HalvikUtils::FindNodeInAllChildren(&rider, name), nullptr) << name;
  EXPECT_NE(rider.Get<engine::Animator>(), nullptr);

  auto bodies = rider.GetAllInChildren<engine::RigidBody>(true);
  // The lower bound also keeps the loop below from passing on a rider without bodies.
  EXPECT_GE(bodies.size(), 5u);
  int joints = 0;
  for (engine::RigidBody* body : bodies) {
    SCOPED_TRACE(body->node().name());
    EXPECT_TRUE(body->isKinematic());
    auto colliders = body->node().GetAll<engine::Collider>();
    // A body without colliders would pass the loop after this unnoticed, so an empty list stops
    // the test.
    ASSERT_FALSE(colliders.empty());
    for (engine::Collider* collider : colliders) EXPECT_FALSE(collider->enabled());
    if (auto* joint = body->node().Get<engine::CharacterJoint>()) {
      ++joints;
      ASSERT_NE(joint->connectedBody(), nullptr);
      // Joints must point up the bone tree, from a bone to one of its ancestors. A joint to a
      // sibling or a child would fail.
      EXPECT_TRUE(body->node().IsChildOf(joint->connectedBody()->node())) << "joined to a bone above it";
    }
  }
  // One body has no joint and the ragdoll hangs from it; with 5 bodies there must be 4 joints. A
  // second body without one would come loose from the rest.
  EXPECT_EQ(joints, static_cast<int>(bodies.size()) - 1) << "every bone but the root one is jointed";
}

TEST_F(RiderContentTest, EveryRiderAnimatorPlaysTheRidersStates) {
  std::set<std::string> done;
  for (const MotorcycleTemplate* vehicle : MotorcycleTemplate::Lis()) {
    // Vehicles can share an animator, so each path is checked once, at the first vehicle that
    // names it.
    if (!done.insert(vehicle->animatorPath).second) continue;
    SCOPED_TRACE(vehicle->animatorPath);
    auto controller = engine::Assets::Load<engine::AnimatorController>(HalvikUtils::GetMovedAddress(vehicle->animatorPath));
    ASSERT_NE(controller, nullptr);
    for (const char* parameter : {"SpeedValue", "TurnValue", "Running", "AniMirror", "Shooting"})
      EXPECT_GE(controller->FindParameter(engine::Animator::StringToHash(parameter)), 0) << parameter;
    const engine::AnimatorLayer& base = controller->layers().front();
    EXPECT_EQ(base.name, "Base Layer");
    EXPECT_GE(base.FindState(engine::Animator::StringToHash("Base Layer.drive")), 0);
    // The default state is an index into the layer's states, and the rider has to start in drive.
    EXPECT_EQ(base.states[static_cast<std::size_t>(base.defaultState)].name, "drive");
    EXPECT_TRUE(base.ikPass) << "the rider aims in the IK pass";
    // The motion keys join hurt in a set, so a key used by several motions is checked once. A new
    // row in the motion table needs a state of the same name in every rider animator, or this test
    // fails.
    std::set<std::string> states = {"hurt"};
    for (const WeaponMotionTemplate* motion : WeaponMotionTemplate::Lis()) states.insert(motion->key);
    for (const std::string& state : states)
      EXPECT_GE(base.FindState(engine::Animator::StringToHash(state)), 0) << "no state " << state;
  }
  // With an empty vehicle table the loop would check nothing and still pass.
  EXPECT_FALSE(done.empty());
}

TEST_F(RiderContentTest, TheCrownHidesByItsOneRenderer) {
  engine::Node& crown = Instantiate("Entities/Information/crown");
  // The renderer must be on the crown's root node, where a plain Get finds it. The count of one
  // then rules out a further renderer on a child, which would stay visible when the root's is
  // switched off.
  EXPECT_NE(crown.Get<engine::MeshRenderer>(), nullptr);
  EXPECT_EQ(crown.GetAllInChildren<engine::Renderer>(true).size(), 1u);
}

}  // namespace

}  // namespace halvik
