/*
 * Builds the rider model, dresses and arms it, plays its attacks and works out its damage values.
 * Create comes first, and Attack does nothing until SetWeapon has stored a weapon and its
 * attribute row. An attack runs as a routine that picks the weapon hand, waits for the motion's
 * trigger moment and then calls the callback given to Attack. A serial number ties a gun burst to
 * its attack, so an interruption from inside that callback still ends the burst. ATK settles the
 * damage of a hit and leaves flags that are cleared as they are read.
 */
#include "world/driver.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/anim/animator.h"
#include "engine/assets.h"
#include "engine/image/texture2d.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/random.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"
#include "world/attack_target.h"
#include "world/melee_weapon_trail.h"

namespace halvik {

namespace {

// The rig bone guns aim at and floating numbers start from.
constexpr std::string_view kTorsoBone = "Bip001 Spine";
constexpr std::string_view kCrown = "Entities/Information/crown";
constexpr std::string_view kTracer = "saoshedandao";

constexpr float kMotionFade = 0.15f;
constexpr float kSpeedDamp = 0.15f;
constexpr float kTracerTime = 0.15f;
constexpr float kTracerBend = 0.5f;
constexpr int kMinimumBonus = 10;

// The attack fan: directions in the horizontal plane at `degrees` from +x, each `length` long.
std::vector<engine::Vector3> Fan(std::initializer_list<float> degrees, float length) {
  std::vector<engine::Vector3> fan;
  for (float a : degrees) {
    // Angles run from +x towards +z: with a length of 5, 0 degrees gives (5, 0, 0) and 90 degrees
    // gives (0, 0, 5).
    float r = a * std::numbers::pi_v<float> / 180.0f;
    fan.push_back(engine::Vector3(std::cos(r), 0, std::sin(r)) * length);
  }
  return fan;
}

// Resets the whole local pose under the mount, so the same call serves for first fitting a weapon
// and for moving it to the other hand.
void Mount(engine::Node& model, engine::Node* mount, float scale) {
  HalvikUtils::AddChild(model, mount, engine::Vector3::zero, engine::Quaternion::identity,
                        engine::Vector3(scale, scale, scale));
}

// Quadratic curve from a to c, pulled towards b without reaching it: at t = 0.5 the point is a
// quarter of a, half of b and a quarter of c.
engine::Vector3 Bezier(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, float t) {
  return engine::Vector3::LerpUnclamped(engine::Vector3::LerpUnclamped(a, b, t), engine::Vector3::LerpUnclamped(b, c, t), t);
}

}  // namespace

// Returns null when the rider template is not loaded. A skin name that matches no node still
// yields a driver, but one without a skin mesh, so SetSuit then has no renderer to paint.
Driver* Driver::Create(engine::Node& parent, std::string_view skin, engine::Vector3 offset) {
  std::shared_ptr<engine::ObjectTemplate> original = ResourceCollector::GetDriver();
  if (!original) {
    engine::Log::Error("Driver: the rider template is not loaded");
    return nullptr;
  }
  engine::Node& rider = engine::Templates::Instantiate(*original, &parent);
  Driver& driver = rider.Add<Driver>();
  if (engine::Node* skinNode = HalvikUtils::FindNodeByName(&rider, skin)) {
    skinNode->SetActive(true);
    driver.skinMesh_ = skinNode;
  }
  // The offset is applied along the world axes, so the parent's rotation does not turn it.
  rider.Translate(offset, engine::Space::World);
  return &driver;
}

void Driver::OnCreate() {
  attackRefPoint_ = &HalvikUtils::CreateNode("__AttackRefPoint", &node());
  hatMount_ = HalvikUtils::FindNodeInAllChildren(&node(), "Hat");
  torsoBone_ = HalvikUtils::FindNodeInAllChildren(&node(), kTorsoBone);
  // The crown needs both its template and a hat mount; its renderer starts switched off.
  if (auto original = ResourceCollector::GetTemplate(HalvikUtils::GetTemplateAddress(kCrown)); original && hatMount_) {
    engine::Node& crown = engine::Templates::Instantiate(*original, hatMount_.get());
    crown_ = crown.Get<engine::MeshRenderer>();
    if (crown_) crown_->SetEnabled(false);
  }
  animator_ = node().Get<engine::Animator>();
  speedValueId_ = engine::Animator::StringToHash("SpeedValue");
  turnValueId_ = engine::Animator::StringToHash("TurnValue");
  runningId_ = engine::Animator::StringToHash("Running");
  aniMirrorId_ = engine::Animator::StringToHash("AniMirror");
  // This is the state's full path with its layer, because CanAttack compares it with the full path
  // hash of the current state.
  driveStateId_ = engine::Animator::StringToHash("Base Layer.drive");
  shootingId_ = engine::Animator::StringToHash("Shooting");
}

// Weapon

void Driver::SetWeapon(const ShopDataWeapon& item) {
  tempWeaponLevel = item.level;
  if (item.attribute) SetWeapon(item.templateRow(), *item.attribute);
}

void Driver::SetWeapon(const WeaponTemplate& weaponTemplate, int weaponLevel) {
  tempWeaponLevel = weaponLevel;
  const auto& rows = weaponTemplate.attributeList;
  if (rows.empty()) {
    engine::Log::Error("Driver: weapon " + weaponTemplate.key + " has no attribute rows");
    return;
  }
  // Levels count from 1 and rows from 0, and levels outside the table use its nearest end: with
  // five rows, level 0 takes row 0, level 3 row 2 and level 9 row 4.
  int index = std::clamp(weaponLevel - 1, 0, static_cast<int>(rows.size()) - 1);
  SetWeapon(weaponTemplate, *rows[static_cast<std::size_t>(index)]);
}

void Driver::SetWeapon(const WeaponTemplate& weaponTemplate, const WeaponAttributeTemplate& attribute) {
  // Only pointers to the two rows are kept, so the tables must outlive their use by this driver.
  weapon_ = &weaponTemplate;
  weaponAttribute_ = &attribute;
  // The old model goes at once, not at the end of the frame, so it never shares the rig with its
  // successor. The references cleared below pointed into it.
  if (engine::Node* old = weaponModel_.get()) engine::DestroyImmediate(old);
  weaponModel_.reset();
  trail_.reset();
  fireEffect_.reset();
  muzzle_.reset();

  const float reach = attribute.attackDistance;
  if (weaponTemplate.type == WeaponType::stick) {
    leftMount_ = HalvikUtils::FindNodeInAllChildren(&node(), "weaponL");
    rightMount_ = HalvikUtils::FindNodeInAllChildren(&node(), "weaponR");
    // A stick that hits several targets sweeps the half circle from +x over +z to -x in steps of
    // 30 degrees; any other looks only straight to both sides.
    attackDetectDirections_ = weaponTemplate.attackMultipleTargets ? Fan({0, 30, 60, 90, 120, 150, 180}, reach)
                                                                   : Fan({0, 180}, reach);
  } else {
    leftMount_ = HalvikUtils::FindNodeInAllChildren(&node(), "weaponGunL");
    rightMount_ = HalvikUtils::FindNodeInAllChildren(&node(), "weaponGunR");
    // Guns look along a cone 60 degrees wide, centred on +z, in steps of 6 degrees.
    attackDetectDirections_ = Fan({60, 66, 72, 78, 84, 90, 96, 102, 108, 114, 120}, reach);
  }

  if (hasWeaponModel()) {
    if (auto original = ResourceCollector::GetWeapon(weaponTemplate.prefabPath)) {
      engine::Node& model = engine::Templates::Instantiate(*original, leftMount_.get());
      Mount(model, leftMount_.get(), attribute.modelScale);
      weaponModel_ = &model;
      if (engine::Node* trailNode = HalvikUtils::FindNodeInAllChildren(&model, "trail"))
        trail_ = trailNode->Get<MeleeWeaponTrail>();
      fireEffect_ = HalvikUtils::FindNodeByName(&model, "fire");
      if (engine::Node* fire = fireEffect_.get()) {
        // The muzzle is searched for inside the fire effect, so a model without that effect never
        // gets tracers. The effect stays off until FireMuzzle switches it on.
        muzzle_ = HalvikUtils::FindNodeByName(fire, "saoshe");
        fire->SetActive(false);
      }
      if (MeleeWeaponTrail* trail = trail_.get()) {
        trail->SetEmit(false);
        trail->root = &node();
      }
    }
  }

  // The cases are tried in order: a weapon for several targets uses the first point even when it
  // has a model, and the last one also covers a model that could not be loaded.
  engine::Vector3 reference = weaponTemplate.attackMultipleTargets ? engine::Vector3(0, 0.5f, 0)
                              : weaponModel_                       ? engine::Vector3(0, 1, -0.25f)
                                                                   : engine::Vector3(0, 0.8f, -0.1f);
  attackRefPoint_->SetLocalPosition(reference);
}

bool Driver::weaponVisiable() const {
  engine::Node* model = weaponModel_.get();
  return model && model->activeSelf();
}

void Driver::SetWeaponVisiable(bool visible) {
  if (engine::Node* model = weaponModel_.get()) model->SetActive(visible);
}

// Tells whether the row names a model, not whether one is mounted; weaponVisiable looks at the
// mounted one.
bool Driver::hasWeaponModel() const { return weapon_ && !weapon_->prefabPath.empty(); }

// Hat, suit and mounts

void Driver::SetHat(const HatTemplate* row) {
  // Setting the same hat again costs nothing. Hurt clears the stored row, so after a hat was
  // knocked off the same row does put on a new one.
  if (row == hatRow_) return;
  if (engine::Node* old = hat_.get()) engine::Destroy(*old);
  hat_.reset();
  hatRow_ = row;
  if (!row) return;
  if (auto original = ResourceCollector::GetTemplate(HalvikUtils::GetTemplateAddress(row->prefabPath)))
    hat_ = &engine::Templates::Instantiate(*original, hatMount_.get());
}

void Driver::SetSuit(const SuitTemplate* row) {
  // A null suit is refused and the current one stays, unlike a null hat, which takes the hat off.
  if (!row) {
    engine::Log::Error("角色套装不能为空!!!");
    return;
  }
  suit_ = row;
  engine::Node* skin = skinMesh_.get();
  engine::Renderer* renderer = skin ? skin->Get<engine::Renderer>() : nullptr;
  if (!renderer) return;
  if (auto material = renderer->material())
    material->SetMainTexture(engine::Assets::Load<engine::Texture2D>(row->texPath));
}

engine::Node* Driver::rockectMountPoint() const { return HalvikUtils::FindNodeInAllChildren(&node(), "weaponRocket"); }

// Animation

void Driver::SetAniSpeedValue(float value) {
  // The value is eased in with a damping time that is scaled by the frame's delta, so this is
  // meant to be called every frame. The turn value below is applied directly.
  if (engine::Animator* a = animator_.get()) a->SetFloat(speedValueId_, value, kSpeedDamp, engine::Time::delta());
}

void Driver::SetAniTurnValue(float value) {
  if (engine::Animator* a = animator_.get()) a->SetFloat(turnValueId_, value);
}

void Driver::SetAniRunning(bool value) {
  if (engine::Animator* a = animator_.get()) a->SetBool(runningId_, value);
}

void Driver::OnIK(int /*layer*/) {
  engine::Node* aim = ikTarget.get();
  engine::Animator* a = animator_.get();
  if (!aim || !a) return;
  a->SetLookAtPosition(aim->position());
  // Without an aiming hand, body and head share the turn towards the target. With one, the head
  // alone looks and the hand is drawn half of the way to the aim point.
  if (ikType == IKType::none) {
    a->SetLookAtWeight(1, 0.5f, 0.5f);
    return;
  }
  a->SetLookAtWeight(1, 0, 1);
  auto goal = ikType == IKType::leftHand ? engine::AvatarIKGoal::LeftHand : engine::AvatarIKGoal::RightHand;
  a->SetIKPosition(goal, aim->position());
  a->SetIKPositionWeight(goal, 0.5f);
}

// Attack

IAttackTarget* Driver::target() const {
  // The stored interface pointer cannot tell that its object is gone, so engine objects are also
  // held by a reference that can. A target of another kind has no such check and must outlive the
  // attack.
  if (!target_) return nullptr;
  if (targetIsObject_ && !targetObject_) return nullptr;
  return target_;
}

// Neither the attack interval nor the animation state is tested here; CanAttack answers that
// beforehand.
void Driver::Attack(IAttackTarget& target, std::function<void(int combo)> onAttackTrigger) {
  if (!weapon_ || !weaponAttribute_) return;
  target_ = &target;
  const auto* object = dynamic_cast<const engine::Object*>(&target);
  targetObject_ = engine::Ref<const engine::Object>(object);
  targetIsObject_ = object != nullptr;
  onAttackTrigger_ = std::move(onAttackTrigger);

  const auto& motions = weapon_->motionList;
  // The upper bound of the integer range is exclusive, so three motions give index 0, 1 or 2. An
  // empty list leaves no motion, and the routines then use a delay of zero.
  motion_ = motions.empty() ? nullptr : motions[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(motions.size())))];
  engine::Animator* a = animator_.get();
  if (a && motion_) a->CrossFade(motion_->key, kMotionFade);

  if (!weapon_->attackEffect.empty()) {
    if (engine::Node* effect = GameManager::PlayITOEffect(weapon_->attackEffect, &node(), 2.0f)) {
      if (engine::Node* first = effect->Child(0)) {
        engine::Node* aim = target.transform();
        float side = aim && aim->position().x > node().position().x ? 1.0f : -1.0f;
        float scale = weaponAttribute_->modelScale;
        // A negative x scale mirrors the effect for a target on the left; a target without a node
        // counts as left too.
        first->SetLocalScale({side * scale, scale, scale});
      }
      lastAttackEffect_ = effect;
    }
  }

  mLastAttackTime = engine::Time::time();
  // Any earlier attack is stopped and its serial outdated before the new routine starts, so two
  // attacks cannot run side by side.
  StopAllRoutines();
  ++attackSerial_;
  attacking = true;
  if (weapon_->type == WeaponType::stick) {
    StartRoutine(StickRoutine());
  } else {
    if (a) a->SetBool(shootingId_, true);
    StartRoutine(GunRoutine(attackSerial_));
  }
}

