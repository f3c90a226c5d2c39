/*
 * Builds a racer's vehicle from its template and keeps its hit points and capacity bonuses. The
 * order of calls matters: the template must be set before Init reads it, SetAttribute fills in the
 * tuning values and HP, and Play takes the current HP as the ceiling for later healing. Init looks
 * up the model's nodes by name, seats a rider on the chassis, prepares stopped effects and finally
 * builds the states that Play starts. Parts a model lacks are left null, and the methods here
 * check for that.
 */
#include "world/motorcycle.h"

#include <algorithm>
#include <cmath>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/anim/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/random.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "progression/game_manager.h"
#include "race/game_world_level_info.h"
#include "world/driver.h"
#include "world/game_world_map.h"
#include "world/game_world_tool.h"
#include "world/player_position_offset.h"

namespace halvik {

namespace {

// The radius the rpm caps of the tables were tuned for.
constexpr float kReferenceWheelRadius = 0.26f;

// Gives null both when the node is missing and when it carries no wheel collider.
engine::WheelCollider* WheelAt(engine::Node& vehicle, std::string_view name) {
  engine::Node* node = HalvikUtils::FindNodeInAllChildren(&vehicle, name);
  return node ? node->Get<engine::WheelCollider>() : nullptr;
}

// The first animator of the vehicle's own nodes, the rider's left out.
engine::Animator* FirstVehicleAnimator(engine::Node& node, const engine::Node* rider) {
  // Cuts off the rider's whole subtree. The search goes depth first, with a node's own animator
  // ahead of those below it; a null rider excludes nothing.
  if (&node == rider) return nullptr;
  if (auto* animator = node.Get<engine::Animator>()) return animator;
  for (int i = 0; i < node.ChildCount(); ++i)
    if (engine::Animator* found = FirstVehicleAnimator(*node.Child(i), rider)) return found;
  return nullptr;
}

// Plays the effect under `mount` and stops it at once, ready for the rush.
engine::Node* StoppedEffect(const std::string& name, engine::Node& mount) {
  engine::Node* effect = GameManager::PlayITOEffect(name, &mount, 0);
  if (!effect) return nullptr;
  // The effect's own system and those below it are stopped separately, so an effect whose root has
  // no particle system is silenced too.
  if (auto* ps = effect->Get<engine::ParticleSystem>()) ps->Stop(true);
  for (engine::ParticleSystem* ps : effect->GetAllInChildren<engine::ParticleSystem>(true)) ps->Stop(false);
  return effect;
}

}  // namespace

// The extra pull is 9.81 * 1.6, about 15.7 downwards.
Motorcycle::Motorcycle() : extraDownForceInAir(engine::Vector3::down * 9.81f * 1.6f) {}
Motorcycle::~Motorcycle() = default;

engine::Node& Motorcycle::InstantiateVehicle(const MotorcycleTemplate& motorTemplate) {
  std::shared_ptr<engine::ObjectTemplate> original = ResourceCollector::GetMotor(motorTemplate.prefabPath);
  // Nothing is loaded on demand here, so the template must have been collected beforehand. A
  // missing one throws instead of returning an empty vehicle.
  if (!original)
    throw engine::NullReference("NullReference: the vehicle template '" + motorTemplate.prefabPath +
                                "' was not preloaded");
  return HalvikUtils::Instantiate(*original, nullptr, engine::Vector3::zero, engine::Quaternion::identity,
                                  engine::Vector3::one);
}

// The name has a fixed zero followed by one digit, such as "SkinMesh04", so the range has to stay
// below ten.
std::string Motorcycle::SkinName() const { return "SkinMesh0" + std::to_string(engine::Random::Range(1, 9)); }

void Motorcycle::SetAttribute(int level) {
  if (!mTemplate || mTemplate->attributeList.empty()) return;
  int count = static_cast<int>(mTemplate->attributeList.size());
  // Levels count from one and are clamped to the table. With five rows, levels 0 and 1 both take
  // row 0, and level 9 takes row 4.
  SetAttribute(*mTemplate->attributeList[static_cast<std::size_t>(std::clamp(level - 1, 0, count - 1))]);
}

void Motorcycle::SetAttribute(const MotorcycleAttributeTemplate& row) {
  // The row is kept by address and read later by LuckCoinMul and CapacityUnlocked, so it must
  // outlive its use here.
  mAttribute = &row;
  mcf_max_motorTorque = row.mcf_max_motorTorque;
  mcf_max_rpm = row.mcf_max_rpm;
  mcf_accelerate_max_motorTorque = row.mcf_accelerate_max_motorTorque;
  mcf_accelerate_max_rpm = row.mcf_accelerate_max_rpm;
  mcf_accelerate_duration = row.mcf_accelerate_duration;
  mcf_accelerate_sprintForce = row.mcf_accelerate_sprintForce;
  mcf_jump_sprintForce = row.mcf_jump_sprintForce;
  mcf_bullet_time_velocity = row.mcf_bullet_time_velocity;
  mcf_idle_drive_rpm = row.mcf_idle_drive_rpm;
  mcf_max_brakeTorque = row.mcf_max_brakeTorque;
  mcf_max_yaw_angle = row.mcf_max_yaw_angle;
  mcf_yaw_sensitivity = row.mcf_yaw_sensitivity;
  mcf_horizontal_sensitivity = row.mcf_horizontal_sensitivity;
  // Refills HP but leaves initialHP alone; Play is what turns this value into the ceiling.
  HP = row.maxHP;
}

void Motorcycle::Init(GameWorldMap& map) {
  mGameWorldMap = &map;
  mIsFever = false;
  map.AddPlayer(*this);

  // The boundary mask covers road edges as well as the surfaces, while the wheel contact mask
  // leaves the edges out. The attack mask adds traffic to the racers.
  boundaryLayerMask =
      (1 << GameWorldTool::Layer_Road) | (1 << GameWorldTool::Layer_Boundary) | (1 << GameWorldTool::Layer_AccelerationRibbon);
  wheelContactLayerMask = (1 << GameWorldTool::Layer_Road) | (1 << GameWorldTool::Layer_AccelerationRibbon);
  motorcycleLayerMask = 1 << GameWorldTool::Layer_Motor;
  attackLayerMask = (1 << GameWorldTool::Layer_Motor) | (1 << GameWorldTool::Layer_Vehicle);

  engine::Node& self = node();
  selfTrans = &self;
  rb = self.Get<engine::RigidBody>();
  if (engine::RigidBody* body = rb.get()) {
    body->SetCenterOfMass(engine::Vector3::zero);
    // Physics may push the body but not tip or turn it.
    body->SetFreezeRotation(true);
  }
  // A vehicle without a template is set up as an ordinary motor.
  const VehicleType type = mTemplate ? mTemplate->type : VehicleType::motor;

  frontwheel = HalvikUtils::FindNodeInAllChildren(&self, "frontwheel");
  rearwheel = HalvikUtils::FindNodeInAllChildren(&self, "rearwheel");
  if (type == VehicleType::kart) {
    frontwheel_R = HalvikUtils::FindNodeInAllChildren(&self, "frontwheel_R");
    rearwheel_R = HalvikUtils::FindNodeInAllChildren(&self, "rearwheel_R");
    // The four wheels are moved directly under the vehicle before their positions are read below,
    // so the stored rear positions are in the vehicle's own space.
    for (engine::Node* wheel : {frontwheel.get(), frontwheel_R.get(), rearwheel.get(), rearwheel_R.get()})
      if (wheel) wheel->SetParent(&self, true);
    realwheelNumber = 2;
    rearwheels = {rearwheel, rearwheel_R};
    if (engine::Node* left = rearwheel.get()) initRealwheelLPos = left->localPosition();
    if (engine::Node* right = rearwheel_R.get()) initRealwheelRPos = right->localPosition();
  } else {
    realwheelNumber = 1;
    rearwheels = {rearwheel, nullptr};
  }
  // Read after the kart's wheels have moved, so for a kart both parents are the vehicle itself.
  // Other types keep the parent given by the model.
  frontwheelParent = frontwheel ? frontwheel->parent() : nullptr;
  rearwheelParent = rearwheel ? rearwheel->parent() : nullptr;

  if (mTemplate && !mTemplate->trailEffect.empty() && type != VehicleType::horse) {
    for (int i = 0; i < realwheelNumber; ++i) {
      engine::Node* trail = StoppedEffect(mTemplate->trailEffect, self);
      if (!trail) continue;
      // Detached from the vehicle, so the trail does not ride along with it and is not removed as
      // one of its children.
      trail->SetParent(nullptr, true);
      trailEffects[static_cast<std::size_t>(i)] = trail;
      engine::ParticleSystem* ps = trail->Get<engine::ParticleSystem>();
      // Prefers the system on the effect's root and otherwise takes one from below it. The slot
      // stays empty if the effect could not be played.
      trailParticles[static_cast<std::size_t>(i)] = ps ? ps : trail->GetInChildren<engine::ParticleSystem>(true);
    }
  }

  rearwheelCollider = WheelAt(self, "rearwheelCollider");
  frontwheelCollider = WheelAt(self, "frontwheelCollider");
  for (engine::WheelCollider* wheel : {rearwheelCollider.get(), frontwheelCollider.get()}) {
    if (!wheel) continue;
    wheel->node().SetLayer(GameWorldTool::Layer_Wheel);
    wheel->node().SetParent(&self, true);
  }
  // The ratio is 1 at the reference radius; a wheel of radius 0.39 gives 1.5. Without a rear
  // collider the factor keeps its earlier value.
  if (engine::WheelCollider* rear = rearwheelCollider.get()) rearWheelRpmFactor = rear->radius() / kReferenceWheelRadius;
  chassis = HalvikUtils::FindNodeInAllChildren(&self, "chassis");

  // Without a chassis there is no rider, and the code below and the later methods allow for that.
  if (engine::Node* seat = chassis.get()) {
    auto* offset = self.Get<PlayerPositionOffset>();
    mDriver = Driver::Create(*seat, SkinName(), offset ? offset->offset : engine::Vector3::zero);
  }
  if (Driver* rider = mDriver.get(); rider && mTemplate) {
    if (engine::Animator* animator = rider->mainAnimator())
      animator->SetController(ResourceCollector::GetAnimator(mTemplate->animatorPath));
  }

  // A horse is animated from its root node, a plane from the first animator outside the rider. The
  // rider is already seated below the chassis by now, so an unfiltered search could return the
  // rider's animator instead. The other types get no main animator here.
  if (type == VehicleType::horse) {
    mainAnimator = self.Get<engine::Animator>();
    aniTurnValueID = engine::Animator::StringToHash("TurnValue");
    aniRunningID = engine::Animator::StringToHash("Running");
    aniJumpingID = engine::Animator::StringToHash("Jumping");
    aniSpeedID = engine::Animator::StringToHash("Speed");
    const char* feet[] = {"frontFeet_L", "frontFeet_R", "rearFeet_L", "rearFeet_R"};
    for (std::size_t i = 0; i < horseFeets.size(); ++i) horseFeets[i] = HalvikUtils::FindNodeInAllChildren(&self, feet[i]);
  } else if (type == VehicleType::plane) {
    Driver* rider = mDriver.get();
    mainAnimator = FirstVehicleAnimator(self, rider ? &rider->node() : nullptr);
    aniJumpingID = engine::Animator::StringToHash("Jumping");
  }

  // The layer is what traffic tests on contact: MapUnitVehicle breaks apart only when the other
  // node is on Layer_Motor, so both the body and the root are put there.
  if (engine::Node* seat = chassis.get()) {
    colliderBody = HalvikUtils::FindNodeByName(seat, "body");
    if (engine::Node* body = colliderBody.get()) body->SetLayer(GameWorldTool::Layer_Motor);
  }
  self.SetLayer(GameWorldTool::Layer_Motor);

  accelerateNode = HalvikUtils::FindNodeInAllChildren(&self, "accelerate");
  if (engine::Node* mounts = accelerateNode.get(); mounts && mTemplate) {
    // Effects hang below the mounts, not beside them, so the child count holds steady during the
    // loop. Failed effects are skipped, which means a list index need not match the mount's index.
    for (int i = 0; i < mounts->ChildCount(); ++i) {
      if (engine::Node* effect = StoppedEffect(mTemplate->accelerateEffect, *mounts->Child(i)))
        accelerateEffects.emplace_back(effect);
      if (mTemplate->capacity == MotorCapacity::acc)
        if (engine::Node* effect = StoppedEffect(mTemplate->accelerateEffect + "_acc", *mounts->Child(i)))
          accelerateEffects_acc.emplace_back(effect);
    }
  }

  // Built after the lookups above, so that the states can use the nodes and effects found there.
  // The flag is set once everything is in place.
  BuildStates();
  mInited = true;
}

void Motorcycle::Play() {
  gameWorldLevelInfo = GameWorldLevelInfo::current();
  if (Driver* rider = mDriver.get()) rider->InterruptAttack(true);
  liteFSM.SetNextState("running");
  isPlaying = true;
  // Whatever HP holds at this moment becomes the ceiling for Heal_Percentage and SuckBlood and the
  // base of HPProgress.
  initialHP = HP;
  if (engine::RigidBody* body = rb.get()) body->SetInterpolation(engine::RigidBodyInterpolation::Interpolate);
}

// Leaves the state machine, the velocity and HP as they are; it clears the playing flag and breaks
// off the rider's attack.
void Motorcycle::Stop() {
  isPlaying = false;
  if (Driver* rider = mDriver.get()) rider->InterruptAttack(true);
}

void Motorcycle::OnDestroy() {
  // Undoes the AddPlayer of Init. The reference is empty if Init never ran or the map went first,
  // and then there is nothing to undo.
  if (GameWorldMap* map = mGameWorldMap.get()) map->RemovePlayer(*this);
}

void Motorcycle::Heal_Percentage(float percentage) {
  // Halves go to the even neighbour (the default rounding mode).
  double healed = std::nearbyint(static_cast<double>(initialHP) * static_cast<double>(percentage));
  // The percentage is a fraction of the ceiling, not of the current HP. With a ceiling of 90, 0.25
  // gives 22.5, rounded to 22, so HP 50 becomes 72 and HP 80 stops at 90.
  HP = std::min(HP + static_cast<int>(healed), initialHP);
}

void Motorcycle::SuckBlood(int value) { HP = std::min(HP + value, initialHP); }

// Raises the ceiling and the current value alike, so the damage taken stays the same: 60 of 100
// plus 20 becomes 80 of 120.
void Motorcycle::AddHPMax(int value) {
  initialHP += value;
  HP += value;
}

// The flag counts on its own, so a racer marked dead stays dead even if healing lifts HP above
// zero.
bool Motorcycle::alive() { return HP > 0 && !mDead; }

float Motorcycle::HPProgress() const {
  // The zero test avoids a division by zero, and the casts keep the fraction: 50 of 200 gives
  // 0.25, not 0.
  return initialHP == 0 ? 0.0f : static_cast<float>(HP) / static_cast<float>(initialHP);
}

float Motorcycle::LuckCoinMul() const {
  // The bonus needs both the lucky capacity and a high enough level; in any other case the result
  // is 0.
  if (!mTemplate || !mAttribute || mTemplate->capacity != MotorCapacity::lucky || !CapacityUnlocked()) return 0;
  return mAttribute->features_luckyCoinUp;
}

bool Motorcycle::CapacityUnlocked() const {
  const ConstantTemplate* constants = GameManager::config ? GameManager::config->constant : nullptr;
  // A missing attribute row or missing constants count as locked. The threshold itself unlocks:
  // with a limit of 5, level 5 is enough.
  return mAttribute && constants && mAttribute->motorlevel >= constants->Equipment_unLock_FeaturesLevel;
}

engine::Vector3 Motorcycle::GetGunAttackPosition() {
  engine::Node* torso = GetIKTarget();
  // Aims at the rider's torso, falling back to the vehicle's own position when there is no rider
  // or no such bone.
  return torso ? torso->position() : node().position();
}

engine::Node* Motorcycle::GetIKTarget() {
  Driver* rider = mDriver.get();
  return rider ? rider->torsoBone() : nullptr;
}

// These getters may return null, before Init as well as for a part the model lacks, so callers
// have to check.
Driver* Motorcycle::driver() const { return mDriver.get(); }
GameWorldMap* Motorcycle::gameWorldMap() const { return mGameWorldMap.get(); }
engine::RigidBody* Motorcycle::mainRigidbody() const { return rb.get(); }
engine::WheelCollider* Motorcycle::rearWheelCollider() const { return rearwheelCollider.get(); }
engine::WheelCollider* Motorcycle::frontWheelCollider() const { return frontwheelCollider.get(); }
engine::Node* Motorcycle::chassisNode() const { return chassis.get(); }

}  // namespace halvik
