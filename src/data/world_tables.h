/*
 * Declares row types whose public fields each pair with an entry in the class's
 * HALVIK_CONFIG_TABLE list. The rows form a graph: MainTemplate leads to the constants and theme
 * lists, a theme list to themes, a theme to its levels, and a level to its urgent tasks, racers
 * and bosses. The links are raw pointers to const rows, so following one neither copies nor owns
 * the row, and a row can be shared by several others. Fields start at zero, false, None, null or
 * empty until a row is filled.
 */
#pragma once
// Tables of the build root, the game constants, themes, levels, AI racers, bosses, combo banners, hats
// and suits. A reference column X comes as the pair X (first row or nullptr) and XList (all rows).

#include <array>
#include <string>
#include <vector>

#include "data/config_enums.h"
#include "data/config_table.h"
#include "data/table_declarations.h"

namespace halvik {

// The root row of a build; GameManager keeps the chosen one as its config.
class MainTemplate {
 public:
  // RowMap reads a member of this name when a row is added, and throws if another row already has
  // the same key.
  std::string key;
  // Starts null with an empty list beside it, so check the pointer before following it; looping
  // over the list needs no check.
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
  // This name and the Shop_ and ChallengeBossTheme ones below break the lower-case pattern of the
  // other fields; the column entries repeat them letter for letter, so rename both together.
  const WeaponTemplate* TrialWeapon = nullptr;
  std::vector<const WeaponTemplate*> TrialWeaponList;
  const WeaponTemplate* Shop_Weapon = nullptr;
  std::vector<const WeaponTemplate*> Shop_WeaponList;
  const MotorcycleTemplate* Shop_Motorcycle = nullptr;
  std::vector<const MotorcycleTemplate*> Shop_MotorcycleList;
  const ThemeTemplate* ChallengeBossTheme = nullptr;
  std::vector<const ThemeTemplate*> ChallengeBossThemeList;

  // The List members have no entry of their own, as each belongs to the HALVIK_REF_COLUMN of its
  // pointer. A new reference therefore takes two fields but one entry.
  HALVIK_CONFIG_TABLE(MainTemplate, HALVIK_COLUMN(key), HALVIK_REF_COLUMN(newyearLottery),
                      HALVIK_REF_COLUMN(constant), HALVIK_REF_COLUMN(themes), HALVIK_REF_COLUMN(activityChallenge),
                      HALVIK_REF_COLUMN(activityExchange), HALVIK_REF_COLUMN(TrialWeapon),
                      HALVIK_REF_COLUMN(Shop_Weapon), HALVIK_REF_COLUMN(Shop_Motorcycle),
                      HALVIK_REF_COLUMN(ChallengeBossTheme));
};

// Game-wide numbers gathered in one row, which MainTemplate reaches through `constant`. Because
// that is a reference like the others, a build can point to a different set of constants without
// any change to this class.
class ConstantTemplate {
 public:
  std::string key;
  int initialGem = 0;
  int initialCoin = 0;
  int authenticationGem = 0;
  // The Home_ levels are separate ints rather than a list, so adding one means a new field and a
  // new column entry.
  int Home_Shield_OpenLevel = 0;
  int Home_AttributePanel_OpenLevel = 0;
  int Home_Weapon_OpenLevel = 0;
  int Home_Motor_OpenLevel = 0;
  int Home_Task_OpenLevel = 0;
  int Home_Signin_OpenLevel = 0;
  int Home_Exchange_OpenLevel = 0;
  int Home_Challenge_OpenLevel = 0;
  int Home_Newyear_OpenLevel = 0;
  // A float because a ratio needs fractions: ExcelTool::Float reads "0.5" as 0.5, while
  // ExcelTool::Integer throws on it.
  float Motorcycle_BrokenEffect_HP_Ratio = 0;
  float Pursuit_Range = 0;
  int DefeatPlayerCoinReward = 0;
  int BulletTime_GemReward = 0;
  float BulletTime_duration = 0;
  float BulletTime_timeScale = 0;
  // The two bounds are independent columns. Code that clamps between them needs min to be no
  // greater than max, so edit them as a pair.
  float Sensitivity_min = 0;
  float Sensitivity_max = 0;
  float Motor_attribute_max = 0;
  float Weapon_attribute_max = 0;
  int Equipment_unLock_FeaturesLevel = 0;

