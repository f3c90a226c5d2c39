#pragma once
// The vehicle of every racer, whatever its kind (horse, kart, motor, plane, slide): a rigid body on a
// rear and a front wheel collider with a rider on its chassis. It drives itself forward, steers toward
// `targetX` (written by its owner: the player's finger or the AI), jumps off jump platforms, rushes,
// runs a fever and a shield, scans for targets and attacks them through its rider, takes hits and dies
// with its rider thrown as a ragdoll.
//
// Lifecycle: Create<T> instantiates the vehicle template, sets the level row and runs Init (the track
// registers the racer); Play starts the state machine in "running"; after every frame the state machine
// updates, then lean, wheels and crown follow; every physics step straightens the body and adds the
// extra fall speed; Death throws the wreck and destroys this component, whose destruction removes the
// racer from its track. Until Play no state is current: nothing drives or steers.
//
// Files: motorcycle.cpp (creation, attributes, HP), motorcycle_drive.cpp (state machine, driving step,
// lean, physics step), motorcycle_effects.cpp (rush, fever, shield, tyre effects, death),
// motorcycle_attack.cpp (scan, gate, attack, hit resolution, damage pipelines, kill credit).

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/event.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/physics/collision.h"
#include "engine/physics/wheel_collider.h"
#include "framework/lite_fsm.h"
#include "world/attack_target.h"
#include "world/pickup_targets.h"

namespace engine {
class Animator;
class Collider;
class LineRenderer;
class ParticleSystem;
class RigidBody;
class WheelCollider;
class Tween;
}  // namespace engine

namespace halvik {

class Boss;
class ConstantTemplate;
class Driver;
class GameWorldLevelInfo;
class GameWorldMap;
class MapUnitJumpPlatform;
class MapUnitSlowZone;
class MotorcycleAttributeTemplate;
class MotorcycleTemplate;

class Motorcycle : public PickupRacer, public IAttackTarget {
 public:
  Motorcycle();
  ~Motorcycle() override;

  // Instantiates the preloaded vehicle template at the scene root, adds T, sets the template and the
  // level row, then runs Init.
  template <class T>
  static T* Create(const MotorcycleTemplate& motorTemplate, int motorLevel, GameWorldMap& gameWorldMap) {
    return Create<T>(InstantiateVehicle(motorTemplate), motorTemplate, motorLevel, gameWorldMap);
  }
  // The same on a vehicle object that is already built.
  template <class T>
  static T* Create(engine::Node& vehicle, const MotorcycleTemplate& motorTemplate, int motorLevel,
                   GameWorldMap& gameWorldMap) {
    T& motor = vehicle.Add<T>();
    motor.mTemplate = &motorTemplate;
    motor.SetAttribute(motorLevel);
    motor.Init(gameWorldMap);
    return &motor;
  }

  // IAttackTarget.
  engine::Node* transform() override { return &node(); }
  engine::Node* gameObject() override { return &node(); }
  engine::Vector3 GetGunAttackPosition() override;
  engine::Node* GetIKTarget() override;
  bool alive() override;

  bool isHost() const override { return false; }
  // One hit's attack value of the rider (rolled: critical, revenge), 0 without a rider.
  virtual int ATK();
  // The rider's weapon's hit effect, "" without one.
  virtual std::string hitEffect() const;
  // Kill credit: a fever vehicle of an unlocked level that is not an AI starts a fever and a rush.
  virtual void KilledAttackTarget();

  // PickupRacer: HP += initialHP x percentage, rounded half to even, capped at initialHP.
  void Heal_Percentage(float percentage) override;

  virtual void Init(GameWorldMap& map);
  void OnLateUpdate() override;
  void OnFixedUpdate() override;
  void OnDestroy() override;
  void Play() override;
  void Stop() override;
  virtual void ShowEmoji(bool /*happy*/) {}
  virtual void MarkRevenged() {}
  virtual void UnmarkRevenged() {}
  // A weapon hit from a racer.
  void BeAttacked(Motorcycle& aggressor, engine::Vector3 hitPoint, int combo) override;
  // Alive, has a rider, and the aggressor is of another group.
  bool CanBeAttacked(Motorcycle& aggressor) override;
  virtual void RankChanged() {}
  // Damage from a boss, a boss projectile or a rebound (no boss).
  void BeAttacked(int ATK, Boss* boss);

  void SetAttribute(int level);
  void SetAttribute(const MotorcycleAttributeTemplate& row);

