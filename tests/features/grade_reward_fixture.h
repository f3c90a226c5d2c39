#pragma once
// The home shop of the home tests with a grade table of the test's own: the shipped assets are seen
// through a private packaged folder of links, whose grade design resource the test writes, and the
// tier names and the bonus text join the string table.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "data/binary_tools.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "framework/panex_atlas.h"
#include "framework/sample_sound_2d.h"
#include "home/home_fixture.h"
#include "progression/grade_design_data.h"
#include "progression/player_gaming_grade_data.h"
#include "support/temp_packaged_dir.h"

namespace halvik {
namespace grade_test {

struct Grade {
  GradeType type = GradeType::青铜;
  int stars = 3;
  // Absent when the list is absent.
  std::optional<std::vector<GameRewardType>> rewards;
  std::optional<std::vector<int>> counts;
  float coinMul = 0;
};

class GradeFixture : public home_test::HomeFixture {
 protected:
  void SetUp() override {
    const std::filesystem::path shipped = engine::App::PackagedDir();
    packaged_.emplace();
    const std::filesystem::path& root = packaged_->path();
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
      if (entry.path().filename() != "resources") std::filesystem::create_directory_symlink(entry.path(), root / entry.path().filename());
    std::filesystem::create_directories(root / "resources");
    for (const auto& entry : std::filesystem::directory_iterator(shipped / "resources"))
      if (entry.path().filename() != "DesignBinaryData")
        std::filesystem::create_symlink(entry.path(), root / "resources" / entry.path().filename());
    engine::Assets::Clear();
    PanexAtlas::Clear();
    GradeDesignData::Unload();
    HomeFixture::SetUp();
    SampleSound2D::OnKey2Audio = [](const std::string&, std::string&, bool&, float&, float&) { return false; };
  }
  void TearDown() override {
    SampleSound2D::OnKey2Audio = nullptr;
    HomeFixture::TearDown();
    GradeDesignData::Unload();
    PlayerGamingGradeData::Ins().gradeData.clear();
    engine::Assets::Clear();
    PanexAtlas::Clear();
    packaged_.reset();
  }
  void WriteTables() override {
    HomeFixture::WriteTables();
    using progression_test::Row;
    std::vector<std::string> rows;
    const char* names[] = {"Bronze", "Silver", "Gold", "Platinum", "Diamond", "Master", "Peak"};
    for (int i = 0; i < 7; ++i)
      rows.push_back(Row<StringTemplate>({{"key", "@4000" + std::to_string(i + 1)}, {"text", names[i]}}));
    rows.push_back(Row<StringTemplate>({{"key", "@40008"}, {"text", "bonus"}}));
    rows.push_back(Row<StringTemplate>({{"key", "@m"}, {"text", "Item"}}));
    progression_test::SetTable<StringTemplate>(rows);
  }

  // Writes the grade table (grade g at position g - 1) and forgets the loaded one.
  static void WriteGrades(const std::vector<Grade>& grades) {
    DesignGradeTable table;
    for (std::size_t i = 0; i < grades.size(); ++i) {
      const int index = static_cast<int>(i) + 1;
      const Grade& g = grades[i];
      table[index] = {index, index, g.type, g.stars, g.rewards, g.counts, g.coinMul};
    }
    ASSERT_TRUE(SaveBinaryTool::SaveBinary_Res(table, DataPath::DesignBinaryData, DataPath::DesignGradeData));
    GradeDesignData::Unload();
  }
  static void StoreGrades(const char* states, int stars) {
    engine::Prefs::SetString("GradeGamingData", states);
    engine::Prefs::SetInt("GradeCurrStarCount", stars);
    engine::Prefs::Save();
  }

 private:
  std::optional<testing_support::TempPackagedDir> packaged_;
};

}  // namespace grade_test
}  // namespace halvik
