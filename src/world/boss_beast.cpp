/*
 * Adds a swaying body, an aiming head and a grenade volley to the common boss movement. Each frame
 * the base step sets the velocity, the body then leans with it, and the late step turns the neck,
 * so the head aims from where the body now is. BeginVolley picks the number of shots, and Shoot
 * gives each grenade its damage and motion as it leaves.
 */
#include "world/boss_beast.h"

#include <cmath>

#include "data/world_tables.h"
#include "engine/anim/animator.h"
#include "engine/math/quaternion.h"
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

constexpr float kFade = 0.15f;
constexpr float kNearHeight = 3;
constexpr float kRiseTime = 0.5f;
constexpr float kThrow = 32;
// The head aims this far below the player, so its grenades land on the road ahead of the vehicle.
constexpr float kAimDrop = 16;

}  // namespace

void BossBeast::Init() {
  Boss::Init();
  mAnimator = node().Get<engine::Animator>();
  mBodyRoot = Child("root");
  mLookAtNode = Below("LookAt");
  mFollowNode = &CreateFollowNode();
  node().SetLocalEulerAngles({-15, 0, 0});
  // Added before the race scene hears the boss, so the death pose starts before the level completes.
  onDeath.Add(*this, [this] { OnBeastDeath(); });
}

void BossBeast::OnUpdate() {
  Boss::OnUpdate();
  FollowBoss(mFollowNode.get());
  engine::Node* body = mBodyRoot.get();
  if (!target || !body) return;
  engine::Vector3 v = velocity();
  float dt = engine::Time::delta();
  // A sideways speed of 4 gives (-8, 176, 12) and -4 gives (-8, 184, -12): the body turns and
  // rolls with the direction but pitches the same both ways.
  engine::Quaternion lean = engine::Quaternion::Euler(-std::fabs(2 * v.x), 180 - v.x, 3 * v.x);
  body->SetLocalRotation(engine::Quaternion::Slerp(body->localRotation(), lean, 8 * dt));
  engine::Vector3 local = body->localPosition();
  // Set outright, not added, so the bob stays within 0.3 of the centre and cannot drift.
  body->SetLocalPosition({0, 0.3f * std::sin(3 * static_cast<float>(engine::Time::time())), local.z});
}

void BossBeast::OnLateUpdate() {
  engine::Node* head = mLookAtNode.get();
  if (!isLookAtTarget || !target || !head || !head->parent()) return;
  engine::Node& neck = *head->parent();
  engine::Vector3 aim = target->position() - engine::Vector3(0, kAimDrop, 0) - head->position();
  // The turn that would bring the head's forward onto the aim is applied to the neck, its parent,
  // which carries the head round with it.
  engine::Quaternion goal = engine::Quaternion::FromToRotation(head->forward(), aim) * neck.rotation();
  neck.SetRotation(engine::Quaternion::Slerp(neck.rotation(), goal, 4 * engine::Time::delta()));
}

int BossBeast::BeginVolley() {
  const BossAttributeTemplate& phase = attribute();
  // The + 1 lets attackMaxComb itself be drawn; a draw of 0 skips the wind-up.
  mAttackTimes = engine::Random::Range(phase.attackMinComb, phase.attackMaxComb + 1);
  if (mAttackTimes > 0 && mAnimator) mAnimator->CrossFadeInFixedTime("attack01", kFade);
  return mAttackTimes;
}

void BossBeast::Shoot() {
  engine::Node* head = mLookAtNode.get();
  SampleSound2D::PlayEffect("1028");
  if (!head) return;
  PlayEffectAt("boss03_fire", head, 1.0f, {0, 0, 2});
  engine::Node* grenade = PlayProjectileEffect("grenade01");
  if (!grenade) return;
  grenade->SetPosition(head->position() + 2 * head->forward());
  if (mFollowNode) GameManager::TranslateEffectSimulationWorldToCustom(*grenade, *mFollowNode);
  auto& body = grenade->Add<engine::RigidBody>();
  // The boss's speed along the track is the base and the impulse adds to it, so the throw is
  // relative to the moving boss.
  body.SetVelocity({0, 0, velocity().z});
  body.AddForce(kThrow * head->forward(), engine::ForceMode::Impulse);
  body.SetInterpolation(engine::RigidBodyInterpolation::Interpolate);
  auto& shot = grenade->Add<Grenade>();
  shot.boss = engine::Ref<Boss>(this);
  shot.ATK = GetATK();
}

void BossBeast::EndVolley() {
  if (mAnimator) mAnimator->CrossFadeInFixedTime("attack03", kFade);
}

// Can run alongside Boss::OnUpdate, whose velocity has no y part.
void BossBeast::NearHostBeginMoves() { engine::Tween::MoveY(node(), kNearHeight, kRiseTime); }

void BossBeast::NearHostOverMoves() { engine::Tween::MoveY(node(), template_().driveHeight, kRiseTime); }

void BossBeast::OnBeastDeath() {
  if (engine::Node* body = mBodyRoot.get())
    engine::Tween::LocalRotate(*body, engine::Vector3(0, 180, 0), 0.3f).SetEase(engine::Ease::Linear);
  // Relative, so a speed of 40 carries the beast 40 units on over 1.5 s. The tweens act on nodes,
  // which outlast this component after Die.
  engine::Tween::MoveZ(node(), velocity().z, 1.5f).SetRelative().SetEase(engine::Ease::OutSine);
  engine::Tween::LocalRotate(node(), engine::Quaternion::identity, 0.3f).SetEase(engine::Ease::Linear);
  if (mAnimator) mAnimator->CrossFadeInFixedTime("dead", kFade);
}

}  // namespace halvik
