/*
 * Strafes two parallel lines at once, in waves that go back and forth across the road. BeginVolley
 * splits the phase's shots into waves and freezes the player's x and side, which AimPoints then
 * uses for the whole volley, while z follows the player. Shoot fires both cannons, and NextShot
 * refills mAttackTimes when a wave runs out, so the shared schedule sees one long volley.
 */
#include "world/boss_drone.h"

#include <algorithm>

#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"

namespace halvik {

namespace {

constexpr float kSweep = 4.5f;    // how far a wave's lines move across the road
constexpr float kSpacing = 4.5f;  // between the two lines
constexpr float kLineAhead = 0.5f;
constexpr float kHitGap = 0.5f;   // game seconds between two hits on the player
constexpr float kMoveTime = 0.5f;
constexpr float kTurnBackTime = 1.0f;

}  // namespace

std::pair<engine::Vector3, engine::Vector3> BossDrone::AimPoints(float shootTargetX, float playerZ, int initialWave,
                                                                   int wave, int attackTimes, int maxAttackTimes) {
  // The sweep s grows from 0 as the wave's shots are used up; with 3 shots per wave it is 0, 1.5
  // and 3.
  float s = kSweep * std::clamp(1.0f - static_cast<float>(attackTimes) / static_cast<float>(maxAttackTimes), 0.0f, 1.0f);
  bool odd = wave % 2 == 1;
  // The first wave sweeps from the player's side toward the other; the next sweeps back.
  float o = 0;
  float g = 0;
  if (initialWave == 1) {
    // With the volley begun at x 2 and 3 shots per wave, wave 1 puts the first line at 5, 3.5 and
    // 2 and the second, 4.5 to its left, at 0.5, -1 and -2.5. Wave 2 runs the first line through
    // 0.5, 2 and 3.5. The other branch mirrors these offsets.
    o = odd ? 3 - s : s - 1.5f;
    g = -kSpacing;
  } else {
    o = odd ? s - 3 : 1.5f - s;
    g = kSpacing;
  }
  engine::Vector3 first(shootTargetX + o, 0, playerZ + kLineAhead);
  return {first, first + engine::Vector3(g, 0, 0)};
}

std::pair<engine::Vector3, engine::Vector3> BossDrone::NextAimPoints() const {
  return AimPoints(mShootTargetX, PlayerPosition().z, initialWave, currentAttackWave, mAttackTimes, mMaxAttackTimes);
}

void BossDrone::Init() {
  Boss::Init();
  mCannon1 = Below("cannon1");
  mCannon2 = Below("cannon2");
  mLunchNode1 = Below("lunch1");
  mLunchNode2 = Below("lunch2");
  hitDirection1 = Below("hitdirection1");
  hitDirection2 = Below("hitdirection2");
  mBodyRoot = Child("body");
  SampleSound2D::PlayEffect("1029");
}

void BossDrone::OnDestroy() {
  Boss::OnDestroy();
  StopEngineSound();
}

void BossDrone::OnUpdate() {
  Boss::OnUpdate();
  engine::Node* body = mBodyRoot.get();
  if (!body || !target) return;
  // Skipped in a near phase, so it does not pull against the tween that levels the body.
  if (isLookAtTarget) FlyingTurn(*body, engine::Time::delta());
  FlyingBob(*body);
}

int BossDrone::BeginVolley() {
  const BossAttributeTemplate& phase = attribute();
  // For this kind attackMaxComb is the number of waves and attackMinComb the shots of all waves
  // together. The integer division drops a remainder: 10 shots in 3 waves fire 3 each, 9 in all.
  mAttackWaves = phase.attackMaxComb;
  currentAttackWave = 1;
  // Shots per wave; fewer shots than waves (or no waves) is invalid data and fires nothing.
  mAttackTimes = mMaxAttackTimes = mAttackWaves > 0 ? phase.attackMinComb / mAttackWaves : 0;
  if (mAttackTimes <= 0) return mAttackTimes;
  float playerX = PlayerPosition().x;
  mShootTargetX = playerX;
  initialWave = playerX >= 0 ? 1 : 0;
  SampleSound2D::PlayEffect("1030");
  return mAttackTimes;
}

void BossDrone::Shoot() {
  auto [first, second] = NextAimPoints();
  Strafe(mCannon1.get(), mLunchNode1.get(), hitDirection1.get(), first);
  Strafe(mCannon2.get(), mLunchNode2.get(), hitDirection2.get(), second);
  // Both lines share one timer, and the second is tested only if the first missed, so a shot hits
  // at most once.
  if (static_cast<float>(engine::Time::time()) - mLastHitTime > kHitGap) {
    if (!StrafeHit(first - engine::Vector3(0, 0, 1), mLastHitTime))
      StrafeHit(second - engine::Vector3(0, 0, 1), mLastHitTime);
  }
}

void BossDrone::Strafe(engine::Node* cannon, engine::Node* muzzle, engine::Node* direction, engine::Vector3 aim) {
  engine::Vector3 muzzleAt = muzzle ? muzzle->localPosition() : engine::Vector3::zero;
  if (cannon) {
    cannon->LookAt(aim);
    if (engine::Node* flash = PlayEffectAt("weapon11", cannon, 0.5f, muzzleAt))
      GameManager::TranslateEffectSimulationWorldToCustom(*flash, *cannon);
  }
  if (direction) {
    // The tracer hangs on this node rather than on the cannon, so it needs its own turn toward the
    // aim.
    direction->LookAt(aim);
    PlayTracer(*direction, muzzleAt);
  }
  if (engine::Node* mark = GameManager::PlayITOEffect("saoshedibiao", nullptr, 1.0f)) mark->SetPosition(aim);
}

// Called after the countdown. With 2 waves of 3, the count goes 3, 2, 1, 0, is refilled to 3 for
// wave 2, and the next 0 ends the volley. Waves are therefore separated by the ordinary shot
// interval.
bool BossDrone::NextShot() {
  if (mAttackTimes > 0) return true;
  if (currentAttackWave >= mAttackWaves) return false;
  currentAttackWave += 1;
  mAttackTimes = mMaxAttackTimes;
  return true;
}

void BossDrone::EndVolley() { FadeVolleySound(); }

void BossDrone::NearHostBeginMoves() {
  // Moves the boss node, while FlyingBob moves the body below it, so the height change and the bob
  // add up.
  engine::Tween::MoveY(node(), nearHeight, kMoveTime);
  if (engine::Node* body = mBodyRoot.get()) engine::Tween::Rotate(*body, startBodyRotation, kTurnBackTime);
}

void BossDrone::NearHostOverMoves() { engine::Tween::MoveY(node(), template_().driveHeight, kMoveTime); }

}  // namespace halvik
