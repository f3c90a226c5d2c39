#pragma once
// Tables of the live features and the texts: the one-life challenge, the flag-exchange offer, the
// new-year (star-war) mode and its lottery, daily sign-in, the daily-task pool, notification messages
// and the localised strings (one table per language variant).

#include <array>
#include <string>
#include <vector>

#include "data/config_enums.h"
#include "data/config_table.h"
#include "data/table_declarations.h"

class ActivityChallengeTemplate {
 public:
  static constexpr std::array<ColumnInfo, 3> kColumns{{
      {"key", ColumnKind::Text},
      {"rewards", ColumnKind::Ref},
      {"theme", ColumnKind::Ref},
  }};

  std::string key;
  const ActivityChallengeRewardTemplate* rewards = nullptr;
  std::vector<const ActivityChallengeRewardTemplate*> rewardsList;
  const ThemeTemplate* theme = nullptr;
  std::vector<const ThemeTemplate*> themeList;

  HALVIK_CONFIG_TABLE(ActivityChallengeTemplate);
};

// One reward step of the one-life challenge; the ninth step's vehicle is the prize for clearing all.
class ActivityChallengeRewardTemplate {
 public:
  static constexpr std::array<ColumnInfo, 3> kColumns{{
      {"key", ColumnKind::Text},
      {"motor", ColumnKind::Ref},
      {"gemReward", ColumnKind::Int},
  }};

  std::string key;
  const MotorcycleTemplate* motor = nullptr;
  std::vector<const MotorcycleTemplate*> motorList;
  int gemReward = 0;

  HALVIK_CONFIG_TABLE(ActivityChallengeRewardTemplate);
};

// The flag-exchange shop offer; every price is in flags.
class ActivityExchangeTemplate {
 public:
  static constexpr std::array<ColumnInfo, 11> kColumns{{
      {"key", ColumnKind::Text},
      {"weapon", ColumnKind::Ref},
      {"weaponPrice", ColumnKind::Int},
      {"motor", ColumnKind::Ref},
      {"motorPrice", ColumnKind::Int},
      {"weapon02", ColumnKind::Ref},
      {"weaponPrice02", ColumnKind::Int},
      {"coinReward", ColumnKind::Int},
      {"coinPrice", ColumnKind::Int},
      {"gemReward", ColumnKind::Int},
      {"gemPrice", ColumnKind::Int},
  }};

  std::string key;
  const WeaponTemplate* weapon = nullptr;
  std::vector<const WeaponTemplate*> weaponList;
  int weaponPrice = 0;
  const MotorcycleTemplate* motor = nullptr;
  std::vector<const MotorcycleTemplate*> motorList;
  int motorPrice = 0;
  const WeaponTemplate* weapon02 = nullptr;
  std::vector<const WeaponTemplate*> weapon02List;
  int weaponPrice02 = 0;
  int coinReward = 0;
  int coinPrice = 0;
  int gemReward = 0;
  int gemPrice = 0;

  HALVIK_CONFIG_TABLE(ActivityExchangeTemplate);
};

// The new-year (star-war) mode: charges, the lottery and its prizes.
class NewyearLotteryTemplate {
 public:
  static constexpr std::array<ColumnInfo, 8> kColumns{{
      {"key", ColumnKind::Text},
      {"smallRewards", ColumnKind::Ref},
      {"motor", ColumnKind::Ref},
      {"gemReward", ColumnKind::Int},
      {"maxChallengeTimes", ColumnKind::Int},
      {"challengeCooldown", ColumnKind::Int},
      {"lotteryTimes", ColumnKind::Int},
      {"theme", ColumnKind::Ref},
  }};

  std::string key;
  const NewyearLotteryRewardTemplate* smallRewards = nullptr;
  std::vector<const NewyearLotteryRewardTemplate*> smallRewardsList;
  const MotorcycleTemplate* motor = nullptr;
  std::vector<const MotorcycleTemplate*> motorList;
  int gemReward = 0;
  int maxChallengeTimes = 0;
  int challengeCooldown = 0;
  int lotteryTimes = 0;
  const ThemeTemplate* theme = nullptr;
  std::vector<const ThemeTemplate*> themeList;

  HALVIK_CONFIG_TABLE(NewyearLotteryTemplate);
};

class NewyearLotteryRewardTemplate {
 public:
  static constexpr std::array<ColumnInfo, 3> kColumns{{
      {"key", ColumnKind::Text},
      {"type", ColumnKind::Enum},
      {"count", ColumnKind::Int},
  }};

  std::string key;
  NewyearRewardType type = NewyearRewardType::None;
  int count = 0;

  HALVIK_CONFIG_TABLE(NewyearLotteryRewardTemplate);
};

// One sign-in day per row, in file order.
class SigninTemplate {
 public:
  static constexpr std::array<ColumnInfo, 6> kColumns{{
      {"key", ColumnKind::Text},
      {"icon", ColumnKind::Text},
      {"weaponReward", ColumnKind::Ref},
      {"motorReward", ColumnKind::Ref},
      {"coinRewardCount", ColumnKind::Int},
      {"gemRewardCount", ColumnKind::Int},
  }};

  std::string key;
  std::string icon;
  const WeaponTemplate* weaponReward = nullptr;
  std::vector<const WeaponTemplate*> weaponRewardList;
  const MotorcycleTemplate* motorReward = nullptr;
  std::vector<const MotorcycleTemplate*> motorRewardList;
  int coinRewardCount = 0;
  int gemRewardCount = 0;

  HALVIK_CONFIG_TABLE(SigninTemplate);
};

// The daily-task pool, handed out three rows at a time in file order.
class TaskTemplate {
 public:
  static constexpr std::array<ColumnInfo, 5> kColumns{{
      {"key", ColumnKind::Text},
      {"description", ColumnKind::Text},
      {"gemRewardCount", ColumnKind::Int},
      {"type", ColumnKind::Enum},
      {"value", ColumnKind::Int},
  }};

  std::string key;
  std::string description;
  int gemRewardCount = 0;
  TaskType type = TaskType::None;
  int value = 0;

  HALVIK_CONFIG_TABLE(TaskTemplate);
};

// Notification texts by key ("notify:nextday"); `text` is a StringTemplate key.
class MessageTemplate {
 public:
  static constexpr std::array<ColumnInfo, 2> kColumns{{
      {"key", ColumnKind::Text},
      {"text", ColumnKind::Text},
  }};

  std::string key;
  std::string text;

  HALVIK_CONFIG_TABLE(MessageTemplate);
};

// Every localised text by key ("@" followed by digits), in the language chosen at loading.
class StringTemplate {
 public:
  static constexpr std::array<ColumnInfo, 2> kColumns{{
      {"key", ColumnKind::Text},
      {"text", ColumnKind::Text},
  }};

  std::string key;
  std::string text;

  HALVIK_CONFIG_TABLE(StringTemplate);
};