  HALVIK_CONFIG_TABLE(ConstantTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(initialGem), HALVIK_COLUMN(initialCoin),
                      HALVIK_COLUMN(authenticationGem), HALVIK_COLUMN(Home_Shield_OpenLevel),
                      HALVIK_COLUMN(Home_AttributePanel_OpenLevel), HALVIK_COLUMN(Home_Weapon_OpenLevel),
                      HALVIK_COLUMN(Home_Motor_OpenLevel), HALVIK_COLUMN(Home_Task_OpenLevel),
                      HALVIK_COLUMN(Home_Signin_OpenLevel), HALVIK_COLUMN(Home_Exchange_OpenLevel),
                      HALVIK_COLUMN(Home_Challenge_OpenLevel), HALVIK_COLUMN(Home_Newyear_OpenLevel),
                      HALVIK_COLUMN(Motorcycle_BrokenEffect_HP_Ratio), HALVIK_COLUMN(Pursuit_Range),
                      HALVIK_COLUMN(DefeatPlayerCoinReward), HALVIK_COLUMN(BulletTime_GemReward),
                      HALVIK_COLUMN(BulletTime_duration), HALVIK_COLUMN(BulletTime_timeScale),
                      HALVIK_COLUMN(Sensitivity_min), HALVIK_COLUMN(Sensitivity_max),
                      HALVIK_COLUMN(Motor_attribute_max), HALVIK_COLUMN(Weapon_attribute_max),
                      HALVIK_COLUMN(Equipment_unLock_FeaturesLevel));
};

// The theme ring of each platform family.
class ThemeListTemplate {
 public:
  std::string key;
  // The pointer gives only the first theme of a ring. To go round it, walk the matching List: with
  // three themes, the pointer equals element 0 and the other two are found only in the list.
  const ThemeTemplate* iOS_inland = nullptr;
  std::vector<const ThemeTemplate*> iOS_inlandList;
  const ThemeTemplate* iOS_oversea = nullptr;
  std::vector<const ThemeTemplate*> iOS_overseaList;
  const ThemeTemplate* Android_inland = nullptr;
  std::vector<const ThemeTemplate*> Android_inlandList;
  const ThemeTemplate* Android_oversea = nullptr;
  std::vector<const ThemeTemplate*> Android_overseaList;
  // One row holds the rings of all five families side by side, so the choice between them is left
  // to the code that reads the row.
  const ThemeTemplate* Brackfen_H5 = nullptr;
  std::vector<const ThemeTemplate*> Brackfen_H5List;

  HALVIK_CONFIG_TABLE(ThemeListTemplate, HALVIK_COLUMN(key), HALVIK_REF_COLUMN(iOS_inland),
                      HALVIK_REF_COLUMN(iOS_oversea), HALVIK_REF_COLUMN(Android_inland),
                      HALVIK_REF_COLUMN(Android_oversea), HALVIK_REF_COLUMN(Brackfen_H5));
};

// The look of one theme together with its levels. ThemeListTemplate, MainTemplate and the
// live-feature tables can all point to the same theme, so an edit to one row shows up wherever it
// is referenced.
class ThemeTemplate {
 public:
  std::string key;
  std::string name;
  std::string skybox;
  bool enableStamp = false;
  std::string defaultTireEffect;
  // The colour is three whole numbers, neither scaled nor clamped here; code that needs another
  // range has to convert them.
  int fogR = 0;
  int fogG = 0;
  int fogB = 0;
  int fogStart = 0;
  int fogEnd = 0;
  bool hasShadow = false;
  int cameraClipFar = 0;
  std::string icon;
  // As with the rings, this is just the first level; the full run is in levelList, in the order
  // the references were stored.
  const LevelTemplate* level = nullptr;
  std::vector<const LevelTemplate*> levelList;

