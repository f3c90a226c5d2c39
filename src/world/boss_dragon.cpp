/*
 * Drives an animated ground boss that throws physical fireballs instead of testing hits itself.
 * Shoot places an effect object, gives it a rigid body and attaches a fireball component that
 * carries the boss and its attack value. attackMode picks the path and flips in EndVolley, so it
 * stays the same throughout a volley. OnUpdate handles the pose, the cannon and the follow node.
 */
#include "world/boss_dragon.h"

#include "data/world_tables.h"
#include "engine/anim/animator.h"
#include "engine/math/quaternion.h"
#include "engine/node.h"
#include "engine/physics/rigid_body.h"
#include "engine/random.h"
#include "engine/time.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"
#include "world/boss_projectiles.h"

namespace halvik {

void BossDragon::OnCreate() { mAnimator = node().GetInChildren<engine::Animator>(true); }

void BossDragon::Init() {
  Boss::Init();
  mCannon = Below("cannon");
  mLunchNode = Below("lunch");
  mBodyRoot = Child("body");
  mWheelRoot = Child("wheel");
  mFollowNode = &CreateFollowNode();
}

void BossDragon::OnUpdate() {
  Boss::OnUpdate();
  // Ahead of the target check, so the node keeps pace with the boss even without a player.
  FollowBoss(mFollowNode.get());
  if (!alive() && mAnimator) mAnimator->SetTrigger("Die");
  if (!target) return;
  if (engine::Node* body = mBodyRoot.get()) GroundPose(*body, mWheelRoot.get(), engine::Time::delta());
  engine::Node* cannon = mCannon.get();
  if (!isLookAtTarget || !cannon) return;
  engine::Vector3 toPlayer = target->position() - cannon->position();
  // A zero vector has no direction to look along, hence the length check.
  if (toPlayer.sqrMagnitude() > 0) cannon->SetRotation(engine::Quaternion::LookRotation(toPlayer, engine::Vector3::up));
}

int BossDragon::BeginVolley() {
  // The shot count is fixed here; there is no random range, because attackMaxComb serves as speed
  // in Shoot.
  mAttackTimes = attribute().attackMinComb;
  return mAttackTimes;
}

void BossDragon::Shoot() {
  SampleSound2D::PlayEffect("1028");
  engine::Node* muzzle = mLunchNode.get();
  if (!muzzle) return;
  PlayEffectAt("weapon11", muzzle, 1.0f, engine::Vector3::zero);
  engine::Node* fireball = PlayProjectileEffect("fireball");
  if (!fireball) return;
  // attackMaxComb is the dragon's fireball speed.
  float speed = static_cast<float>(attribute().attackMaxComb);
  engine::Vector3 from = muzzle->position();
  if (mFollowNode) GameManager::TranslateEffectSimulationWorldToCustom(*fireball, *mFollowNode);
  int atk = attribute().ATK;
  if (attackMode == 0) {
    // The x is taken once, at firing; the velocity has no sideways part. With attackMaxComb 8 it
    // is (0, 0, -8).
    fireball->SetPosition({PlayerPosition().x, from.y, from.z});
    auto& body = fireball->Add<engine::RigidBody>();
    body.SetUseGravity(false);
    body.SetVelocity({0, 0, -speed});
    body.SetInterpolation(engine::RigidBodyInterpolation::Interpolate);
    auto& shot = fireball->Add<Fireball1>();
    shot.boss = engine::Ref<Boss>(this);
    shot.ATK = atk;
  } else {
    fireball->SetPosition({0, from.y, from.z});
    auto& body = fireball->Add<engine::RigidBody>();
    body.SetUseGravity(false);
    // A coin flip picks the side, starting from the middle of the road at x 0.
    body.SetVelocity({engine::Random::Range(0.0f, 1.0f) < 0.5f ? -speed : speed, 0, 0});
    auto& shot = fireball->Add<Fireball2>();
    shot.boss = engine::Ref<Boss>(this);
    shot.ATK = atk;
  }
}

void BossDragon::ContinueVolley() {
  // Runs after each shot that has a successor, so the flag limits SetBool to the first of them.
  if (isAttacking || !mAnimator) return;
  isAttacking = true;
  mAnimator->SetBool("Attack", true);
}

void BossDragon::EndVolley() {
  // Flipped before the animator check, so the modes alternate on a model without an animator too.
  attackMode = attackMode == 0 ? 1 : 0;
  if (!mAnimator) return;
  isAttacking = false;
  mAnimator->SetBool("Attack", false);
}

}  // namespace halvik
