/*
 * Lets the boss car aim its cannon at the player and lob grenades from it. After the base step has
 * moved the car, OnUpdate poses the body and eases the cannon round; Shoot fires along whatever
 * direction the cannon has reached by then, not straight at the player.
 */
#include "world/boss_car.h"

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

constexpr float kThrow = 32;
constexpr float kCannonReturn = 0.8f;

}  // namespace

void BossCar::Init() {
  Boss::Init();
  mCannon = Below("cannon");
  mLunchNode = Below("lunch");
  mBodyRoot = Child("body");
  mWheelRoot = Child("wheel");
  mFollowNode = &CreateFollowNode();
}

void BossCar::OnUpdate() {
  Boss::OnUpdate();
  FollowBoss(mFollowNode.get());
  if (!target) return;
  float dt = engine::Time::delta();
  if (engine::Node* body = mBodyRoot.get()) GroundPose(*body, mWheelRoot.get(), dt);
  engine::Node* cannon = mCannon.get();
  if (!isLookAtTarget || !cannon) return;
  engine::Vector3 toPlayer = target->position() - cannon->position();
  // A zero vector has no direction to look along.
  if (toPlayer.sqrMagnitude() <= 0) return;
  engine::Quaternion goal = engine::Quaternion::LookRotation(toPlayer, engine::Vector3::up);
  // At dt 0.02 the cannon covers 2% of the remaining turn per frame, so it trails a moving player.
  cannon->SetRotation(engine::Quaternion::Lerp(cannon->rotation(), goal, dt));
}

int BossCar::BeginVolley() {
  const BossAttributeTemplate& phase = attribute();
  mAttackTimes = engine::Random::Range(phase.attackMinComb, phase.attackMaxComb + 1);
  return mAttackTimes;
}

void BossCar::Shoot() {
  SampleSound2D::PlayEffect("1028");
  engine::Node* muzzle = mLunchNode.get();
  engine::Node* cannon = mCannon.get();
  // Both are needed: the muzzle gives the starting point, the cannon the direction.
  if (!muzzle || !cannon) return;
  PlayEffectAt("weapon11", muzzle, 1.0f, engine::Vector3::zero);
  engine::Node* grenade = PlayProjectileEffect("grenade01");
  if (!grenade) return;
  grenade->SetPosition(muzzle->position());
  if (mFollowNode) GameManager::TranslateEffectSimulationWorldToCustom(*grenade, *mFollowNode);
  auto& body = grenade->Add<engine::RigidBody>();
  body.SetVelocity({0, 0, velocity().z});
  body.AddForce(kThrow * cannon->forward(), engine::ForceMode::Impulse);
  body.SetInterpolation(engine::RigidBodyInterpolation::Interpolate);
  auto& shot = grenade->Add<Grenade>();
  shot.boss = engine::Ref<Boss>(this);
  // Taken at launch from the current phase and buffs.
  shot.ATK = GetATK();
}

void BossCar::NearHostBeginMoves() {
  // Turned back over kCannonReturn rather than snapped, to the rotation held in
  // startCannonRotation.
  if (engine::Node* cannon = mCannon.get()) engine::Tween::Rotate(*cannon, startCannonRotation, kCannonReturn);
}

}  // namespace halvik
