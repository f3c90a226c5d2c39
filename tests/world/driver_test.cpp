// The rider: creation from the template, weapon mounting and its fan, the attack gate, the stick and gun
// routines with their timing, the side choice, hats and the hurt reaction, and the ragdoll death.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/world_tables.h"
#include "engine/assets.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/time.h"
#include "framework/halvik_utils.h"
#include "world/melee_weapon_trail.h"
#include "driver_test_fixture.h"

namespace halvik {

namespace {

using DriverTest = DriverFixture;

// The callers use the returned node without a null check, so each name passed here has to exist in
// the shipped rider template.
engine::Node* Find(const Driver& driver, std::string_view name) {
  return HalvikUtils::FindNodeInAllChildren(&driver.node(), name);
}

// The test builds a second rider beside the fixture's one, with its own parent and a skin other
// than the fixture's "SkinMesh", so a skin choice that ignored the argument would show.
TEST_F(DriverTest, CreationShowsOneSkinAndHangsTheHiddenCrownOnTheHatMount) {
  engine::Node& parent = engine::Node::Create("other chassis");
  parent.SetPosition({5, 1, 20});
  // The last argument is an offset from the parent, which is not rotated: 1 + 0.5 gives a world
  // height of 1.5 and 20 - 0.2 gives 19.8.
  Driver* rival = Driver::Create(parent, "SkinMesh03", {0, 0.5f, -0.2f});
  ASSERT_NE(rival, nullptr);
  EXPECT_EQ(rival->node().parent(), &parent);
  EXPECT_EQ(rival->node().position(), engine::Vector3(5, 1.5f, 19.8f));
  ASSERT_NE(rival->skinMesh(), nullptr);
  EXPECT_EQ(rival->skinMesh()->name(), "SkinMesh03");
  EXPECT_TRUE(rival->skinMesh()->activeSelf());
  // Skins that were not chosen stay in the rider's tree and are only switched off, so a lookup by
  // name still finds them.
  for (const char* other : {"SkinMesh", "SkinMesh01", "SkinMesh08"})
    EXPECT_FALSE(HalvikUtils::FindNodeByName(&rival->node(), other)->activeSelf()) << other;

  ASSERT_NE(rival->attackRefPoint(), nullptr);
  EXPECT_EQ(rival->attackRefPoint()->name(), "__AttackRefPoint");
  EXPECT_EQ(rival->attackRefPoint()->parent(), &rival->node());
  ASSERT_NE(rival->hatMount(), nullptr);
  ASSERT_NE(rival->crown(), nullptr);
  EXPECT_FALSE(rival->crown()->enabled());
  EXPECT_TRUE(rival->crown()->node().IsChildOf(*rival->hatMount()));
  ASSERT_NE(rival->torsoBone(), nullptr);
  ASSERT_NE(rival->rockectMountPoint(), nullptr);
  EXPECT_EQ(rival->rockectMountPoint()->name(), "weaponRocket");
  EXPECT_NE(rival->mainAnimator(), nullptr);
}

// One rider goes through all four cases without a frame in between. Each SetWeapon therefore has
// to undo the previous weapon by itself, including its model and the hidden state the previous
// case left behind. The unarmed case comes last, right after a stick, so that its empty mounts
// prove something.
TEST_F(DriverTest, TheWeaponBuildsItsFanAndReferencePoint) {
  struct Case {
    const char* name;
    WeaponType type;
    bool multiple;
    bool model;
    std::size_t directions;
    engine::Vector3 firstDirection;  // for a reach of 3
    engine::Vector3 reference;
    const char* mount;
  };
  // The gun's fan starts 60 degrees from the x axis: 3 * cos 60 = 1.5 sideways and 3 * sin 60 =
  // 2.598 ahead. The sticks' fans start straight to the right.
  const float c60 = 3 * std::cos(60 * 3.14159265f / 180), s60 = 3 * std::sin(60 * 3.14159265f / 180);
  const Case cases[] = {
      {"gun", WeaponType::gun, false, true, 11, {c60, 0, s60}, {0, 1, -0.25f}, "weaponGunL"},
      {"multi-target stick", WeaponType::stick, true, true, 7, {3, 0, 0}, {0, 0.5f, 0}, "weaponL"},
      {"single-target stick", WeaponType::stick, false, true, 2, {3, 0, 0}, {0, 1, -0.25f}, "weaponL"},
      {"unarmed", WeaponType::stick, false, false, 2, {3, 0, 0}, {0, 0.8f, -0.1f}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WeaponTemplate& weapon = MakeWeapon(c.type, c.model ? ShippedModel(c.type) : "", {});
    weapon.attackMultipleTargets = c.multiple;
    WeaponAttributeTemplate& row = MakeAttribute(10);
    // MakeAttribute sets a scale of 1, which could not be told apart from a scale that was never
    // applied.
    row.modelScale = 1.5f;
    driver->SetWeapon(weapon, row);
    const auto& fan = driver->attackDetectDirections();
    ASSERT_EQ(fan.size(), c.directions);
    EXPECT_EQ(fan.front(), c.firstDirection);
    // The length of every direction is the attackDistance of 3 from MakeAttribute, so the fan
    // carries the reach as well as the angle.
    for (const auto& direction : fan) EXPECT_NEAR(direction.magnitude(), 3.0f, 1e-4f);
    if (c.type == WeaponType::stick) {
      EXPECT_EQ(fan.back(), engine::Vector3(-3, 0, 0)) << "ends on the left";
    }
    EXPECT_EQ(driver->attackRefPoint()->localPosition(), c.reference);
    EXPECT_EQ(driver->hasWeaponModel(), c.model);
    EXPECT_EQ(driver->weaponVisiable(), c.model);
    if (c.mount) {
      engine::Node* mount = Find(*driver, c.mount);
      // Two stick cases in a row use weaponL. If the old model were only marked for destruction
      // and stayed on the mount, the count here would be 2, because no frame has run to clear it.
      ASSERT_EQ(mount->ChildCount(), 1) << "the old model is gone at once";
      EXPECT_EQ(mount->Child(0)->localScale(), engine::Vector3(1.5f, 1.5f, 1.5f));
      driver->SetWeaponVisiable(false);
      EXPECT_FALSE(driver->weaponVisiable());
      EXPECT_FALSE(mount->Child(0)->activeSelf());
    } else {
      for (const char* mount : {"weaponL", "weaponR", "weaponGunL", "weaponGunR"})
        EXPECT_EQ(Find(*driver, mount)->ChildCount(), 0) << mount;
      // Asking for a weapon to be shown has no effect when there is no model, so weaponVisiable
      // keeps telling whether something can be seen.
      driver->SetWeaponVisiable(true);
      EXPECT_FALSE(driver->weaponVisiable());
    }
  }
}

// CanAttack needs three things here: more than attackInterval since lastAttackTime, the animator
// in "drive", and no transition running. The test closes the gate by one of them at a time.
TEST_F(DriverTest, TheGateWaitsForTheIntervalAndTheDriveState) {
  WeaponMotionTemplate& motion = MakeMotion("attack_swing_right", 0.1f);
  WeaponTemplate& weapon = MakeWeapon(WeaponType::stick, "", {&motion});
  WeaponAttributeTemplate& row = MakeAttribute(10);
  row.attackInterval = 1.5f;
  driver->SetWeapon(weapon, row);
  // The rider has to be in "drive" first, so that the refusal below can only come from the
  // interval.
  Frames(2);
  ASSERT_TRUE(InState("drive"));
  EXPECT_FALSE(driver->CanAttack()) << "the interval counts from game time 0";
  FramesUntil([&] { return driver->CanAttack(); });
  EXPECT_GT(engine::Time::time(), 1.5);

  TargetDouble& target = TargetDouble::Make({2, 0, 0});
  // The hit falls 0.1 s after this call and lastAttackTime ends up at the hit. The gate thus
  // reopens no sooner than about 0.1 + 1.5 = 1.6 s after the start, which is why both spans below
  // exceed 1.5.
  driver->Attack(target, [](int) {});
  double start = engine::Time::time();
  EXPECT_FALSE(driver->CanAttack()) << "the interval starts with the attack";
  FramesUntil([&] { return driver->CanAttack(); });
  EXPECT_GT(engine::Time::time() - driver->lastAttackTime(), 1.5);
  EXPECT_GT(engine::Time::time() - start, 1.5);
  EXPECT_TRUE(InState("drive"));

  // The state is played directly on the animator instead of through Hurt. The interval has already
  // run out, so only the animator can close the gate now.
  driver->mainAnimator()->Play("hurt");
  Frames(1);
  EXPECT_FALSE(driver->CanAttack()) << "not while hurt";
  FramesUntil([&] { return driver->mainAnimator()->IsInTransition(0); });
  // FramesUntil gives up silently at its limit, so the transition is asserted before the gate is
  // tested against it.
  ASSERT_TRUE(driver->mainAnimator()->IsInTransition(0));
  EXPECT_FALSE(driver->CanAttack()) << "not while fading back";
  FramesUntil([&] { return driver->CanAttack(); }, 60);
  EXPECT_TRUE(InState("drive"));
}

// The hit may come no earlier than the delay and no later than the delay plus one physics step and
// one frame. It must come once, and it ends the attack and restarts the interval.
TEST_F(DriverTest, AStickHitsOnceAtItsTriggerDelayAfterAPhysicsStep) {
  WeaponMotionTemplate& motion = MakeMotion("attack_overhead", 0.35f);
  WeaponTemplate& weapon = MakeWeapon(WeaponType::stick, ShippedModel(WeaponType::stick), {&motion});
  driver->SetWeapon(weapon, MakeAttribute(10));
  TargetDouble& target = TargetDouble::Make({-2, 0, 0});
  std::vector<int> combos;
  double hitTime = -1;
  double start = engine::Time::time();
  // The attack starts although the interval of 1 s has not passed since game time 0. Attack does
  // not ask the gate itself; callers check CanAttack first when the interval matters.
  driver->Attack(target, [&](int combo) {
    combos.push_back(combo);
    hitTime = engine::Time::time();
  });
  EXPECT_TRUE(driver->attacking);
  Frames(1);
  EXPECT_TRUE(driver->mainAnimator()->IsInTransition(0));
  // The swing is faded in, so after one frame it is still the next state and not yet the current
  // one.
  EXPECT_TRUE(driver->mainAnimator()->GetNextAnimatorStateInfo(0).IsName("attack_overhead"));
  Frames(19);  // 0.33 s
  EXPECT_TRUE(combos.empty()) << "not before the delay";
  // This makes 30 frames since the attack, or 0.5 s, well past the latest allowed hit.
  Frames(10);
  ASSERT_EQ(combos, std::vector<int>{0});
  EXPECT_GE(hitTime, start + 0.35 - 1e-6);
  // The latest hit is 0.35 + 0.02 for the physics step + 0.0167 for the frame, about 0.387 s after
  // the start. The 1e-6 only absorbs rounding.
  EXPECT_LE(hitTime, start + 0.35 + 0.02 + 1.0 / 60 + 1e-6);
  EXPECT_FALSE(driver->attacking);
  EXPECT_DOUBLE_EQ(driver->lastAttackTime(), hitTime);
  Frames(60);
  EXPECT_EQ(combos.size(), 1u);
}

// Two independent rules are pinned here. The weapon goes to the mount on the target's side, and
// weaponMirror swaps that side. AniMirror is true when exactly one of "target on the right" and
// mirror holds, whatever weaponMirror says. For example, a target on the right with mirror set
// gives weaponR and no mirrored animation.
TEST_F(DriverTest, TheSideOfTheTargetPicksTheMountAndTheMirror) {
  struct Case {
    bool targetRight;
    bool mirror;
    bool weaponMirror;
    const char* mount;
    bool aniMirror;
  };
  const Case cases[] = {
      {true, false, false, "weaponR", true},  {false, false, false, "weaponL", false},
      {true, true, false, "weaponR", false},  {false, true, false, "weaponL", true},
      {true, false, true, "weaponL", true},   {false, false, true, "weaponR", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "right " << c.targetRight << " mirror " << c.mirror << " weaponMirror "
                                    << c.weaponMirror);
    WeaponMotionTemplate& motion = MakeMotion("attack_swing_left", 0.2f, c.mirror, c.weaponMirror);
    WeaponTemplate& weapon = MakeWeapon(WeaponType::stick, ShippedModel(WeaponType::stick), {&motion});
    driver->SetWeapon(weapon, MakeAttribute(10));
    TargetDouble& target = TargetDouble::Make({c.targetRight ? 1.5f : -1.5f, 0, 0});
    // No frame runs after this call, so the model has to change mounts and AniMirror has to be set
    // inside Attack itself, before the swing is first drawn.
    driver->Attack(target, [](int) {});
    engine::Node* mount = Find(*driver, c.mount);
    ASSERT_EQ(mount->ChildCount(), 1);
    EXPECT_EQ(mount->Child(0)->localPosition(), engine::Vector3::zero);
    EXPECT_EQ(driver->mainAnimator()->GetBool("AniMirror"), c.aniMirror);
    // The swing is still waiting for its 0.2 s delay. Without the interruption it would be pending
    // when the next case swaps the weapon.
    driver->InterruptAttack(true);
  }
}

// SetWeapon links the trail to the rider but leaves it off, and Attack switches it on. With the
// rider as root, the ribbon's points move along with the vehicle instead of staying behind on the
// road.
TEST_F(DriverTest, TheSwingStartsTheTrailInTheRidersSpace) {
  WeaponTemplate& weapon = MakeWeapon(WeaponType::stick, ShippedModel(WeaponType::stick), {&MakeMotion("attack_thrust", 0.2f)});
  driver->SetWeapon(weapon, MakeAttribute(10));
  auto* trail = driver->node().GetInChildren<MeleeWeaponTrail>(true);
  if (!trail) GTEST_SKIP() << "the shipped stick has no trail yet";
  EXPECT_FALSE(trail->Emit());
  EXPECT_EQ(trail->root.get(), &driver->node());
  driver->Attack(TargetDouble::Make({1, 0, 0}), [](int) {});
  EXPECT_TRUE(trail->Emit());
  // Attack also gives the trail 2 s of emission, after which the trail turns itself off.
  EXPECT_FLOAT_EQ(trail->emitTime(), 2.0f);
}

// Each shot reaches the attack callback with its index, and shots after the first are also
// announced by onGunAttack. A burst that runs to its end raises onGunAttackOver once. With a delay
// of 0.15 the three shots fall no earlier than 0.15, 0.30 and 0.45 s.
TEST_F(DriverTest, AGunBurstShootsItsTimesThenWaitsItsInterval) {
  WeaponMotionTemplate& motion = MakeMotion("shoot_pistol", 0.15f);
  WeaponTemplate& weapon = MakeWeapon(WeaponType::gun, "", {&motion});
  // Only a single-handed gun lets the IK pull a hand. The target at x = 2 is on the right, hence
  // the right hand.
  weapon.singleHand = true;
  WeaponAttributeTemplate& row = MakeAttribute(10);
  row.attackTimes = 3;
  row.attackInterval = 0.8f;
  driver->SetWeapon(weapon, row);
  TargetDouble& target = TargetDouble::Make({2, 0, 5});
  std::vector<int> combos;
  std::vector<double> times;
  std::vector<std::pair<int, int>> further;
  std::vector<std::pair<float, int>> over;
  driver->onGunAttack.Add([&](int shot, int total) { further.emplace_back(shot, total); });
  driver->onGunAttackOver.Add([&](float interval, int total) { over.emplace_back(interval, total); });
  double start = engine::Time::time();
  driver->Attack(target, [&](int combo) {
    combos.push_back(combo);
    times.push_back(engine::Time::time());
    // The IK values are read inside the callback because the end of the burst clears them again.
    EXPECT_EQ(driver->ikTarget.get(), target.aim.get());
    EXPECT_EQ(driver->ikType, Driver::IKType::rightHand) << "one hand, toward the target's side";
  });
  EXPECT_TRUE(driver->mainAnimator()->GetBool("Shooting"));
  FramesUntil([&] { return !driver->attacking; });
  ASSERT_EQ(combos, (std::vector<int>{0, 1, 2}));
  // The first shot is missing from this list on purpose: onGunAttack reports indices 1 and 2, each
  // with the total of 3.
  EXPECT_EQ(further, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
  ASSERT_EQ(over.size(), 1u);
  EXPECT_FLOAT_EQ(over.front().first, 0.8f);
  EXPECT_EQ(over.front().second, 3);
  EXPECT_GE(times[0] - start, 0.15 - 1e-6);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 0.15 - 1e-6) << "each shot waits";
  EXPECT_FALSE(driver->mainAnimator()->GetBool("Shooting"));
  EXPECT_EQ(driver->ikTarget.get(), nullptr);
  EXPECT_EQ(driver->ikType, Driver::IKType::none);
  EXPECT_DOUBLE_EQ(driver->lastAttackTime(), times.back());
  FramesUntil([&] { return driver->CanAttack(); });
  // With the last shot at 0.45 s or later, the gate cannot reopen before about 1.25 s after the
  // start of the burst.
  EXPECT_GT(engine::Time::time() - times.back(), 0.8) << "the interval runs from the last shot";
}

// A burst that loses its target ends differently from one that finishes or is interrupted: it
// raises no onGunAttackOver and leaves lastAttackTime as it was. Shooting and attacking are still
// reset, or the rider would be stuck in the firing pose.
TEST_F(DriverTest, ABurstWhoseTargetDiesEndsAtOnceAndFreesTheNextAttack) {
  WeaponTemplate& weapon = MakeWeapon(WeaponType::gun, "", {&MakeMotion("shoot_rifle", 0.2f)});
  WeaponAttributeTemplate& row = MakeAttribute(10);
  row.attackTimes = 4;
  driver->SetWeapon(weapon, row);
  TargetDouble& target = TargetDouble::Make({-2, 0, 5});
  int shots = 0, further = 0, over = 0;
  driver->onGunAttack.Add([&](int, int) { ++further; });
  driver->onGunAttackOver.Add([&](float, int) { ++over; });
  driver->Attack(target, [&](int) {
    ++shots;
    // The target dies inside the first shot's callback, so the burst has to look at the target
    // again before it goes on with the other three shots.
    target.living = false;
  });
  FramesUntil([&] { return !driver->attacking; });
  // Half a second is enough for at least two more shots at 0.2 s each, had the burst gone on.
  Frames(30);
  EXPECT_EQ(shots, 1);
  EXPECT_EQ(further, 0);
  EXPECT_EQ(over, 0);
  EXPECT_EQ(driver->lastAttackTime(), 0.0) << "the next attack need not wait the interval";
  EXPECT_FALSE(driver->mainAnimator()->GetBool("Shooting"));
  EXPECT_EQ(driver->ikType, Driver::IKType::none) << "two-handed guns never set a hand";
}

// InterruptAttack is called from inside the burst's own callback, so the routine is stopped while
// it is still in the middle of a shot. It must not continue with the next shot once the callback
// returns.
TEST_F(DriverTest, AHitDuringABurstInterruptsIt) {
  WeaponTemplate& weapon = MakeWeapon(WeaponType::gun, "", {&MakeMotion("shoot_pistol", 0.1f)});
  WeaponAttributeTemplate& row = MakeAttribute(10);
  row.attackTimes = 5;
  driver->SetWeapon(weapon, row);
  TargetDouble& target = TargetDouble::Make({2, 0, 5});
  int shots = 0;
  // The first shot's rebound hits the shooter back.
  driver->Attack(target, [&](int) {
    if (++shots == 1) driver->InterruptAttack(true);
  });
  FramesUntil([&] { return shots > 0; });
  EXPECT_FALSE(driver->attacking);
  // FramesUntil stops on the very frame of the shot, so the current time is still the time of the
  // interruption.
  EXPECT_DOUBLE_EQ(driver->lastAttackTime(), engine::Time::time()) << "an interruption restarts the interval";
  // The four shots left would need about 0.4 s, and 120 frames give them 2 s to show up.
  Frames(120);
  EXPECT_EQ(shots, 1);
  EXPECT_FALSE(driver->mainAnimator()->GetBool("Shooting"));
}

// Keeps where its node stood after every frame.
class PathRecorder final : public engine::Component {
 public:
  // The vector belongs to the test and has to outlive the node. It must be set straight after Add,
  // because the late update uses it unchecked.
  std::vector<engine::Vector3>* path = nullptr;
  void OnLateUpdate() override { path->push_back(node().position()); }
};

// The tracer has no handle of its own, so the test finds it as the scene root that appears with
// the shot, then records its way to the aim node.
TEST_F(DriverTest, AShotRestartsTheMuzzleFlashAndBendsATracerOntoTheAimNode) {
  if (!engine::Assets::Locate(HalvikUtils::GetTemplateAddress("Effect/ITO/saoshedandao")))
    GTEST_SKIP() << "the tracer effect is not shipped yet";
  WeaponTemplate& weapon = MakeWeapon(WeaponType::gun, ShippedModel(WeaponType::gun), {&MakeMotion("shoot_rifle", 0.1f)});
  driver->SetWeapon(weapon, MakeAttribute(10));
  engine::Node* fire = HalvikUtils::FindNodeInAllChildren(&driver->node(), "fire");
  ASSERT_NE(fire, nullptr);
  EXPECT_FALSE(fire->activeSelf()) << "off until the first shot";
  TargetDouble& target = TargetDouble::Make({3, 0, 8});
  // The target is itself a root, so it has to be created before this list is taken. Otherwise it
  // would be mistaken for the tracer.
  std::vector<const engine::Node*> before;
  for (const auto& root : scene->roots()) before.push_back(root.get());
  // A Ref reports when its node is destroyed, which is how the tracer's arrival is noticed. A
  // plain pointer would dangle.
  engine::Ref<engine::Node> tracer;
  engine::Vector3 muzzle, start;
  std::vector<engine::Vector3> path;
  // The tracer exists by the time the callback runs and has not moved yet, so its position here is
  // still its starting point and can be compared with the muzzle.
  driver->Attack(target, [&](int) {
    for (const auto& root : scene->roots())
      if (std::find(before.begin(), before.end(), root.get()) == before.end()) tracer = root.get();
    muzzle = HalvikUtils::FindNodeInAllChildren(fire, "saoshe")->position();
    if (tracer) {
      start = tracer->position();
      tracer->Add<PathRecorder>().path = &path;
    }
  });
  FramesUntil([&] { return tracer.alive(); }, 60);
  ASSERT_TRUE(tracer.alive());
  EXPECT_TRUE(fire->activeSelf());
  EXPECT_EQ(start, muzzle) << "leaves from the muzzle";
  FramesUntil([&] { return !tracer.alive(); }, 60);
  EXPECT_FALSE(tracer.alive()) << "gone once it arrives";
  ASSERT_GE(path.size(), 5u);
  const engine::Vector3 aim = target.aim->position();
  EXPECT_LT(engine::Vector3::Distance(path.back(), aim), 1e-3f) << "ends on the aim node";
  const engine::Vector3 along = aim - muzzle;
  float furthestOffLine = 0;
  for (const engine::Vector3& p : path) {
    // t is the share of the way from muzzle to aim at which p lies, and muzzle + along * t is the
    // nearest point on the straight line. With along (0, 0, 8) and p 4 ahead and 0.2 aside, t = 32
    // / 64 = 0.5 and the distance off the line is 0.2.
    float t = engine::Vector3::Dot(p - muzzle, along) / along.sqrMagnitude();
    furthestOffLine = std::max(furthestOffLine, engine::Vector3::Distance(p, muzzle + along * t));
  }
  EXPECT_GT(furthestOffLine, 0.01f) << "bent";
  EXPECT_LE(furthestOffLine, 0.25f + 1e-3f) << "by at most half the random offset of 0.5";
}

// The type decides how the pull is shared out. Without a hand, body and head take 0.5 each; with a
// hand, the head takes 1, the body 0 and that hand 0.5. The other hand has to fall back to 0 when
// the type changes between cases.
TEST_F(DriverTest, TheAimPullsHeadAndOneHandTowardTheIKTarget) {
  struct Case {
    Driver::IKType type;
    float body, head, left, right;
  };
  const Case cases[] = {{Driver::IKType::none, 0.5f, 0.5f, 0, 0},
                        {Driver::IKType::leftHand, 0, 1, 0.5f, 0},
                        {Driver::IKType::rightHand, 0, 1, 0, 0.5f}};
  engine::Node& aim = engine::Node::Create("aim");
  aim.SetPosition({2, 1.5f, 6});
  engine::Animator* animator = driver->mainAnimator();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    driver->ikTarget = &aim;
    driver->ikType = c.type;
    // The weights reach the animator during a frame, not when ikTarget and ikType are assigned.
    Frames(1);
    EXPECT_FLOAT_EQ(animator->lookAtWeight(), 1);
    EXPECT_FLOAT_EQ(animator->lookAtBodyWeight(), c.body);
    EXPECT_FLOAT_EQ(animator->lookAtHeadWeight(), c.head);
    EXPECT_EQ(animator->lookAtPosition(), aim.position());
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::LeftHand), c.left);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), c.right);
    if (c.type != Driver::IKType::none) {
      auto goal = c.type == Driver::IKType::leftHand ? engine::AvatarIKGoal::LeftHand : engine::AvatarIKGoal::RightHand;
      EXPECT_EQ(animator->GetIKPosition(goal), aim.position());
    }
  }
  // ikType is still rightHand from the last case, so it is the missing target alone that switches
  // the aim off.
  driver->ikTarget = nullptr;
  Frames(1);
  EXPECT_FLOAT_EQ(animator->lookAtWeight(), 0) << "no aim without a target";
}