// Puts the weapon into the hand on the target's side and mirrors the animation to match; returns
// true for the right. No target counts as left.
bool Driver::ChooseDirection() {
  IAttackTarget* t = target();
  engine::Node* aim = t ? t->transform() : nullptr;
  bool right = aim && aim->position().x > node().position().x;
  bool weaponMirror = motion_ && motion_->weaponMirror;
  bool mirror = motion_ && motion_->mirror;
  if (engine::Node* model = weaponModel_.get()) {
    // The motion's mirror flag swaps the hands: a target on the right uses the right mount
    // normally, the left one when weaponMirror is set.
    Mount(*model, right != weaponMirror ? rightMount_.get() : leftMount_.get(), weaponAttribute_->modelScale);
    if (MeleeWeaponTrail* trail = trail_.get()) {
      trail->SetEmitTime(2);
      trail->SetEmit(true);
    }
  }
  if (engine::Animator* a = animator_.get()) a->SetBool(aniMirrorId_, mirror != right);
  return right;
}

engine::Routine Driver::StickRoutine() {
  ChooseDirection();
  co_await engine::WaitSeconds(motion_ ? motion_->attackTriggerDelay : 0.0f);
  co_await engine::WaitPhysicsStep();
  // A copy: the callback may interrupt this attack, which clears the stored one.
  if (auto trigger = onAttackTrigger_) trigger(0);
  // Normal end of a swing as well: it clears the attack state and starts the attack interval from
  // now, while the visual effect is left to play out.
  InterruptAttack(false);
}