  HALVIK_CONFIG_TABLE(ThemeTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(name), HALVIK_COLUMN(skybox),
                      HALVIK_COLUMN(enableStamp), HALVIK_COLUMN(defaultTireEffect), HALVIK_COLUMN(fogR),
                      HALVIK_COLUMN(fogG), HALVIK_COLUMN(fogB), HALVIK_COLUMN(fogStart), HALVIK_COLUMN(fogEnd),
                      HALVIK_COLUMN(hasShadow), HALVIK_COLUMN(cameraClipFar), HALVIK_COLUMN(icon),
                      HALVIK_REF_COLUMN(level));
};

// One level: its kind, its reward and what takes part in it. Racers and bosses are separate
// references and either can be absent, so test each one by itself instead of inferring it from the
// other or from `type`.
class LevelTemplate {
 public:
  std::string key;
  // ExcelTool::Enumerate turns an empty cell into the member with value 0, whatever its name. The
  // default here matches that only while None is that member.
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

  HALVIK_CONFIG_TABLE(LevelTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(type), HALVIK_COLUMN(recommend),
                      HALVIK_COLUMN(gemReward), HALVIK_COLUMN(tips), HALVIK_REF_COLUMN(urgentTask),
                      HALVIK_COLUMN(curvedMap), HALVIK_COLUMN(resPath), HALVIK_REF_COLUMN(ai),
                      HALVIK_REF_COLUMN(boss));
};

// Like TaskTemplate but with an icon and its own enumeration. UrgentTaskType and TaskType are
// distinct types, so a value of one cannot be passed for the other by mistake.
class UrgentTaskTemplate {
 public:
  std::string key;
  std::string icon;
  std::string description;
  int gemRewardCount = 0;
  UrgentTaskType type = UrgentTaskType::None;
  // A bare number that carries no unit; read it together with `type`.
  int value = 0;

  HALVIK_CONFIG_TABLE(UrgentTaskTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(icon), HALVIK_COLUMN(description),
                      HALVIK_COLUMN(gemRewardCount), HALVIK_COLUMN(type), HALVIK_COLUMN(value));
};

// A rival racer profile.
class AITemplate {
 public:
  std::string key;
  std::string name;
  const MotorcycleTemplate* motor = nullptr;
  std::vector<const MotorcycleTemplate*> motorList;
  // One number for the whole motorList, so it goes with whichever motor is used; weaponLevel
  // relates to weaponList in the same way.
  int motorLevel = 0;
  const WeaponTemplate* weapon = nullptr;
  std::vector<const WeaponTemplate*> weaponList;
  int weaponLevel = 0;
  const HatTemplate* hat = nullptr;
  std::vector<const HatTemplate*> hatList;
  float waitingDistance = 0;
  int hurtToBeatBack = 0;
  // An int, so a fraction such as 0.25 cannot be held; the scales below are floats.
  int attackPossibility = 0;
  float radarCastDistance = 0;
  // The scales start at 0, not at a neutral 1: a profile built in code without setting them gives
  // 0 when multiplied.
  float speedScale = 0;
  float idlingScale = 0;
  float sprintScale = 0;
  float pursuitWidth = 0;
  float pursuitDistance = 0;

