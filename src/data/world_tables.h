#pragma once
// Tables of the build root, the game constants, themes, levels, AI racers, bosses, combo banners, hats
// and suits. A reference column X comes as the pair X (first row or nullptr) and XList (all rows).

#include <array>
#include <string>
#include <vector>

#include "data/config_enums.h"
#include "data/config_table.h"
#include "data/table_declarations.h"

// The root row of a build; GameManager keeps the chosen one as its config.
class MainTemplate {
 public:
  static constexpr std::array<ColumnInfo, 10> kColumns{{
      {"key", ColumnKind::Text},
      {"newyearLottery", ColumnKind::Ref},
      {"constant", ColumnKind::Ref},
      {"themes", ColumnKind::Ref},
      {"activityChallenge", ColumnKind::Ref},
      {"activityExchange", ColumnKind::Ref},
      {"TrialWeapon", ColumnKind::Ref},
      {"Shop_Weapon", ColumnKind::Ref},
      {"Shop_Motorcycle", ColumnKind::Ref},
      {"ChallengeBossTheme", ColumnKind::Ref},
  }};

  std::string key;
  const NewyearLotteryTemplate* newyearLottery = nullptr;
  std::vector<const NewyearLotteryTemplate*> newyearLotteryList;
  const ConstantTemplate* constant = nullptr;
  std::vector<const ConstantTemplate*> constantList;
  const ThemeListTemplate* themes = nullptr;
  std::vector<const ThemeListTemplate*> themesList;
  const ActivityChallengeTemplate* activityChallenge = nullptr;
  std::vector<const ActivityChallengeTemplate*> activityChallengeList;
  const ActivityExchangeTemplate* activityExchange = nullptr;
  std::vector<const ActivityExchangeTemplate*> activityExchangeList;
  const WeaponTemplate* TrialWeapon = nullptr;
  std::vector<const WeaponTemplate*> TrialWeaponList;
  const WeaponTemplate* Shop_Weapon = nullptr;
  std::vector<const WeaponTemplate*> Shop_WeaponList;
  const MotorcycleTemplate* Shop_Motorcycle = nullptr;
  std::vector<const MotorcycleTemplate*> Shop_MotorcycleList;
  const ThemeTemplate* ChallengeBossTheme = nullptr;
  std::vector<const ThemeTemplate*> ChallengeBossThemeList;

  HALVIK_CONFIG_TABLE(MainTemplate);
};

class ConstantTemplate {
 public:
  static constexpr std::array<ColumnInfo, 24> kColumns{{
      {"key", ColumnKind::Text},
      {"initialGem", ColumnKind::Int},
      {"initialCoin", ColumnKind::Int},
      {"authenticationGem", ColumnKind::Int},
      {"Home_Shield_OpenLevel", ColumnKind::Int},
      {"Home_AttributePanel_OpenLevel", ColumnKind::Int},
      {"Home_Weapon_OpenLevel", ColumnKind::Int},
      {"Home_Motor_OpenLevel", ColumnKind::Int},
      {"Home_Task_OpenLevel", ColumnKind::Int},
      {"Home_Signin_OpenLevel", ColumnKind::Int},
      {"Home_Exchange_OpenLevel", ColumnKind::Int},
      {"Home_Challenge_OpenLevel", ColumnKind::Int},
      {"Home_Newyear_OpenLevel", ColumnKind::Int},
      {"Motorcycle_BrokenEffect_HP_Ratio", ColumnKind::Float},
      {"Pursuit_Range", ColumnKind::Float},
      {"DefeatPlayerCoinReward", ColumnKind::Int},
      {"BulletTime_GemReward", ColumnKind::Int},
      {"BulletTime_duration", ColumnKind::Float},
      {"BulletTime_timeScale", ColumnKind::Float},
      {"Sensitivity_min", ColumnKind::Float},
      {"Sensitivity_max", ColumnKind::Float},
      {"Motor_attribute_max", ColumnKind::Float},
      {"Weapon_attribute_max", ColumnKind::Float},
      {"Equipment_unLock_FeaturesLevel", ColumnKind::Int},
  }};

  std::string key;
  int initialGem = 0;
  int initialCoin = 0;
  int authenticationGem = 0;
  int Home_Shield_OpenLevel = 0;
  int Home_AttributePanel_OpenLevel = 0;
  int Home_Weapon_OpenLevel = 0;
  int Home_Motor_OpenLevel = 0;
  int Home_Task_OpenLevel = 0;
  int Home_Signin_OpenLevel = 0;
  int Home_Exchange_OpenLevel = 0;
  int Home_Challenge_OpenLevel = 0;
  int Home_Newyear_OpenLevel = 0;
  float Motorcycle_BrokenEffect_HP_Ratio = 0;
  float Pursuit_Range = 0;
  int DefeatPlayerCoinReward = 0;
  int BulletTime_GemReward = 0;
  float BulletTime_duration = 0;
  float BulletTime_timeScale = 0;
  float Sensitivity_min = 0;
  float Sensitivity_max = 0;
  float Motor_attribute_max = 0;
  float Weapon_attribute_max = 0;
  int Equipment_unLock_FeaturesLevel = 0;

