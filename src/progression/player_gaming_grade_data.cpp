/*
 * Keeps reward states as text in the preference store and works on gradeData, a list rebuilt from
 * that text. Most queries and SetStarCount call LoadData first, so they see what was stored last.
 * Marking a reward works on the list already in memory, so a load must come before it. Position i
 * in the list belongs to grade i + 1.
 */
#include "progression/player_gaming_grade_data.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "data/config_cells.h"
#include "engine/prefs.h"
#include "engine/reset_registry.h"

namespace halvik {

namespace {

constexpr const char* kStatesKey = "GradeGamingData";
constexpr const char* kStarsKey = "GradeCurrStarCount";

int ParseState(std::string_view part) {
  std::string_view text = config_cells::TrimWhite(part);
  // from_chars does not accept a leading plus sign, so it is dropped first. The whole trimmed text
  // must then be a number: "2x" is refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument("GradeGamingData: \"" + std::string(part) + "\" is no number");
  return value;
}

}  // namespace

PlayerGamingGradeData& PlayerGamingGradeData::Ins() {
  static PlayerGamingGradeData instance;
  return instance;
}

namespace {
const engine::ResetRegistration kReset("PlayerGamingGradeData", [] { PlayerGamingGradeData::Ins().gradeData.clear(); });
}  // namespace

void PlayerGamingGradeData::LoadData() {
  gradeData.clear();
  std::string stored = engine::Prefs::GetString(kStatesKey, "");
  if (stored.empty()) {
    InItAssetsData();
    return;
  }
  // The list is built aside, so a part that fails to parse leaves gradeData empty and not half
  // filled.
  std::vector<GamingGradeData> states;
  for (std::string_view part : config_cells::SplitKeepEmpty(stored, ";"))
    states.push_back({static_cast<int>(states.size()) + 1, ParseState(part)});
  // A design table that gained grades after the list was stored: the new grades are not reached yet.
  std::size_t grades = GradeDesignData::gradeDesignData().size();
  while (states.size() < grades) states.push_back({static_cast<int>(states.size()) + 1, 0});
  gradeData = std::move(states);
}

// With three grades this stores "2;0;0". The text is never empty, so the LoadData call below does
// not come back here.
void PlayerGamingGradeData::InItAssetsData() {
  gradeData.clear();
  if (engine::Prefs::GetString(kStatesKey, "").empty()) {
    std::string states = "2";
    for (std::size_t i = 1; i < GradeDesignData::gradeDesignData().size(); ++i) states += ";0";
    engine::Prefs::SetString(kStatesKey, states);
    engine::Prefs::Save();
  }
  LoadData();
}

// Needs a loaded list: an empty one is stored as empty text, which LoadData takes for a first run.
void PlayerGamingGradeData::WriteData() {
  std::string states;
  for (const GamingGradeData& grade : gradeData) {
    if (!states.empty()) states += ';';
    states += std::to_string(grade.hasGetReward);
  }
  engine::Prefs::SetString(kStatesKey, states);
}

void PlayerGamingGradeData::SaveData() {
  WriteData();
  engine::Prefs::Save();
}

const std::vector<GamingGradeData>& PlayerGamingGradeData::GetAllGamingGradeData() {
  LoadData();
  return gradeData;
}

void PlayerGamingGradeData::SetStarCount(int star) {
  LoadData();
  int total = engine::Prefs::GetInt(kStarsKey, 0) + star;
  engine::Prefs::SetInt(kStarsKey, total);
  // Grade r makes positions 0 to r - 1 claimable. States of 1 or 2 are left alone, so a claimed
  // reward cannot be opened again by more stars.
  int reached = GradeDesignData::GetGradeIndex(total);
  for (int i = 0; i < reached && i < static_cast<int>(gradeData.size()); ++i)
    if (gradeData[i].hasGetReward == 0) gradeData[i].hasGetReward = 2;
  SaveData();
}

int PlayerGamingGradeData::GetStarCount() { return engine::Prefs::GetInt(kStarsKey, 0); }

void PlayerGamingGradeData::GetGradeReward(int gradeIndex) {
  MarkGradeReward(gradeIndex);
  engine::Prefs::Save();
}

void PlayerGamingGradeData::MarkGradeReward(int gradeIndex) {
  for (GamingGradeData& grade : gradeData)
    if (grade.gradeLevel == gradeIndex) grade.hasGetReward = 1;
  WriteData();
}

// True while some grade is reached but its reward is not yet claimed.
bool PlayerGamingGradeData::HasNoGetReward() {
  LoadData();
  for (const GamingGradeData& grade : gradeData)
    if (grade.hasGetReward == 2) return true;
  return false;
}

int PlayerGamingGradeData::GetRewardState(int index) {
  if (index < 0) throw std::out_of_range("GetRewardState: negative position");
  LoadData();
  return static_cast<std::size_t>(index) < gradeData.size() ? gradeData[index].hasGetReward : 0;
}

// True for a reached grade, whether its reward is claimed or not. The first row with this tier and
// step decides, and its key 3 would mean position 2.
bool PlayerGamingGradeData::HasThisGradeReward(GradeType gradeType, int gradeLevel) {
  LoadData();
  for (const auto& [key, row] : GradeDesignData::gradeDesignData()) {
    if (row.gradeType != gradeType || row.gradeLevel != gradeLevel) continue;
    std::size_t position = static_cast<std::size_t>(key - 1);
    return key >= 1 && position < gradeData.size() && gradeData[position].hasGetReward != 0;
  }
  return false;
}

// With states 1, 2, 0, 0, position 2 is the answer; position 3 is not, because the grade before it
// is still 0. Position 0 has no predecessor and gives false.
bool PlayerGamingGradeData::IsFirstNoReward(int index) {
  LoadData();
  if (index <= 0) return false;
  if (static_cast<std::size_t>(index) >= gradeData.size())
    throw std::out_of_range("IsFirstNoReward: no grade at position " + std::to_string(index));
  return gradeData[index - 1].hasGetReward != 0 && gradeData[index].hasGetReward == 0;
}

}  // namespace halvik
