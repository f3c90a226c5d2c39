#pragma once
// The boss of a boss level: it races ahead of the player's vehicle, keeps a lead while weaving between
// two lanes, changes its fighting phase as it loses hit points, drops rocket pickups and heal packs on
// the road ahead, flies the player's fired rockets into itself, takes the player's automatic weapon
// strikes and, at 0 HP, breaks apart and raises onDeath. Each boss kind derives from this class and adds
// its attack schedule.
//
// Coordinates: x across the road (0 at its centre), y up, z along the track. Times are scaled game time.
//
// Lifecycle: Create loads (once per type) and instantiates the boss template, adds the kind component,
// sets the row and runs Init; the caller then calls SetTargetHost and, at the race start, Play. Death
// removes the component; its node and the parts it leaves stay in the scene.
//
// Files: boss.cpp (creation, phases, movement, damage, death, buffs), boss_pickups.cpp (rocket pickups
// and heal packs), boss_rocket.cpp (the fired rocket's flight into the boss).

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "framework/material_tool.h"
#include "world/attack_target.h"

namespace engine {
class Node;
class ObjectTemplate;
class Renderer;
}  // namespace engine

namespace halvik {

class BossAttributeTemplate;
class BossTemplate;
class GameWorldLevelInfo;
class Motorcycle;
class MotorcycleHost;
enum class BossType : int;

// The continue buffs of the boss challenge.
enum class ChallengeBoss_HostRebirthBuff { Host_ATK_Up = 0, Host_HP_Up = 1, Rocket_More = 2, Boss_ATK_Down = 3, Boss_HP_Down = 4 };

class Boss : public engine::Component, public IAttackTarget {
 public:
  // Store keys: present once the first near-phase tip (the first rocket-pickup tip) has been shown.
  static constexpr const char* kFirstNearHostKey = "isBossFirstNeatHost";
  static constexpr const char* kFirstNearRocketKey = "FirstNearRocketTips";
  static constexpr const char* kRocketPickup = "Entities/Boss/rocket";
  static constexpr const char* kHealPack = "Entities/Boss/XueBao";
  // Pickups are placed while their next position lies less than this ahead of the boss.
  static constexpr float kPickupLookAhead = 50.0f;
  // The rocket-pickup spacing never falls below this.
  static constexpr float kMinRocketInterval = 10.0f;

  // Asynchronous; the callback gets the boss after Init. Errors (unknown type, template not loadable)
  // are logged and the callback is not called. The boss template of each type is loaded once and kept.
  static void Create(const BossTemplate& tmpl, std::function<void(Boss&)> callback);

  void SetTargetHost(MotorcycleHost& host);
  virtual void Play();
  engine::Event<> onDeath;

  int HP() const { return mHP; }
  const BossTemplate& template_() const { return *mTemplate; }
  const BossAttributeTemplate& attribute() const { return *mAttribute; }
  bool alive() override;  // component exists and HP > 0
  engine::Node* attackTarget() const { return attackTarget_.get(); }
  engine::Node* flyTextTarget() const { return flyTextTarget_.get(); }
  engine::Vector3 velocity() const { return mVelocity; }
  bool playing() const { return isPlaying; }
  bool nearHost() const { return isNearHost; }
  float followTarget() const { return followTargetX; }
  float keepingDistance() const { return keepDistance; }
  float nextRocketZ() const { return nextWeaponGenerateZ; }
  bool healPacksDropping() const { return isXueBaoGenerating; }
  float nextHealPackZ() const { return nextXueBaoGenerateZ; }
  float hostAttackMul() const { return hostATKMul; }
  float hostHpMul() const { return hostHpUpMul; }
  float bossAttackMul() const { return bossATKMul; }
  float rocketIntervalMul() const { return generateRocketIntervalMul; }

  // IAttackTarget
  engine::Node* transform() override { return &node(); }
  engine::Node* gameObject() override { return &node(); }
  void BeAttacked(Motorcycle& aggressor, engine::Vector3 hitPoint, int combo) override;
  bool CanBeAttacked(Motorcycle& aggressor) override;
  engine::Vector3 GetGunAttackPosition() override;
  engine::Node* GetIKTarget() override;

