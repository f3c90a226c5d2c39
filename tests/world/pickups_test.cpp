// The pickups: the jump platform's rocket and its mounting on the rider, the treasure box's arrival, hit
// band, hit and miss, the heal pack and the proximity call.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/assets.h"
#include "engine/node.h"
#include "engine/render/mesh.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "engine/render/renderer.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "pickup_doubles.h"
#include "world/heal_prop.h"
#include "world/map_unit_kinds.h"
#include "world/near_target_call.h"
#include "world/rocket.h"
#include "world/treasure_box.h"
#include "world_fixture.h"

namespace halvik {

namespace {

using PickupsTest = WorldFixture;

// The jump platform of the shipped content, entered, so its "weaponRocket" carries a rocket.
Rocket& PlatformRocket() {
  auto tmpl = engine::Assets::Load<engine::ObjectTemplate>(
      HalvikUtils::GetTemplateAddress("Entities/MapElement/Accelerator/jump_rocket01"));
  engine::Node& platform = engine::Templates::Instantiate(*tmpl);
  // Enter has to run before the rocket is read. The cast below is unchecked and relies on the
  // platform holding a Rocket.
  platform.Get<MapUnitJumpPlatform>()->Enter();
  return *static_cast<Rocket*>(platform.Get<MapUnitJumpPlatform>()->rocket.get());
}

TEST_F(PickupsTest, APlatformRocketIdlesUnderItsLightUntilTheRiderTakesIt) {
  Rocket& rocket = PlatformRocket();
  // The rocket component sits on the "weaponRocket" node itself, not on a child of it.
  EXPECT_EQ(&rocket.node(), rocket.node().parent()->Find("weaponRocket"));
  ASSERT_NE(rocket.warHead(), nullptr);
  EXPECT_EQ(rocket.warHead()->name(), "warhead");
  engine::Node* light = rocket.lastRayLightEffect.get();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->parent(), &rocket.node());
  // Bobbing is measured from this height in local space. After half a second the rocket must be
  // more than 0.1 above it and never over 0.3, with a little room for rounding.
  float restY = rocket.node().localPosition().y;
  Frames(30);
  EXPECT_GT(rocket.node().localPosition().y, restY + 0.1f) << "bobs up";
  EXPECT_LE(rocket.node().localPosition().y, restY + 0.3001f);
  EXPECT_GT(std::fabs(rocket.node().localEulerAngles().y), 1.0f) << "turns";

  // The rider stands far from the platform, so the mount and the rocket's old place can't
  // coincide. AddToPlayer changes the parent at once but keeps the world position, and the easing
  // then brings the local offset to zero.
  RiderDouble& rider = RiderDouble::Make({2, 3, 80});
  EXPECT_EQ(&rocket.AddToPlayer(rider), &rocket);
  EXPECT_EQ(rocket.node().parent(), rider.mount.get());
  engine::Vector3 worldAtMount = rocket.node().position();
  EXPECT_NE(worldAtMount, rider.mount->position()) << "keeps its place, then eases onto the mount";
  Frames(1);
  EXPECT_FALSE(rocket.lastRayLightEffect);
  // With the frame above this makes 13, about 0.22 s, by which time both position and rotation
  // must have settled.
  Frames(12);
  EXPECT_LT(engine::Vector3::Distance(rocket.node().localPosition(), engine::Vector3::zero), 1e-4f);
  EXPECT_LT(engine::Quaternion::Angle(rocket.node().localRotation(), engine::Quaternion::identity), 0.01f);
  // The exact comparison with zero after another half second would fail if the idle bobbing were
  // still running.
  Frames(30);
  EXPECT_EQ(rocket.node().localPosition(), engine::Vector3::zero) << "no longer bobbing";
}

// Sets up a rider, a treasure box made for it and a separate warhead on the rider's mount, which
// is what the box is shot with. The arrival callback is attached before any frame runs, so
// `entered` counts from the very start. Preload must come before TreasureBox::Create, which
// depends on the preloaded treasure template. Tests let the box arrive, fire with Shoot and then
// read `results`.
class TreasureBoxTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    Preload();
    rider = &RiderDouble::Make({3, 0.5f, 100});
    treasure = TreasureBox::Create(*rider);
    ASSERT_NE(treasure, nullptr);
    treasure->onEnterCompleted = [this] { ++entered; };
    warhead = &engine::Node::Create("warhead", rider->mount.get());
    warhead->Add<engine::MeshFilter>().SetSharedMesh(engine::Mesh::Primitive(engine::PrimitiveType::Sphere));
    warhead->Add<engine::MeshRenderer>();
  }
  // Fires with the sight held at local x.
  void Shoot(float sightX) {
    // The sight is placed and the shot fired with no frame between, so the swing can't move it
    // away from the x that was asked for.
    treasure->gunSight()->SetLocalPosition({sightX, 0, 0});
    treasure->BeAttacked(*warhead, [this](bool hit) {
      results.push_back(hit);
      // The box may no longer exist when the result arrives, in which case the distance keeps its
      // old value.
      if (engine::Node* box = treasure->box()) distanceAtResult = engine::Vector3::Distance(box->position(), warhead->position());
    });
  }

  RiderDouble* rider = nullptr;
  TreasureBox* treasure = nullptr;
  engine::Node* warhead = nullptr;
  int entered = 0;
  std::vector<bool> results;
  // Negative means not measured, as a real distance can't be below zero.
  float distanceAtResult = -1;
};

