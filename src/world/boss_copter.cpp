/*
 * Flies a strafing boss whose aim walks down the road toward the player. BeginVolley picks the
 * run's length and its starting x, and Shoot then asks NextAimPoint where to fire. The base
 * schedule's countdown of mAttackTimes is what moves that point from shot to shot. Between shots
 * OnUpdate drags mShootTargetX after the player, so a run bends with the player's steering.
 */
#include "world/boss_copter.h"

#include <algorithm>

#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"

namespace halvik {

namespace {

constexpr float kRunStart = 20;   // ahead of the player
constexpr float kRunLength = 23;  // so the run ends about 3 behind the player
constexpr float kHitGap = 0.25f;  // game seconds between two hits on the player
constexpr float kMoveTime = 0.5f;
constexpr float kTurnBackTime = 1.0f;

}  // namespace

engine::Vector3 BossCopter::AimPoint(float shootTargetX, float playerZ, int attackTimes, int maxAttackTimes) {
  // PreAttack skips a volley of zero shots, so a running volley divides by at least 1. A run of 10
  // aims 20 ahead with 10 left, 8.5 ahead with 5 left and 0.7 behind with 1 left.
  float p = std::clamp(1.0f - static_cast<float>(attackTimes) / static_cast<float>(maxAttackTimes), 0.0f, 1.0f);
  return {shootTargetX, 0, playerZ + kRunStart - kRunLength * p};
}

engine::Vector3 BossCopter::NextAimPoint() const {
  return AimPoint(mShootTargetX, PlayerPosition().z, mAttackTimes, mMaxAttackTimes);
}

void BossCopter::Init() {
  Boss::Init();
  mCannon = Below("cannon");
  mLunchNode = Below("lunch");
  mBodyRoot = Child("body");
  SampleSound2D::PlayEffect("1029");
}

void BossCopter::OnDestroy() {
  Boss::OnDestroy();
  StopEngineSound();
}

void BossCopter::OnUpdate() {
  Boss::OnUpdate();
  engine::Node* body = mBodyRoot.get();
  if (!body || !target) return;
  // Off during a near phase, when the tween from NearHostBeginMoves owns the body's rotation.
  if (isLookAtTarget) {
    float dt = engine::Time::delta();
    FlyingTurn(*body, dt);
    // Closes a dt-sized share of the gap, 2 percent in a 0.02 s frame; the clamp keeps a frame
    // over 1 s from overshooting.
    mShootTargetX += (target->position().x - mShootTargetX) * std::clamp(dt, 0.0f, 1.0f);
  }
  FlyingBob(*body);
}

int BossCopter::BeginVolley() {
  const BossAttributeTemplate& phase = attribute();
  mAttackTimes = mMaxAttackTimes = engine::Random::Range(phase.attackMinComb, phase.attackMaxComb + 1);
  if (mAttackTimes <= 0) return mAttackTimes;
  mShootTargetX = PlayerPosition().x;
  SampleSound2D::PlayEffect("1030");
  return mAttackTimes;
}

void BossCopter::Shoot() {
  engine::Vector3 aim = NextAimPoint();
  engine::Node* cannon = mCannon.get();
  if (cannon) {
    // Must come before the tracer, which flies along the cannon's local z.
    cannon->LookAt(aim);
    engine::Vector3 muzzle = mLunchNode ? mLunchNode->localPosition() : engine::Vector3::zero;
    if (engine::Node* flash = PlayEffectAt("weapon11", cannon, 0.5f, muzzle))
      GameManager::TranslateEffectSimulationWorldToCustom(*flash, *cannon);
    PlayTracer(*cannon, muzzle);
  }
  if (engine::Node* mark = GameManager::PlayITOEffect("saoshedibiao", nullptr, 1.0f)) mark->SetPosition(aim);
  // A miss leaves mLastHitTime alone, so the gap runs from the last hit.
  if (static_cast<float>(engine::Time::time()) - mLastHitTime > kHitGap)
    StrafeHit(aim - engine::Vector3(0, 0, 1), mLastHitTime);
}

void BossCopter::EndVolley() { FadeVolleySound(); }

void BossCopter::NearHostBeginMoves() {
  engine::Tween::MoveY(node(), nearHeight, kMoveTime);
  if (engine::Node* body = mBodyRoot.get()) engine::Tween::Rotate(*body, startBodyRotation, kTurnBackTime);
}

void BossCopter::NearHostOverMoves() { engine::Tween::MoveY(node(), template_().driveHeight, kMoveTime); }

}  // namespace halvik