  HALVIK_CONFIG_TABLE(AITemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(name), HALVIK_REF_COLUMN(motor),
                      HALVIK_COLUMN(motorLevel), HALVIK_REF_COLUMN(weapon), HALVIK_COLUMN(weaponLevel),
                      HALVIK_REF_COLUMN(hat), HALVIK_COLUMN(waitingDistance), HALVIK_COLUMN(hurtToBeatBack),
                      HALVIK_COLUMN(attackPossibility), HALVIK_COLUMN(radarCastDistance), HALVIK_COLUMN(speedScale),
                      HALVIK_COLUMN(idlingScale), HALVIK_COLUMN(sprintScale), HALVIK_COLUMN(pursuitWidth),
                      HALVIK_COLUMN(pursuitDistance));
};

// A boss's fixed properties and reward, with its changing behaviour moved out to
// BossAttributeTemplate rows.
class BossTemplate {
 public:
  std::string key;
  std::string bossNameId;
  BossType type = BossType::None;
  std::string prefabPath;
  std::string challengeBossItemBgPath;
  float driveHeight = 0;
  float halfRoadWidth = 0;
  int maxHP = 0;
  // With three phases, this is attributeList[0] and the later two are reached only through the
  // list, whose size is the number of phases.
  const BossAttributeTemplate* attribute = nullptr;
  std::vector<const BossAttributeTemplate*> attributeList;
  float rocketDamagePercentage = 0;
  GameRewardType bossRewardType = GameRewardType::None;
  int bossRewardCount = 0;
  // Plain text, not a reference pair, so no row pointer comes with it. Getting a row takes a
  // lookup, where RowMap::Find returns nullptr for a missing key and RowMap::at throws.
  std::string WeaponRewardId;

  HALVIK_CONFIG_TABLE(BossTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(bossNameId), HALVIK_COLUMN(type),
                      HALVIK_COLUMN(prefabPath), HALVIK_COLUMN(challengeBossItemBgPath), HALVIK_COLUMN(driveHeight),
                      HALVIK_COLUMN(halfRoadWidth), HALVIK_COLUMN(maxHP), HALVIK_REF_COLUMN(attribute),
                      HALVIK_COLUMN(rocketDamagePercentage), HALVIK_COLUMN(bossRewardType),
                      HALVIK_COLUMN(bossRewardCount), HALVIK_COLUMN(WeaponRewardId));
};

// One attack phase of a boss.
class BossAttributeTemplate {
 public:
  std::string key;
  std::string triggerEffect;
  int ATK = 0;
  float attackCD = 0;
  // Lower and upper bound in separate columns; a draw between them needs the first to be no
  // greater than the second.
  int attackMinComb = 0;
  int attackMaxComb = 0;
  float attackCombInterval = 0;
  float generateRocketInterval = 0;
  float keepDistance = 0;
  // Percentages are stored as read, so a change of scale has to be made in the table and in the
  // code that uses them together.
  float xueBaoHealPercentage = 0;
  float generateXueBaoPercentage = 0;
  float generateXueBaoInterval = 0;
  float nearInterval = 0;
  float nearDuration = 0;

  HALVIK_CONFIG_TABLE(BossAttributeTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(triggerEffect), HALVIK_COLUMN(ATK),
                      HALVIK_COLUMN(attackCD), HALVIK_COLUMN(attackMinComb), HALVIK_COLUMN(attackMaxComb),
                      HALVIK_COLUMN(attackCombInterval), HALVIK_COLUMN(generateRocketInterval),
                      HALVIK_COLUMN(keepDistance), HALVIK_COLUMN(xueBaoHealPercentage),
                      HALVIK_COLUMN(generateXueBaoPercentage), HALVIK_COLUMN(generateXueBaoInterval),
                      HALVIK_COLUMN(nearInterval), HALVIK_COLUMN(nearDuration));
};

// The combo-kill banner, one row per streak in file order; language variants carry their own images.
class CombKillTemplate {
 public:
  std::string key;
  std::string icon;
  std::string numbericon;
  // Names its sound by key rather than by a SoundTemplate pointer, so the row is complete without
  // the sound table.
  std::string soundKey;

  HALVIK_CONFIG_TABLE(CombKillTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(icon), HALVIK_COLUMN(numbericon),
                      HALVIK_COLUMN(soundKey));
};

// AITemplate points to these rows, so several racers can share one hat.
class HatTemplate {
 public:
  std::string key;
  std::string prefabPath;

  HALVIK_CONFIG_TABLE(HatTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(prefabPath));
};

// Same shape as HatTemplate but with a texture path; no reference column in these classes leads to
// a suit.
class SuitTemplate {
 public:
  std::string key;
  std::string texPath;

  HALVIK_CONFIG_TABLE(SuitTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(texPath));
};

}  // namespace halvik
