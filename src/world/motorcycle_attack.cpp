// The attack model on the vehicle's side: the scan by fan, the buffer, the attack, the hit resolution at
// the rider's trigger moment, both damage pipelines of a racer, and the kill credit.

#include <algorithm>
#include <cmath>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/random.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"
#include "race/game_world_level_info.h"
#include "world/boss.h"
#include "world/driver.h"
#include "world/motorcycle.h"

namespace halvik {

namespace {

// Takes an attack from target search to damage. AttackCheck scans the rider's directions, and once
// a target has been in sight long enough Attack starts the rider's swing. The swing's callback
// runs ResolveHit, which strikes the chosen target with a gun and searches afresh around the
// weapon otherwise. A struck racer goes through BeAttacked, in one form for another racer's blow
// and in a second for plain damage with an optional boss behind it. Both forms test miss, rebound,
// fever and shield in that order before HP is touched.
int AtLeastTen(float value) { return std::max(static_cast<int>(std::ceil(value)), 10); }

}  // namespace

GameWorldLevelInfo* Motorcycle::hud() const {
  if (GameWorldLevelInfo* taken = gameWorldLevelInfo.get()) return taken;
  return GameWorldLevelInfo::current();
}

int Motorcycle::ATK() {
  Driver* rider = mDriver.get();
  return rider ? rider->ATK() : 0;
}

std::string Motorcycle::hitEffect() const {
  Driver* rider = mDriver.get();
  return rider && rider->weapon() ? rider->weapon()->hitEffect : std::string();
}

// The group test also rejects the aggressor itself, whose own colliders can lie inside its attack
// sphere.
bool Motorcycle::CanBeAttacked(Motorcycle& aggressor) {
  return alive() && mDriver && aggressor.groupID != groupID;
}

// Judges just the one hit the cast reports, so an obstacle or a team mate in front hides a target
// behind it. The target is looked up on the rigid body's node, not on the collider's, which may be
// a child.
IAttackTarget* Motorcycle::Linecast(engine::Vector3 origin, engine::Vector3 destination, engine::RaycastHit& hit) {
  if (!engine::Physics::Linecast(origin, destination, hit, attackLayerMask)) return nullptr;
  engine::RigidBody* body = hit.rigidBody.get();
  if (!body) return nullptr;
  IAttackTarget* target = body->node().Get<IAttackTarget>();
  return target && target->CanBeAttacked(*this) ? target : nullptr;
}

IAttackTarget* Motorcycle::CheckAttackTarget() {
  Driver* rider = mDriver.get();
  if (!rider) return nullptr;
  const engine::Vector3 origin = rider->node().TransformPoint({0, 0.5f, 0});
  // The directions carry their own length, which is the reach of the scan. Their order is the
  // priority: the first line that meets a target wins, even if a later one would find a nearer
  // target.
  for (const engine::Vector3& direction : rider->attackDetectDirections())
    if (IAttackTarget* target = Linecast(origin, origin + direction, mScanHit)) return target;
  return nullptr;
}

// Needs a rider, which RunningUpdate has checked before the call. The buffer belongs to no
// particular target, so changing targets keeps the time gathered. With a buffer of 0.5 s and
// frames of 0.25 s, two frames fill it and the third attacks; without a weapon the first frame
// does.
void Motorcycle::AttackCheck(float dt) {
  const WeaponTemplate* weapon = mDriver->weapon();
  if (IAttackTarget* target = CheckAttackTarget()) {
    if (mAttackBufferTime >= (weapon ? weapon->attackBufferTime : 0.0f)) {
      Attack(*target);
      return;
    }
    mAttackBufferTime += dt;
  } else if (mAttackBufferTime > 0) {
    // Time drains at the rate it was gained, so losing sight for one frame costs one frame and
    // does not restart the wait.
    mAttackBufferTime = std::max(mAttackBufferTime - dt, 0.0f);
  }
}

void Motorcycle::Attack(IAttackTarget& target) {
  Driver* rider = mDriver.get();
  if (!alive() || !rider) return;
  onTriggerAttack.Invoke();
  engine::Node* targetNode = target.transform();
  // The side is fixed when the swing starts and handed to the callback, so the blow lands on the
  // side chosen here even if the two racers have crossed since.
  const bool right = targetNode && targetNode->position().x > node().position().x;
  // Every target is a component; its handle tells whether it still exists at the hit moment.
  engine::Ref<engine::Object> alivePart(dynamic_cast<engine::Object*>(&target));
  IAttackTarget* chosen = &target;
  // The callback may outlive this vehicle, so it holds a handle and does nothing once the vehicle
  // is gone.
  engine::Ref<Motorcycle> self(this);
  rider->Attack(target, [self, alivePart, chosen, right](int combo) {
    if (Motorcycle* motor = self.get()) motor->ResolveHit(alivePart ? chosen : nullptr, right, combo);
  });
}

// Weapon and level are read at the hit moment, not when the swing began. A null target stops a
// gun, while a melee blow can still strike whoever is within reach.
void Motorcycle::ResolveHit(IAttackTarget* target, bool right, int combo) {
  Driver* rider = mDriver.get();
  const WeaponTemplate* weapon = rider ? rider->weapon() : nullptr;
  const WeaponAttributeTemplate* level = rider ? rider->weaponAttribute() : nullptr;
  if (!weapon || !level) return;

  if (weapon->type == WeaponType::gun) {
    // The target was eligible when the swing began but may have died since, so it is asked again.
    if (!target || !target->CanBeAttacked(*this)) return;
    const engine::Vector3 aim = target->GetGunAttackPosition();
    engine::Node* torso = rider->torsoBone();
    const engine::Vector3 shooter = torso ? torso->position() : rider->node().position();
    const engine::Vector3 back = shooter - aim;
    const engine::Vector3 toward = back.magnitude() < 0.00001f ? engine::Vector3::zero : back.normalized();
    // The hit point is pulled 0.3 from the aim point toward the shooter: with the shooter at z 0
    // and the aim at z 10 it lies at z 9.7.
    target->BeAttacked(*this, aim + toward * 0.3f, combo);
    return;
  }

  engine::Node* ref = rider->attackRefPoint();
  if (!ref) return;
  const engine::Vector3 centre = ref->position();
  const float reach = level->attackDistance;
  if (weapon->attackMultipleTargets) {
    int found = engine::Physics::OverlapSphereNonAlloc(centre, reach, mOverlap, attackLayerMask,
                                                       engine::QueryTriggerInteraction::Ignore);
    // Colliders found stay valid through the frame, even if a victim dies on the way.
    for (int i = 0; i < found; ++i) {
      // Climbs from the collider toward the root until an attackable target turns up; one that
      // cannot be attacked does not end the climb.
      for (engine::Node* n = &mOverlap[static_cast<std::size_t>(i)]->node(); n; n = n->parent()) {
        IAttackTarget* victim = n->Get<IAttackTarget>();
        if (!victim || !victim->CanBeAttacked(*this)) continue;
        // The sphere gives no hit point: the effect goes where a gun would aim at the victim.
        victim->BeAttacked(*this, victim->GetGunAttackPosition(), combo);
        break;
      }
    }
  } else {
    const float sign = right ? 1.0f : -1.0f;
    // Eight lines sweep from 30 to 135 degrees off the forward axis on the chosen side, front to
    // back, and the first victim ends the sweep. With a reach of 2 on the right, the first line
    // ends at x 1, z 1.73 and the last at x 1.41, z -1.41, in the space of the reference point.
    for (int i = 0; i < 8; ++i) {
      const float a = (30.0f + 15.0f * static_cast<float>(i)) * engine::Mathf::Deg2Rad;
      const engine::Vector3 end = ref->TransformPoint({sign * reach * std::sin(a), 0, reach * std::cos(a)});
      IAttackTarget* victim = Linecast(centre, end, mScanHit);
      if (!victim) continue;
      victim->BeAttacked(*this, mScanHit.point, combo);
      // An unarmed rider swerves away from the one it kicked.
      if (!rider->hasWeaponModel()) targetX += right ? -1.5f : 1.5f;
      break;
    }
  }
  // A boss struck by a stick also takes the hit at its "attackTarget" node.
  if (Boss* boss = dynamic_cast<Boss*>(target); boss && boss->CanBeAttacked(*this)) {
    engine::Node* aim = boss->attackTarget();
    boss->BeAttacked(*this, aim ? aim->position() : boss->GetGunAttackPosition(), combo);
  }
}

// A lucky miss cancels everything, so it comes first. Rebound, life steal and revenge work from
// the aggressor's full damage and come before fever and shield, so they count even when the hit
// costs no HP.
void Motorcycle::BeAttacked(Motorcycle& aggressor, engine::Vector3 hitPoint, int combo) {
  if (!alive()) return;
  const MotorCapacity capacity = mTemplate ? mTemplate->capacity : MotorCapacity::None;
  if (capacity == MotorCapacity::lucky && CapacityUnlocked() &&
      engine::Random::value() < mAttribute->features_luckyMiss) {
    if (GameWorldLevelInfo* info = hud()) info->ShowMiss(*this);
    return;
  }
  const int damage = aggressor.ATK();

  if (capacity == MotorCapacity::rebound && CapacityUnlocked() &&
      engine::Random::value() < mAttribute->features_reboundProbability) {
    // Rounded up, then raised to at least 10: with an effect of 0.5, damage 25 returns 13 and
    // damage 12 returns 10.
    const int value = AtLeastTen(mAttribute->features_reboundEffect * static_cast<float>(damage));
    if (GameWorldLevelInfo* info = hud()) info->ShowReboundHP(aggressor, value);
    // The null boss selects the plain damage form, which has nobody to reflect to, so two rebound
    // racers cannot bounce a hit back and forth.
    aggressor.BeAttacked(value, nullptr);
  }

  Driver* attackerRider = aggressor.driver();
  // A rebound may have killed the aggressor: a dead racer steals no life.
  if (aggressor.alive() && attackerRider && attackerRider->HasFeature(WeaponFeatures::absorbHP)) {
    int value = 0;
    attackerRider->GetAbsorbHP(damage, value);
    aggressor.HP = std::min(aggressor.HP + value, aggressor.initialHP);
    if (GameWorldLevelInfo* info = hud()) info->ShowAbsorbHP(aggressor, value);
  }

  Driver* rider = mDriver.get();
  if (rider && rider->HasFeature(WeaponFeatures::revenge)) rider->AccumulateDamage(damage);

  // A weapon row without a hit effect plays none (the lookup would warn about a nameless effect).
  const std::string effectName = aggressor.hitEffect();
  if (engine::Node* effect = effectName.empty() ? nullptr : GameManager::PlayITOEffect(effectName, chassis.get(), 1.0f)) {
    const bool toHead = attackerRider && attackerRider->weapon() && attackerRider->weapon()->hitEffectToHead;
    engine::Node* head = rider ? rider->hatMount() : nullptr;
    effect->SetPosition(toHead && head ? head->position() : hitPoint);
  }

  // Fever is tested before the shield, so a hit taken during fever does not use the shield up.
  // Listeners are still told.
  if (mIsFever) {
    onBeAttacked.Invoke(this, &aggressor, combo);
    return;
  }
  if (hasShield()) {
    ExpendShield();
    onBeAttacked.Invoke(this, &aggressor, combo);
    return;
  }

  if (rider) rider->InterruptAttack(true);
  // Clamped at 0, so the equality test below catches overkill too: HP 5 with damage 12 gives 0.
  // Listeners run after this and see the new HP.
  HP = std::max(HP - damage, 0);
  SampleSound2D::PlayEffect("1007");
  onBeAttacked.Invoke(this, &aggressor, combo);
  const float aggressorX = aggressor.node().position().x;
  const float ownX = node().position().x;
  if (HP == 0) {
    // A rebound that killed the aggressor leaves it no credit for this kill.
    if (aggressor.alive()) aggressor.KilledAttackTarget();
    // The sign points away from the aggressor: positive when it stands to the left.
    Death(aggressorX < ownX ? 2.0f : -2.0f);
    return;
  }
  Knock(aggressor);
}

void Motorcycle::Knock(Motorcycle& aggressor) {
  engine::RigidBody* body = rb.get();
  if (!body) return;
  const bool aggressorRight = aggressor.node().position().x > node().position().x;
  engine::Vector3 v = body->velocity() * 0.85f;
  Driver* attackerRider = aggressor.driver();
  Driver* rider = mDriver.get();
  if (!attackerRider || !attackerRider->hasWeaponModel()) {
    // The running state rewrites sideways velocity from the steering, which would swallow the
    // push; outControl leaves velocity alone for a moment. A kick from the right at forward speed
    // 20 leaves 17 forward and 12 to the left.
    liteFSM.SetNextState("outControl");
    if (engine::Animator* animator = rider ? rider->mainAnimator() : nullptr) animator->Play("drive");
    v.x += aggressorRight ? -12.0f : 12.0f;
  } else if (rider) {
    rider->Hurt(aggressorRight, v);
  }
  body->SetVelocity(v);
  PlayBrokenEffect();
}

// No racer is behind this damage, so there is no life steal, no weapon effect and no kill credit,
// and listeners receive a null aggressor with combo 0.
void Motorcycle::BeAttacked(int ATK, Boss* boss) {
  if (!alive()) return;
  const MotorCapacity capacity = mTemplate ? mTemplate->capacity : MotorCapacity::None;
  if (capacity == MotorCapacity::lucky && CapacityUnlocked() &&
      engine::Random::value() < mAttribute->features_luckyMiss) {
    if (GameWorldLevelInfo* info = hud()) info->ShowMiss(*this);
    return;
  }
  if (capacity == MotorCapacity::rebound && CapacityUnlocked()) {
    const bool reflected = engine::Random::value() < mAttribute->features_reboundProbability;
    // Only a boss takes reflected damage back (so a rebound is never reflected again).
    if (reflected && boss) {
      const int value = AtLeastTen(mAttribute->features_reboundEffect * static_cast<float>(ATK));
      if (GameWorldLevelInfo* info = hud()) info->ShowReboundHP(*boss, value);
      boss->TakeDamage(value, this, false);
    }
  }
  Driver* rider = mDriver.get();
  if (rider && rider->HasFeature(WeaponFeatures::revenge)) rider->AccumulateDamage(ATK);

  if (mIsFever) {
    onBeAttacked.Invoke(this, nullptr, 0);
    return;
  }
  if (hasShield()) {
    ExpendShield();
    onBeAttacked.Invoke(this, nullptr, 0);
    return;
  }
  if (rider) rider->InterruptAttack(true);
  HP = std::max(HP - ATK, 0);
  SampleSound2D::PlayEffect("1007");
  onBeAttacked.Invoke(this, nullptr, 0);
  if (HP == 0) {
    Death(0);
    return;
  }
  if (engine::RigidBody* body = rb.get()) {
    const engine::Vector3 v = body->velocity() * 0.85f;
    if (rider) rider->Hurt(false, v);
    body->SetVelocity(v);
  }
  PlayBrokenEffect();
}

// The reward is for the player's vehicle with an unlocked fever capacity; for others a kill
// changes nothing here.
void Motorcycle::KilledAttackTarget() {
  if (!mTemplate || !mAttribute || mTemplate->capacity != MotorCapacity::fever || !CapacityUnlocked() || !isHost())
    return;
  StartFrenzy(mAttribute->features_feverDuration);
  StartRush(mAttribute->features_accDuration, false);
}

}  // namespace halvik
