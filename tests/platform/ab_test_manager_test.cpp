// A/B groups: drawn once per install and experiment with weights from the seeded stream, kept in the
// store, and named in the placement prefix.
#include "platform/ab_test_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/app.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "platform_fixture.h"
#include "support/log_watch.h"

namespace halvik {

namespace {

// Exercises ABTestManager from weights to stored group: a draw picks an index, Prefs keeps it
// under "abtest_" plus the experiment name, and the getters report it. Calls without a name use
// "v" plus the app version as the experiment. Closing Prefs stands for a restart, while Clear
// drops only the groups held in memory.
class ABTestManagerTest : public platform_test::PlatformFixture {};

TEST_F(ABTestManagerTest, AFreshInstallDrawsAndKeepsItsGroup) {
  const std::vector<int> weights = {4, 1, 1, 1, 1};
  ABTestManager::SetWithWeights(weights);
  int group = ABTestManager::Get();
  EXPECT_GE(group, 0);
  EXPECT_LE(group, 4);
  std::string key = "abtest_v" + engine::App::Version();
  EXPECT_EQ(ABTestManager::autoName(), "v" + engine::App::Version());
  EXPECT_EQ(ABTestManager::abtValue(), "v" + engine::App::Version() + "." + std::to_string(group));
  engine::Prefs::Close();  // a restart: the group was saved
  EXPECT_EQ(engine::Prefs::GetInt(key, -1), group);
  // With memory cleared, the group can only come from the store; twenty fresh draws at these
  // weights would almost surely differ from it at least once.
  ABTestManager::Clear();
  for (int i = 0; i < 20; ++i) {
    ABTestManager::SetWithWeights(weights);
    EXPECT_EQ(ABTestManager::Get(), group);
  }
}

// The draw r is uniform over 0..7; the group is the first whose running sum of weights exceeds r.
TEST_F(ABTestManagerTest, WeightsMapDrawsOntoGroups) {
  const std::vector<int> weights = {4, 1, 1, 1, 1};
  // The running sums are 4, 5, 6, 7, 8: draws 0 to 3 fall to group 0, and draw 4 to group 1
  // because 5 is the first sum above it.
  const int groupOfDraw[] = {0, 0, 0, 0, 1, 2, 3, 4};
  engine::Random::Seed(2024);
  engine::Rng twin(2024);
  std::vector<int> counts(5, 0);
  for (int i = 0; i < 400; ++i) {
    // A new name each time forces a draw, since a stored group would be reused and the twin would
    // run ahead.
    std::string name = "exp" + std::to_string(i);
    ABTestManager::SetWithWeights(name, weights);
    int expected = groupOfDraw[twin.Range(0, 8)];
    ASSERT_EQ(ABTestManager::Get(name), expected) << name;
    ++counts[static_cast<std::size_t>(expected)];
  }
  EXPECT_NEAR(counts[0], 200, 45);
  for (int g = 1; g < 5; ++g) EXPECT_NEAR(counts[static_cast<std::size_t>(g)], 50, 25) << g;
}

TEST_F(ABTestManagerTest, ZeroWeightsAreNeverDrawn) {
  for (int i = 0; i < 100; ++i) {
    std::string name = "z" + std::to_string(i);
    // The sums 0, 3, 3, 4 send draws 0 to 2 to group 1 and draw 3 to group 3.
    ABTestManager::SetWithWeights(name, {0, 3, 0, 1});
    int group = ABTestManager::Get(name);
    EXPECT_TRUE(group == 1 || group == 3) << group;
  }
}

TEST_F(ABTestManagerTest, AStoredGroupOutOfRangeIsDrawnAgain) {
  // Five weights allow 0 to 4, so 5 is the first value past the end.
  for (int stored : {7, 5, -1}) {
    engine::Prefs::SetInt("abtest_old", stored);
    ABTestManager::SetWithWeights("old", {4, 1, 1, 1, 1});
    int group = ABTestManager::Get("old");
    EXPECT_GE(group, 0) << stored;
    EXPECT_LT(group, 5) << stored;
    EXPECT_EQ(engine::Prefs::GetInt("abtest_old"), group) << stored;
  }
  engine::Prefs::SetInt("abtest_kept", 4);
  ABTestManager::SetWithWeights("kept", {4, 1, 1, 1, 1});
  EXPECT_EQ(ABTestManager::Get("kept"), 4);
}

TEST_F(ABTestManagerTest, EqualWeightsFixedValuesAndText) {
  ABTestManager::Set("coin", 2);
  int coin = ABTestManager::Get("coin");
  EXPECT_TRUE(coin == 0 || coin == 1);
  ABTestManager::Fixed("coin", 9);
  EXPECT_EQ(ABTestManager::Get("coin"), 9);
  EXPECT_EQ(engine::Prefs::GetInt("abtest_coin"), coin) << "Fixed is not stored";
  ABTestManager::Fixed(3);
  EXPECT_EQ(ABTestManager::ToString(), "coin-9,v" + engine::App::Version() + "-3");
  ABTestManager::Clear();
  EXPECT_EQ(ABTestManager::ToString(), "");
  EXPECT_THROW(ABTestManager::Get("never"), std::out_of_range);
  EXPECT_THROW(ABTestManager::abtValue(), std::out_of_range);
}

TEST_F(ABTestManagerTest, WeightsWithoutAPositiveSumAssignNothing) {
  testing_support::ExpectLog(engine::LogLevel::Error, "ABTestManager.SetWithWeights(bad): the weights need a positive");
  // The last set adds up to 1 and is still refused, because of its negative weight.
  for (const std::vector<int>& weights : {std::vector<int>{}, std::vector<int>{0, 0}, std::vector<int>{2, -1}}) {
    engine::LogCapture capture;
    ABTestManager::SetWithWeights("bad", weights);
    EXPECT_THROW(ABTestManager::Get("bad"), std::out_of_range);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "positive sum"));
  }
}

}  // namespace

}  // namespace halvik