// Fires one shot per run and starts itself again for the next. With attackTimes at 3 the callback
// receives 0, 1 and 2, and the third shot raises the counter to 3 and closes the burst.
engine::Routine Driver::GunRoutine(int serial) {
  bool right = ChooseDirection();
  if (IAttackTarget* t = target()) ikTarget = t->GetIKTarget();
  if (weapon_->singleHand) ikType = right ? IKType::rightHand : IKType::leftHand;
  co_await engine::WaitSeconds(motion_ ? motion_->attackTriggerDelay : 0.0f);
  co_await engine::WaitPhysicsStep();

  FireMuzzle();
  if (weapon_->sound) SampleSound2D::PlayEffect(weapon_->sound->key);
  if (auto trigger = onAttackTrigger_) trigger(shotCounter_);
  // The shot interrupted the attack (the shooter was hit back): nothing more of this burst.
  if (serial != attackSerial_) co_return;

  ++shotCounter_;
  const int times = weaponAttribute_->attackTimes;
  bool done = shotCounter_ >= times;
  IAttackTarget* t = target();
  bool targetAlive = t && t->alive();
  if (!done && targetAlive) {
    onGunAttack(shotCounter_, times);
    // The serial is tested again because onGunAttack may have interrupted the attack as well.
    if (serial == attackSerial_) StartRoutine(GunRoutine(serial));
    co_return;
  }
  if (engine::Animator* a = animator_.get()) a->SetBool(shootingId_, false);
  onAttackTrigger_ = nullptr;
  ikTarget.reset();
  attacking = false;
  ikType = IKType::none;
  shotCounter_ = 0;
  // A full burst starts the attack interval from its last shot. One cut short by the loss of its
  // target sets the time to 0, so at game time 30 an interval of 2 s has long passed and a new
  // target can be attacked without that wait.
  if (done) {
    mLastAttackTime = engine::Time::time();
    onGunAttackOver(weaponAttribute_->attackInterval, times);
  } else {
    mLastAttackTime = 0;
  }
}

