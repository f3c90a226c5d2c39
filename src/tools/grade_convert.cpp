/*
 * Reads a grade workbook into a table keyed by grade index and saves that table in binary form. A
 * cell that can't be read or a repeated key throws out of the conversion, so saving starts only
 * with a complete table. The overloads without arguments take the packaged workbook and the fixed
 * design-data paths.
 */
#include "tools/grade_convert.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "data/binary_tools.h"
#include "data/excel_tool.h"
#include "engine/app.h"

namespace halvik {

namespace {

// Rows 0 and 1 hold no grades and are skipped; a sheet with two rows or fewer gives an empty
// table.
constexpr int kFirstGradeRow = 2;

DesignGradeTable Convert(const ExcelRows& rows, int rowNum) {
  DesignGradeTable table;
  for (int r = kFirstGradeRow; r < rowNum; ++r) {
    const ExcelRow& row = rows[static_cast<std::size_t>(r)];
    int column = 0;
    // Notes the column before the cell is read, so the handler below can name it: a failure in
    // cell(6) at r = 2 reports "row 3, column 7".
    auto cell = [&](int index) -> const ExcelCell& {
      column = index;
      return row[static_cast<std::size_t>(index)];
    };
    try {
      int key = ExcelTool::Integer(cell(0));
      DesignGradeData grade;
      grade.gradeIndex = ExcelTool::Integer(cell(0));
      grade.gradeLevel = ExcelTool::Integer(cell(1));
      grade.gradeType = ExcelTool::Enumerate<GradeType>(cell(2));
      grade.showStarCount = ExcelTool::Integer(cell(3));
      grade.rewardType = ExcelTool::EnumerateArray<GameRewardType>(cell(4));
      grade.rewardCount = ExcelTool::IntArray(cell(5));
      grade.gradeAddCoinMul = ExcelTool::Float(cell(6));
      // emplace keeps the earlier entry and returns false for a repeated key, which is turned into
      // an error here.
      if (!table.emplace(key, std::move(grade)).second)
        throw std::invalid_argument("grade " + std::to_string(key) + " appears twice");
    } catch (const ExcelCellError& error) {
      throw ExcelCellError("row " + std::to_string(r + 1) + ", column " + std::to_string(column + 1) + ": " +
                           error.what());
    } catch (const std::invalid_argument& error) {
      throw std::invalid_argument("row " + std::to_string(r + 1) + ": " + error.what());
    }
  }
  return table;
}

}  // namespace

DesignGradeTable ExcelToBinaryEditor_GradeData::ExcelToDesignGradeData(const std::filesystem::path& workbook) {
  ExcelRows rows;
  int columnNum = 0;
  int rowNum = 0;
  ExcelTool::GetExcelTable(workbook, 0, rows, columnNum, rowNum, false);
  return Convert(rows, rowNum);
}

bool ExcelToBinaryEditor_GradeData::SaveToBinary(const std::filesystem::path& workbook,
                                                 const std::filesystem::path& output) {
  DesignGradeTable table = ExcelToDesignGradeData(workbook);
  // A bare file name has an empty parent path, so the current folder stands in for it.
  std::filesystem::path folder = output.parent_path().empty() ? std::filesystem::path(".") : output.parent_path();
  return SaveBinaryTool::Save(table, folder, output);
}

DesignGradeTable ExcelToBinaryEditor_GradeData::ExcelToDesignGradeData() {
  return ExcelToDesignGradeData(engine::App::PackagedDir() / "ExcelData" / "GradeData.xlsx");
}

bool ExcelToBinaryEditor_GradeData::SaveToBinary() {
  DesignGradeTable table = ExcelToDesignGradeData();
  return SaveBinaryTool::SaveBinary_Res(table, DataPath::DesignBinaryData, DataPath::DesignGradeData);
}

}  // namespace halvik