class DriverHatTest : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    // The shipped table supplies the hats, and two rows are needed to test a change of hat. Only
    // the row pointers are kept, the list is local.
    auto hats = HatTemplate::Lis();
    ASSERT_GE(hats.size(), 2u);
    first = hats[0];
    second = hats[1];
  }
  // Counts the hats really worn. The crown hangs on the same mount and is left out, and so is a
  // replaced hat, which can remain a child until its destruction is carried out. Just after a
  // change from one hat to another the answer is thus 1.
  int HatsOnMount() const {
    int count = 0;
    engine::Node* mount = driver->hatMount();
    for (int i = 0; i < mount->ChildCount(); ++i)
      if (mount->Child(i) != &driver->crown()->node() && !mount->Child(i)->destroyPending()) ++count;
    return count;
  }
  const HatTemplate* first = nullptr;
  const HatTemplate* second = nullptr;
};

// No frame runs in this test. A replaced hat is therefore only marked for destruction, and the
// pointer to it can still be read to see whether it was kept or dropped.
TEST_F(DriverHatTest, SettingTheSameHatTwiceKeepsTheOneItHas) {
  driver->SetHat(first);
  ASSERT_EQ(HatsOnMount(), 1);
  engine::Node* worn = nullptr;
  for (int i = 0; i < driver->hatMount()->ChildCount(); ++i)
    if (driver->hatMount()->Child(i) != &driver->crown()->node()) worn = driver->hatMount()->Child(i);
  driver->SetHat(first);
  EXPECT_EQ(HatsOnMount(), 1);
  EXPECT_FALSE(worn->destroyPending());
  driver->SetHat(second);
  EXPECT_EQ(driver->hat(), second);
  EXPECT_EQ(HatsOnMount(), 1);
  EXPECT_TRUE(worn->destroyPending());
  driver->SetHat(nullptr);
  EXPECT_EQ(HatsOnMount(), 0);
  EXPECT_EQ(driver->hat(), nullptr);
}

