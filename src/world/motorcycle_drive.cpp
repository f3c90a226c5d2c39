// The state machine, the driving step, lean and wheels, the crown and the physics step.

#include <algorithm>
#include <cmath>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/anim/animator.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/renderer.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "progression/game_manager.h"
#include "race/game_scene.h"
#include "world/driver.h"
#include "world/game_world_tool.h"
#include "world/map_unit_kinds.h"
#include "world/motorcycle.h"

namespace halvik {

namespace {

// Drives the vehicle each frame through a state machine, then leans the chassis, spins the wheels
// and updates the crown. Running sets wheel torque and turns targetX into sideways velocity; a
// ramp under the front wheel leads to jumping, both wheels leaving the ground to hangTime, and a
// set time there back to running. An unarmed hit forces outControl, which also returns to running.
// The states share the rigid body's velocity, targetX and needEnterHangTime, which the ramp sets
// and hangTime reads. The physics step straightens the body and adds down force in the air.
const std::string kNoSound;

// An Euler angle in degrees mapped into (-180, 180].
float SignedAngle(float degrees) {
  // The remainder keeps its sign, so both ends need correcting: 350 becomes -10, -190 becomes 170
  // and -180 becomes 180.
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

int LayerOf(const engine::WheelHit& hit) {
  engine::Collider* collider = hit.collider.get();
  return collider ? collider->node().layer() : -1;
}

}  // namespace

// Null until a configuration is present, so callers supply their own fallback.
const ConstantTemplate* Motorcycle::Constants() { return GameManager::config ? GameManager::config->constant : nullptr; }

void Motorcycle::BuildStates() {
  // Running has no enter handler: its update sets torque and brake every frame, which replaces
  // whatever the previous state left on the wheels.
  liteFSM.Add("running", nullptr, [this](LiteFSMState& s) { RunningUpdate(s); }, nullptr);
  liteFSM.Add("jumping", [this](LiteFSMState& s) { JumpingEnter(s); }, [this](LiteFSMState& s) { JumpingUpdate(s); },
              nullptr);
  liteFSM.Add("hangTime", [this](LiteFSMState& s) { HangTimeEnter(s); },
              [this](LiteFSMState& s) { HangTimeUpdate(s); }, nullptr);
  liteFSM.Add("outControl", [this](LiteFSMState& s) { OutControlEnter(s); },
              [this](LiteFSMState& s) { OutControlUpdate(s); }, nullptr);
}

void Motorcycle::OnLateUpdate() {
  if (!mInited) return;
  deltaTime = engine::Time::delta();
  liteFSM.Update(deltaTime);
  // Runs after the state machine so that the lean follows the velocity the state has just set.
  AligningUpdate(deltaTime);
  CrownUpdate();
}

void Motorcycle::RunningUpdate(LiteFSMState& state) {
  engine::RigidBody* body = rb.get();
  engine::WheelCollider* rear = rearwheelCollider.get();
  engine::WheelCollider* front = frontwheelCollider.get();
  if (!body || !rear || !front) return;
  const float dt = state.DeltaTime;
  // On a ramp the rest of the step is skipped; otherwise it would overwrite the velocity, drag and
  // boost that the jump has just set up.
  if (JumpCheck()) return;

  engine::Vector3 v = body->velocity();
  // Drops upward speed so that bumps do not lift the vehicle; it reaches the body with the
  // sideways velocity below.
  if (v.y > 0) v.y = 0;
  const bool rearGrounded = rear->GetGroundHit(mRearHit);

  // Eases toward 16 while driving and toward 0 otherwise: from 0, a frame of 0.02 s gives 0.32.
  minHorizontalOffsetFactor += ((isDrive ? 16.0f : 0.0f) - minHorizontalOffsetFactor) * engine::Mathf::Clamp01(dt);
  float s = v.z;
  // Sideways speed is a share of forward speed, so a slow vehicle could barely steer. This floor
  // lends it steering speed without changing v.z: at v.z 5 with the floor at 16, full steering
  // moves it sideways at 16.
  if (isDrive && s < minHorizontalOffsetFactor) s = minHorizontalOffsetFactor;
  if (s > 0.01f) body->SetVelocity({s * ClampTargetX(), v.y, v.z});

  // The boosts and fever have separate clocks. The jumping, hangTime and outControl updates do not
  // count them down, so they stand still during those states.
  if (mIsAccelerating) {
    mAccelerateTimeRemaining -= dt;
    if (mAccelerateTimeRemaining < 0) StopRush();
  }
  if (mIsAccelerating_acc) {
    mAccelerateTimeRemaining_acc -= dt;
    if (mAccelerateTimeRemaining_acc < 0) StopRush_acc();
  }
  if (mIsFever) {
    mFeverTimeRemaining -= dt;
    if (mFeverTimeRemaining < 0) StopFrenzy();
  }

  const float rearRpm = rear->rpm();
  const int groundLayer = rearGrounded ? LayerOf(mRearHit) : -1;
  if (isEnableEffectZone) {
    float drag = 0;
    MapUnitSlowZone* zone = nullptr;
    if (rearGrounded && rearRpm > 1 && groundLayer == GameWorldTool::Layer_SlowZone)
      zone = mRearHit.collider->node().Get<MapUnitSlowZone>();
    if (rearGrounded && rearRpm > 1 && groundLayer == GameWorldTool::Layer_Road) {
      PlayTireEffect(defaultTireEffectName, kNoSound);
    } else if (zone) {
      drag = zone->drag;
      PlayTireEffect(zone->ITOEffectName, zone->TriggerSoundKey);
    } else {
      StopTireEffect();
    }
    // The 0.1 is the base drag on any ground. Writing it each frame also ends the lower drag that
    // JumpCheck sets for a jump.
    body->SetDrag(drag + 0.1f);
  }

  Driver* rider = mDriver.get();
  const bool attacking = rider && rider->attacking;
  if (isDrive) {
    front->SetBrakeTorque(0);
    // Restarts the rush on every frame the rear wheel spends on the ribbon, so its duration counts
    // from leaving it.
    if (groundLayer == GameWorldTool::Layer_AccelerationRibbon) StartRush(mcf_accelerate_duration, false);
    const float spin = rearRpm * rearWheelRpmFactor;
    if (mIsAccelerating || mIsAccelerating_acc) {
      // Torque is all or nothing around the cap. With the rear wheel off the ground it stays on
      // whatever the spin.
      rear->SetMotorTorque(rearGrounded && spin > mcf_accelerate_max_rpm ? 0.0f : mcf_accelerate_max_motorTorque);
    } else {
      const bool bossLevel = GameScene::IsBossLevel;
      const bool slowed = isIdlingDrive || attacking;
      // Idling or attacking lowers the cap, except on a boss level, where the full cap holds
      // throughout.
      const float cap = bossLevel || !slowed ? mcf_max_rpm : mcf_idle_drive_rpm;
      const bool over = spin > cap;
      rear->SetMotorTorque(over ? 0.0f : mcf_max_motorTorque);
      // Cutting torque alone would let the vehicle coast above the lower cap, so the front brake
      // helps. With caps of 1000 and 600 and a spin of 800, starting an attack cuts torque and
      // brakes until the spin is back to 600.
      if (!bossLevel && over && slowed) front->SetBrakeTorque(mcf_max_brakeTorque);
    }
  } else {
    front->SetBrakeTorque(mcf_max_brakeTorque);
    rear->SetMotorTorque(0);
    StopRush();
    StopRush_acc();
  }

  if (rider) {
    float speedValue = (mIsAccelerating || mIsAccelerating_acc) ? 1.0f : (!isDrive || isIdlingDrive) ? 0.0f : 0.5f;
    rider->SetAniSpeedValue(speedValue);
    rider->SetAniRunning(rearRpm > 0.01f);
  }
  const bool horse = mTemplate && mTemplate->type == VehicleType::horse;
  engine::Animator* own = mainAnimator.get();
  if (horse && own) own->SetBool(aniRunningID, rearRpm > 0.01f);

  bool friction = false;
  if (rearGrounded) {
    if (own && aniJumpingID != -1) own->SetBool(aniJumpingID, false);
    if (!horse) friction = std::fabs(mRearHit.sidewaysSlip) > 0.01f;
  }
  // Must come before mIsStepGround is updated: it needs the previous frame's value to know whether
  // the old contact points still belong to this stretch of ground.
  StepGroundUpdate(rearGrounded, horse);
  mIsStepGround = rearGrounded;

  for (int i = 0; i < realwheelNumber; ++i) {
    const std::size_t slot = static_cast<std::size_t>(i);
    if (isEnableTireTrace) TireTraceUpdate(i, friction, contactPoints[slot]);
    if (trailParticles[slot]) TrailEffectUpdate(i, friction, contactPoints[slot]);
  }

  // Attacks start from this state alone, so a vehicle in the air or out of control does not scan
  // for targets.
  if (canAttack && isPlaying && rider && rider->CanAttack()) AttackCheck(dt);
}

void Motorcycle::StepGroundUpdate(bool grounded, bool horse) {
  if (!grounded) return;
  const bool stamping = onStepGround.HasListeners() && mTemplate && !mTemplate->stampBrush.empty() &&
                        mTemplate->stampSize > 0;
  if (!horse) {
    for (int i = 0; i < realwheelNumber; ++i) {
      const std::size_t slot = static_cast<std::size_t>(i);
      engine::Vector3 previous = contactPoints[slot];
      // Refreshed even when nothing is stamped, because the tire traces and trails use these
      // points. On the first frame after a landing the stamp starts and ends at the new point, so
      // no stripe is drawn across the jump.
      contactPoints[slot] = CalcRearWheelContactPoint(i);
      if (stamping)
        onStepGround.Invoke(mIsStepGround ? previous : contactPoints[slot], contactPoints[slot], mTemplate->stampSize,
                            mTemplate->stampBrush);
    }
    return;
  }
  if (!stamping) return;
  const float now = static_cast<float>(engine::Time::time());
  for (std::size_t i = 0; i < horseFeets.size(); ++i) {
    engine::Node* foot = horseFeets[i].get();
    if (!foot) continue;
    engine::Vector3 p = foot->position();
    // A foot stays low for several frames; the 0.3 s gap, kept per foot, turns one step into one
    // stamp.
    if (p.y < 0.03f && now - lastHorseFeetHitTimes[i] > 0.3f) {
      onStepGround.Invoke(p, p, mTemplate->stampSize, mTemplate->stampBrush);
      lastHorseFeetHitTimes[i] = now;
    }
  }
}

engine::Vector3 Motorcycle::CalcRearWheelContactPoint(int wheel) {
  engine::Node* node = rearwheels[static_cast<std::size_t>(wheel)].get();
  engine::Node* parent = rearwheelParent.get();
  if (!node || !parent) return engine::Vector3::zero;
  engine::Vector3 direction = -parent->up();
  if (!engine::Physics::Raycast(node->position(), direction, mRayHit, 2.0f, wheelContactLayerMask))
    return engine::Vector3::zero;
  // The direction points down, so subtracting it lifts the point 0.025 off the surface.
  return mRayHit.point - direction * 0.025f;
}

// Returns true when it has taken the frame over. It uses the body and both wheel colliders
// unchecked, relying on RunningUpdate's test. A ribbon without a platform above it in the
// hierarchy is no ramp and gives false.
bool Motorcycle::JumpCheck() {
  engine::WheelCollider* front = frontwheelCollider.get();
  if (!front->GetGroundHit(mFrontHit) || LayerOf(mFrontHit) != GameWorldTool::Layer_AccelerationRibbon) return false;
  auto* platform = mFrontHit.collider->node().GetInParent<MapUnitJumpPlatform>();
  if (!platform) return false;
  lastHitJumpingPlatform = platform;
  engine::Node& self = node();
  // The vehicle is tilted first, because PlaceOnRamp measures the rear wheel in the tilted pose
  // and the push below follows the tilted forward axis.
  self.SetUp(mFrontHit.normal);
  PlaceOnRamp(mFrontHit.normal, mFrontHit.point);

  engine::RigidBody& body = *rb;
  body.SetDrag(0.05f);
  body.SetVelocity(body.velocity() + self.forward() * mcf_jump_sprintForce);
  // Pitch is left free so the vehicle can follow the ramp; this also lifts the full rotation
  // freeze left by an earlier jump.
  body.SetConstraints(engine::RigidBodyConstraints::FreezeRotationY | engine::RigidBodyConstraints::FreezeRotationZ);
  if (mTemplate && mTemplate->capacity == MotorCapacity::acc && CapacityUnlocked() && isHost())
    StartRush_2(mAttribute ? mAttribute->features_accDuration : 0.0f);
  else
    StartRush(mcf_accelerate_duration, false);
  liteFSM.SetNextState("jumping");
  // Set anew at each ramp. It decides whether hangTime raises its events and pulls the speed,
  // which needs the player's vehicle and a rocket platform.
  needEnterHangTime = isHost() && platform->rocket;
  StopTireEffect();
  return true;
}

void Motorcycle::PlaceOnRamp(engine::Vector3 normal, engine::Vector3 point) {
  engine::WheelCollider& rear = *rearwheelCollider;
  engine::Node& self = node();
  const float nn = engine::Vector3::Dot(normal, normal);
  if (nn < 1e-8f) return;
  const float r = rear.radius() * self.lossyScale().x;
  engine::Vector3 centre = rear.node().TransformPoint(rear.center());
  // The centre's distance from the ramp plane along the normal. Moving by r - t makes the wheel
  // just touch: with r 0.3 and a centre 0.1 above the plane, the vehicle moves 0.2 along the
  // normal.
  const float t = (engine::Vector3::Dot(normal, centre) - engine::Vector3::Dot(normal, point)) / nn;
  self.SetPosition(self.position() + normal * (r - t));
  centre = rear.node().TransformPoint(rear.center());
  // How far the wheel still reaches below world height 0.
  const float h = r - centre.y;
  if (h <= 0) return;
  const float d = engine::Vector3::Dot(self.forward(), engine::Vector3::forward);
  // A ramp facing straight up leaves the forward axis level: no slope to slide the wheel up along.
  const float level = 1 - d * d;
  if (level < 1e-6f) return;
  // Sliding along the slope by h over its sine raises the wheel by h. On a 30 degree ramp level is
  // 0.25, so an h of 0.1 needs a slide of 0.2.
  self.SetPosition(self.position() + self.forward() * std::sqrt(h * h / level));
}

void Motorcycle::JumpingEnter(LiteFSMState&) {
  // Makes the next landing start a fresh stamp and lets OnFixedUpdate add its down force from now
  // on.
  mIsStepGround = false;
  if (engine::WheelCollider* rear = rearwheelCollider.get()) rear->SetMotorTorque(mcf_accelerate_max_motorTorque);
  if (engine::WheelCollider* front = frontwheelCollider.get()) front->SetBrakeTorque(0);
  if (engine::Animator* own = mainAnimator.get()) {
    if (aniJumpingID != -1) own->SetBool(aniJumpingID, true);
    if (aniRunningID != -1) own->SetBool(aniRunningID, true);
  }
  onStartJump.Invoke();
}

void Motorcycle::JumpingUpdate(LiteFSMState&) {
  if (Driver* rider = mDriver.get()) rider->SetAniSpeedValue(1);
  engine::RigidBody* body = rb.get();
  if (!body) return;
  engine::Vector3 v = body->velocity();
  v.x = v.z * ClampTargetX();
  body->SetVelocity(v);
  if (!rearwheelCollider->isGrounded() && !frontwheelCollider->isGrounded()) {
    // Stops the body tumbling in the air and tells OnFixedUpdate to level the pitch.
    body->SetFreezeRotation(true);
    liteFSM.SetNextState("hangTime");
  }
}

void Motorcycle::HangTimeEnter(LiteFSMState&) {
  if (engine::WheelCollider* rear = rearwheelCollider.get()) rear->SetMotorTorque(0);
  if (engine::WheelCollider* front = frontwheelCollider.get()) front->SetBrakeTorque(0);
  if (needEnterHangTime) onHangTimeEnter.Invoke(lastHitJumpingPlatform.get());
}

void Motorcycle::HangTimeUpdate(LiteFSMState& state) {
  engine::RigidBody* body = rb.get();
  if (!body) return;
  engine::Vector3 v = body->velocity();
  // The share grows with the time spent in the state, so the pull starts gently: from 30 toward
  // 10, a TickTime of 0.25 gives 25 in that frame, and from 1 s on the speed equals the target.
  if (needEnterHangTime) v.z += (mcf_bullet_time_velocity - v.z) * engine::Mathf::Clamp01(state.TickTime);
  v.x = v.z * ClampTargetX();
  body->SetVelocity(v);
  const ConstantTemplate* constants = Constants();
  // The state ends by time, not by touching the ground, and plain jumps wait as long as rocket
  // ones. Without constants the limit is 0.
  if (state.TickTime > (constants ? constants->BulletTime_duration : 0.0f)) {
    liteFSM.SetNextState("running");
    if (needEnterHangTime) onHangTimeExit.Invoke();
  }
}

void Motorcycle::OutControlEnter(LiteFSMState&) {
  if (engine::WheelCollider* rear = rearwheelCollider.get()) rear->SetMotorTorque(0);
  if (engine::WheelCollider* front = frontwheelCollider.get()) front->SetBrakeTorque(0);
}

void Motorcycle::OutControlUpdate(LiteFSMState& state) {
  if (state.TickTime <= 0.3f) return;
  // The push has moved the vehicle off its old line; taking the present position as the target
  // keeps it from swerving straight back.
  targetX = node().position().x;
  liteFSM.SetNextState("running");
}

// Besides returning the steering share in [-1, 1], this pulls targetX itself inside the road, so a
// target beyond the edge is not remembered. With sensitivity 1, a target 0.5 to the right gives
// 0.5.
float Motorcycle::ClampTargetX() {
  const float left = CalcBoundaryPoint(engine::Vector3::left);
  const float right = CalcBoundaryPoint(engine::Vector3::right);
  // As the engine's clamp: the left bound wins when the bounds cross.
  if (targetX > right) targetX = right;
  if (targetX < left) targetX = left;
  return engine::Mathf::Clamp((targetX - node().position().x) * mcf_horizontal_sensitivity, -1.0f, 1.0f);
}

float Motorcycle::CalcBoundaryPoint(engine::Vector3 dir) {
  engine::Vector3 origin = node().TransformPoint({0, 0.25f, 0});
  if (!engine::Physics::Raycast(origin, dir, mRayHit, engine::Mathf::Infinity, boundaryLayerMask)) return 0;
  const float c = -engine::Vector3::Dot(dir, mRayHit.normal);
  // A ray grazing the surface says nothing about where the road ends: read it as no hit.
  if (!(c > 1e-3f)) return 0;
  // The more the wall slants against the ray, the more room is kept. A square wall at x 5 on the
  // right has c 1 and gives 4.325; at c 0.8 the root is 1.837 and the bound falls to about 2.49.
  return mRayHit.point.x - dir.x * (std::sqrt(std::max(6.0f / (c * c) - 6.0f, 0.0f)) + 0.675f);
}

void Motorcycle::AligningUpdate(float dt) {
  engine::Node* body = chassis.get();
  engine::RigidBody* physics = rb.get();
  if (!body || !physics) return;
  const engine::Vector3 velocity = physics->velocity();
  const float z = engine::Mathf::Clamp(velocity.x * mcf_yaw_sensitivity, -mcf_max_yaw_angle, mcf_max_yaw_angle);
  const VehicleType type = mTemplate ? mTemplate->type : VehicleType::motor;
  float lean = 0;
  engine::Animator* own = mainAnimator.get();
  if (type != VehicleType::horse) {
    body->SetLocalRotation(engine::Quaternion::Slerp(body->localRotation(), engine::Quaternion::Euler(0, z * 0.25f, -z),
                                                     dt * 8.0f));
    // Read back from the chassis rather than from z, so the rider leans with the smoothed motion.
    lean = SignedAngle(body->localEulerAngles().z);
  } else {
    // A horse smooths the angle in its own field, since its chassis rolls by just a quarter of it
    // and cannot give the full lean back.
    lastYawAngle += (z - lastYawAngle) * engine::Mathf::Clamp01(dt * 8.0f);
    body->SetLocalRotation(engine::Quaternion::Euler(0, lastYawAngle * 0.25f, lastYawAngle * -0.25f));
    lean = lastYawAngle;
    if (own && aniSpeedID != -1) own->SetFloat(aniSpeedID, velocity.z);
  }
  const float turn = mcf_max_yaw_angle != 0 ? -lean / mcf_max_yaw_angle : 0.0f;
  if (Driver* rider = mDriver.get()) rider->SetAniTurnValue(turn);
  if (type == VehicleType::horse && own && aniTurnValueID != -1) own->SetFloat(aniTurnValueID, -turn);

  if (type == VehicleType::kart) {
    // The sine is shifted to 0 to 2, so the chassis never dips below its rest height; at speed 20
    // it rises by up to 0.06.
    const float bounce = (std::sin(static_cast<float>(engine::Time::time()) * 12.0f) + 1.0f) * std::fabs(velocity.z) * 0.0015f;
    body->SetLocalPosition({0, bounce, 0});
    // The wheel on one side slides outward depending on the sign of turn while the other stays
    // put. Offsets start from the initial positions, so they do not add up over frames.
    if (engine::Node* right = rearwheel_R.get())
      right->SetLocalPosition({initRealwheelRPos.x + std::max(turn * 0.15f, 0.0f), initRealwheelRPos.y, initRealwheelRPos.z});
    if (engine::Node* left = rearwheel.get())
      left->SetLocalPosition({initRealwheelLPos.x + std::min(turn * 0.15f, 0.0f), initRealwheelLPos.y, initRealwheelLPos.z});
  }

  auto spin = [dt](engine::Node* wheel, engine::Node* partner, const engine::WheelCollider* collider) {
    if (!wheel || !collider) return;
    wheel->SetLocalRotation(wheel->localRotation() * engine::Quaternion::AngleAxis(collider->rpm() * dt, engine::Vector3::right));
    // The partner copies the rotation instead of turning by itself, which keeps the pair in step.
    if (partner) partner->SetLocalRotation(wheel->localRotation());
  };
  spin(rearwheel.get(), rearwheel_R.get(), rearwheelCollider.get());
  spin(frontwheel.get(), frontwheel_R.get(), frontwheelCollider.get());
}

void Motorcycle::CrownUpdate() {
  if (rank == lastRank) return;
  Driver* rider = mDriver.get();
  engine::MeshRenderer* crown = rider ? rider->crown() : nullptr;
  if (crown) {
    engine::Node& crownNode = crown->node();
    if (rank == 0) {
      crown->SetEnabled(true);
      // The spin is relative and loops without end, so it starts from a known pose and has to be
      // killed when the lead is lost.
      crownNode.SetLocalRotation(engine::Quaternion::identity);
      engine::Tween::LocalRotate(crownNode, {0, 360, 0}, 2.0f, engine::RotateMode::FastBeyond360)
          .SetRelative()
          .SetEase(engine::Ease::Linear)
          .SetLoops(-1, engine::LoopType::Incremental);
    } else if (lastRank == 0) {
      engine::Tween::Kill(crownNode);
      crown->SetEnabled(false);
    }
  }
  lastRank = rank;
  RankChanged();
}

void Motorcycle::OnFixedUpdate() {
  engine::RigidBody* body = rb.get();
  if (!mInited || !body) return;
  // From the body's own pose: the node of an interpolated body lags behind it, and writing the node
  // moves the body to the node. Written only when it changes anything.
  const engine::Vector3 euler = body->rotation().eulerAngles();
  const float current = SignedAngle(euler.x);
  float pitch = current;
  // Takes off a share of the pitch each step: at 0.02 s, 20 degrees become 19.6.
  if (body->freezeRotation()) pitch -= pitch * engine::Mathf::Clamp01(engine::Time::fixedDelta());
  constexpr float kSame = 1e-4f;
  if (std::fabs(pitch - current) > kSame || std::fabs(SignedAngle(euler.y)) > kSame ||
      std::fabs(SignedAngle(euler.z)) > kSame)
    node().SetPositionAndRotation(body->position(), engine::Quaternion::Euler(pitch, 0, 0));
  // Scaled by the step and applied as a velocity change, so it acts as an acceleration independent
  // of mass.
  if (isDrive && !mIsStepGround) body->AddForce(extraDownForceInAir * engine::Time::fixedDelta(), engine::ForceMode::VelocityChange);
}

}  // namespace halvik
