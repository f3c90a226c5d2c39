// The bosses' projectiles in a headless physics scene with the race world's layer matrix: what each one
// sets up, the grenade's first landing, hits on a vehicle's hit box, the explosion when the boss is gone
// and the plasma bullets' speed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/rigid_body.h"
#include "motorcycle_fixture.h"
#include "world/boss.h"
#include "world/boss_projectiles.h"

namespace halvik {
namespace {

using AddShot = std::function<engine::Component&(engine::Node&, engine::Ref<Boss>, int atk)>;

template <class T>
AddShot Adds() {
  return [](engine::Node& node, engine::Ref<Boss> boss, int atk) -> engine::Component& {
    // As the firing kind does: the component first, then its boss and damage.
    T& shot = node.Add<T>();
    shot.boss = boss;
    shot.ATK = atk;
    return shot;
  };
}

struct ProjectileCase {
  const char* name;
  AddShot add;
  bool bullet;           // a bullet's effect object brings its collider; none is added
  const char* material;  // physics material of the added sphere
  int layer;
  bool spins;
};

const std::vector<ProjectileCase>& Projectiles() {
  static const std::vector<ProjectileCase> cases = {
      {"Grenade", Adds<Grenade>(), false, "Physic Material/slippy", engine::Layers::Grenade, true},
      {"BounceBomb", Adds<BounceBomb>(), false, "Physic Material/bounce", engine::Layers::Grenade, true},
      {"Fireball1", Adds<Fireball1>(), false, "Physic Material/fireball", engine::Layers::Fireball, false},
      {"Fireball2", Adds<Fireball2>(), false, "Physic Material/fireball", engine::Layers::Fireball, false},
      {"Bullet", Adds<Bullet>(), true, nullptr, engine::Layers::Grenade, false},
      {"AccBullet", Adds<AccBullet>(), true, nullptr, engine::Layers::Grenade, false},
  };
  return cases;
}

// A firing boss with hit points and nothing else, so a rebound's damage shows on it.
class FiringBoss : public Boss {
 public:
  void SetHP(int hp) { mHP = hp; }
};

class BossProjectilesTest : public MotorcycleFixture {
 protected:
  void SetUp() override {
    MotorcycleFixture::SetUp();
    boss = &engine::Node::Create("boss").Add<Boss>();
  }

  // An effect object as the firing kind leaves it: a rigid body with a start velocity; a bullet's
  // effect brings its own sphere collider.
  static engine::Node& Shot(engine::Vector3 position, engine::Vector3 velocity, bool ownCollider, bool gravity = true) {
    engine::Node& node = engine::Node::Create("shot");
    node.SetPosition(position);
    if (ownCollider) node.Add<engine::SphereCollider>().SetRadius(0.5f);
    auto& body = node.Add<engine::RigidBody>();
    body.SetUseGravity(gravity);
    body.SetVelocity(velocity);
    return node;
  }

  // A vehicle standing on the road with its hit box from about 0.15 to 1.75 above it.
  Motorcycle& Target(float z = 0) {
    Motorcycle& vehicle = Make({0, 0, z});
    Frames(30);
    return vehicle;
  }

