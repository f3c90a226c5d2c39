#pragma once
// The bosses' physical projectiles: grenades (beast, car), bounce bombs (tank), rolling and crossing
// fireballs (dragon) and plasma bullets, straight or turning back (fighter). The firing kind adds one to
// an effect object that it has already given a rigid body, a start velocity and a 5 s lifetime, then
// writes `boss` and `ATK`. From then on the engine drives it: a per-frame step and a contact call.
//
// Lifecycle: added (its collider, physics material and layer are set at once); each frame it explodes
// in place if its boss is gone; its first contact with a vehicle explodes it on the vehicle and hurts
// it; otherwise it lives until its effect object's lifetime runs out.

#include <string>

#include "engine/component.h"
#include "engine/math/vector.h"
#include "engine/object.h"

namespace engine {
class Node;
class RigidBody;
struct Collision;
}  // namespace engine

namespace halvik {

class Boss;
class Motorcycle;

// What grenades, bounce bombs and fireballs share: a sphere collider with a physics material, the
// explosion "baozha02", and damage on the first vehicle they touch.
class BossBomb : public engine::Component {
 public:
  engine::Ref<Boss> boss;
  int ATK = 0;
  bool mHitGround = false;
  bool isRotate = false;

  void OnCreate() override;
  void OnUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  // Resource path of the sphere's physics material, and the node's layer.
  virtual const char* materialPath() const = 0;
  virtual int projectileLayer() const = 0;
  // Grenades and bounce bombs tumble: a random spin once, in their first frame.
  virtual bool spins() const { return false; }
  // The boss a vehicle's rebound may strike back.
  virtual Boss* hitBoss() const { return boss.get(); }
  // A contact with anything that is not a vehicle.
  virtual void OnHitOther() {}
  void Explode(engine::Node* parent, engine::Vector3 position);
};

class Grenade final : public BossBomb {
 protected:
  const char* materialPath() const override;
  int projectileLayer() const override;
  bool spins() const override { return true; }
  // The first landing takes away the climb and any forward speed, so the grenade slides on.
  void OnHitOther() override;
};

class BounceBomb final : public BossBomb {
 protected:
  const char* materialPath() const override;
  int projectileLayer() const override;
  bool spins() const override { return true; }
};

// Rolls along the road toward the player.
class Fireball1 final : public BossBomb {
 protected:
  const char* materialPath() const override;
  int projectileLayer() const override;
};

// Crosses the road; its hit names no boss, so a rebound never strikes the dragon back.
class Fireball2 final : public BossBomb {
 protected:
  const char* materialPath() const override;
  int projectileLayer() const override;
  Boss* hitBoss() const override { return nullptr; }
};

// A plasma bullet: the effect object brings its own collider; it keeps its velocity.
class Bullet : public engine::Component {
 public:
  engine::Ref<Boss> boss;
  int ATK = 0;
  engine::Ref<engine::RigidBody> rb;

  void OnCreate() override;
  void OnUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  virtual void UpdateSpeed();
  // The hit effect for 5 s at `position`, under `parent` (null: the scene root).
  virtual void PlayHitEffect(engine::Node* parent, engine::Vector3 position);

 protected:
  void PlayHitEffectNamed(const std::string& name, engine::Node* parent, engine::Vector3 position);
};

// Fired forward, it slows down at 30 m/s² along z, stops and flies back at the player ever faster.
class AccBullet final : public Bullet {
 public:
  void UpdateSpeed() override;
  void PlayHitEffect(engine::Node* parent, engine::Vector3 position) override;
};

}  // namespace halvik
