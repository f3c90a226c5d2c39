#pragma once
// The one-life challenge run: whether a run is under way, its level, the continues left, the levels the
// last run cleared and a failure count per level, all kept in the preference store.

#include <memory>
#include <vector>

#include "progression/theme_manager.h"

namespace halvik {

class ActivityChallengeTemplate;
class LevelTemplate;

class ChallengeManager {
 public:
  enum class State { waitChallenge = 0, challenging = 1, rewards = 2 };

  static ChallengeManager& instance();
  static void Reset();

  const ActivityChallengeTemplate* currentChallengeTemplate() const { return mCurrentActivityChallengeTemplate; }
  void SetCurrentChallengeTemplate(const ActivityChallengeTemplate* row);
  int levelIndex() const { return mLevelIndex; }
  void SetLevelIndex(int value);
  Theme* currentTheme() const { return mCurrentTheme.get(); }
  const LevelTemplate* currentLevel() const { return mCurrentLevel; }
  int cost() const;
  bool isChallenging() const { return mIsChallenging; }
  void SetIsChallenging(bool value);
  int remainingTimes() const { return mRemainingTimes; }
  void SetRemainingTimes(int value);
  int completedLevelCount() const { return mCompletedLevelCount; }
  void SetCompletedLevelCount(int value);
  int currentLevelfailedTimes() const;
  void SetCurrentLevelfailedTimes(int value);
  State state() const;

  void Start();
  void Continue() { SetRemainingTimes(mRemainingTimes - 1); }
  void Stop();
  void Complete();

  bool mIsChallenging = false;
  int mLevelIndex = 0;
  int mRemainingTimes = 0;
  std::unique_ptr<Theme> mCurrentTheme;
  const LevelTemplate* mCurrentLevel = nullptr;
  int mMaxLevelIndex = 0;
  std::vector<const LevelTemplate*> mCurrentLevels;
  const ActivityChallengeTemplate* mCurrentActivityChallengeTemplate = nullptr;
  int mCompletedLevelCount = 0;

 private:
  ChallengeManager();
  static inline std::unique_ptr<ChallengeManager> instance_;
};

}  // namespace halvik
