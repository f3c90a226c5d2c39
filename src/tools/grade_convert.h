#pragma once
// Authoring: converts the grade spreadsheet into the scrambled grade design data the game reads.
// Sheet 0, rows from index 2 on (rows 0 and 1 are headers), one grade per row in the columns
// gradeIndex, gradeLevel, gradeType, showStarCount, rewardType, rewardCount, gradeAddCoinMul.

#include <filesystem>

#include "progression/grade_design_data.h"

namespace halvik {

class ExcelToBinaryEditor_GradeData {
 public:
  // A missing or unreadable workbook throws ExcelError; a cell its reader cannot take throws
  // ExcelCellError; a grade number that appears twice throws std::invalid_argument.
  static DesignGradeTable ExcelToDesignGradeData(const std::filesystem::path& workbook);
  // Converts, then writes the data file; nothing is written unless the conversion succeeded.
  static bool SaveToBinary(const std::filesystem::path& workbook, const std::filesystem::path& output);

  // The authoring defaults: <packaged data>/ExcelData/GradeData.xlsx into the packaged resource
  // DesignBinaryData/DesignGradeData.
  static DesignGradeTable ExcelToDesignGradeData();
  static bool SaveToBinary();
};

}  // namespace halvik
