#pragma once
// The seven boss kinds and the attack schedule they share. Each kind waits the phase's `attackCD`, fires
// a volley of shots `attackCombInterval` apart (the steps "PreAttack" and "ExcuteAttack", delayed calls
// by name so a near phase can cancel them and removing the component ends them), then waits again. A
// kind says how a volley begins, what one shot is, whether a volley goes on and what ends it; the
// schedule is written once here.
//
// Files: boss_kinds.cpp (the schedule, shared shot helpers, the factory), one pair per kind
// (boss_beast, boss_car, boss_copter, boss_dragon, boss_drone, boss_fighter, boss_tank).

#include <string>
#include <string_view>

#include "data/config_enums.h"
#include "engine/math/vector.h"
#include "world/boss.h"

namespace engine {
class Node;
}

namespace halvik {

// Adds the kind component for `type` to `node` (BossBeast ... BossTank); null, with an error logged, for
// any other value.
Boss* AddBossKind(engine::Node& node, BossType type);

class BossKind : public Boss {
 public:
  void Play() override;

  // Shots left in the running volley (the beast's wind-up included).
  int attackTimes() const { return mAttackTimes; }
  bool lookingAtTarget() const { return isLookAtTarget; }

 protected:
  void OnNearHostBegin() override;
  void OnNearHostOver() override;
  bool CanBeginNearHost() override;

  // Sets the volley's counters and fires the first shot (after the kind's wind-up).
  void PreAttack();
  // One shot; then the next one after `attackCombInterval`, or the wait for the next volley.
  void ExcuteAttack();

  // Sets the counters of a new volley and returns its shot count; a count of 0 or less is invalid data
  // and the volley is skipped.
  virtual int BeginVolley() = 0;
  // Seconds from the volley's start to its first shot.
  virtual float FirstShotDelay() const { return 0; }
  virtual void Shoot() = 0;
  // After a shot, with `mAttackTimes` already counted down: whether the volley goes on.
  virtual bool NextShot() { return mAttackTimes > 0; }
  // After a shot that the volley follows with another.
  virtual void ContinueVolley() {}
  virtual void EndVolley() {}
  virtual void NearHostBeginMoves() {}
  virtual void NearHostOverMoves() {}
  // Whether a near phase waits for the running volley to end.
  virtual bool VolleyHoldsNearPhase() const { return true; }

  // The effect object of a projectile: the preloaded effect started at the scene root, destroyed after
  // its 5 s lifetime; null when the effect is not there.
  virtual engine::Node* PlayProjectileEffect(const std::string& name);
  // A preloaded effect under `parent` at `localPosition` for `seconds`; null when the effect is not there.
  static engine::Node* PlayEffectAt(const std::string& name, engine::Node* parent, float seconds,
                                    engine::Vector3 localPosition);
  // The strafing hit test: a sphere of radius 0.5 at `point` on the Motor layer; a vehicle found is hit
  // with the boss's attack value, `lastHitTime` records it. Returns whether a vehicle was hit.
  bool StrafeHit(engine::Vector3 point, float& lastHitTime);
  // The tracer of a strafing shot: under `parent` at `localPosition`, shooting out along local z.
  static void PlayTracer(engine::Node& parent, engine::Vector3 localPosition);
  // Fades the volley sound "1030" out, if it is playing.
  static void FadeVolleySound();
  // Whether the latest start of the sound `key` plays; false without a sound player (headless runs).
  static bool SoundPlaying(const char* key);
  // Stops the flying kinds' engine loop "1029" if it plays.
  static void StopEngineSound();

  // Poses shared by kinds. The wheeled kinds' body sways with their speed and the wheels follow its yaw.
  void GroundPose(engine::Node& body, engine::Node* wheels, float dt);
  // The flying kinds' body turns, by `factor`, to face away from the point 8 ahead of the player,
  // banking with the sideways speed.
  void FlyingTurn(engine::Node& body, float factor);
  // The flying kinds' bob.
  static void FlyingBob(engine::Node& body);
  // The unparented node the projectiles' particles simulate relative to; FollowBoss keeps it at
  // (0, 0, boss z).
  engine::Node& CreateFollowNode() const;
  void FollowBoss(engine::Node* follow) const;

  // The player's vehicle position, zero without a target.
  engine::Vector3 PlayerPosition() const;
  // A node of the kind's template; a missing one is an error of the asset, logged once here.
  engine::Node* Require(engine::Node* found, std::string_view name) const;
  engine::Node* Child(std::string_view name) const;
  engine::Node* Below(std::string_view name) const;

  int mAttackTimes = 0;
  bool isLookAtTarget = false;
};

}  // namespace halvik
