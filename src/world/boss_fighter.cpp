/*
 * Fires single plasma bullets from a flying body, with a random lane and a random colour for each.
 * BeginVolley reads the shot count and the red chance once per volley, and Shoot rolls against
 * that chance. A bullet is an effect object given a velocity and a Bullet or AccBullet component,
 * which receives the boss and its attack value.
 */
#include "world/boss_fighter.h"

#include <string>

#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/physics/rigid_body.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"
#include "world/boss_projectiles.h"

namespace halvik {

namespace {

constexpr float kBulletSpeed = 12;
constexpr float kRoadHalfWidth = 6;
// The share of bullets fired straight down the player's line; the rest spread over the road.
constexpr float kAimedShare = 0.1f;
constexpr float kTurnBackTime = 0.8f;

}  // namespace

void BossFighter::Init() {
  Boss::Init();
  firepoint1 = Below("c1");
  firepoint2 = Below("c2");
  firepoint3 = Below("c3");
  firepoint4 = Below("c4");
  mLunchNode = Below("lunch");
  mBodyRoot = Child("body");
  SampleSound2D::PlayEffect("1029");
}

void BossFighter::OnDestroy() {
  Boss::OnDestroy();
  StopEngineSound();
}

void BossFighter::OnUpdate() {
  Boss::OnUpdate();
  engine::Node* body = mBodyRoot.get();
  if (!body || !target) return;
  // Three times the turning rate of the copter and the drone, which pass the bare frame time.
  if (isLookAtTarget) FlyingTurn(*body, 3 * engine::Time::delta());
  FlyingBob(*body);
}

int BossFighter::BeginVolley() {
  const BossAttributeTemplate& phase = attribute();
  mAttackTimes = phase.attackMinComb;
  // attackMaxComb is the fighter's chance in percent of a red bullet.
  accelerateProbability = phase.attackMaxComb;
  // Returns ahead of the sound, so a skipped volley stays silent.
  if (mAttackTimes <= 0) return mAttackTimes;
  SampleSound2D::PlayEffect("1030");
  return mAttackTimes;
}

void BossFighter::Shoot() {
  // The four points only flash; the one bullet takes its height and z from mLunchNode.
  for (const engine::Ref<engine::Node>* point : {&firepoint1, &firepoint2, &firepoint3, &firepoint4})
    if (engine::Node* at = point->get()) PlayEffectAt("weapon15", at, 0.5f, engine::Vector3::zero);
  // Rolled before the bullet exists, because the result picks both the effect and the component. A
  // chance of 0 never gives red.
  bool red = engine::Random::Range(0, 100) < accelerateProbability;
  engine::Node* bullet = PlayProjectileEffect(red ? kRedBullet : kBlueBullet);
  if (!bullet) return;
  engine::Vector3 muzzle = mLunchNode ? mLunchNode->position() : node().position();
  // One shot in ten takes the player's current x; the others land anywhere from -6 to 6, whatever
  // the muzzle's own x.
  float x = engine::Random::Range(0.0f, 1.0f) < kAimedShare ? PlayerPosition().x
                                                             : engine::Random::Range(-kRoadHalfWidth, kRoadHalfWidth);
  bullet->SetPosition({x, muzzle.y, muzzle.z});
  // The bullet's effect object brings its own collider and rigid body.
  engine::RigidBody* body = bullet->Get<engine::RigidBody>();
  // Reuses the effect's body where there is one and adds one otherwise, so the velocity below has
  // a body to act on.
  if (!body) body = &bullet->Add<engine::RigidBody>();
  body->SetUseGravity(false);
  body->SetVelocity({0, 0, kBulletSpeed});
  Bullet& shot = red ? static_cast<Bullet&>(bullet->Add<AccBullet>()) : bullet->Add<Bullet>();
  // Set through the Bullet base, so both colours get the same owner and damage.
  shot.boss = engine::Ref<Boss>(this);
  shot.ATK = attribute().ATK;
}

void BossFighter::EndVolley() { FadeVolleySound(); }

void BossFighter::NearHostBeginMoves() {
  // Turns the body level but, unlike the copter and the drone, leaves the flight height as it is.
  if (engine::Node* body = mBodyRoot.get()) engine::Tween::Rotate(*body, startBodyRotation, kTurnBackTime);
}

}  // namespace halvik
