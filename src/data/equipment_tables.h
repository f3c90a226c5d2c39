/*
 * Declares the row types for vehicles, weapons and the tables they point to. Each class pairs its
 * fields with a HALVIK_CONFIG_TABLE list naming the columns, and a reference column has two
 * fields: a pointer and a vector with the suffix List. Vehicles and weapons both refer to
 * QualityTemplate and each has its own attribute table for upgrade levels, while weapons also
 * refer to sounds and motions. The fields start at zero, false, None, null or empty.
 */
#pragma once
// Tables of what racers ride and carry: vehicles and weapons with their upgrade levels, attack motions,
// quality tiers and the sound catalogue. Level n (1-based) of an item uses row n - 1 of its
// attributeList, clamped; the row count is the item's highest level.

#include <array>
#include <string>
#include <vector>

#include "data/config_enums.h"
#include "data/config_table.h"
#include "data/table_declarations.h"

namespace halvik {

// A vehicle of any kind; the classes call every vehicle a motorcycle.
class MotorcycleTemplate {
 public:
  std::string key;
  std::string prefabPath;
  // A cell that does not parse leaves None here. A number that is no member is kept as it is, so a
  // switch over this value needs a default branch.
  VehicleType type = VehicleType::None;
  std::string stampBrush;
  int stampSize = 0;
  std::string animatorPath;
  std::string playerSkin;
  const SuitTemplate* playerSkinTexture = nullptr;
  // Partner of playerSkinTexture. The column list below names only the single pointer, and the
  // vector has to keep the same name plus List.
  std::vector<const SuitTemplate*> playerSkinTextureList;
  bool needHat = false;
  std::string thumbnail;
  std::string icon;
  std::string name;
  // Null by default, so a row without a quality has to be expected before this is dereferenced.
  const QualityTemplate* quality = nullptr;
  std::vector<const QualityTemplate*> qualityList;
  std::string accelerateEffect;
  std::string tireTrace;
  std::string trailEffect;
  MotorCapacity capacity = MotorCapacity::None;
  bool activityGet = false;
  int unlockLevel = 0;
  float iapDiscount = 0;
  int getIAPIndex = 0;
  int getGemPrice = 0;
  int getAdsTimes = 0;
  const MotorcycleAttributeTemplate* attribute = nullptr;
  // The order of the rows is the order of the levels. With five rows, level 1 uses index 0 and
  // level 5 index 4; level 9 is clamped to index 4 as well. Reordering the references changes what
  // each level gives.
  std::vector<const MotorcycleAttributeTemplate*> attributeList;

  // A new column needs both a field above and an entry here; a field without an entry just keeps
  // its initial value. Reference columns use HALVIK_REF_COLUMN, and their List vectors get no
  // entry of their own.
  HALVIK_CONFIG_TABLE(MotorcycleTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(prefabPath), HALVIK_COLUMN(type),
                      HALVIK_COLUMN(stampBrush), HALVIK_COLUMN(stampSize), HALVIK_COLUMN(animatorPath),
                      HALVIK_COLUMN(playerSkin), HALVIK_REF_COLUMN(playerSkinTexture), HALVIK_COLUMN(needHat),
                      HALVIK_COLUMN(thumbnail), HALVIK_COLUMN(icon), HALVIK_COLUMN(name),
                      HALVIK_REF_COLUMN(quality), HALVIK_COLUMN(accelerateEffect), HALVIK_COLUMN(tireTrace),
                      HALVIK_COLUMN(trailEffect), HALVIK_COLUMN(capacity), HALVIK_COLUMN(activityGet),
                      HALVIK_COLUMN(unlockLevel), HALVIK_COLUMN(iapDiscount), HALVIK_COLUMN(getIAPIndex),
                      HALVIK_COLUMN(getGemPrice), HALVIK_COLUMN(getAdsTimes), HALVIK_REF_COLUMN(attribute));
};

// One upgrade level of a vehicle; the mcf_ columns are copied into the vehicle when the level applies.
class MotorcycleAttributeTemplate {
 public:
  std::string key;
  // A level's row is picked by its position in the vehicle's attributeList, not by searching for
  // this number, so the two have to be kept in step in the data.
  int motorlevel = 0;
  int refValue = 0;
  int upgradeCoinCost = 0;
  float features_feverDuration = 0;
  float features_accDuration = 0;
  float features_luckyCoinUp = 0;
  float features_luckyMiss = 0;
  float features_reboundProbability = 0;
  float features_reboundEffect = 0;
  int maxHP = 0;
  // From here to the end of the fields come the mcf_ columns, which are copied into the vehicle.
  // Editing a row's value therefore shows only once a level is applied again.
  float mcf_max_motorTorque = 0;
  float mcf_max_rpm = 0;
  float mcf_accelerate_max_motorTorque = 0;
  float mcf_accelerate_max_rpm = 0;
  float mcf_accelerate_duration = 0;
  float mcf_accelerate_sprintForce = 0;
  float mcf_jump_sprintForce = 0;
  float mcf_bullet_time_velocity = 0;
  float mcf_idle_drive_rpm = 0;
  float mcf_max_brakeTorque = 0;
  float mcf_max_yaw_angle = 0;
  float mcf_yaw_sensitivity = 0;
  float mcf_horizontal_sensitivity = 0;

