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

// A vehicle of any kind; the classes call every vehicle a motorcycle.
class MotorcycleTemplate {
 public:
  static constexpr std::array<ColumnInfo, 24> kColumns{{
      {"key", ColumnKind::Text},
      {"prefabPath", ColumnKind::Text},
      {"type", ColumnKind::Enum},
      {"stampBrush", ColumnKind::Text},
      {"stampSize", ColumnKind::Int},
      {"animatorPath", ColumnKind::Text},
      {"playerSkin", ColumnKind::Text},
      {"playerSkinTexture", ColumnKind::Ref},
      {"needHat", ColumnKind::Bool},
      {"thumbnail", ColumnKind::Text},
      {"icon", ColumnKind::Text},
      {"name", ColumnKind::Text},
      {"quality", ColumnKind::Ref},
      {"accelerateEffect", ColumnKind::Text},
      {"tireTrace", ColumnKind::Text},
      {"trailEffect", ColumnKind::Text},
      {"capacity", ColumnKind::Enum},
      {"activityGet", ColumnKind::Bool},
      {"unlockLevel", ColumnKind::Int},
      {"iapDiscount", ColumnKind::Float},
      {"getIAPIndex", ColumnKind::Int},
      {"getGemPrice", ColumnKind::Int},
      {"getAdsTimes", ColumnKind::Int},
      {"attribute", ColumnKind::Ref},
  }};

  std::string key;
  std::string prefabPath;
  VehicleType type = VehicleType::None;
  std::string stampBrush;
  int stampSize = 0;
  std::string animatorPath;
  std::string playerSkin;
  const SuitTemplate* playerSkinTexture = nullptr;
  std::vector<const SuitTemplate*> playerSkinTextureList;
  bool needHat = false;
  std::string thumbnail;
  std::string icon;
  std::string name;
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
  std::vector<const MotorcycleAttributeTemplate*> attributeList;

  HALVIK_CONFIG_TABLE(MotorcycleTemplate);
};

// One upgrade level of a vehicle; the mcf_ columns are copied into the vehicle when the level applies.
class MotorcycleAttributeTemplate {
 public:
  static constexpr std::array<ColumnInfo, 24> kColumns{{
      {"key", ColumnKind::Text},
      {"motorlevel", ColumnKind::Int},
      {"refValue", ColumnKind::Int},
      {"upgradeCoinCost", ColumnKind::Int},
      {"features_feverDuration", ColumnKind::Float},
      {"features_accDuration", ColumnKind::Float},
      {"features_luckyCoinUp", ColumnKind::Float},
      {"features_luckyMiss", ColumnKind::Float},
      {"features_reboundProbability", ColumnKind::Float},
      {"features_reboundEffect", ColumnKind::Float},
      {"maxHP", ColumnKind::Int},
      {"mcf_max_motorTorque", ColumnKind::Float},
      {"mcf_max_rpm", ColumnKind::Float},
      {"mcf_accelerate_max_motorTorque", ColumnKind::Float},
      {"mcf_accelerate_max_rpm", ColumnKind::Float},
      {"mcf_accelerate_duration", ColumnKind::Float},
      {"mcf_accelerate_sprintForce", ColumnKind::Float},
      {"mcf_jump_sprintForce", ColumnKind::Float},
      {"mcf_bullet_time_velocity", ColumnKind::Float},
      {"mcf_idle_drive_rpm", ColumnKind::Float},
      {"mcf_max_brakeTorque", ColumnKind::Float},
      {"mcf_max_yaw_angle", ColumnKind::Float},
      {"mcf_yaw_sensitivity", ColumnKind::Float},
      {"mcf_horizontal_sensitivity", ColumnKind::Float},
  }};

  std::string key;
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

  HALVIK_CONFIG_TABLE(MotorcycleAttributeTemplate);
};

