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

namespace halvik {

class ActivityChallengeTemplate {
 public:
  std::string key;
  const ActivityChallengeRewardTemplate* rewards = nullptr;
  std::vector<const ActivityChallengeRewardTemplate*> rewardsList;
  const ThemeTemplate* theme = nullptr;
  std::vector<const ThemeTemplate*> themeList;

  HALVIK_CONFIG_TABLE(ActivityChallengeTemplate, HALVIK_COLUMN(key), HALVIK_REF_COLUMN(rewards),
                      HALVIK_REF_COLUMN(theme));
};

// One reward step of the one-life challenge; the ninth step's vehicle is the prize for clearing all.
class ActivityChallengeRewardTemplate {
 public:
  std::string key;
  const MotorcycleTemplate* motor = nullptr;
  std::vector<const MotorcycleTemplate*> motorList;
  int gemReward = 0;

  HALVIK_CONFIG_TABLE(ActivityChallengeRewardTemplate, HALVIK_COLUMN(key), HALVIK_REF_COLUMN(motor),
                      HALVIK_COLUMN(gemReward));
};

// The flag-exchange shop offer; every price is in flags.
class ActivityExchangeTemplate {
 public:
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

  HALVIK_CONFIG_TABLE(ActivityExchangeTemplate, HALVIK_COLUMN(key), HALVIK_REF_COLUMN(weapon),
                      HALVIK_COLUMN(weaponPrice), HALVIK_REF_COLUMN(motor), HALVIK_COLUMN(motorPrice),
                      HALVIK_REF_COLUMN(weapon02), HALVIK_COLUMN(weaponPrice02), HALVIK_COLUMN(coinReward),
                      HALVIK_COLUMN(coinPrice), HALVIK_COLUMN(gemReward), HALVIK_COLUMN(gemPrice));
};

// The new-year (star-war) mode: charges, the lottery and its prizes.
class NewyearLotteryTemplate {
 public:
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

  HALVIK_CONFIG_TABLE(NewyearLotteryTemplate, HALVIK_COLUMN(key), HALVIK_REF_COLUMN(smallRewards),
                      HALVIK_REF_COLUMN(motor), HALVIK_COLUMN(gemReward), HALVIK_COLUMN(maxChallengeTimes),
                      HALVIK_COLUMN(challengeCooldown), HALVIK_COLUMN(lotteryTimes), HALVIK_REF_COLUMN(theme));
};

class NewyearLotteryRewardTemplate {
 public:
  std::string key;
  NewyearRewardType type = NewyearRewardType::None;
  int count = 0;

  HALVIK_CONFIG_TABLE(NewyearLotteryRewardTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(type), HALVIK_COLUMN(count));
};

// One sign-in day per row, in file order.
class SigninTemplate {
 public:
  std::string key;
  std::string icon;
  const WeaponTemplate* weaponReward = nullptr;
  std::vector<const WeaponTemplate*> weaponRewardList;
  const MotorcycleTemplate* motorReward = nullptr;
  std::vector<const MotorcycleTemplate*> motorRewardList;
  int coinRewardCount = 0;
  int gemRewardCount = 0;

  HALVIK_CONFIG_TABLE(SigninTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(icon), HALVIK_REF_COLUMN(weaponReward),
                      HALVIK_REF_COLUMN(motorReward), HALVIK_COLUMN(coinRewardCount),
                      HALVIK_COLUMN(gemRewardCount));
};

// The daily-task pool, handed out three rows at a time in file order.
class TaskTemplate {
 public:
  std::string key;
  std::string description;
  int gemRewardCount = 0;
  TaskType type = TaskType::None;
  int value = 0;

  HALVIK_CONFIG_TABLE(TaskTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(description), HALVIK_COLUMN(gemRewardCount),
                      HALVIK_COLUMN(type), HALVIK_COLUMN(value));
};

// Notification texts by key ("notify:nextday"); `text` is a StringTemplate key.
class MessageTemplate {
 public:
  std::string key;
  std::string text;

  HALVIK_CONFIG_TABLE(MessageTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(text));
};

// Every localised text by key ("@" followed by digits), in the language chosen at loading.
class StringTemplate {
 public:
  std::string key;
  std::string text;

  HALVIK_CONFIG_TABLE(StringTemplate, HALVIK_COLUMN(key), HALVIK_COLUMN(text));
};

}  // namespace halvik
