/*
 * Checks the grade table in GradeDesignData together with PlayerGamingGradeData, which keeps a
 * star count and one claim state per grade in the preference store. WriteGrades supplies the
 * table, and Store and States seed and read the saved values directly, past the player class. In
 * the semicolon-separated states 0 is a grade not reached, 2 one with a reward to claim and 1 one
 * already claimed. The table has to be written before its first use, because a load, even a failed
 * one, is kept until Unload.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/binary_tools.h"
#include "data/resource_fixture.h"
#include "engine/prefs.h"
#include "progression/grade_design_data.h"
#include "progression/player_gaming_grade_data.h"

namespace halvik {

namespace {

// A design table written as the game's resource, a fresh preference store, and the grade table forgotten.
class Grades : public ResourceFixture {
 protected:
  void SetUp() override {
    // The base class creates root_, so it has to run before the store is opened inside that
    // folder.
    ResourceFixture::SetUp();
    engine::Prefs::Open(root_ / "prefs.db");
    GradeDesignData::Unload();
  }
  void TearDown() override {
    // The table is static and would outlive the test. The store is closed before the base class
    // lets go of the folder that holds its file.
    GradeDesignData::Unload();
    engine::Prefs::Close();
    ResourceFixture::TearDown();
  }

  // Grades needing the given stars, numbered from 1.
  void WriteGrades(const std::vector<int>& stars, std::vector<GradeType> types = {}) {
    DesignGradeTable table;
    for (std::size_t i = 0; i < stars.size(); ++i) {
      int index = static_cast<int>(i) + 1;
      // Grades beyond the end of `types` fall back to the first tier, so most tests need not name
      // one.
      GradeType type = i < types.size() ? types[i] : GradeType::青铜;
      table[index] = {index, index, type, stars[i], std::vector{GameRewardType::金币}, std::vector{100 * index},
                      0.1f * static_cast<float>(i)};
    }
    ASSERT_TRUE(SaveBinaryTool::SaveBinary_Res(table, DataPath::DesignBinaryData, DataPath::DesignGradeData));
  }

  // The player object is shared by all tests, and some call this repeatedly, so they rely on the
  // player reading the store afresh instead of keeping older values.
  static void Store(const char* states, int stars) {
    engine::Prefs::SetString("GradeGamingData", states);
    engine::Prefs::SetInt("GradeCurrStarCount", stars);
  }
  static std::string States() { return engine::Prefs::GetString("GradeGamingData"); }
  static PlayerGamingGradeData& Player() { return PlayerGamingGradeData::Ins(); }
};

TEST_F(Grades, TotalsAndTheGradeAStarCountReaches) {
  WriteGrades({3, 4, 5});
  // Totals are running sums: 3, 3 + 4 = 7, 7 + 5 = 12, with 0 for index 0.
  for (auto [index, total] : {std::pair{0, 0}, {1, 3}, {2, 7}, {3, 12}})
    EXPECT_EQ(GradeDesignData::GetTotalStar(index), total) << index;
  for (int stars = 0; stars <= 15; ++stars) {
    // The grade is the one being worked toward: 0 to 2 stars give grade 1, 3 to 6 grade 2, and 7
    // or more grade 3, which also holds beyond the full total of 12.
    int expected = stars < 3 ? 1 : stars < 7 ? 2 : 3;
    EXPECT_EQ(GradeDesignData::GetGradeIndex(stars), expected) << stars << " stars";
  }
  EXPECT_FLOAT_EQ(GradeDesignData::GetGradeCoinMul(3), 0.2f);
  // Lookups by grade do not clamp as the star lookup does: 4 and 0 lie outside 1 to 3 and throw.
  EXPECT_THROW(GradeDesignData::GetGradeType(4), std::out_of_range);
  EXPECT_THROW(GradeDesignData::GetGradeCoinMul(0), std::out_of_range);
}

TEST_F(Grades, NamesComeFromTheTierTextKeys) {
  std::string strings;
  for (int i = 1; i <= 7; ++i) strings += "@4000" + std::to_string(i) + "%^%tier " + std::to_string(i) + "%-%\n";
  // Key 40008 has a text, so "tier 1" for the eighth grade, whose type is cast from 9, shows a
  // fallback to the first tier rather than a missing string.
  strings += "@40008%^%bonus";
  WriteResource("StringTemplate", strings);
  LoadTables();
  WriteGrades({1, 1, 1, 1, 1, 1, 1, 1}, {GradeType::青铜, GradeType::白银, GradeType::黄金, GradeType::铂金,
                                         GradeType::钻石, GradeType::大师, GradeType::巅峰, static_cast<GradeType>(9)});
  for (int grade = 1; grade <= 7; ++grade)
    EXPECT_EQ(GradeDesignData::GetGradeName(grade), "tier " + std::to_string(grade)) << grade;
  EXPECT_EQ(GradeDesignData::GetGradeName(8), "tier 1");
  EXPECT_EQ(GradeDesignData::GetGradeType(6), GradeType::大师);
}

TEST_F(Grades, AMissingResourceFailsEveryUseWithoutFallback) {
  EXPECT_THROW(GradeDesignData::GetGradeIndex(0), std::runtime_error);
  WriteGrades({3, 4});
  // The table exists by now, yet the earlier failure still stands because nothing has called
  // Unload.
  EXPECT_THROW(GradeDesignData::GetGradeIndex(0), std::runtime_error);
  EXPECT_THROW(Player().LoadData(), std::runtime_error);
}

TEST_F(Grades, FirstRunMakesGradeOneClaimable) {
  WriteGrades({3, 4, 5});
  // This first access to an empty store creates the states and saves them, so it has to come
  // before the checks on States and gradeData.
  EXPECT_EQ(Player().GetAllGamingGradeData().size(), 3u);
  EXPECT_EQ(States(), "2;0;0");
  EXPECT_EQ(Player().gradeData[2].gradeLevel, 3);
  EXPECT_TRUE(Player().HasNoGetReward());
  EXPECT_EQ(Player().GetStarCount(), 0);
}

TEST_F(Grades, StarsMarkEveryReachedGradeClaimableUnlessClaimed) {
  WriteGrades({3, 4, 5});
  struct Case {
    const char* before;
    int stars;
    int added;
    const char* after;
  };
  // SetStarCount adds to the stored count. In the second case 6 + 1 = 7 reaches grade 3, so its 0
  // becomes 2 while the claimed 1s stay. In the fourth, 0 + 1 is still grade 1 and nothing
  // changes.
  for (Case c : {Case{"1;0;0", 2, 1, "1;2;0"}, {"1;1;0", 6, 1, "1;1;2"}, {"2;0;0", 0, 8, "2;2;2"},
                 {"1;0;0", 0, 1, "1;0;0"}, {"1;1;1", 20, 1, "1;1;1"}}) {
    Store(c.before, c.stars);
    Player().SetStarCount(c.added);
    EXPECT_EQ(States(), c.after) << c.before << " + " << c.added;
    EXPECT_EQ(Player().GetStarCount(), c.stars + c.added);
  }
}

TEST_F(Grades, ClaimingAndStateQueries) {
  WriteGrades({3, 4, 5});
  Store("1;2;0", 4);
  EXPECT_TRUE(Player().HasNoGetReward());
  // State queries count from zero. An index past the end reads as 0, not reached, while a negative
  // one throws.
  EXPECT_EQ(Player().GetRewardState(1), 2);
  EXPECT_EQ(Player().GetRewardState(5), 0);
  EXPECT_THROW(Player().GetRewardState(-1), std::out_of_range);
  EXPECT_FALSE(Player().IsFirstNoReward(0));
  EXPECT_FALSE(Player().IsFirstNoReward(1));
  // True just for the first entry whose state is 0, here the third.
  EXPECT_TRUE(Player().IsFirstNoReward(2));
  EXPECT_THROW(Player().IsFirstNoReward(3), std::out_of_range);

  // This takes the grade number counted from 1, so 2 claims the entry that GetRewardState(1)
  // reads.
  Player().GetGradeReward(2);
  EXPECT_EQ(States(), "1;1;0");
  EXPECT_FALSE(Player().HasNoGetReward());
}

TEST_F(Grades, HasThisGradeRewardLooksUpTheFirstGradeOfThatTierAndStep) {
  WriteGrades({3, 4, 5}, {GradeType::青铜, GradeType::青铜, GradeType::白银});
  Store("1;0;0", 2);
  // Both claimed and claimable count as having the reward; state 0 or a tier absent from the table
  // gives false.
  EXPECT_TRUE(Player().HasThisGradeReward(GradeType::青铜, 1));
  EXPECT_FALSE(Player().HasThisGradeReward(GradeType::青铜, 2));
  EXPECT_FALSE(Player().HasThisGradeReward(GradeType::白银, 3));
  Store("1;2;0", 3);
  EXPECT_TRUE(Player().HasThisGradeReward(GradeType::青铜, 2));
  EXPECT_FALSE(Player().HasThisGradeReward(GradeType::黄金, 1));
}

TEST_F(Grades, AStoredListShorterThanTheTableIsPaddedWithUnreachedGrades) {
  WriteGrades({3, 4, 5, 6});
  Store("1;2", 5);
  const auto& grades = Player().GetAllGamingGradeData();
  ASSERT_EQ(grades.size(), 4u);
  EXPECT_EQ(grades[3].gradeLevel, 4);
  EXPECT_EQ(grades[3].hasGetReward, 0);
  // 5 + 20 = 25 stars exceed the total of 18, so the padded grades become claimable like the
  // stored ones.
  Player().SetStarCount(20);
  EXPECT_EQ(States(), "1;2;2;2");
}

TEST_F(Grades, AStoredStateThatIsNoNumberFailsTheLoad) {
  WriteGrades({3, 4, 5});
  // An empty field, between separators or after the last one, is as invalid as a letter.
  for (const char* bad : {"1;x;0", "1;;0", "1;0;"}) {
    Store(bad, 0);
    EXPECT_THROW(Player().LoadData(), std::invalid_argument) << bad;
  }
}

TEST_F(Grades, ProgressSurvivesARestartOfTheStore) {
  WriteGrades({3, 4, 5});
  Player().SetStarCount(4);
  engine::Prefs::Close();
  engine::Prefs::Open(root_ / "prefs.db");
  EXPECT_EQ(Player().GetStarCount(), 4);
  EXPECT_EQ(States(), "2;2;0");
  EXPECT_FLOAT_EQ(GradeDesignData::GetGradeCoinMul(GradeDesignData::GetGradeIndex(Player().GetStarCount())), 0.1f);
}

}  // namespace

}  // namespace halvik
