// Rush, capacity rush, fever, shield, tyre effects, traces and trails, the broken smoke, and death.

#include <algorithm>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/fx/line_renderer.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/renderer.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_animation.h"
#include "framework/halvik_utils.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"
#include "world/driver.h"
#include "world/motorcycle.h"

namespace halvik {

namespace {

engine::ParticleSystem* Particles(engine::Node* effect) {
  if (!effect) return nullptr;
  if (auto* ps = effect->Get<engine::ParticleSystem>()) return ps;
  return effect->GetInChildren<engine::ParticleSystem>(true);
}

void PlayAll(const std::vector<engine::Ref<engine::Node>>& effects, bool play) {
  for (const auto& effect : effects) {
    engine::ParticleSystem* ps = Particles(effect.get());
    if (!ps) continue;
    if (play)
      ps->Play(true);
    else
      ps->Stop(true);
  }
}

}  // namespace

// The longer of the time left and the new duration wins, so a short rush never cuts a long one: 2
// s left and a call for 1.5 s stays at 2 s. This is done before the 0.3 s check, so a call that
// comes too soon for another push still lengthens the rush.
void Motorcycle::StartRush(float duration, bool isAccBuff) {
  mAccelerateTimeRemaining = std::max(mAccelerateTimeRemaining, duration);
  const float now = static_cast<float>(engine::Time::time());
  // Calls within 0.3 s of the last push end here, without adding speed or raising onAccelerate, so
  // pushes cannot pile up within a few frames.
  if (now - lastAccelerateTime <= 0.3f) return;
  if (!mIsAccelerating) {
    mIsAccelerating = true;
    PlayAll(accelerateEffects, true);
  }
  lastAccelerateTime = now;
  if (engine::RigidBody* body = rb.get()) {
    engine::Vector3 v = body->velocity();
    // The buff scales the present velocity before the push is added: at 20 ahead on the flat it
    // gives 26 plus twice the sprint force, where a plain rush gives 20 plus the force once.
    if (isAccBuff) v = v * 1.3f;
    const engine::Vector3 forward = node().forward();
    // The height part of forward is dropped so a climbing vehicle is not thrown upward. What is
    // left is not normalized again, so the push weakens as the slope steepens.
    v += engine::Vector3(forward.x, 0, forward.z) * (mcf_accelerate_sprintForce * (isAccBuff ? 2.0f : 1.0f));
    body->SetVelocity(v);
  }
  onAccelerate.Invoke(true);
}

// This rush has its own timer, flag and effects, so it can run beside the one from StartRush. It
// has no 0.3 s check: each call adds the push again, even while the rush is on. Both kinds raise
// the same onAccelerate event.
void Motorcycle::StartRush_2(float duration) {
  mAccelerateTimeRemaining_acc = std::max(mAccelerateTimeRemaining_acc, duration);
  if (!mIsAccelerating_acc) {
    mIsAccelerating_acc = true;
    PlayAll(accelerateEffects_acc, true);
  }
  if (engine::RigidBody* body = rb.get()) {
    const engine::Vector3 forward = node().forward();
    body->SetVelocity(body->velocity() + engine::Vector3(forward.x, 0, forward.z) *
                                             (mcf_accelerate_sprintForce * mcf_accelerate_sprintForce_accMultiplier));
  }
  onAccelerate.Invoke(true);
}

void Motorcycle::StopRush() {
  // While isAccMode is set the rush is left on, with its flag and effects untouched. The flag
  // check keeps a repeated stop from raising onAccelerate(false) twice.
  if (GameManager::isAccMode || !mIsAccelerating) return;
  mIsAccelerating = false;
  onAccelerate.Invoke(false);
  PlayAll(accelerateEffects, false);
}

void Motorcycle::StopRush_acc() {
  if (GameManager::isAccMode || !mIsAccelerating_acc) return;
  mIsAccelerating_acc = false;
  onAccelerate.Invoke(false);
  PlayAll(accelerateEffects_acc, false);
}

void Motorcycle::StartFrenzy(float duration) {
  // Unlike the rush timers this one is overwritten, so 5 s left and a call for 3 s gives 3 s. A
  // call during fever changes only the timer and adds no second effect.
  mFeverTimeRemaining = duration;
  if (mIsFever) return;
  mIsFever = true;
  feverEffectObject = GameManager::PlayITOEffect("wudi", chassis.get(), 0);
}

// Without attributes the duration is 0, yet fever is still switched on with its effect.
void Motorcycle::StartFrenzy() { StartFrenzy(mAttribute ? mAttribute->features_feverDuration : 0.0f); }

void Motorcycle::StopFrenzy() {
  if (GameManager::isAccMode || !mIsFever) return;
  mIsFever = false;
  if (engine::Node* effect = feverEffectObject.get()) engine::Destroy(*effect);
  feverEffectObject = nullptr;
}

// The acc capacity uses the stronger rush once it is unlocked and the plain, unbuffed one before
// that. A capacity other than fever or acc does nothing.
void Motorcycle::StartCapacity() {
  if (!mTemplate || !mAttribute) return;
  switch (mTemplate->capacity) {
    case MotorCapacity::fever:
      StartFrenzy(mAttribute->features_feverDuration);
      break;
    case MotorCapacity::acc:
      if (CapacityUnlocked())
        StartRush_2(mAttribute->features_accDuration);
      else
        StartRush(mAttribute->features_accDuration, false);
      break;
    default:
      break;
  }
}

void Motorcycle::AppendShield() {
  // The effect reference is itself the shield state that hasShield reads, so shields do not stack:
  // a second one is ignored while the first is held.
  if (shieldEffect) return;
  shieldEffect = GameManager::PlayITOEffect("shieldrotating", &node(), 0);
}

bool Motorcycle::hasShield() const { return static_cast<bool>(shieldEffect); }

void Motorcycle::ExpendShield() {
  if (engine::Node* shield = shieldEffect.get()) engine::Destroy(*shield);
  // Clearing the reference makes hasShield false at once, without depending on when the destroyed
  // node goes away.
  shieldEffect = nullptr;
  GameManager::PlayITOEffect("shieldbroken", &node(), 2.0f);
  SampleSound2D::PlayEffect("1034");
}

// Naming the effect already playing changes nothing, so this can be called repeatedly without
// restarting particles or sound. An empty name only stops the current effect. Each name's instance
// is made once and kept in tireEffects for later use.
void Motorcycle::PlayTireEffect(const std::string& name, const std::string& soundKey) {
  if (name == lastPlayingTireEffectName) return;
  // This has to come before lastPlayingTireEffectName is replaced, because StopTireEffect finds
  // the effect to stop by that name.
  StopTireEffect();
  if (name.empty()) return;
  auto it = tireEffects.find(name);
  if (it == tireEffects.end()) it = tireEffects.emplace(name, GameManager::PlayITOEffect(name, &node(), 0)).first;
  if (engine::ParticleSystem* ps = Particles(it->second.get())) ps->Play(true);
  lastPlayingTireEffectName = name;
  if (!soundKey.empty()) SampleSound2D::PlayEffect(soundKey);
}

void Motorcycle::StopTireEffect() {
  if (lastPlayingTireEffectName.empty()) return;
  auto it = tireEffects.find(lastPlayingTireEffectName);
  // StopEmitting lets particles already in the air live out their time. The instance stays in the
  // map, ready for the next PlayTireEffect.
  if (it != tireEffects.end())
    if (engine::ParticleSystem* ps = Particles(it->second.get())) ps->Stop(true, engine::StopBehavior::StopEmitting);
  lastPlayingTireEffectName.clear();
}

// Each wheel has one slot, so `wheel` must be a valid index into tireTraces. The line is created
// on the first contact and gains one point per call while friction lasts.
void Motorcycle::TireTraceUpdate(int wheel, bool friction, engine::Vector3 contact) {
  engine::Ref<engine::Node>& slot = tireTraces[static_cast<std::size_t>(wheel)];
  if (friction) {
    if (!slot && mTemplate && !mTemplate->tireTrace.empty()) slot = &HalvikUtils::Instantiate(mTemplate->tireTrace);
    engine::Node* trace = slot.get();
    auto* line = trace ? trace->Get<engine::LineRenderer>() : nullptr;
    if (line) line->AddPosition(contact);
  } else if (engine::Node* trace = slot.get()) {
    // The finished line stays on the road for 5 s. The slot is emptied now so the next contact
    // starts a new line instead of joining the two across the gap.
    engine::Destroy(*trace, 5.0f);
    slot = nullptr;
  }
}

void Motorcycle::TrailEffectUpdate(int wheel, bool friction, engine::Vector3 contact) {
  const std::size_t slot = static_cast<std::size_t>(wheel);
  engine::ParticleSystem* ps = trailParticles[slot].get();
  engine::Node* trail = trailEffects[slot].get();
  if (!ps || !trail) return;
  if (friction) {
    trail->SetPosition(contact);
    // Play and Stop are called only when the state changes, so a trail that is already running is
    // moved to the contact point without being restarted.
    if (!ps->isPlaying()) ps->Play(true);
  } else if (ps->isPlaying()) {
    ps->Stop(true);
  }
}

void Motorcycle::PlayBrokenEffect() {
  const ConstantTemplate* constants = Constants();
  if (!constants || brokenEffect || !mTemplate) return;
  const VehicleType type = mTemplate->type;
  if (type != VehicleType::kart && type != VehicleType::motor && type != VehicleType::plane) return;
  // Smoke needs a share of hit points strictly below the limit: with a limit of 0.3, a share of
  // 0.3 gives none and 0.29 starts it. The brokenEffect check above keeps it to one effect.
  if (HPProgress() >= constants->Motorcycle_BrokenEffect_HP_Ratio) return;
  brokenEffect = GameManager::PlayITOEffect("SmokeDarkSoftTrail", &node(), 0);
}

void Motorcycle::Death(float offsetX) {
  // The flag lets the sequence run once only; a second run would give the chassis another rigid
  // body and hand the rider over again.
  if (mDead) return;
  mDead = true;
  HP = 0;
  SampleSound2D::PlayEffect("1008");
  engine::Node& self = node();
  Driver* rider = mDriver.get();
  if (engine::MeshRenderer* crown = rider ? rider->crown() : nullptr) {
    // Tweens on the crown are ended before it is hidden, so none goes on driving it.
    engine::Tween::Kill(crown->node());
    crown->SetEnabled(false);
  }
  engine::RigidBody* body = rb.get();
  // The speed is read while the vehicle's body still exists, then given to both the wreck and the
  // rider so they carry on from the same motion.
  const engine::Vector3 velocity = body ? body->velocity() : engine::Vector3::zero;

  if (engine::Node* wreck = chassis.get()) {
    if (auto* collider = wreck->Get<engine::Collider>()) collider->SetEnabled(true);
    if (auto* animation = wreck->Get<engine::TweenAnimation>()) engine::Destroy(*animation);
    auto& thrown = wreck->Add<engine::RigidBody>();
    thrown.SetDrag(0.3f);
    thrown.SetMass(200);
    thrown.SetInterpolation(engine::RigidBodyInterpolation::Interpolate);
    thrown.SetVelocity(velocity);
    // VelocityChange ignores the mass of 200, so the kick is the same at any weight. It acts
    // behind and above the chassis origin, which makes the wreck tumble, and offsetX chooses the
    // side it is thrown to.
    thrown.AddForceAtPosition({offsetX, 9, 3}, wreck->TransformPoint({0, 0.3f, -1.5f}), engine::ForceMode::VelocityChange);
    // A kart's wheels are moved under the wreck so they fly off with it.
    if (mTemplate && mTemplate->type == VehicleType::kart)
      for (engine::Node* wheel : {frontwheel.get(), frontwheel_R.get(), rearwheel.get(), rearwheel_R.get()})
        if (wheel) wheel->SetParent(wreck, true);
  }
  if (rider) {
    rider->node().SetParent(&self, true);
    rider->ExcuteDeath(velocity);
  }
  if (engine::Node* hull = colliderBody.get())
    for (engine::Collider* collider : hull->GetAll<engine::Collider>()) engine::Destroy(*collider);
  if (engine::Node* mounts = accelerateNode.get()) engine::Destroy(*mounts);
  // The wheel colliders depend on the vehicle's rigid body, so their nodes are destroyed before
  // it.
  for (engine::WheelCollider* wheel : {rearwheelCollider.get(), frontwheelCollider.get()})
    if (wheel) engine::Destroy(wheel->node());
  if (body) engine::Destroy(*body);
  // The component goes last because the steps above still read its members.
  engine::Destroy(*this);
}

}  // namespace halvik