TEST_F(TreasureBoxTest, TheBoxDropsInOnUnscaledTimeAndKeepsCentredFifteenAheadOfTheRider) {
  EXPECT_EQ(treasure->followTarget.get(), &rider->node());
  EXPECT_EQ(treasure->player.get(), rider);
  EXPECT_EQ(treasure->box()->localPosition(), engine::Vector3(0, 12, 0));
  EXPECT_EQ(treasure->gunSight()->localPosition(), engine::Vector3(-3.5f, 0, 0));
  ASSERT_NE(treasure->warheadRotate.get(), nullptr);
  EXPECT_EQ(treasure->warheadRotate->parent(), treasure->warheadRoot.get());
  // With the game clock stopped, only a tween on unscaled time can finish. 34 frames are 0.57 s,
  // just short of the 0.6 s arrival, and 4 more make 0.63 s.
  engine::Time::SetScale(0);
  Frames(34);
  EXPECT_EQ(entered, 0);
  Frames(4);
  EXPECT_EQ(entered, 1) << "after the 0.6 s turn, even with the game stopped";
  EXPECT_NEAR(treasure->box()->localPosition().y, 0.0f, 1e-4f);
  engine::Time::SetScale(1);
  // The rider moves sideways and forward. The box keeps x at 0, ignoring the rider's -4, and goes
  // to z 130 + 15 = 145.
  rider->node().SetPosition({-4, 1, 130});
  Frames(60);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(treasure->node().position(), engine::Vector3(0, 2, 145));
  // The sight is swinging by now, between the two ends 3.5 to either side of the centre.
  EXPECT_GT(std::fabs(treasure->gunSight()->localPosition().x), 0.0f);
  EXPECT_LE(std::fabs(treasure->gunSight()->localPosition().x), 3.5001f);
}

TEST_F(TreasureBoxTest, TheShotIsDecidedByWhereTheSightStoodWhenFired) {
  struct Case {
    float sightX;
    bool hit;
  };
  // The band is open at both ends: the sight must be less than 1 from the centre, so exactly 1.0
  // or -1.0 is a miss.
  const Case cases[] = {{0.99f, true}, {-0.99f, true}, {0, true}, {1.0f, false}, {-1.0f, false}, {3.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sightX);
    treasure->gunSight()->SetLocalPosition({c.sightX, 0, 0});
    EXPECT_EQ(treasure->hasHitTheTarget(), c.hit);
  }
  // 40 frames are 0.67 s, enough for the 0.6 s arrival to finish before the shot.
  Frames(40);
  Shoot(0.5f);
  Frames(20);
  EXPECT_EQ(treasure->gunSight()->localPosition().x, 0.5f) << "the swing stops at the shot";
}