// The first argument of Hurt picks both the mirrored animation and the side the hat flies to: x is
// -2 when mirrored and 2 when not. The rider forgets the hat, so each pass has to put one on
// again.
TEST_F(DriverHatTest, HurtThrowsTheHatAwayFromTheAggressorForGood) {
  for (bool mirror : {true, false}) {
    SCOPED_TRACE(mirror);
    driver->SetHat(first);
    engine::Node* worn = nullptr;
    for (int i = 0; i < driver->hatMount()->ChildCount(); ++i)
      if (driver->hatMount()->Child(i) != &driver->crown()->node()) worn = driver->hatMount()->Child(i);
    ASSERT_NE(worn, nullptr);
    driver->Hurt(mirror, {0, 0, 10});
    EXPECT_EQ(driver->hat(), nullptr);
    EXPECT_EQ(HatsOnMount(), 0);
    // Without a parent the hat no longer follows the rider, and its own body carries it.
    EXPECT_EQ(worn->parent(), nullptr) << "thrown loose";
    ASSERT_NE(worn->Get<engine::SphereCollider>(), nullptr);
    auto* body = worn->Get<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->velocity(), engine::Vector3(mirror ? -2.0f : 2.0f, 2, 14));
    EXPECT_FLOAT_EQ(body->mass(), 10);
    EXPECT_EQ(driver->mainAnimator()->GetBool("AniMirror"), mirror);
    Frames(2);
    EXPECT_TRUE(InState("hurt"));
    // A second hit finds no hat and must cope with that, this time from the other side.
    driver->Hurt(!mirror, {0, 0, 10});  // nothing left to throw
    Frames(60);
  }
}