  engine::Ref<Boss> boss;
};

TEST_F(BossProjectilesTest, EachProjectileSetsUpItsColliderMaterialLayerAndSpin) {
  for (const ProjectileCase& c : Projectiles()) {
    SCOPED_TRACE(c.name);
    engine::Node& node = Shot({0, 20, 0}, {0, 0, 0}, c.bullet, false);
    c.add(node, boss, 1);
    std::vector<engine::Collider*> colliders = node.GetAll<engine::Collider>();
    ASSERT_EQ(colliders.size(), 1u) << "a sphere added, or the bullet's own";
    EXPECT_EQ(colliders.front()->shape(), engine::ColliderShape::Sphere);
    if (c.material) {
      EXPECT_EQ(colliders.front()->material(), engine::PhysicMaterial::Load(c.material));
    } else {
      EXPECT_EQ(colliders.front()->material(), nullptr);
    }
    EXPECT_EQ(node.layer(), c.layer);
    // The spin is given in the first frame and acts at the physics step after it; the body's angular
    // speed limit keeps it well under the 50 asked for.
    Frames(2);
    const float spin = node.Get<engine::RigidBody>()->angularVelocity().magnitude();
    if (c.spins) {
      EXPECT_GT(spin, 5.0f) << "a random spin";
    } else {
      EXPECT_EQ(spin, 0.0f);
    }
    // Once only.
    Frames(10);
    EXPECT_LE(node.Get<engine::RigidBody>()->angularVelocity().magnitude(), spin + 1e-3f);
    engine::Destroy(node);
  }
}

TEST_F(BossProjectilesTest, AGrenadesFirstLandingTakesItsClimbAndForwardSpeedOnly) {
  struct Case {
    engine::Vector3 thrown;
    float slideZ;  // z speed it slides on with
  };
  for (const Case& c : {Case{{1, -4, 6}, 0}, Case{{1, -4, -3}, -3}, Case{{-2, -4, 0}, 0}}) {
    SCOPED_TRACE(c.thrown.z);
    engine::Node& node = Shot({0, 1.0f, 100}, c.thrown, false);
    Grenade& grenade = node.Add<Grenade>();
    grenade.boss = boss;
    grenade.ATK = 10;
    auto* body = node.Get<engine::RigidBody>();
    for (int i = 0; i < 60 && !grenade.mHitGround; ++i) Frames(1);
    ASSERT_TRUE(grenade.mHitGround);
    EXPECT_NEAR(body->velocity().x, c.thrown.x, 0.1f) << "sideways speed kept";
    EXPECT_NEAR(body->velocity().y, 0.0f, 0.25f);
    EXPECT_NEAR(body->velocity().z, c.slideZ, 0.2f);
    // It slides on: never up off the road, never forward.
    for (int i = 0; i < 30; ++i) {
      Frames(1);
      EXPECT_LT(node.position().y, 0.6f);
      EXPECT_LT(body->velocity().z, 0.05f);
    }
    engine::Destroy(node);
    Frames(1);
  }
}

TEST_F(BossProjectilesTest, TwoProjectilesInOneStepBothHitTheVehicleAndGo) {
  Motorcycle& vehicle = Target();
  const int hp = vehicle.HP;
  // Side by side, at the hit box's height, 1.6 in front of it: they touch it in the same step, and each
  // other not at all (the matrix keeps grenades and fireballs apart).
  engine::Node& grenade = Shot({-0.2f, 1.0f, 2.5f}, {0, 0, -10}, false, false);
  engine::Node& fireball = Shot({0.2f, 1.0f, 2.5f}, {0, 0, -10}, false, false);
  Adds<Grenade>()(grenade, boss, 7);
  Adds<Fireball1>()(fireball, boss, 5);
  engine::Ref<engine::Node> first(&grenade), second(&fireball);
  Frames(20);
  EXPECT_EQ(vehicle.HP, hp - 12);
  EXPECT_FALSE(first) << "destroyed at its first vehicle hit";
  EXPECT_FALSE(second);
}

// A vehicle that always rebounds strikes back at the boss a hit names: every projectile's but the
// crossing fireball's.
TEST_F(BossProjectilesTest, AReboundStrikesBackAtTheBossOfEveryHitButTheCrossingFireballs) {
  unlocked.features_reboundProbability = 1;
  unlocked.features_reboundEffect = 0.5f;
  MotorcycleTemplate reboundBike = bike;
  reboundBike.capacity = MotorCapacity::rebound;
  for (const ProjectileCase& c : Projectiles()) {
    SCOPED_TRACE(c.name);
    auto& firing = engine::Node::Create("boss").Add<FiringBoss>();
    firing.SetHP(100);
    Motorcycle& vehicle = Make({0, 0, 0}, 2, &reboundBike);
    Frames(30);
    engine::Node& node = Shot({0, 1.0f, 2.5f}, {0, 0, -10}, c.bullet, false);
    c.add(node, engine::Ref<Boss>(&firing), 40);
    Frames(20);
    EXPECT_EQ(vehicle.HP, 60);
    EXPECT_EQ(firing.HP(), std::string(c.name) == "Fireball2" ? 100 : 80);
    engine::Destroy(vehicle.node());
    engine::Destroy(firing.node());
    Frames(1);
  }
}

TEST_F(BossProjectilesTest, WithTheBossGoneEveryProjectileExplodesOnTheNextFrameWithoutDamage) {
  Motorcycle& vehicle = Target();
  const int hp = vehicle.HP;
  std::vector<engine::Ref<engine::Node>> shots;
  float x = -0.6f;
  for (const ProjectileCase& c : Projectiles()) {
    // On their way to the hit box, a few frames out.
    engine::Node& node = Shot({x, 1.0f, 4.0f}, {0, 0, -6}, c.bullet, false);
    c.add(node, boss, 10);
    shots.emplace_back(&node);
    x += 0.24f;
  }
  Frames(1);
  engine::Destroy(*boss);  // the boss's death removes its component
  Frames(1);
  for (std::size_t i = 0; i < shots.size(); ++i) EXPECT_TRUE(shots[i]) << Projectiles()[i].name << " still flying";
  Frames(1);
  for (std::size_t i = 0; i < shots.size(); ++i) EXPECT_FALSE(shots[i]) << Projectiles()[i].name << " exploded";
  Frames(60);
  EXPECT_EQ(vehicle.HP, hp);
}

TEST_F(BossProjectilesTest, APlasmaBulletKeepsItsSpeedWhileTheTurningOneComesBack) {
  struct Case {
    const char* name;
    AddShot add;
    float after04;  // z speed after 0.4 s and after 1 s, fired at 12
    float after1;
  };
  for (const Case& c : {Case{"Bullet", Adds<Bullet>(), 12, 12}, Case{"AccBullet", Adds<AccBullet>(), 0, -18}}) {
    SCOPED_TRACE(c.name);
    engine::Node& node = Shot({0, 30, 0}, {0, 0, 12}, true, false);
    c.add(node, boss, 1);
    auto* body = node.Get<engine::RigidBody>();
    Frames(24);
    EXPECT_NEAR(body->velocity().z, c.after04, 0.01f);
    Frames(36);
    EXPECT_NEAR(body->velocity().z, c.after1, 0.01f);
    engine::Destroy(node);
    Frames(1);
  }
}

}  // namespace
}  // namespace halvik
