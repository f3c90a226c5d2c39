#pragma once
// The grade (rank) design rows, read once from the scrambled resource "DesignBinaryData/DesignGradeData"
// that the grade converter writes, and the queries over them. Grades are numbered 1 to N without gaps.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/binary_stream.h"
#include "data/config_enums.h"
#include "data/enum_names.h"

namespace halvik {

// The tier; the member names are what spreadsheet cells and the tier sprite names ("T_" + name) spell.
enum class GradeType : int { 青铜 = 0, 白银 = 1, 黄金 = 2, 铂金 = 3, 钻石 = 4, 大师 = 5, 巅峰 = 6 };

template <>
struct EnumMembers<GradeType> {
  static constexpr std::array<EnumMember, 7> list{
      {{"青铜", 0}, {"白银", 1}, {"黄金", 2}, {"铂金", 3}, {"钻石", 4}, {"大师", 5}, {"巅峰", 6}}};
};

// One grade row.
struct DesignGradeData {
  int gradeIndex = 0;  // 1-based; also the row's key
  int gradeLevel = 0;  // the step within its tier
  GradeType gradeType = GradeType::青铜;
  int showStarCount = 0;  // stars needed to pass this grade
  // The reward items, position by position; absent when the spreadsheet cell was empty.
  std::optional<std::vector<GameRewardType>> rewardType;
  std::optional<std::vector<int>> rewardCount;
  float gradeAddCoinMul = 0;  // added to the race's coin multiplier while the player is in this grade

  bool operator==(const DesignGradeData&) const = default;
};

using DesignGradeTable = std::map<int, DesignGradeData>;

template <>
struct BinaryCodec<DesignGradeTable> {
  static constexpr std::string_view kTypeName = "Dictionary<int,DesignGradeData>";
  static void Write(BinaryWriter& out, const DesignGradeTable& table);
  // Throws BinaryFormatError on malformed data, including a key that appears twice.
  static DesignGradeTable Read(BinaryReader& in);
};

class GradeDesignData {
 public:
  // Loaded at the first use of any operation below. A missing or unreadable resource throws then and at
  // every later use: there is no fallback.
  static const DesignGradeTable& gradeDesignData();

  // The localised tier name: "@40001" for 青铜 (and unknown tiers), "@40002" to "@40007" for the others.
  static std::string GetGradeName(int index);
  static GradeType GetGradeType(int index);
  // Stars needed to pass every grade up to `index`; 0 for index 0.
  static int GetTotalStar(int index);
  // The grade a star total reaches; the top grade has no upper end.
  static int GetGradeIndex(int starCount);
  static float GetGradeCoinMul(int index);

  // Forgets the table (or its failure) so the next use loads the resource again.
  static void Unload();

 private:
  // The row of grade `index`; a number the table lacks throws std::out_of_range.
  static const DesignGradeData& Row(int index);
};

}  // namespace halvik