void Driver::FireMuzzle() {
  if (engine::Node* fire = fireEffect_.get()) {
    // Switching the effect off and on again restarts it for each shot.
    fire->SetActive(false);
    fire->SetActive(true);
  }
  engine::Node* muzzle = muzzle_.get();
  engine::Node* aim = ikTarget.get();
  if (!muzzle || !aim) return;
  engine::Node* tracer = GameManager::PlayITOEffect(std::string(kTracer), nullptr, 0);
  if (!tracer) return;
  tracer->SetPositionAndRotation(muzzle->position(), muzzle->rotation());
  engine::Vector3 bend = engine::Random::onUnitSphere() * kTracerBend;
  // Shooter, target and tracer can each vanish during the flight, so the callbacks hold references
  // and test them at every step.
  engine::Ref<engine::Node> from = muzzle, to = aim, self = tracer;
  // The getter and the setter run after this function has returned, so the tween's progress lives
  // in shared storage.
  auto t = std::make_shared<float>(0.0f);
  engine::Tween::To([t] { return *t; },
                    [t, from, to, self, bend](float value) {
                      *t = value;
                      engine::Node* a = from.get();
                      engine::Node* b = to.get();
                      engine::Node* moving = self.get();
                      if (!a || !b || !moving) return;
                      engine::Vector3 start = a->position(), end = b->position();
                      // Both ends are read anew at each step, so the path follows two moving
                      // vehicles, while the bend stays fixed for the flight. Halfway along, the
                      // tracer is half the bend, 0.25 units, off the straight line.
                      engine::Vector3 control = (start + end) * 0.5f + bend;
                      engine::Vector3 before = moving->position();
                      engine::Vector3 after = Bezier(start, control, end, value);
                      moving->SetPosition(after);
                      // A step of almost no length has no usable direction, so the tracer then
                      // keeps the way it faces.
                      if ((after - before).sqrMagnitude() > 1e-10f) moving->SetForward(after - before);
                    },
                    1.0f, kTracerTime)
      .SetTarget(*tracer)
      .OnComplete([self] {
        if (engine::Node* moving = self.get()) engine::Destroy(*moving);
      });
}

