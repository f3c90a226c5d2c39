#pragma once
// The rider of every vehicle: an animated character carrying one weapon (gun, stick or none), a hat, the
// leader's crown and a rocket mount. It plays the rider's animations, aims head and hands, mounts the
// weapon with its attack fan, runs the timed attack routines that end in the vehicle's hit callback,
// reacts to hits, and falls as a ragdoll at death. It also keeps the per-rider attack values (ATK rolls,
// critical and revenge flags, revenge store, absorb and coin rob).

#include <functional>
#include <string_view>
#include <vector>

#include "data/config_enums.h"
#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "world/pickup_targets.h"

namespace engine {
class Animator;
class MeshRenderer;
class Node;
}  // namespace engine

namespace halvik {

class HatTemplate;
class IAttackTarget;
class MeleeWeaponTrail;
class ShopDataWeapon;
class SuitTemplate;
class WeaponAttributeTemplate;
class WeaponMotionTemplate;
class WeaponTemplate;

class Driver final : public PickupRider {
 public:
  enum class IKType { none = 0, leftHand = 1, rightHand = 2 };

  // Instantiates the preloaded rider template under `parent`, activates its direct child `skin` as the
  // skin mesh and moves the rider by `offset` in world space.
  static Driver* Create(engine::Node& parent, std::string_view skin, engine::Vector3 offset);

  void OnCreate() override;
  void OnIK(int layer) override;

  // The item's level and its current attribute row.
  void SetWeapon(const ShopDataWeapon& item);
  // The attribute row of `weaponLevel` (1-based, clamped to the rows there are).
  void SetWeapon(const WeaponTemplate& weaponTemplate, int weaponLevel);
  // Mounts the weapon model and builds the attack fan; keeps `tempWeaponLevel`.
  void SetWeapon(const WeaponTemplate& weaponTemplate, const WeaponAttributeTemplate& attribute);
  const WeaponTemplate* weapon() const { return weapon_; }
  const WeaponAttributeTemplate* weaponAttribute() const { return weaponAttribute_; }

  // The weapon model exists and is active; setting shows or hides the model when there is one.
  bool weaponVisiable() const;
  void SetWeaponVisiable(bool visible);
  // The weapon has a model (its prefabPath is not empty).
  bool hasWeaponModel() const;

  const HatTemplate* hat() const { return hatRow_; }
  // Nothing when the row is the current one; otherwise the old hat goes and the row's model is mounted.
  void SetHat(const HatTemplate* row);
  // The skin's material takes the suit's texture; a null row is logged and changes nothing.
  void SetSuit(const SuitTemplate* row);

  // The node "weaponRocket", looked up at each call.
  engine::Node* rockectMountPoint() const override;
  engine::Node* torsoBone() const override { return torsoBone_.get(); }
  engine::Node* hatMount() const { return hatMount_.get(); }
  engine::Node* skinMesh() const { return skinMesh_.get(); }
  engine::MeshRenderer* crown() const { return crown_.get(); }
  engine::Animator* mainAnimator() const { return animator_.get(); }

  // "SpeedValue" damped over 0.15 s; "TurnValue" and "Running" set directly.
  void SetAniSpeedValue(float value);
  void SetAniTurnValue(float value);
  void SetAniRunning(bool value);

  // Starts an attack on `target`; `onAttackTrigger` is called at each hit moment with the combo.
  void Attack(IAttackTarget& target, std::function<void(int combo)> onAttackTrigger);
  // Stops the running attack; `killAttackEffect` also removes the last attack effect.
  void InterruptAttack(bool killAttackEffect);
  // The hat flies off away from the aggressor and the hurt motion plays.
  void Hurt(bool mirror, engine::Vector3 rigVelocity);
  // The rider turns into a ragdoll thrown at `velocity`; weapon and hat fly off.
  void ExcuteDeath(engine::Vector3 velocity);