  void StartRush(float duration, bool isAccBuff);
  void StartRush_2(float duration);
  void StopRush();
  void StopRush_acc();
  void StartFrenzy(float duration);
  void StartFrenzy();
  void StopFrenzy();
  // The vehicle's capacity at the race start.
  void StartCapacity();
  void AppendShield();
  void ExpendShield();
  bool hasShield() const;
  void PlayBrokenEffect();
  void PlayTireEffect(const std::string& name, const std::string& soundKey);
  void StopTireEffect();
  // The wreck is thrown `offsetX` sideways, the rider as a ragdoll; this component goes.
  void Death(float offsetX);
  void SuckBlood(int value);
  void AddHPMax(int value);

  // Starts an attack on `target` through the rider (also a boss fight's strike).
  void Attack(IAttackTarget& target);
  // The first target along the rider's fan, or null.
  IAttackTarget* CheckAttackTarget();
  // One scan line: the target whose collider the line meets first, when it may be hit; else null.
  IAttackTarget* Linecast(engine::Vector3 origin, engine::Vector3 destination, engine::RaycastHit& hit);
  // Clamps targetX between the road bounds and returns the steering factor in [-1, 1].
  float ClampTargetX();
  // The x of the road bound along `dir` (a world direction); 0 when the ray meets nothing.
  float CalcBoundaryPoint(engine::Vector3 dir);

  Driver* driver() const;
  const MotorcycleTemplate* motorTemplate() const { return mTemplate; }
  const MotorcycleAttributeTemplate* attribute() const { return mAttribute; }
  GameWorldMap* gameWorldMap() const;
  LiteFSM& mainFSM() { return liteFSM; }
  engine::RigidBody* mainRigidbody() const;
  bool isFever() const { return mIsFever; }
  bool isAccelerating() const { return mIsAccelerating; }
  bool isAccelerating_acc() const { return mIsAccelerating_acc; }
  bool isStepGround() const { return mIsStepGround; }
  bool playing() const { return isPlaying; }
  float HPProgress() const;
  float LuckCoinMul() const;
  float attackBufferTime() const { return mAttackBufferTime; }
  float accelerateTimeRemaining() const { return mAccelerateTimeRemaining; }
  float feverTimeRemaining() const { return mFeverTimeRemaining; }
  engine::WheelCollider* rearWheelCollider() const;
  engine::WheelCollider* frontWheelCollider() const;
  engine::Node* chassisNode() const;

  // Tuning: these defaults until SetAttribute copies the level row.
  float mcf_max_yaw_angle = 30;
  float mcf_yaw_sensitivity = 8;
  float mcf_max_motorTorque = 2000;
  float mcf_idle_drive_rpm = 100;
  float mcf_max_rpm = 500;
  float mcf_accelerate_sprintForce = 8;
  float mcf_accelerate_sprintForce_accMultiplier = 1.5f;
  float mcf_accelerate_max_motorTorque = 4000;
  float mcf_accelerate_max_rpm = 1000;
  float mcf_accelerate_duration = 3;
  float mcf_jump_sprintForce = 8;
  float mcf_max_brakeTorque = 2500;
  float mcf_horizontal_sensitivity = 0.15f;
  float mcf_bullet_time_velocity = 36;

  float targetX = 0;
  bool isDrive = false;
  bool isIdlingDrive = false;
  bool isEnableTireTrace = false;
  bool isEnableEffectZone = false;
  std::string defaultTireEffectName;
  // Racers of one group never hit each other.
  int groupID = 0;
  int HP = 0;
  // HP at Play: the full mark of the HP bar and the ceiling of healing.
  int initialHP = 1;

  engine::Event<MapUnitJumpPlatform*> onHangTimeEnter;
  engine::Event<> onHangTimeExit;
  engine::Event<> onTriggerAttack;
  engine::Event<> onHitWalker;
  engine::Event<bool> onAccelerate;
  engine::Event<> onStartJump;
  // A ground-contact segment of a wheel or a hoof: from, to, stamp size, stamp brush.
  static inline engine::Event<engine::Vector3, engine::Vector3, int, const std::string&> onStepGround;

 protected:
  static engine::Node& InstantiateVehicle(const MotorcycleTemplate& motorTemplate);
  // The rider's skin: "SkinMesh" for the player, one of the eight AI skins otherwise.
  virtual std::string SkinName() const;

  bool canAttack = true;
  bool isPlaying = false;
  LiteFSM liteFSM;