TEST_F(TreasureBoxTest, AHitReportsOnceWhenTheWarheadReachesTheBox) {
  Frames(40);
  // Drops what the arrival may have played, so that the launch sound comes first in the list and
  // the impact sound second.
  sounds.clear();
  Shoot(0.2f);
  EXPECT_EQ(warhead->parent(), treasure->warheadRotate.get());
  EXPECT_EQ(sounds, (std::vector<std::string>{"1001"}));
  // Waits up to 3 s but stops on the frame that brings the result, so the checks below see the
  // state at the moment of impact.
  for (int frame = 0; frame < 180 && results.empty(); ++frame) Frames(1);
  ASSERT_EQ(results, (std::vector<bool>{true}));
  EXPECT_GE(distanceAtResult, 0.0f);
  EXPECT_LT(distanceAtResult, 2.0f);
  EXPECT_FALSE(warhead->Get<engine::MeshRenderer>()->enabled());
  EXPECT_FALSE(treasure->followTarget);
  EXPECT_FALSE(treasure->warheadObject);
  EXPECT_EQ(sounds[1], "1003");
  // At impact the box was still there to measure the distance to; one frame later it is gone.
  Frames(1);
  EXPECT_EQ(treasure->box(), nullptr) << "the box is gone";
  // Two more seconds show that the callback is not called again.
  Frames(120);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(TreasureBoxTest, AMissReportsFalseAfterOneSecondOfGameTimeAndTheBoxLeaves) {
  Frames(40);
  // At half speed each frame is 1/120 s of game time, so 115 frames stay under the second and 10
  // more pass it with 1.04 s. On unscaled time the miss would already have been reported after 60
  // frames.
  engine::Time::SetScale(0.5f);
  Shoot(2.0f);
  Frames(115);  // 0.96 s of game time
  EXPECT_TRUE(results.empty());
  Frames(10);
  ASSERT_EQ(results, (std::vector<bool>{false}));
  EXPECT_FALSE(warhead->Get<engine::MeshRenderer>()->enabled());
  EXPECT_FALSE(treasure->followTarget) << "it stays behind";
  // After a miss the box outlives the result, unlike after a hit, because it still has to rise out
  // of view.
  ASSERT_NE(treasure->box(), nullptr);
  Frames(90);
  EXPECT_NEAR(treasure->box()->localPosition().y, 8.0f, 0.01f) << "8 above where it rested";
  EXPECT_EQ(results.size(), 1u);
  EXPECT_TRUE(engine::Ref<engine::Node>(&treasure->node())) << "the treasure node stays";
}

TEST_F(PickupsTest, AHealPackHealsItsShareOnceAndIsGone) {
  engine::Node& pack = engine::Node::Create("XueBao");
  auto& heal = pack.Add<HealProp>();
  heal.healPercentage = 0.25f;
  engine::Node& racerNode = engine::Node::Create("Host");
  auto& racer = racerNode.Add<PickupRacerDouble>();
  // The pack only hands its share to the racer, and the double records that number. Turning it
  // into hit points is the racer's part.
  heal.OnPickup(racer);
  EXPECT_EQ(racer.heals, (std::vector<float>{0.25f}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"1032"}));
  engine::Ref<engine::Node> handle(&pack);
  Frames(1);
  EXPECT_FALSE(handle);
}

TEST_F(PickupsTest, TheProximityCallFiresByItsMode) {
  using Mode = NearTargetCall::OnInvoked;
  struct Case {
    Mode mode;
    float targetZ;
    int calls;
    bool enabled, alive;
  };
  // KeepRunning calls on every frame within range, so 10 frames give 10 calls, while the other two
  // modes end after the first. The distance itself is out of range. A target at 30 leaves the
  // Disabled mode enabled, since it switches off only after a call.
  const Case cases[] = {
      {Mode::Disabled, 5, 1, false, true},   {Mode::DestroyNode, 5, 1, true, false},
      {Mode::KeepRunning, 5, 10, true, true}, {Mode::KeepRunning, 10, 0, true, true},  // exactly at the distance
      {Mode::Disabled, 30, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.targetZ);
    engine::Node& pickup = engine::Node::Create("rocket");
    engine::Node& host = engine::Node::Create("Host");
    host.SetPosition({0, 0, c.targetZ});
    int calls = 0;
    auto& call = pickup.Add<NearTargetCall>();
    call.Init(&host, 10, [&calls] { ++calls; }, c.mode);
    engine::Ref<engine::Node> handle(&pickup);
    Frames(10);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(static_cast<bool>(handle), c.alive);
    // In the DestroyNode case the component went with its node, so `call` may be touched only
    // while the handle holds.
    if (handle) {
      EXPECT_EQ(call.enabled(), c.enabled);
      engine::Destroy(pickup);
    }
    engine::Destroy(host);
    Frames(1);
  }
  engine::Node& idle = engine::Node::Create("rocket");
  int calls = 0;
  // A null target is accepted and stays harmless in the frames that follow, even in the mode that
  // would call on each of them.
  idle.Add<NearTargetCall>().Init(nullptr, 10, [&calls] { ++calls; }, Mode::KeepRunning);
  Frames(3);
  EXPECT_EQ(calls, 0) << "no target, no call";
}

}  // namespace

}  // namespace halvik
