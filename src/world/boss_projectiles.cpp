/*
 * Sets up, steps and ends what the bosses fire. Both families run the same course: set-up on
 * creation, a frame step that ends the projectile once its boss is gone, and a contact call that
 * picks out vehicles before it shows the effect and deals the damage. BossBomb varies through
 * hooks for material, layer, spin and other contacts, Bullet through hooks for speed and hit
 * effect. Destruction is only marked at first, so frame step and contact call both test the
 * pending flag before doing anything.
 */
#include "world/boss_projectiles.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/layers.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/rigid_body.h"
#include "engine/random.h"
#include "engine/time.h"
#include "progression/game_manager.h"
#include "world/motorcycle.h"

namespace halvik {
namespace {

constexpr float kEffectSeconds = 5.0f;
constexpr float kSpin = 50.0f;
// z speed an AccBullet loses per second.
constexpr float kBulletDeceleration = 30.0f;

// The vehicle a contact touched, if it is one that still races.
Motorcycle* VehicleOf(const engine::Collision& collision) {
  engine::Node* node = collision.node.get();
  return node ? node->Get<Motorcycle>() : nullptr;
}

// The contact list may be empty, and front() on an empty one is undefined, so the caller's
// fallback position stands in.
engine::Vector3 FirstContactPoint(const engine::Collision& collision, engine::Vector3 fallback) {
  return collision.contacts.empty() ? fallback : collision.contacts.front().point;
}

// The projectile's node and the nodes of its colliders go to `layer`, so whichever node of the effect
// carries the collider, it is the projectile layer that meets the vehicles.
void PutOnLayer(engine::Node& node, int layer) {
  node.SetLayer(layer);
  for (engine::Collider* collider : node.GetAllInChildren<engine::Collider>()) collider->node().SetLayer(layer);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Grenades, bounce bombs, fireballs

void BossBomb::OnCreate() {
  // This runs while the component is being added, before the firing code has written boss and ATK,
  // so nothing here may depend on them.
  auto& sphere = node().Add<engine::SphereCollider>();
  sphere.SetMaterial(engine::PhysicMaterial::Load(materialPath()));
  node().SetLayer(projectileLayer());
}

void BossBomb::Explode(engine::Node* parent, engine::Vector3 position) {
  // The position is set in world space after parenting, so the blast starts at the contact point
  // and then travels with the vehicle it hangs under.
  if (engine::Node* effect = GameManager::PlayITOEffect("baozha02", parent, kEffectSeconds))
    effect->SetPosition(position);
  engine::Destroy(node());
}

void BossBomb::OnUpdate() {
  if (node().destroyPending()) return;
  // A boss reference that was never written looks the same as a dead boss, so the firing code must
  // set it before the first frame step.
  if (!boss) {
    Explode(nullptr, node().position());
    return;
  }
  if (spins() && !isRotate) {
    if (engine::RigidBody* body = node().Get<engine::RigidBody>()) {
      const float x = engine::Random::Range(-1.0f, 1.0f);
      const float y = engine::Random::Range(-1.0f, 1.0f);
      const float z = engine::Random::Range(-1.0f, 1.0f);
      // Normalising makes each spin equally strong and leaves only its axis to chance: a draw of
      // (0.3, 0, 0.4) becomes (0.6, 0, 0.8) and adds (30, 0, 40). The flag is set only once a body
      // was found, so without one the next frame tries again.
      body->AddTorque(engine::Vector3(x, y, z).normalized() * kSpin, engine::ForceMode::VelocityChange);
      isRotate = true;
    }
  }
}

void BossBomb::OnCollisionEnter(const engine::Collision& collision) {
  // One hit per projectile, even when it touches two vehicles in one step.
  if (node().destroyPending()) return;
  Motorcycle* vehicle = VehicleOf(collision);
  if (!vehicle) {
    OnHitOther();
    return;
  }
  // The boss died since the last frame: the projectile goes off harmlessly, as the frame step would.
  if (!boss) {
    Explode(nullptr, node().position());
    return;
  }
  // The projectile is marked for destruction before the damage is dealt, so whatever the attack
  // sets off already finds it spent.
  Explode(&vehicle->node(), FirstContactPoint(collision, node().position()));
  vehicle->BeAttacked(ATK, hitBoss());
}

void Grenade::OnHitOther() {
  if (mHitGround) return;
  mHitGround = true;
  if (engine::RigidBody* body = node().Get<engine::RigidBody>()) {
    const engine::Vector3 v = body->velocity();
    // A velocity of (1, -3, 12) becomes (1, 0, 0), while a z speed of -4 is kept. Later contacts
    // return early, so the speed is cut only once.
    body->SetVelocity(engine::Vector3(v.x, 0.0f, std::min(v.z, 0.0f)));
  }
}

const char* Grenade::materialPath() const { return "Physic Material/slippy"; }
int Grenade::projectileLayer() const { return engine::Layers::Grenade; }
const char* BounceBomb::materialPath() const { return "Physic Material/bounce"; }
int BounceBomb::projectileLayer() const { return engine::Layers::Grenade; }
const char* Fireball1::materialPath() const { return "Physic Material/fireball"; }
int Fireball1::projectileLayer() const { return engine::Layers::Fireball; }
const char* Fireball2::materialPath() const { return "Physic Material/fireball"; }
int Fireball2::projectileLayer() const { return engine::Layers::Fireball; }

// ---------------------------------------------------------------------------------------------------
// Plasma bullets

void Bullet::OnCreate() {
  PutOnLayer(node(), engine::Layers::Grenade);
  // The body is looked up only here, so it has to be on the node before the bullet is added.
  rb = node().Get<engine::RigidBody>();
}

void Bullet::OnUpdate() {
  if (node().destroyPending()) return;
  if (!boss) {
    PlayHitEffect(nullptr, node().position());
    engine::Destroy(node());
    return;
  }
  UpdateSpeed();
}

void Bullet::OnCollisionEnter(const engine::Collision& collision) {
  if (node().destroyPending()) return;
  Motorcycle* vehicle = VehicleOf(collision);
  // Contacts with anything but a vehicle do not end a bullet.
  if (!vehicle) return;
  if (!boss) {
    PlayHitEffect(nullptr, node().position());
    engine::Destroy(node());
    return;
  }
  PlayHitEffect(&vehicle->node(), FirstContactPoint(collision, node().position()));
  engine::Destroy(node());
  vehicle->BeAttacked(ATK, boss.get());
}

void Bullet::UpdateSpeed() {}

void Bullet::PlayHitEffectNamed(const std::string& name, engine::Node* parent, engine::Vector3 position) {
  if (engine::Node* effect = GameManager::PlayITOEffect(name, parent, kEffectSeconds)) effect->SetPosition(position);
}

void Bullet::PlayHitEffect(engine::Node* parent, engine::Vector3 position) {
  PlayHitEffectNamed("HuanPi/bulletBlue/hit/blue_Hit", parent, position);
}

void AccBullet::UpdateSpeed() {
  engine::RigidBody* body = rb.get();
  if (!body) return;
  engine::Vector3 v = body->velocity();
  // From 15 units per second the bullet stands still after half a second and is back at -15 after
  // a full one; no lower limit applies.
  v.z -= kBulletDeceleration * engine::Time::delta();
  body->SetVelocity(v);
}

void AccBullet::PlayHitEffect(engine::Node* parent, engine::Vector3 position) {
  PlayHitEffectNamed("HuanPi/bulletBlue/hit/red_Hit", parent, position);
}

}  // namespace halvik