 private:
  void BuildStates();
  void RunningUpdate(LiteFSMState& state);
  void JumpingEnter(LiteFSMState& state);
  void JumpingUpdate(LiteFSMState& state);
  void HangTimeEnter(LiteFSMState& state);
  void HangTimeUpdate(LiteFSMState& state);
  void OutControlEnter(LiteFSMState& state);
  void OutControlUpdate(LiteFSMState& state);
  bool JumpCheck();
  void PlaceOnRamp(engine::Vector3 normal, engine::Vector3 point);
  void AligningUpdate(float dt);
  void CrownUpdate();
  void AttackCheck(float dt);
  void ResolveHit(IAttackTarget* target, bool right, int combo);
  engine::Vector3 CalcRearWheelContactPoint(int wheel);
  void TireTraceUpdate(int wheel, bool friction, engine::Vector3 contact);
  void TrailEffectUpdate(int wheel, bool friction, engine::Vector3 contact);
  void StepGroundUpdate(bool grounded, bool horse);
  void Knock(Motorcycle& aggressor);
  // The vehicle's capacity acts from the unlock level on.
  bool CapacityUnlocked() const;
  GameWorldLevelInfo* hud() const;
  static const ConstantTemplate* Constants();

  const MotorcycleTemplate* mTemplate = nullptr;
  const MotorcycleAttributeTemplate* mAttribute = nullptr;
  engine::Ref<GameWorldMap> mGameWorldMap;
  engine::Ref<GameWorldLevelInfo> gameWorldLevelInfo;
  engine::Ref<engine::Node> selfTrans;
  engine::Ref<engine::RigidBody> rb;
  engine::Ref<engine::Node> colliderBody;
  engine::Ref<engine::Node> chassis;
  engine::Ref<engine::Node> accelerateNode;
  engine::Ref<Driver> mDriver;
  engine::Ref<engine::Node> rearwheel, rearwheel_R, frontwheel, frontwheel_R;
  engine::Ref<engine::Node> rearwheelParent, frontwheelParent;
  engine::Ref<engine::WheelCollider> rearwheelCollider, frontwheelCollider;
  float rearWheelRpmFactor = 1;
  float minHorizontalOffsetFactor = 0;
  bool mInited = false;
  bool mDead = false;

  bool mIsFever = false;
  engine::Ref<engine::Node> feverEffectObject;
  float mFeverTimeRemaining = 0;
  float mAccelerateTimeRemaining = 0;
  float mAccelerateTimeRemaining_acc = 0;
  bool mIsAccelerating = false;
  bool mIsAccelerating_acc = false;
  float lastAccelerateTime = -1000;
  std::vector<engine::Ref<engine::Node>> accelerateEffects;
  std::vector<engine::Ref<engine::Node>> accelerateEffects_acc;

  bool needEnterHangTime = false;
  engine::Ref<MapUnitJumpPlatform> lastHitJumpingPlatform;
  engine::WheelHit jumpWheelHit;
  int lastRank = -1;
  engine::Ref<engine::Node> crownTweenTarget;
  float mAttackBufferTime = 0;

  engine::Ref<engine::Node> brokenEffect;
  engine::Ref<engine::Node> shieldEffect;
  std::unordered_map<std::string, engine::Ref<engine::Node>> tireEffects;
  std::string lastPlayingTireEffectName;
  std::array<engine::Ref<engine::Node>, 2> trailEffects;
  std::array<engine::Ref<engine::ParticleSystem>, 2> trailParticles;
  std::array<engine::Ref<engine::Node>, 2> tireTraces;
  std::array<engine::Vector3, 2> contactPoints;
  std::array<engine::Ref<engine::Node>, 2> rearwheels;
  int realwheelNumber = 1;
  engine::Vector3 initRealwheelLPos;
  engine::Vector3 initRealwheelRPos;
  bool mIsStepGround = false;

  engine::Ref<engine::Animator> mainAnimator;
  int aniTurnValueID = -1;
  int aniRunningID = -1;
  int aniJumpingID = -1;
  int aniSpeedID = -1;
  float lastYawAngle = 0;
  std::array<engine::Ref<engine::Node>, 4> horseFeets;
  std::array<float, 4> lastHorseFeetHitTimes{};

  int boundaryLayerMask = 0;
  int wheelContactLayerMask = 0;
  int motorcycleLayerMask = 0;
  int attackLayerMask = 0;
  float deltaTime = 0;
  engine::Vector3 extraDownForceInAir;

  // Per-frame temporaries.
  engine::WheelHit mRearHit;
  engine::WheelHit mFrontHit;
  engine::RaycastHit mRayHit;
  engine::RaycastHit mScanHit;
  std::array<engine::Collider*, 8> mOverlap{};
};

}  // namespace halvik
