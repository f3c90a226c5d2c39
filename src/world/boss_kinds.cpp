/*
 * Runs the attack loop shared by the boss kinds and holds their common effects, hit test and
 * poses. Play queues PreAttack, which opens a volley and hands over to ExcuteAttack; that step
 * queues itself until NextShot declines, then queues PreAttack again. mAttackTimes ties the loop
 * together: BeginVolley sets it, ExcuteAttack counts it down, and the aim code and
 * CanBeginNearHost read it. A near phase cancels the queued step and restarts the loop when it is
 * over.
 */
#include "world/boss_kinds.h"

#include <array>
#include <cmath>
#include <string>

#include "data/world_tables.h"
#include "engine/audio/audio_source.h"
#include "engine/log.h"
#include "engine/math/quaternion.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "framework/halvik_utils.h"
#include "framework/sample_sound_2d.h"
#include "framework/sound_2d.h"
#include "progression/game_manager.h"
#include "world/boss_beast.h"
#include "world/boss_car.h"
#include "world/boss_copter.h"
#include "world/boss_dragon.h"
#include "world/boss_drone.h"
#include "world/boss_fighter.h"
#include "world/boss_tank.h"
#include "world/motorcycle.h"

namespace halvik {

namespace {

constexpr float kProjectileLifetime = 5.0f;
constexpr float kStrafeRadius = 0.5f;
constexpr float kTracerTime = 0.15f;
constexpr float kTracerMinReach = 12.0f;
constexpr float kTracerMaxReach = 24.0f;
constexpr float kVolleySoundFade = 0.3f;
constexpr const char* kVolleySound = "1030";
constexpr const char* kEngineSound = "1029";

}  // namespace

Boss* AddBossKind(engine::Node& node, BossType type) {
  switch (type) {
    case BossType::beast: return &node.Add<BossBeast>();
    case BossType::car: return &node.Add<BossCar>();
    case BossType::copter: return &node.Add<BossCopter>();
    case BossType::dragon: return &node.Add<BossDragon>();
    case BossType::drone: return &node.Add<BossDrone>();
    case BossType::fighter: return &node.Add<BossFighter>();
    case BossType::tank: return &node.Add<BossTank>();
    default: break;
  }
  engine::Log::Error("Boss: unknown boss type " + std::to_string(static_cast<int>(type)));
  return nullptr;
}

// The first volley waits a full attackCD, while turning toward the player starts at once.
void BossKind::Play() {
  Boss::Play();
  DelayCall("PreAttack", attribute().attackCD, [this] { PreAttack(); });
  isLookAtTarget = true;
}

void BossKind::PreAttack() {
  const BossAttributeTemplate& phase = attribute();
  if (BeginVolley() <= 0) {
    // Invalid phase data: nothing to fire, and a strafing run would divide by its zero length.
    mAttackTimes = 0;
    engine::Log::Warning("Boss: a volley of zero shots is skipped (phase '" + phase.key + "', attackMinComb " +
                         std::to_string(phase.attackMinComb) + ", attackMaxComb " +
                         std::to_string(phase.attackMaxComb) + ")");
    // Tries again after the usual wait, so the loop stays alive and can pick up valid values from
    // a later phase.
    DelayCall("PreAttack", phase.attackCD, [this] { PreAttack(); });
    return;
  }
  float delay = FirstShotDelay();
  if (delay > 0)
    DelayCall("ExcuteAttack", delay, [this] { ExcuteAttack(); });
  else
    ExcuteAttack();
}

// Shoot runs before the countdown, so the first shot sees the full count. A volley of 3 fires with
// 3, 2 and 1 left, while NextShot sees 2, 1 and 0. With an interval of 0.5 s and an attackCD of 2
// s, shots fall at 0, 0.5 and 1 s and the next volley begins at 3 s.
void BossKind::ExcuteAttack() {
  Shoot();
  mAttackTimes -= 1;
  // The phase may have changed with the shot's damage; its values are read where they are used.
  if (NextShot()) {
    DelayCall("ExcuteAttack", attribute().attackCombInterval, [this] { ExcuteAttack(); });
    ContinueVolley();
  } else {
    DelayCall("PreAttack", attribute().attackCD, [this] { PreAttack(); });
    EndVolley();
  }
}

void BossKind::OnNearHostBegin() {
  Boss::OnNearHostBegin();
  // Either step may be the one waiting, so both names are cancelled; a leftover call would fire in
  // the middle of the near phase.
  CancelDelayedCall("PreAttack");
  CancelDelayedCall("ExcuteAttack");
  isLookAtTarget = false;
  NearHostBeginMoves();
}

void BossKind::OnNearHostOver() {
  Boss::OnNearHostOver();
  // Starts over with PreAttack, so a volley that was cut short is not resumed; BeginVolley sets
  // fresh counters.
  DelayCall("PreAttack", attribute().attackCD, [this] { PreAttack(); });
  isLookAtTarget = true;
  NearHostOverMoves();
}

bool BossKind::CanBeginNearHost() {
  if (!Boss::CanBeginNearHost()) return false;
  // A kind that holds the near phase lets it in only between volleys, once the count is down to 0.
  return !VolleyHoldsNearPhase() || mAttackTimes <= 0;
}

engine::Node* BossKind::PlayProjectileEffect(const std::string& name) {
  return GameManager::PlayITOEffect(name, nullptr, kProjectileLifetime);
}

engine::Node* BossKind::PlayEffectAt(const std::string& name, engine::Node* parent, float seconds,
                                     engine::Vector3 localPosition) {
  engine::Node* effect = GameManager::PlayITOEffect(name, parent, seconds);
  if (effect) effect->SetLocalPosition(localPosition);
  return effect;
}

bool BossKind::StrafeHit(engine::Vector3 point, float& lastHitTime) {
  // Room for one collider is enough, since a single vehicle is hit per call.
  std::array<engine::Collider*, 1> found{};
  int count = engine::Physics::OverlapSphereNonAlloc(point, kStrafeRadius, found,
                                                     1 << engine::Layers::NameToLayer("Motor"));
  if (count == 0 || !found[0]) return false;
  // The collider may sit on a node below the vehicle, so the component is looked up through the
  // parents.
  Motorcycle* vehicle = found[0]->node().GetInParent<Motorcycle>();
  if (!vehicle) return false;
  // Written only once a vehicle is found, so callers can use it to space out hits.
  lastHitTime = static_cast<float>(engine::Time::time());
  PlayEffectAt("hit", &vehicle->node(), 1.0f, {0, 1, 0});
  vehicle->BeAttacked(GetATK(), this);
  return true;
}

void BossKind::PlayTracer(engine::Node& parent, engine::Vector3 localPosition) {
  engine::Node* tracer = PlayEffectAt("saoshedandao", &parent, kTracerTime, localPosition);
  if (!tracer) return;
  // The tween lasts as long as the effect itself, so the tracer ends as it arrives. Reaching 12 to
  // 24 in 0.15 s means 80 to 160 units per second.
  engine::Tween::LocalMoveZ(*tracer, engine::Random::Range(kTracerMinReach, kTracerMaxReach), kTracerTime)
      .SetEase(engine::Ease::Linear);
}

// The instance is checked first, so no sound is queried when there is no player for it.
bool BossKind::SoundPlaying(const char* key) { return Sound2D::instance && SampleSound2D::IsEffectPlaying(key); }

void BossKind::StopEngineSound() {
  if (SoundPlaying(kEngineSound)) SampleSound2D::StopEffect(kEngineSound);
}

void BossKind::FadeVolleySound() {
  if (!SoundPlaying(kVolleySound)) return;
  engine::AudioSource* source = SampleSound2D::QueryEffect(kVolleySound);
  if (!source) return;
  // Ends an earlier tween on the same source, which would otherwise compete with the new fade for
  // the volume.
  engine::Tween::Kill(*source);
  engine::Tween::Fade(*source, 0, kVolleySoundFade).SetEase(engine::Ease::Linear);
}

void BossKind::GroundPose(engine::Node& body, engine::Node* wheels, float dt) {
  engine::Vector3 v = velocity();
  float t = static_cast<float>(engine::Time::time());
  // Forward speed drives a rocking pitch, sideways speed a steady yaw and roll. A velocity of (2,
  // 0, 10) gives a pitch within 1 degree either way, a yaw of 4 and a roll of -2.
  engine::Quaternion sway = engine::Quaternion::Euler(0.1f * v.z * std::sin(16 * t), 2 * v.x, -v.x);
  body.SetLocalRotation(engine::Quaternion::Slerp(body.localRotation(), sway, 8 * dt));
  if (wheels) wheels->SetLocalEulerAngles({0, body.localEulerAngles().y, 0});
}

void BossKind::FlyingTurn(engine::Node& body, float factor) {
  engine::Vector3 ahead = PlayerPosition() + engine::Vector3(0, 0, 8);
  engine::Vector3 facing = body.position() - ahead;
  // With the body exactly at that point there is no direction to face, so the rotation is kept.
  if (facing.sqrMagnitude() <= 0) return;
  // Tilting the up vector makes the bank: a sideways speed of 5 gives (0.5, 1, 0), about 27
  // degrees.
  engine::Quaternion goal = engine::Quaternion::LookRotation(facing, {0.1f * velocity().x, 1, 0});
  body.SetRotation(engine::Quaternion::Slerp(body.rotation(), goal, factor));
}

void BossKind::FlyingBob(engine::Node& body) {
  // Replaces the whole local position, so x and z are held at 0. The swing is 0.5 up and down, a
  // little over one second per cycle.
  body.SetLocalPosition({0, 0.5f * std::sin(6 * static_cast<float>(engine::Time::time())), 0});
}

engine::Node& BossKind::CreateFollowNode() const {
  engine::Node& follow = engine::Node::Create(node().name() + "_follow");
  // Placed at once, so the node is already at the boss's z before the first update.
  FollowBoss(&follow);
  return follow;
}

void BossKind::FollowBoss(engine::Node* follow) const {
  if (follow) follow->SetPosition({0, 0, node().position().z});
}

engine::Vector3 BossKind::PlayerPosition() const {
  engine::Node* player = target.get();
  // Without a target, aim points are computed around the origin instead of failing.
  return player ? player->position() : engine::Vector3::zero;
}

// Passes null on after logging, so callers keep the result and check it before use.
engine::Node* BossKind::Require(engine::Node* found, std::string_view name) const {
  if (!found) engine::Log::Error("Boss: the template of '" + node().name() + "' has no node '" + std::string(name) + "'");
  return found;
}

engine::Node* BossKind::Child(std::string_view name) const {
  return Require(HalvikUtils::FindNodeByName(engine::Ref<engine::Node>(&node()), name), name);
}

engine::Node* BossKind::Below(std::string_view name) const {
  return Require(HalvikUtils::FindNodeInAllChildren(engine::Ref<engine::Node>(&node()), name), name);
}

}  // namespace halvik