  HALVIK_CONFIG_TABLE(MotorcycleAttributeTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(motorlevel),
                      HALVIK_COLUMN(refValue), HALVIK_COLUMN(upgradeCoinCost),
                      HALVIK_COLUMN(features_feverDuration), HALVIK_COLUMN(features_accDuration),
                      HALVIK_COLUMN(features_luckyCoinUp), HALVIK_COLUMN(features_luckyMiss),
                      HALVIK_COLUMN(features_reboundProbability), HALVIK_COLUMN(features_reboundEffect),
                      HALVIK_COLUMN(maxHP), HALVIK_COLUMN(mcf_max_motorTorque), HALVIK_COLUMN(mcf_max_rpm),
                      HALVIK_COLUMN(mcf_accelerate_max_motorTorque), HALVIK_COLUMN(mcf_accelerate_max_rpm),
                      HALVIK_COLUMN(mcf_accelerate_duration), HALVIK_COLUMN(mcf_accelerate_sprintForce),
                      HALVIK_COLUMN(mcf_jump_sprintForce), HALVIK_COLUMN(mcf_bullet_time_velocity),
                      HALVIK_COLUMN(mcf_idle_drive_rpm), HALVIK_COLUMN(mcf_max_brakeTorque),
                      HALVIK_COLUMN(mcf_max_yaw_angle), HALVIK_COLUMN(mcf_yaw_sensitivity),
                      HALVIK_COLUMN(mcf_horizontal_sensitivity));
};

// A weapon that can be carried, with its price, looks and behaviour. Values that grow with
// upgrades are not here but in the rows of attributeList, so code that needs damage or reach has
// to pick a level first.
class WeaponTemplate {
 public:
  std::string key;
  std::string name;
  const QualityTemplate* quality = nullptr;
  std::vector<const QualityTemplate*> qualityList;
  bool activityGet = false;
  int unlockLevel = 0;
  float iapDiscount = 0;
  int getIAPIndex = 0;
  int getGemPrice = 0;
  int getAdsTimes = 0;
  std::string prefabPath;
  std::string icon;
  // SoundTemplate, like the other tables referred to here, is defined further down. A pointer
  // needs only the declaration, which is why these fields cannot be held by value.
  const SoundTemplate* sound = nullptr;
  std::vector<const SoundTemplate*> soundList;
  const WeaponMotionTemplate* motion = nullptr;
  // Partner of motion, for a weapon whose cell refers to more than one attack motion.
  std::vector<const WeaponMotionTemplate*> motionList;
  WeaponType type = WeaponType::None;
  bool attackMultipleTargets = false;
  float attackBufferTime = 0;
  std::string attackEffect;
  std::string hitEffect;
  bool hitEffectToHead = false;
  bool singleHand = false;
  const WeaponAttributeTemplate* attribute = nullptr;
  // Indexed by level like the vehicle's list: level 3 reads index 2, and the size of the vector is
  // the weapon's highest level.
  std::vector<const WeaponAttributeTemplate*> attributeList;
  // An enum cell may join several parts with commas, and their values are OR-ed: "1,4" gives 5,
  // which need not be a named member. None is -1, with every bit set, so a bit test has to rule
  // out None first or it matches any flag.
  WeaponFeatures features = WeaponFeatures::None;

