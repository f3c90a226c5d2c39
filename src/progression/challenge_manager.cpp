/*
 * Keeps one challenge run in step with the preference store: the setters for run data change the
 * member and save it at once, so a new instance picks the run up where it stood. Start opens a run
 * at level 0 with three continues, Complete moves it on by one level, and Stop or the last win
 * ends it with the number of cleared levels. The phase is derived from these values, not stored.
 * The object is built on first use from GameManager::config, so GameManager::Init has to run
 * earlier.
 */
#include "progression/challenge_manager.h"

#include <algorithm>
#include <string>

#include "data/feature_tables.h"
#include "data/world_tables.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/halvik_application.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/player_gaming_grade_data.h"
#include "progression/progression_services.h"

namespace halvik {

namespace {

void SaveInt(const std::string& key, int value) {
  SDKControllerBase::SetInt(key, value);
  engine::Prefs::Save();
}

}  // namespace

ChallengeManager& ChallengeManager::instance() {
  if (!instance_) instance_.reset(new ChallengeManager());
  return *instance_;
}

void ChallengeManager::Reset() { instance_.reset(); }

ChallengeManager::ChallengeManager() {
  // The template comes first because it sets mMaxLevelIndex, the bound for the stored index. With
  // no template the bound is 0, so a stored 4 becomes 0 and is saved as 0.
  SetCurrentChallengeTemplate(GameManager::config ? GameManager::config->activityChallenge : nullptr);
  SetLevelIndex(SDKControllerBase::GetInt("challengeLevelIndex", 0));
  mRemainingTimes = SDKControllerBase::GetInt("remainingChallengeTimes", 0);
  mIsChallenging = SDKControllerBase::GetInt("isChallenging", 0) == 1;
  mCompletedLevelCount = SDKControllerBase::GetInt("completedLevelCount", 0);
}

// mCurrentLevel is not updated here, so a SetLevelIndex call has to follow.
void ChallengeManager::SetCurrentChallengeTemplate(const ActivityChallengeTemplate* row) {
  mCurrentActivityChallengeTemplate = row;
  mCurrentTheme.reset();
  mCurrentLevels.clear();
  if (row && row->theme) {
    mCurrentTheme = std::make_unique<Theme>(*row->theme);
    mCurrentLevels = row->theme->levelList;
  }
  if (mCurrentLevels.empty()) engine::Log::Error("ChallengeManager: the challenge theme holds no level");
  mMaxLevelIndex = std::max(0, static_cast<int>(mCurrentLevels.size()) - 1);
}

void ChallengeManager::SetLevelIndex(int value) {
  mLevelIndex = std::clamp(value, 0, mMaxLevelIndex);
  mCurrentLevel = mCurrentLevels.empty() ? nullptr : mCurrentLevels[static_cast<std::size_t>(mLevelIndex)];
  SaveInt("challengeLevelIndex", mLevelIndex);
}

int ChallengeManager::cost() const {
  HalvikApplication* app = ProgressionServices::application;
  return app ? app->GetRemoteInt("challengeCost", 3) : 3;
}

void ChallengeManager::SetIsChallenging(bool value) {
  mIsChallenging = value;
  SaveInt("isChallenging", value ? 1 : 0);
}

void ChallengeManager::SetRemainingTimes(int value) {
  mRemainingTimes = value;
  SaveInt("remainingChallengeTimes", value);
}

void ChallengeManager::SetCompletedLevelCount(int value) {
  mCompletedLevelCount = value;
  SaveInt("completedLevelCount", value);
}

int ChallengeManager::currentLevelfailedTimes() const {
  return SDKControllerBase::GetInt("ChallengefailedTimes_" + std::to_string(mLevelIndex), 0);
}

void ChallengeManager::SetCurrentLevelfailedTimes(int value) {
  SaveInt("ChallengefailedTimes_" + std::to_string(mLevelIndex), value);
}

ChallengeManager::State ChallengeManager::state() const {
  if (mIsChallenging) return State::challenging;
  return mCompletedLevelCount > 0 ? State::rewards : State::waitChallenge;
}

void ChallengeManager::Start() {
  SetLevelIndex(0);
  SetRemainingTimes(3);
  SetIsChallenging(true);
  SetCompletedLevelCount(0);
}

void ChallengeManager::Stop() {
  SetIsChallenging(false);
  // Levels before the current one are cleared: stopping at index 2 counts two, and stopping at
  // index 0 leads back to waitChallenge.
  SetCompletedLevelCount(mLevelIndex);
}

void ChallengeManager::Complete() {
  int old = mLevelIndex;
  SetLevelIndex(old + 1);
  // With five levels, winning index 4 leaves mLevelIndex clamped at 4, so the test uses old + 1: 5
  // > 4 ends the run with five cleared.
  if (old + 1 > mMaxLevelIndex) {
    SetIsChallenging(false);
    SetCompletedLevelCount(mMaxLevelIndex + 1);
  }
  PlayerGamingGradeData::Ins().SetStarCount(1);
}

}  // namespace halvik