// Ends an attack at any stage and can be called from inside the attack callback. Stopping the
// routines does not cut short the code that is running right now, so the serial is raised too, and
// GunRoutine compares it after the callback returns.
void Driver::InterruptAttack(bool killAttackEffect) {
  StopAllRoutines();
  ++attackSerial_;
  if (engine::Animator* a = animator_.get()) a->SetBool(shootingId_, false);
  onAttackTrigger_ = nullptr;
  shotCounter_ = 0;
  // An interrupted attack still costs the full attack interval.
  mLastAttackTime = engine::Time::time();
  ikTarget.reset();
  ikType = IKType::none;
  attacking = false;
  if (killAttackEffect) {
    if (engine::Node* effect = lastAttackEffect_.get()) engine::Destroy(*effect);
    lastAttackEffect_.reset();
  }
}

// Hits and death

template <class T>
void Driver::FlyOut(engine::Node* go, engine::Vector3 velocity) {
  if (!go) return;
  // Detached with its world pose kept, so the part flies off from where it was worn.
  go->SetParent(nullptr, true);
  go->Add<T>();
  auto& body = go->Add<engine::RigidBody>();
  body.SetInterpolation(engine::RigidBodyInterpolation::Interpolate);
  body.SetMass(10);
  body.SetDrag(0.3f);
  body.SetVelocity(velocity);
}

void Driver::Hurt(bool mirror, engine::Vector3 rigVelocity) {
  // The push is added to the rider's own velocity: at (0, 0, 20) with mirror set, the hat leaves
  // at (-2, 2, 24).
  FlyOut<engine::SphereCollider>(hat_.get(), rigVelocity + engine::Vector3(mirror ? -2.0f : 2.0f, 2, 4));
  // The driver lets go of the flying hat, so a later SetHat or death no longer touches it.
  hat_.reset();
  hatRow_ = nullptr;
  if (engine::Animator* a = animator_.get()) {
    a->SetBool(aniMirrorId_, mirror);
    a->Play("hurt");
  }
}