  // The attack interval has passed and the rider is riding in its drive state.
  bool CanAttack() const;
  // The attack value of one hit: rolls critical or spends the revenge store; sets lastATK.
  int ATK();
  // True once after a critical (revenge) ATK; reading clears the flag.
  bool LastAttckIsCritical();
  bool LastAttckIsRevenge();
  void AccumulateDamage(int value);
  // Adds the revenge bonus to `value` and empties the store.
  void UseAccumulateDamage(int& value);
  // The hit points an absorbing weapon heals for `danmage`, at least 10.
  void GetAbsorbHP(int danmage, int& value) const;
  // The coin multiplier of an unlocked rob weapon, else 0.
  float RobCoinMul() const;

  const std::vector<engine::Vector3>& attackDetectDirections() const { return attackDetectDirections_; }
  engine::Node* attackRefPoint() const { return attackRefPoint_.get(); }
  // Game time of the last attack start, interruption or completed burst; 0 after a burst whose target
  // was lost, so the next attack may follow at once.
  double lastAttackTime() const { return mLastAttackTime; }

  bool attacking = false;
  // The weapon level that decides feature unlocks; -1 until a weapon is set by level.
  int tempWeaponLevel = -1;
  int lastATK = 0;
  int accumulateDamage = 0;
  engine::Ref<engine::Node> ikTarget;
  IKType ikType = IKType::none;
  // Interval, shot count: a gun burst completed.
  engine::Event<float, int> onGunAttackOver;
  // Shot, total: a further shot of a burst is about to run.
  engine::Event<int, int> onGunAttack;

  // The weapon's feature is `feature` and acts: from the unlock level of the game constants on.
  bool HasFeature(WeaponFeatures feature) const;

 private:
  // The part thrown away at death or by a hit: detached to the scene root with a collider of kind T and
  // a rigid body moving at `velocity`. Nothing for a missing part.
  template <class T>
  static void FlyOut(engine::Node* go, engine::Vector3 velocity);

  // Re-mounts the weapon on the side of the target, starts the trail and sets the mirror; true when
  // the target is on the right.
  bool ChooseDirection();
  engine::Routine StickRoutine();
  engine::Routine GunRoutine(int serial);
  void FireMuzzle();
  // The stored target, or null once its object is gone.
  IAttackTarget* target() const;
  bool FeatureUnlocked() const;

  const WeaponTemplate* weapon_ = nullptr;
  const WeaponAttributeTemplate* weaponAttribute_ = nullptr;
  const WeaponMotionTemplate* motion_ = nullptr;
  const HatTemplate* hatRow_ = nullptr;
  const SuitTemplate* suit_ = nullptr;
  std::vector<engine::Vector3> attackDetectDirections_;
  engine::Ref<engine::Node> attackRefPoint_;
  engine::Ref<engine::MeshRenderer> crown_;
  engine::Ref<engine::Node> torsoBone_;
  engine::Ref<engine::Node> hatMount_;
  engine::Ref<engine::Node> hat_;
  engine::Ref<engine::Node> skinMesh_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::Node> leftMount_;
  engine::Ref<engine::Node> rightMount_;
  engine::Ref<engine::Node> weaponModel_;
  engine::Ref<MeleeWeaponTrail> trail_;
  engine::Ref<engine::Node> fireEffect_;
  engine::Ref<engine::Node> muzzle_;
  engine::Ref<engine::Node> lastAttackEffect_;
  // The target, and its object when it is one (so a destroyed target reads as gone).
  IAttackTarget* target_ = nullptr;
  engine::Ref<const engine::Object> targetObject_;
  bool targetIsObject_ = false;
  std::function<void(int combo)> onAttackTrigger_;
  int shotCounter_ = 0;
  // Bumped by every start and interruption, so a routine that outlived its attack stops.
  int attackSerial_ = 0;
  double mLastAttackTime = 0;
  bool lastAttckIsCritical_ = false;
  bool lastAttackIsRevenge_ = false;
  int speedValueId_ = -1;
  int turnValueId_ = -1;
  int runningId_ = -1;
  int aniMirrorId_ = -1;
  int driveStateId_ = -1;
  int shootingId_ = -1;
};

}  // namespace halvik