// While the rider lives, its bone bodies are kinematic and their colliders are off, so the
// animation leads the bones and nothing collides with them. ExcuteDeath turns both round and hands
// each bone the given velocity.
TEST_F(DriverHatTest, DeathTurnsTheRiderIntoARagdollAndThrowsItsParts) {
  WeaponTemplate& weapon = MakeWeapon(WeaponType::stick, ShippedModel(WeaponType::stick), {&MakeMotion("attack_thrust", 0.2f)});
  driver->SetWeapon(weapon, MakeAttribute(10));
  driver->SetHat(first);
  engine::Node* model = Find(*driver, "weaponL")->Child(0);
  ASSERT_NE(model, nullptr);
  // The node outlives the Driver on it. After the death the test goes through this reference,
  // because the driver pointer is no longer valid once the component is gone.
  engine::Node& rider = driver->node();
  auto bones = rider.GetAllInChildren<engine::RigidBody>(true);
  ASSERT_GE(bones.size(), 3u) << "ragdoll bodies on the bones";
  for (engine::RigidBody* bone : bones) {
    EXPECT_TRUE(bone->isKinematic()) << bone->node().name();
    for (engine::Collider* collider : bone->node().GetAll<engine::Collider>()) EXPECT_FALSE(collider->enabled());
  }

  driver->ExcuteDeath({1, 2, 15});
  for (engine::RigidBody* bone : bones) {
    SCOPED_TRACE(bone->node().name());
    EXPECT_FALSE(bone->isKinematic());
    EXPECT_EQ(bone->velocity(), engine::Vector3(1, 2, 15));
    EXPECT_EQ(bone->interpolation(), engine::RigidBodyInterpolation::Interpolate);
    auto colliders = bone->node().GetAll<engine::Collider>();
    EXPECT_FALSE(colliders.empty());
    for (engine::Collider* collider : colliders) EXPECT_TRUE(collider->enabled());
  }
  // The stick comes loose as an object of its own, with a collider and the same velocity as the
  // bones.
  EXPECT_EQ(model->parent(), nullptr);
  EXPECT_NE(model->Get<engine::BoxCollider>(), nullptr);
  ASSERT_NE(model->Get<engine::RigidBody>(), nullptr);
  EXPECT_EQ(model->Get<engine::RigidBody>()->velocity(), engine::Vector3(1, 2, 15));
  // The components are removed only as a frame passes. The Animator has to go too, or it would
  // keep posing bones that physics now moves.
  Frames(1);
  EXPECT_EQ(rider.Get<Driver>(), nullptr);
  EXPECT_EQ(rider.Get<engine::Animator>(), nullptr);
  EXPECT_NE(rider.Find("Bip001"), nullptr) << "the ragdoll stays";
  Frames(30);
  EXPECT_LT(bones.front()->node().position().y, 0.75f + 0.4f) << "falls";
}

TEST_F(DriverTest, ANullSuitIsLoggedAndChangesNothing) {
  testing_support::ExpectLog(engine::LogLevel::Error, "角色套装不能为空!!!");
  // This is a copy of the list, so it cannot change along with the renderer and is a fair
  // reference for the comparison after the call.
  auto material = driver->skinMesh()->Get<engine::MeshRenderer>()->sharedMaterials();
  driver->SetSuit(nullptr);
  EXPECT_EQ(driver->skinMesh()->Get<engine::MeshRenderer>()->sharedMaterials(), material);
}

}  // namespace

}  // namespace halvik