  HALVIK_CONFIG_TABLE(WeaponTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(name), HALVIK_REF_COLUMN(quality),
                      HALVIK_COLUMN(activityGet), HALVIK_COLUMN(unlockLevel), HALVIK_COLUMN(iapDiscount),
                      HALVIK_COLUMN(getIAPIndex), HALVIK_COLUMN(getGemPrice), HALVIK_COLUMN(getAdsTimes),
                      HALVIK_COLUMN(prefabPath), HALVIK_COLUMN(icon), HALVIK_REF_COLUMN(sound),
                      HALVIK_REF_COLUMN(motion), HALVIK_COLUMN(type), HALVIK_COLUMN(attackMultipleTargets),
                      HALVIK_COLUMN(attackBufferTime), HALVIK_COLUMN(attackEffect), HALVIK_COLUMN(hitEffect),
                      HALVIK_COLUMN(hitEffectToHead), HALVIK_COLUMN(singleHand), HALVIK_REF_COLUMN(attribute),
                      HALVIK_COLUMN(features));
};

// One upgrade level of a weapon. The row carries no level number; its place in the weapon's
// attributeList is the only thing that says which level it describes.
class WeaponAttributeTemplate {
 public:
  std::string key;
  int refValue = 0;
  int upgradeCoinCost = 0;
  int ATK = 0;
  float modelScale = 0;
  float attackDistance = 0;
  int attackTimes = 0;
  float attackInterval = 0;
  float features_robValue = 0;
  // The spelling has to match the entry in the column list below, so a rename has to change both
  // places together.
  float features_criticalPercen = 0;
  float features_criticalValue = 0;
  float features_absorbHP = 0;
  float features_revenge = 0;

  HALVIK_CONFIG_TABLE(WeaponAttributeTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(refValue),
                      HALVIK_COLUMN(upgradeCoinCost), HALVIK_COLUMN(ATK), HALVIK_COLUMN(modelScale),
                      HALVIK_COLUMN(attackDistance), HALVIK_COLUMN(attackTimes), HALVIK_COLUMN(attackInterval),
                      HALVIK_COLUMN(features_robValue), HALVIK_COLUMN(features_criticalPercen),
                      HALVIK_COLUMN(features_criticalValue), HALVIK_COLUMN(features_absorbHP),
                      HALVIK_COLUMN(features_revenge));
};

// One attack motion; the key is the rider animator state that plays it.
class WeaponMotionTemplate {
 public:
  std::string key;
  bool mirror = false;
  bool weaponMirror = false;
  float attackTriggerDelay = 0;

  HALVIK_CONFIG_TABLE(WeaponMotionTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(mirror), HALVIK_COLUMN(weaponMirror),
                      HALVIK_COLUMN(attackTriggerDelay));
};

// A quality tier shared by vehicles and weapons: both point to these rows, so a change to one tier
// shows on every item that refers to it.
class QualityTemplate {
 public:
  std::string key;
  int R = 0;
  int G = 0;
  int B = 0;
  std::string description;
  int level = 0;

  HALVIK_CONFIG_TABLE(QualityTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(R), HALVIK_COLUMN(G), HALVIK_COLUMN(B),
                      HALVIK_COLUMN(description), HALVIK_COLUMN(level));
};

// The sound catalogue; ClipPath is a six-character folder prefix followed by the clip's asset address.
class SoundTemplate {
 public:
  std::string key;
  // The address starts at index 6: "abcdefx/y" stands for the asset "x/y". Text shorter than six
  // characters has no address, and std::string::substr(6) would throw on it.
  std::string ClipPath;
  float Delay = 0;
  // The initial value is silence, so a row whose volume is never filled in plays without being
  // heard.
  float volume = 0;
  bool IsLoop = false;

  HALVIK_CONFIG_TABLE(SoundTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(ClipPath), HALVIK_COLUMN(Delay),
                      HALVIK_COLUMN(volume), HALVIK_COLUMN(IsLoop));
};

}  // namespace halvik
