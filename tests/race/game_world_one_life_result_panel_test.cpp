// The one-life result popup across the nine levels of a run: what it says, where its one press leads,
// that the press advances the run once, and the share box it offers.
#include <gtest/gtest.h>

#include <string>

#include "features/one_life_fixture.h"
#include "home/share_box.h"
#include "progression/player_gaming_grade_data.h"
#include "race/game_world_one_life_result_panel.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

using Panel = GameWorldOneLifeResultPanel;
using testing_support::ExpectLog;

// Opens the result popup for a run standing at a chosen level and presses its one confirm button.
// That press grants a star and advances the run, then reloads the game in challenge mode, or in
// normal mode after the last level. The second test leaves the run alone and looks at the share
// box and the opening animation.
class OneLifeResultPanelTest : public one_life_test::OneLifeFixture {
 protected:
  void SetUp() override {
    OneLifeFixture::SetUp();
    engine::Scenes::Register("GameScene", [](engine::Scene&) {});
  }
  Panel& Open() {
    Panel::Create(*popupLayer);
    return Only<Panel>();
  }
};

TEST_F(OneLifeResultPanelTest, EveryClearedLevelLeadsOnAndTheNinthLeadsHome) {
  // The variable is the zero-based index of the level just won: 0 reads "Cleared 1" with "8 to
  // go", 7 reads "Cleared 8" with "1 to go", and 8 is the ninth and last.
  for (int cleared = 0; cleared <= 8; ++cleared) {
    SCOPED_TRACE(cleared);
    LoadingScene::Loading = false;
    ChallengeManager& run = RunAt(cleared, 3);
    Panel& panel = Open();
    const bool last = cleared == 8;
    EXPECT_EQ(TextOf(panel, "title"), "Cleared " + std::to_string(cleared + 1));
    EXPECT_EQ(TextOf(panel, "desc"), last ? "All cleared" : std::to_string(8 - cleared) + " to go");
    EXPECT_EQ(TextOf(panel, "confirmDesc"), last ? "Claim" : "Next");
    const int interstitials = Interstitials();
    // Read after the popup opens, so the difference shows that the press grants the star, and that
    // the second press adds none.
    const int stars = PlayerGamingGradeData::Ins().GetStarCount();
    ExpectLog(engine::LogLevel::Error, "overlay scene 'LoadingScene'");
    Click(panel, "confirm");
    Click(panel, "confirm");  // the same frame: the run advances once
    EXPECT_EQ(PlayerGamingGradeData::Ins().GetStarCount(), stars + 1);
    if (last) {
      EXPECT_EQ(run.state(), ChallengeManager::State::rewards);
      EXPECT_EQ(run.completedLevelCount(), 9);
      EXPECT_EQ(ReloadedMode(), GameScene::SceneMode::normal);
      // The way home after the ninth level shows no interstitial, unlike the step to a next level.
      EXPECT_EQ(Interstitials(), interstitials);
    } else {
      EXPECT_EQ(run.levelIndex(), cleared + 1);
      EXPECT_TRUE(run.isChallenging());
      EXPECT_EQ(ReloadedMode(), GameScene::SceneMode::challenge);
      EXPECT_EQ(Interstitials(), interstitials + 1);
    }
    engine::DestroyImmediate(&panel.node());
  }
}

TEST_F(OneLifeResultPanelTest, OffersTwoHundredCoinsToShareAndPopsItsTwoParts) {
  RunAt(2, 3);
  Panel& panel = Open();
  ShareBox* share = engine::Scenes::FindFirst<ShareBox>();
  ASSERT_NE(share, nullptr);
  EXPECT_TRUE(share->node().IsChildOf(panel.node()));
  EXPECT_EQ(share->sharePlace, SharePlace::ChallengePrize);
  EXPECT_EQ(share->rewardText->text(), "+200");
  const int coins = GameManager::coin();
  // Sharing pays at once, so the balance can be checked without running a frame.
  share->shareBtn->onClick.Invoke();
  EXPECT_EQ(GameManager::coin(), coins + 200);
  auto parts = panel.popupTransforms();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]->name(), "part1");
  EXPECT_EQ(parts[1]->name(), "confirm");
  // The header drops in on the game clock and its title pops up after it.
  engine::Node& title = *Child(panel, "circle").Find("@26032");
  // No frame has run yet: the title starts at scale 0 and reaches full size only after the header
  // has come to rest at 560, which fifty frames are enough for.
  EXPECT_EQ(title.localScale().x, 0);
  EXPECT_EQ(TextOf(panel, "@26032"), "One life");
  Frames(50);
  EXPECT_EQ(panel.vvcircle_Rect()->anchoredPosition().y, 560);
  EXPECT_NEAR(title.localScale().x, 1, 1e-4);
}

}  // namespace
}  // namespace halvik
