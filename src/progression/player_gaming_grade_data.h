#pragma once
// The player's star total and the reward state of every grade, kept in the preference store:
// "GradeGamingData" holds the states in grade order joined by ";" ("2;0;0"), "GradeCurrStarCount" the
// star total. A grade's state only moves 0 (not reached) -> 2 (reached, claimable) -> 1 (claimed).

#include <vector>

#include "progression/grade_design_data.h"

namespace halvik {

struct GamingGradeData {
  int gradeLevel = 0;    // the grade's number, 1-based
  int hasGetReward = 0;  // 0 not reached, 2 claimable, 1 claimed
};

class PlayerGamingGradeData {
 public:
  static PlayerGamingGradeData& Ins();
  static PlayerGamingGradeData& _Ins() { return Ins(); }

  // Rebuilds gradeData from the store, padding a list shorter than the design table with state 0.
  // A stored part that is no number throws std::invalid_argument.
  void LoadData();
  // First run: grade 1 claimable, all others not reached; then LoadData.
  void InItAssetsData();
  void SaveData();
  // Writes the states to the store without saving it.
  void WriteData();
  const std::vector<GamingGradeData>& GetAllGamingGradeData();

  // Adds stars and makes every grade up to the one reached claimable unless already claimed.
  void SetStarCount(int star);
  int GetStarCount();
  // Marks the grade with that number claimed on the list as last loaded; does not check its state.
  void GetGradeReward(int gradeIndex);
  // The same mark, written to the store without saving it: the caller's grant that follows saves both.
  void MarkGradeReward(int gradeIndex);
  bool HasNoGetReward();
  // The state at list position `index` (0-based); 0 past the end.
  int GetRewardState(int index);
  bool HasThisGradeReward(GradeType gradeType, int gradeLevel);
  // Position `index` is the first grade not yet reached.
  bool IsFirstNoReward(int index);

  std::vector<GamingGradeData> gradeData;

 private:
  PlayerGamingGradeData() = default;
};

}  // namespace halvik
