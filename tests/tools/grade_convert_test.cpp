/*
 * Builds small grade workbooks on disk, runs them through the converter and checks the tables and
 * binary files that come out. A fixture gives each test an empty folder and one helper that writes
 * the workbook, so a test states only its grade rows. Some tests look at the converted table
 * directly; others save it and load the bytes again. Bad input must raise an exception and leave
 * an earlier output file as it was.
 */
#include "tools/grade_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/binary_tools.h"
#include "data/excel_tool.h"
#include "engine/app.h"
#include "engine/log.h"
#include "support/temp_packaged_dir.h"
#include "tools/xlsx_write.h"

namespace halvik {

namespace {

using Row = std::vector<XlsxValue>;

class GradeConverter : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data folder is private to this test process, so parallel test processes never share files.
    folder_ = engine::App::DataDir() / "halvik-grade-convert";
    // Clears what a run that died before TearDown may have left; removing a folder that doesn't
    // exist is not an error.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Two header rows, then the grades.
  std::filesystem::path Workbook(const std::vector<Row>& grades) {
    std::vector<Row> rows{{std::string("gradeIndex"), std::string("gradeLevel"), std::string("gradeType"),
                           std::string("showStarCount"), std::string("rewardType"), std::string("rewardCount"),
                           std::string("gradeAddCoinMul")},
                          {std::string("段位"), std::string("级"), std::string("类型")}};
    rows.insert(rows.end(), grades.begin(), grades.end());
    std::filesystem::path file = folder_ / "GradeData.xlsx";
    // Each call writes to the same path, so a later workbook replaces the earlier one, as the loop
    // over bad cases relies on.
    WriteXlsx(file, {{"Grades", rows}, {"Notes", {{std::string("not read")}}}});
    return file;
  }

  std::filesystem::path folder_;
};

TEST_F(GradeConverter, RowsFromTheThirdOnBecomeGrades) {
  // The rows mix cell forms on purpose: numbers stored as text ("-1", "0.05"), a tier given as a
  // number, and empty cells.
  auto file = Workbook({
      {1.0, 1.0, std::string("青铜"), 3.0, std::string("金币"), std::string("100"), 0.0},
      {2.0, 2.0, 0.0, 4.0, std::string("金币;钻石"), std::string("200;5"), std::string("0.05")},
      {3.0, std::string("-1"), std::string("巅峰"), {}, {}, {}, std::string("-0.5")},
  });
  DesignGradeTable table = ExcelToBinaryEditor_GradeData::ExcelToDesignGradeData(file);
  // Five rows were written; the two header rows give no grades.
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[1], (DesignGradeData{1, 1, GradeType::青铜, 3, std::vector{GameRewardType::金币}, std::vector{100}, 0}));
  EXPECT_EQ(table[2].gradeType, GradeType::青铜);  // a number names the member with that value
  // Semicolons split a list cell, so "200;5" becomes 200 and 5, in the same order as the two
  // reward types.
  EXPECT_EQ(table[2].rewardType, (std::vector{GameRewardType::金币, GameRewardType::钻石}));
  EXPECT_EQ(table[2].rewardCount, (std::vector{200, 5}));
  EXPECT_FLOAT_EQ(table[2].gradeAddCoinMul, 0.05f);
  EXPECT_EQ(table[3].gradeLevel, -1);
  EXPECT_EQ(table[3].showStarCount, 0);
  // An empty list cell leaves the optional unset, while an empty number cell reads as 0.
  EXPECT_FALSE(table[3].rewardType.has_value());
  EXPECT_FALSE(table[3].rewardCount.has_value());
  EXPECT_FLOAT_EQ(table[3].gradeAddCoinMul, -0.5f);
}

TEST_F(GradeConverter, SaveWritesDataTheGameReadsBack) {
  auto file = Workbook({{1.0, 1.0, std::string("青铜"), 3.0, std::string("金币"), std::string("100"), 0.0},
                        {2.0, 1.0, std::string("白银"), 4.0, std::string("钻石"), std::string("5"), 0.1}});
  // Nothing creates the "out" folder beforehand, so saving has to make it.
  std::filesystem::path out = folder_ / "out" / "DesignGradeData.bytes";
  ASSERT_TRUE(ExcelToBinaryEditor_GradeData::SaveToBinary(file, out));
  auto loaded = ReadBinaryTool::Load<DesignGradeTable>(out);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, ExcelToBinaryEditor_GradeData::ExcelToDesignGradeData(file));
}

TEST_F(GradeConverter, ABadCellOrARepeatedGradeStopsBeforeAnythingIsWritten) {
  std::filesystem::path out = folder_ / "DesignGradeData.bytes";
  // The temporary stream closes at the end of this statement, so the text is on disk before any
  // conversion runs.
  std::ofstream(out) << "previous";
  struct Case {
    const char* what;
    std::vector<Row> grades;
  };
  // Each case has a single flaw. The repeated grades differ in level, 1 and 2, but share index 1,
  // which shows that the index alone is the key.
  for (const Case& c : std::vector<Case>{
           {"unknown tier", {{1.0, 1.0, std::string("gold"), 3.0, {}, {}, 0.0}}},
           {"fractional integer", {{1.0, 1.5, std::string("青铜"), 3.0, {}, {}, 0.0}}},
           {"unknown reward", {{1.0, 1.0, std::string("青铜"), 3.0, std::string("coin"), std::string("1"), 0.0}}},
           {"bad count list", {{1.0, 1.0, std::string("青铜"), 3.0, std::string("金币"), std::string("1;x"), 0.0}}},
           {"repeated grade",
            {{1.0, 1.0, std::string("青铜"), 3.0, {}, {}, 0.0}, {1.0, 2.0, std::string("青铜"), 3.0, {}, {}, 0.0}}},
       }) {
    auto file = Workbook(c.grades);
    EXPECT_THROW(ExcelToBinaryEditor_GradeData::SaveToBinary(file, out), std::invalid_argument) << c.what;
    std::ifstream in(out);
    // Had the output been opened for writing before the failure, this would read back empty or
    // changed.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous") << c.what;
  }
  // A workbook that can't be opened raises a different exception type from one with bad contents.
  EXPECT_THROW(ExcelToBinaryEditor_GradeData::SaveToBinary(folder_ / "missing.xlsx", out), ExcelError);
}

TEST_F(GradeConverter, ASheetWithOnlyHeadersGivesAnEmptyTable) {
  auto file = Workbook({});
  EXPECT_TRUE(ExcelToBinaryEditor_GradeData::ExcelToDesignGradeData(file).empty());
  std::filesystem::path out = folder_ / "empty.bytes";
  ASSERT_TRUE(ExcelToBinaryEditor_GradeData::SaveToBinary(file, out));
  EXPECT_TRUE(ReadBinaryTool::Load<DesignGradeTable>(out)->empty());
}

TEST_F(GradeConverter, TheDefaultsUseTheDataFolderAndTheResource) {
  testing_support::TempPackagedDir packaged;
  // The rename below doesn't create parent folders, so this one must exist first.
  std::filesystem::create_directories(packaged.path() / "ExcelData");
  std::filesystem::rename(Workbook({{1.0, 1.0, std::string("青铜"), 3.0, {}, {}, 0.0}}),
                          packaged.path() / "ExcelData" / "GradeData.xlsx");
  EXPECT_TRUE(ExcelToBinaryEditor_GradeData::SaveToBinary());
  EXPECT_TRUE(std::filesystem::exists(packaged.path() / "resources" / "DesignBinaryData" / "DesignGradeData.bytes"));
}

}  // namespace

}  // namespace halvik