  // Takes over a fired rocket's warhead and flies it into the boss.
  void BeRocketAttacked(engine::Node& warhead, Motorcycle& aggressor);
  void TakeDamage(int atk, Motorcycle* aggressor, bool isRocket);
  void BeReboundAttacked(int atk, Motorcycle* aggressor);
  // Damage of this boss's attacks: truncate((1 + bossATKMul) x phase ATK), at least 1.
  int GetATK() const;
  void AddHostRebirthBuff(ChallengeBoss_HostRebirthBuff buff);
  // max(phase interval x generateRocketIntervalMul, kMinRocketInterval).
  float GetGenerateRocketInterval() const;
  // The phase rule: the phase row for the share of HP lost.
  void RefreshAttribute();
  virtual bool HostCanUseWeapon();
  // The per-frame step (kinds override it and run the base version first).
  void OnUpdate() override;

  // The phase index for `hp` of `maxHP` over `phases` rows (for HP from 1 to maxHP within the list).
  static int PhaseIndex(int hp, int maxHP, int phases);
  // A rocket hit's damage: percentage x maxHP rounded to the nearest integer, halves to even.
  static int RocketDamage(float percentage, int maxHP);

 protected:
  // Kinds override these and run the base version first.
  virtual void Init();
  virtual void OnNearHostBegin();
  virtual void OnNearHostOver();
  virtual bool CanBeginNearHost();
  // The lane switch, a delayed call by name "OnRandomFollow".
  void OnRandomFollow();
  void OnAttributeChanged(const BossAttributeTemplate* newAttribute, const BossAttributeTemplate* oldAttribute);

  // Fields of the boss (protected so kinds read them).
  const BossTemplate* mTemplate = nullptr;
  const BossAttributeTemplate* mAttribute = nullptr;
  int mHP = 0;
  engine::Ref<engine::Node> target;
  engine::Ref<MotorcycleHost> host;
  float followLerp = 0;
  float followTargetX = 0;
  float nextWeaponGenerateZ = 0;
  engine::Vector3 mVelocity;
  engine::Ref<engine::Node> triggerEffect;
  bool isPlaying = false;
  bool isXueBaoGenerating = false;
  float nextXueBaoGenerateZ = 0;
  std::vector<engine::Ref<engine::Renderer>> renderers;
  MaterialTool::ColorTable originRendererColors;
  float keepDistance = 0;
  float nearHostTimer = 0;
  bool isNeedNearHost = false;
  float nearHostDistance = 0.5f;
  bool isNearHost = false;
  bool isBossFirstNeatHost = false;
  engine::Ref<GameWorldLevelInfo> gameSceneLevelInfo;
  float hostVelocityZ = 0;
  float hostATKMul = 0;
  float hostHpUpMul = 0;
  float bossATKMul = 0;
  float generateRocketIntervalMul = 1;
  float rebirthAmount_hostATKUp = 0.4f;
  float rebirthAmount_hostHpUp = 0.6f;
  float rebirthAmount_rocketMore = 0.5f;
  float rebirthAmount_bossAtkDown = 0.3f;
  float rebirthAmount_bossHPDown = 0.5f;
  engine::Ref<engine::Node> trail;
  engine::Ref<engine::Node> attackTarget_;
  engine::Ref<engine::Node> flyTextTarget_;

 private:
  static void CreateBoss(const BossTemplate& tmpl, const std::function<void(Boss&)>& callback);

  // The HUD taken at Init, or the scene's if it came later; null without one.
  GameWorldLevelInfo* Hud() const;
  // The near-phase step with the lead d.
  void NearHostStep(float d, float dt);
  void OverFirstNearHost();
  // The player's attack on the boss.
  void HostAttack();
  // Every renderer red at once, easing back to its own colours.
  void FlashRed();
  void Die(Motorcycle* aggressor);
  // Puts the lane switch 2 s off (a pickup was just placed).
  void DelayRandomFollow();

  // boss_pickups.cpp
  void RocketPickupStep();
  void HealPackStep();
  void PlaceRocketPickup(const engine::ObjectTemplate& original);
  void PlaceHealPack(const engine::ObjectTemplate& original);

  // boss_rocket.cpp
  engine::Routine RocketFlight(engine::Ref<engine::Node> warhead, engine::Ref<Motorcycle> aggressor);

  bool mDead = false;
};

}  // namespace halvik
