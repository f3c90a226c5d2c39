// The player's vehicle: what creation switches on, the steering gain from Play, and its contacts with
// obstacles, rammed rivals, rocket pickups and heal packs.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "motorcycle_fixture.h"
#include "progression/game_manager.h"
#include "world/heal_prop.h"

namespace halvik {

namespace {

// Fixture for tests that call OnCollisionEnter and OnTriggerEnter directly with hand-built
// contacts, so the speed, layer and collider of a contact are exact and do not depend on where the
// physics step would make the bodies meet. Touch builds the contact and State reads the outcome
// from the rival's state machine. State changes and destroyed nodes are read after a further
// Frames(1), velocities and events straight after the call.
class MotorcycleHostTest : public MotorcycleFixture {
 protected:
  // A racer has no current state before Play, so the null case gets a name of its own and a failed
  // comparison prints "none" instead of dereferencing null.
  static std::string State(Motorcycle& racer) {
    LiteFSMState* state = racer.mainFSM().CurState();
    return state ? state->Name : "none";
  }
  // The contact the engine reports to the player's vehicle when it touches `other`'s hull.
  static engine::Collision Touch(Motorcycle& other, engine::Vector3 relativeVelocity) {
    engine::Collision collision;
    // The collider comes from the child named "body", while the rigid body and the node come from
    // the vehicle as a whole. A vehicle without that child would give a null hull here.
    engine::Node* hull = HalvikUtils::FindNodeInAllChildren(&other.node(), "body");
    collision.collider = hull->Get<engine::Collider>();
    collision.rigidBody = other.mainRigidbody();
    collision.node = &other.node();
    collision.relativeVelocity = relativeVelocity;
    engine::ContactPoint contact;
    // The point lies 0.6 up and 0.9 behind the other vehicle's origin. For a rival at {0.5, 0.1,
    // 2} that is {0.5, 0.7, 1.1}, on the side facing a player at z 0, and the normal points back
    // the same way.
    contact.point = other.node().position() + engine::Vector3(0, 0.6f, -0.9f);
    contact.normal = engine::Vector3::back;
    collision.contacts.push_back(contact);
    return collision;
  }
};

TEST_F(MotorcycleHostTest, CreationSwitchesTheGroundEffectsAndTracesByTheVehicle) {
  struct Case {
    VehicleType type;
    const char* tireTrace;
    bool stamp;
    bool effectZone, traces;
  };
  // Traces need a trace name and no stamp. The effect zone is off only for the motor with an empty
  // name: the horse has no name either and still gets its zone.
  const Case cases[] = {
      {VehicleType::motor, "tire_trace", false, true, true},
      {VehicleType::motor, "tire_trace", true, true, false},  // stamps replace the traces
      {VehicleType::motor, "", false, false, false},
      {VehicleType::horse, "", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " '" << c.tireTrace << "' stamp " << c.stamp);
    // Each case edits its own copy, so the fixture's row reaches the next case unchanged.
    MotorcycleTemplate row = bike;
    row.type = c.type;
    row.tireTrace = c.tireTrace;
    MotorcycleHost& host = *MotorcycleHost::Create(BuildVehicle({0, 0.1f, 0}), row, 1, *map, "tire_road", c.stamp);
    EXPECT_EQ(host.isEnableEffectZone, c.effectZone);
    EXPECT_EQ(host.isEnableTireTrace, c.traces);
    EXPECT_EQ(host.defaultTireEffectName, "tire_road");
    EXPECT_TRUE(host.isHost());
    engine::Destroy(host.node());
    Frames(1);
  }
}

TEST_F(MotorcycleHostTest, PlayTakesThePlayersSensitivityAndStopReleasesTheThrottle) {
  // The row is changed before the host is made because creation copies the value from it. Play
  // then replaces it with the player's setting, and the check against 0.9 shows that the value
  // really moved.
  level.mcf_horizontal_sensitivity = 0.9f;
  MotorcycleHost& host = MakeHost({0, 0.1f, 0});
  EXPECT_EQ(host.mcf_horizontal_sensitivity, 0.9f);
  host.Play();
  EXPECT_EQ(host.mcf_horizontal_sensitivity, GameManager::sensitivityValue());
  EXPECT_NE(host.mcf_horizontal_sensitivity, 0.9f);
  EXPECT_EQ(host.mainRigidbody()->collisionDetectionMode(), engine::CollisionDetectionMode::ContinuousDynamic);
  // Set by hand so that Stop has a held throttle to release.
  host.isDrive = true;
  host.Stop();
  EXPECT_FALSE(host.isDrive);
  EXPECT_FALSE(host.playing());
}

TEST_F(MotorcycleHostTest, RammingARivalAboveFourShovesItWithinTheCaps) {
  struct Case {
    engine::Vector3 relative;
    bool rammed;
    engine::Vector3 rivalChange;
    float hostChangeZ, swerve, reported;
  };
  // The rival's velocity changes by minus half the relative velocity, with x held to 12 either
  // way, and the player's z changes by the opposite of the rival's z. The event reports the
  // squared length of the shove after the cap. For {-2, 0, -4} the shove is {1, 0, 2}, the player
  // loses 2 and the report is 1 + 4 = 5. For {-30, 0, -2} the x of 15 becomes 12 while z stays 1,
  // so the report is 144 + 1 = 145. The swerve has the sign of the relative x.
  const Case cases[] = {
      {{0, 0, -3.9f}, false, {}, 0, 0, 0},
      {{0, 0, -4}, false, {}, 0, 0, 0},  // 4 is not above 4
      {{-2, 0, -4}, true, {1, 0, 2}, -2, -0.3f, 5},
      {{0, 3, -6}, true, {0, -1.5f, 3}, -3, 0, 11.25f},
      {{40, 0, 0}, true, {-12, 0, 0}, 0, 1.5f, 144},    // the shove stops at 12, the swerve at 1.5
      {{-30, 0, -2}, true, {12, 0, 1}, -1, -1.5f, 145},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.relative.x << " " << c.relative.y << " " << c.relative.z);
    MotorcycleHost& host = MakeHost({0, 0.1f, 0});
    Motorcycle& rival = MakeRival({0.5f, 0.1f, 2});
    host.Play();
    rival.Play();
    Frames(1);
    std::vector<float> reported;
    host.onHitAI.Add([&](float squared) { reported.push_back(squared); });
    // These velocities are set after the frame has run, so no simulation step lies between setting
    // them and reading them back. The differences below are the work of the handler alone.
    const engine::Vector3 hostBefore(0, 0, 10), rivalBefore(0, 0, 8);
    host.mainRigidbody()->SetVelocity(hostBefore);
    rival.mainRigidbody()->SetVelocity(rivalBefore);
    // Starting from zero makes targetX after the contact equal to the swerve itself.
    host.targetX = 0;
    const int effectsBefore = rival.node().ChildCount();
    host.OnCollisionEnter(Touch(rival, c.relative));
    engine::Vector3 rivalChange = rival.mainRigidbody()->velocity() - rivalBefore;
    EXPECT_NEAR((rivalChange - c.rivalChange).magnitude(), 0, 1e-4f);
    EXPECT_NEAR(host.mainRigidbody()->velocity().z - hostBefore.z, c.hostChangeZ, 1e-4f);
    EXPECT_NEAR(host.mainRigidbody()->velocity().x, 0, 1e-4f) << "the player gains along the track only";
    EXPECT_NEAR(host.targetX, c.swerve, 1e-4f);
    if (c.rammed) {
      // This must stop the test when it fails, since the next line reads the first entry.
      ASSERT_EQ(reported.size(), 1u);
      EXPECT_NEAR(reported[0], c.reported, 1e-3f);
      // The effect is attached under the rival, so it shows up as one more child, and only when
      // its content is shipped.
      EXPECT_EQ(rival.node().ChildCount(), effectsBefore + (Shipped("pengzhuang01") ? 1 : 0)) << "the crash effect";
    } else {
      EXPECT_TRUE(reported.empty());
      EXPECT_EQ(rival.node().ChildCount(), effectsBefore);
    }
    // The rival's state is read after a frame has run, unlike the velocities, which change inside
    // the call.
    Frames(1);
    EXPECT_EQ(State(rival), c.rammed ? "outControl" : "running");
    engine::Destroy(host.node());
    engine::Destroy(rival.node());
    Frames(1);
  }
}

TEST_F(MotorcycleHostTest, AnObstacleIsOnlyReported) {
  MotorcycleHost& host = MakeHost({0, 0.1f, 0});
  Motorcycle& rival = MakeRival({0.5f, 0.1f, 2});
  host.Play();
  rival.Play();
  Frames(1);
  int obstacles = 0, rams = 0;
  host.onHitObstacle.Add([&] { ++obstacles; });
  host.onHitAI.Add([&](float) { ++rams; });
  // Even a rival's body on the obstacle layer counts as an obstacle, and as nothing else.
  HalvikUtils::FindNodeInAllChildren(&rival.node(), "body")->SetLayer(engine::Layers::Obstacle);
  // A relative speed of 20 is far above the ramming limit of 4, so only the layer of the hull
  // keeps this contact from being a ram. The rival stays in "running" for the same reason.
  host.OnCollisionEnter(Touch(rival, {0, 0, -20}));
  EXPECT_EQ(obstacles, 1);
  EXPECT_EQ(rams, 0);
  Frames(1);
  EXPECT_EQ(State(rival), "running");
}

TEST_F(MotorcycleHostTest, ARocketPickupThatIsAlsoAHealPackGivesBoth) {
  struct Case {
    bool rocket, heal;
  };
  for (Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "rocket " << c.rocket << " heal " << c.heal);
    MotorcycleHost& host = MakeHost({0, 0.1f, 0});
    host.Play();
    // Hit points are lowered after Play, because Play takes the current value as full. With full
    // at 100, a quarter heals 25 and gives 65; lowered before Play, 40 would be the ceiling and
    // the heal would do nothing.
    host.HP = 40;
    // The layer makes a pickup a rocket and the HealProp component makes it a heal pack. The two
    // are independent, which is what lets the third case be both.
    engine::Node& pickup = Box("pickup", {0, 1, 5}, {1, 1, 1}, c.rocket ? engine::Layers::Rocket : engine::Layers::Default);
    auto& collider = *pickup.Get<engine::Collider>();
    collider.SetIsTrigger(true);
    if (c.heal) pickup.Add<HealProp>().healPercentage = 0.25f;
    std::vector<engine::Collider*> rockets;
    host.onGetRocket.Add([&](engine::Collider& touched) {
      EXPECT_FALSE(touched.enabled()) << "disabled before the event";
      rockets.push_back(&touched);
    });
    // The handle turns false once the node is destroyed. The pickup and its collider are plain
    // references, so after the frame below they may be used only while the handle still holds.
    engine::Ref<engine::Node> pack(&pickup);
    // Sounds recorded so far are dropped so that the comparison sees only those of the pickup.
    sounds.clear();
    const int childrenBefore = host.node().ChildCount();
    host.OnTriggerEnter(collider);
    EXPECT_EQ(rockets.size(), c.rocket ? 1u : 0u);
    EXPECT_EQ(host.HP, c.heal ? 65 : 40);
    EXPECT_EQ(host.node().ChildCount(), childrenBefore + (c.heal ? 1 : 0)) << "the pickup's explosion";
    EXPECT_EQ(sounds, c.heal ? std::vector<std::string>{"1032"} : std::vector<std::string>{});
    Frames(1);
    EXPECT_EQ(static_cast<bool>(pack), !c.heal) << "a heal pack is gone once taken";
    // Only the plain rocket gets here. Its node survives with the collider switched off, so it
    // can't be collected twice, and the test has to remove it itself.
    if (pack) {
      EXPECT_FALSE(collider.enabled());
      engine::Destroy(pickup);
    }
    engine::Destroy(host.node());
    Frames(1);
  }
}

}  // namespace

}  // namespace halvik