  HALVIK_CONFIG_TABLE(ConstantTemplate);
};

// The theme ring of each platform family.
class ThemeListTemplate {
 public:
  static constexpr std::array<ColumnInfo, 6> kColumns{{
      {"key", ColumnKind::Text},
      {"iOS_inland", ColumnKind::Ref},
      {"iOS_oversea", ColumnKind::Ref},
      {"Android_inland", ColumnKind::Ref},
      {"Android_oversea", ColumnKind::Ref},
      {"Brackfen_H5", ColumnKind::Ref},
  }};

  std::string key;
  const ThemeTemplate* iOS_inland = nullptr;
  std::vector<const ThemeTemplate*> iOS_inlandList;
  const ThemeTemplate* iOS_oversea = nullptr;
  std::vector<const ThemeTemplate*> iOS_overseaList;
  const ThemeTemplate* Android_inland = nullptr;
  std::vector<const ThemeTemplate*> Android_inlandList;
  const ThemeTemplate* Android_oversea = nullptr;
  std::vector<const ThemeTemplate*> Android_overseaList;
  const ThemeTemplate* Brackfen_H5 = nullptr;
  std::vector<const ThemeTemplate*> Brackfen_H5List;

  HALVIK_CONFIG_TABLE(ThemeListTemplate);
};

class ThemeTemplate {
 public:
  static constexpr std::array<ColumnInfo, 14> kColumns{{
      {"key", ColumnKind::Text},
      {"name", ColumnKind::Text},
      {"skybox", ColumnKind::Text},
      {"enableStamp", ColumnKind::Bool},
      {"defaultTireEffect", ColumnKind::Text},
      {"fogR", ColumnKind::Int},
      {"fogG", ColumnKind::Int},
      {"fogB", ColumnKind::Int},
      {"fogStart", ColumnKind::Int},
      {"fogEnd", ColumnKind::Int},
      {"hasShadow", ColumnKind::Bool},
      {"cameraClipFar", ColumnKind::Int},
      {"icon", ColumnKind::Text},
      {"level", ColumnKind::Ref},
  }};

  std::string key;
  std::string name;
  std::string skybox;
  bool enableStamp = false;
  std::string defaultTireEffect;
  int fogR = 0;
  int fogG = 0;
  int fogB = 0;
  int fogStart = 0;
  int fogEnd = 0;
  bool hasShadow = false;
  int cameraClipFar = 0;
  std::string icon;
  const LevelTemplate* level = nullptr;
  std::vector<const LevelTemplate*> levelList;

  HALVIK_CONFIG_TABLE(ThemeTemplate);
};

class LevelTemplate {
 public:
  static constexpr std::array<ColumnInfo, 10> kColumns{{
      {"key", ColumnKind::Text},
      {"type", ColumnKind::Enum},
      {"recommend", ColumnKind::Enum},
      {"gemReward", ColumnKind::Int},
      {"tips", ColumnKind::Text},
      {"urgentTask", ColumnKind::Ref},
      {"curvedMap", ColumnKind::Text},
      {"resPath", ColumnKind::Text},
      {"ai", ColumnKind::Ref},
      {"boss", ColumnKind::Ref},
  }};

  std::string key;
  LevelType type = LevelType::None;
  RecommendType recommend = RecommendType::None;
  int gemReward = 0;
  std::string tips;
  const UrgentTaskTemplate* urgentTask = nullptr;
  std::vector<const UrgentTaskTemplate*> urgentTaskList;
  std::string curvedMap;
  std::string resPath;
  const AITemplate* ai = nullptr;
  std::vector<const AITemplate*> aiList;
  const BossTemplate* boss = nullptr;
  std::vector<const BossTemplate*> bossList;

  HALVIK_CONFIG_TABLE(LevelTemplate);
};

class UrgentTaskTemplate {
 public:
  static constexpr std::array<ColumnInfo, 6> kColumns{{
      {"key", ColumnKind::Text},
      {"icon", ColumnKind::Text},
      {"description", ColumnKind::Text},
      {"gemRewardCount", ColumnKind::Int},
      {"type", ColumnKind::Enum},
      {"value", ColumnKind::Int},
  }};

  std::string key;
  std::string icon;
  std::string description;
  int gemRewardCount = 0;
  UrgentTaskType type = UrgentTaskType::None;
  int value = 0;

  HALVIK_CONFIG_TABLE(UrgentTaskTemplate);
};

// A rival racer profile.
class AITemplate {
 public:
  static constexpr std::array<ColumnInfo, 16> kColumns{{
      {"key", ColumnKind::Text},
      {"name", ColumnKind::Text},
      {"motor", ColumnKind::Ref},
      {"motorLevel", ColumnKind::Int},
      {"weapon", ColumnKind::Ref},
      {"weaponLevel", ColumnKind::Int},
      {"hat", ColumnKind::Ref},
      {"waitingDistance", ColumnKind::Float},
      {"hurtToBeatBack", ColumnKind::Int},
      {"attackPossibility", ColumnKind::Int},
      {"radarCastDistance", ColumnKind::Float},
      {"speedScale", ColumnKind::Float},
      {"idlingScale", ColumnKind::Float},
      {"sprintScale", ColumnKind::Float},
      {"pursuitWidth", ColumnKind::Float},
      {"pursuitDistance", ColumnKind::Float},
  }};