void Driver::ExcuteDeath(engine::Vector3 velocity) {
  // Inactive children are included. Each body stops being kinematic, gets its colliders switched
  // on and takes over the given velocity, which turns the rig into a ragdoll.
  for (engine::RigidBody* body : node().GetAllInChildren<engine::RigidBody>(true)) {
    body->SetIsKinematic(false);
    for (engine::Collider* collider : body->node().GetAll<engine::Collider>()) collider->SetEnabled(true);
    body->SetVelocity(velocity);
    body->SetInterpolation(engine::RigidBodyInterpolation::Interpolate);
  }
  FlyOut<engine::BoxCollider>(weaponModel_.get(), velocity);
  FlyOut<engine::SphereCollider>(hat_.get(), velocity);
  // The component is only marked for removal here, as its members are still read below. The
  // animator has to go too, or it would keep posing the bones against the physics.
  engine::Destroy(*this);
  if (engine::Animator* a = animator_.get()) engine::Destroy(*a);
  if (MeleeWeaponTrail* trail = trail_.get()) engine::Destroy(trail->node());
}

// Attack values

bool Driver::CanAttack() const {
  if (!weaponAttribute_) return false;
  if (engine::Time::time() - mLastAttackTime <= weaponAttribute_->attackInterval) return false;
  engine::Animator* a = animator_.get();
  if (!a || a->IsInTransition(0)) return false;
  // Only the settled drive state allows an attack, so a running attack motion or hurt reaction
  // blocks it even after the interval has passed.
  return a->GetCurrentAnimatorStateInfo(0).fullPathHash == driveStateId_;
}

bool Driver::FeatureUnlocked() const {
  const ConstantTemplate* constant = GameManager::config ? GameManager::config->constant : nullptr;
  // Without a loaded configuration the threshold is 0, which leaves features open from level 0 up.
  int level = constant ? constant->Equipment_unLock_FeaturesLevel : 0;
  return tempWeaponLevel >= level;
}

bool Driver::HasFeature(WeaponFeatures feature) const {
  return weapon_ && weaponAttribute_ && weapon_->features == feature && FeatureUnlocked();
}

// Not a plain getter: each call may roll for a critical hit or use up the stored damage, so ask
// once per hit and read lastATK afterwards.
int Driver::ATK() {
  if (!weaponAttribute_) return lastATK = 0;
  const WeaponAttributeTemplate& row = *weaponAttribute_;
  int result = row.ATK;
  if (HasFeature(WeaponFeatures::critical) && engine::Random::value() < row.features_criticalPercen) {
    lastAttckIsCritical_ = true;
    // Rounded up: an ATK of 15 with a factor of 1.5 gives 22.5 and so 23.
    result = static_cast<int>(std::ceil(row.features_criticalValue * static_cast<float>(row.ATK)));
  } else if (HasFeature(WeaponFeatures::revenge)) {
    UseAccumulateDamage(result);
  } else {
    lastAttckIsCritical_ = false;
  }
  lastATK = result;
  return result;
}

// Reading clears the flag, so a critical hit is reported once; the revenge flag works the same
// way.
bool Driver::LastAttckIsCritical() { return std::exchange(lastAttckIsCritical_, false); }

bool Driver::LastAttckIsRevenge() { return std::exchange(lastAttackIsRevenge_, false); }

void Driver::AccumulateDamage(int value) { accumulateDamage += value; }

void Driver::UseAccumulateDamage(int& value) {
  if (accumulateDamage <= 0) {
    lastAttackIsRevenge_ = false;
    return;
  }
  float factor = weaponAttribute_ ? weaponAttribute_->features_revenge : 0.0f;
  // The bonus has a floor of 10: a factor of 0.5 turns 50 stored damage into 25, but 8 stored
  // damage into 10 rather than 4. The store is emptied afterwards, so damage taken pays back once.
  value += std::max(static_cast<int>(std::ceil(factor * static_cast<float>(accumulateDamage))), kMinimumBonus);
  lastAttackIsRevenge_ = true;
  accumulateDamage = 0;
}

void Driver::GetAbsorbHP(int danmage, int& value) const {
  float factor = weaponAttribute_ ? weaponAttribute_->features_absorbHP : 0.0f;
  // The same floor applies to healing: at a factor of 0.25, 60 damage gives 15 and 20 damage gives
  // 10. Whether the weapon has this feature is not checked here.
  value = std::max(static_cast<int>(std::ceil(factor * static_cast<float>(danmage))), kMinimumBonus);
}

float Driver::RobCoinMul() const {
  // Zero means no coins are robbed, either because the weapon lacks the feature or because its
  // level has not unlocked it.
  return HasFeature(WeaponFeatures::rob) ? weaponAttribute_->features_robValue : 0.0f;
}

}  // namespace halvik