class WeaponTemplate {
 public:
  static constexpr std::array<ColumnInfo, 22> kColumns{{
      {"key", ColumnKind::Text},
      {"name", ColumnKind::Text},
      {"quality", ColumnKind::Ref},
      {"activityGet", ColumnKind::Bool},
      {"unlockLevel", ColumnKind::Int},
      {"iapDiscount", ColumnKind::Float},
      {"getIAPIndex", ColumnKind::Int},
      {"getGemPrice", ColumnKind::Int},
      {"getAdsTimes", ColumnKind::Int},
      {"prefabPath", ColumnKind::Text},
      {"icon", ColumnKind::Text},
      {"sound", ColumnKind::Ref},
      {"motion", ColumnKind::Ref},
      {"type", ColumnKind::Enum},
      {"attackMultipleTargets", ColumnKind::Bool},
      {"attackBufferTime", ColumnKind::Float},
      {"attackEffect", ColumnKind::Text},
      {"hitEffect", ColumnKind::Text},
      {"hitEffectToHead", ColumnKind::Bool},
      {"singleHand", ColumnKind::Bool},
      {"attribute", ColumnKind::Ref},
      {"features", ColumnKind::Enum},
  }};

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
  const SoundTemplate* sound = nullptr;
  std::vector<const SoundTemplate*> soundList;
  const WeaponMotionTemplate* motion = nullptr;
  std::vector<const WeaponMotionTemplate*> motionList;
  WeaponType type = WeaponType::None;
  bool attackMultipleTargets = false;
  float attackBufferTime = 0;
  std::string attackEffect;
  std::string hitEffect;
  bool hitEffectToHead = false;
  bool singleHand = false;
  const WeaponAttributeTemplate* attribute = nullptr;
  std::vector<const WeaponAttributeTemplate*> attributeList;
  WeaponFeatures features = WeaponFeatures::None;

  HALVIK_CONFIG_TABLE(WeaponTemplate);
};

class WeaponAttributeTemplate {
 public:
  static constexpr std::array<ColumnInfo, 13> kColumns{{
      {"key", ColumnKind::Text},
      {"refValue", ColumnKind::Int},
      {"upgradeCoinCost", ColumnKind::Int},
      {"ATK", ColumnKind::Int},
      {"modelScale", ColumnKind::Float},
      {"attackDistance", ColumnKind::Float},
      {"attackTimes", ColumnKind::Int},
      {"attackInterval", ColumnKind::Float},
      {"features_robValue", ColumnKind::Float},
      {"features_criticalPercen", ColumnKind::Float},
      {"features_criticalValue", ColumnKind::Float},
      {"features_absorbHP", ColumnKind::Float},
      {"features_revenge", ColumnKind::Float},
  }};

  std::string key;
  int refValue = 0;
  int upgradeCoinCost = 0;
  int ATK = 0;
  float modelScale = 0;
  float attackDistance = 0;
  int attackTimes = 0;
  float attackInterval = 0;
  float features_robValue = 0;
  float features_criticalPercen = 0;
  float features_criticalValue = 0;
  float features_absorbHP = 0;
  float features_revenge = 0;

  HALVIK_CONFIG_TABLE(WeaponAttributeTemplate);
};

// One attack motion; the key is the rider animator state that plays it.
class WeaponMotionTemplate {
 public:
  static constexpr std::array<ColumnInfo, 4> kColumns{{
      {"key", ColumnKind::Text},
      {"mirror", ColumnKind::Bool},
      {"weaponMirror", ColumnKind::Bool},
      {"attackTriggerDelay", ColumnKind::Float},
  }};

  std::string key;
  bool mirror = false;
  bool weaponMirror = false;
  float attackTriggerDelay = 0;

  HALVIK_CONFIG_TABLE(WeaponMotionTemplate);
};

class QualityTemplate {
 public:
  static constexpr std::array<ColumnInfo, 6> kColumns{{
      {"key", ColumnKind::Text},
      {"R", ColumnKind::Int},
      {"G", ColumnKind::Int},
      {"B", ColumnKind::Int},
      {"description", ColumnKind::Text},
      {"level", ColumnKind::Int},
  }};

  std::string key;
  int R = 0;
  int G = 0;
  int B = 0;
  std::string description;
  int level = 0;

  HALVIK_CONFIG_TABLE(QualityTemplate);
};

// The sound catalogue; ClipPath is a six-character folder prefix followed by the clip's asset address.
class SoundTemplate {
 public:
  static constexpr std::array<ColumnInfo, 5> kColumns{{
      {"key", ColumnKind::Text},
      {"ClipPath", ColumnKind::Text},
      {"Delay", ColumnKind::Float},
      {"volume", ColumnKind::Float},
      {"IsLoop", ColumnKind::Bool},
  }};

  std::string key;
  std::string ClipPath;
  float Delay = 0;
  float volume = 0;
  bool IsLoop = false;

  HALVIK_CONFIG_TABLE(SoundTemplate);
};