  std::string key;
  std::string name;
  const MotorcycleTemplate* motor = nullptr;
  std::vector<const MotorcycleTemplate*> motorList;
  int motorLevel = 0;
  const WeaponTemplate* weapon = nullptr;
  std::vector<const WeaponTemplate*> weaponList;
  int weaponLevel = 0;
  const HatTemplate* hat = nullptr;
  std::vector<const HatTemplate*> hatList;
  float waitingDistance = 0;
  int hurtToBeatBack = 0;
  int attackPossibility = 0;
  float radarCastDistance = 0;
  float speedScale = 0;
  float idlingScale = 0;
  float sprintScale = 0;
  float pursuitWidth = 0;
  float pursuitDistance = 0;

  HALVIK_CONFIG_TABLE(AITemplate);
};

class BossTemplate {
 public:
  static constexpr std::array<ColumnInfo, 13> kColumns{{
      {"key", ColumnKind::Text},
      {"bossNameId", ColumnKind::Text},
      {"type", ColumnKind::Enum},
      {"prefabPath", ColumnKind::Text},
      {"challengeBossItemBgPath", ColumnKind::Text},
      {"driveHeight", ColumnKind::Float},
      {"halfRoadWidth", ColumnKind::Float},
      {"maxHP", ColumnKind::Int},
      {"attribute", ColumnKind::Ref},
      {"rocketDamagePercentage", ColumnKind::Float},
      {"bossRewardType", ColumnKind::Enum},
      {"bossRewardCount", ColumnKind::Int},
      {"WeaponRewardId", ColumnKind::Text},
  }};

  std::string key;
  std::string bossNameId;
  BossType type = BossType::None;
  std::string prefabPath;
  std::string challengeBossItemBgPath;
  float driveHeight = 0;
  float halfRoadWidth = 0;
  int maxHP = 0;
  const BossAttributeTemplate* attribute = nullptr;
  std::vector<const BossAttributeTemplate*> attributeList;
  float rocketDamagePercentage = 0;
  GameRewardType bossRewardType = GameRewardType::None;
  int bossRewardCount = 0;
  std::string WeaponRewardId;

  HALVIK_CONFIG_TABLE(BossTemplate);
};

// One attack phase of a boss.
class BossAttributeTemplate {
 public:
  static constexpr std::array<ColumnInfo, 14> kColumns{{
      {"key", ColumnKind::Text},
      {"triggerEffect", ColumnKind::Text},
      {"ATK", ColumnKind::Int},
      {"attackCD", ColumnKind::Float},
      {"attackMinComb", ColumnKind::Int},
      {"attackMaxComb", ColumnKind::Int},
      {"attackCombInterval", ColumnKind::Float},
      {"generateRocketInterval", ColumnKind::Float},
      {"keepDistance", ColumnKind::Float},
      {"xueBaoHealPercentage", ColumnKind::Float},
      {"generateXueBaoPercentage", ColumnKind::Float},
      {"generateXueBaoInterval", ColumnKind::Float},
      {"nearInterval", ColumnKind::Float},
      {"nearDuration", ColumnKind::Float},
  }};

  std::string key;
  std::string triggerEffect;
  int ATK = 0;
  float attackCD = 0;
  int attackMinComb = 0;
  int attackMaxComb = 0;
  float attackCombInterval = 0;
  float generateRocketInterval = 0;
  float keepDistance = 0;
  float xueBaoHealPercentage = 0;
  float generateXueBaoPercentage = 0;
  float generateXueBaoInterval = 0;
  float nearInterval = 0;
  float nearDuration = 0;

  HALVIK_CONFIG_TABLE(BossAttributeTemplate);
};

// The combo-kill banner, one row per streak in file order; language variants carry their own images.
class CombKillTemplate {
 public:
  static constexpr std::array<ColumnInfo, 4> kColumns{{
      {"key", ColumnKind::Text},
      {"icon", ColumnKind::Text},
      {"numbericon", ColumnKind::Text},
      {"soundKey", ColumnKind::Text},
  }};

  std::string key;
  std::string icon;
  std::string numbericon;
  std::string soundKey;

  HALVIK_CONFIG_TABLE(CombKillTemplate);
};

class HatTemplate {
 public:
  static constexpr std::array<ColumnInfo, 2> kColumns{{
      {"key", ColumnKind::Text},
      {"prefabPath", ColumnKind::Text},
  }};

  std::string key;
  std::string prefabPath;

  HALVIK_CONFIG_TABLE(HatTemplate);
};

class SuitTemplate {
 public:
  static constexpr std::array<ColumnInfo, 2> kColumns{{
      {"key", ColumnKind::Text},
      {"texPath", ColumnKind::Text},
  }};

  std::string key;
  std::string texPath;

  HALVIK_CONFIG_TABLE(SuitTemplate);
};
