// The grade reward scene as its scene file builds it, over a grade table of the test's own: tiers split
// where the grade type changes, rows covered until reached, cells that claim their grade once (across a
// reopen of the store), absent reward lists read as none; and the home grade badge's grade, stars, next
// reward and red dot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_scenes.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "features/grade_reward.h"
#include "features/grade_reward_badge.h"
#include "features/grade_reward_line.h"
#include "features/grade_reward_root.h"
#include "features/grade_reward_scene.h"
#include "features/grade_reward_fixture.h"
#include "framework/panex_atlas.h"
#include "framework/scene_files.h"
#include "platform/event_controller.h"

namespace halvik {
namespace {

using grade_test::Grade;

constexpr auto coin = GameRewardType::金币;
constexpr auto gem = GameRewardType::钻石;
constexpr auto flag = GameRewardType::奖券;

// Two bronze grades, then silver ones; the last has no reward lists at all.
const std::vector<Grade> kLadder = {
    {GradeType::青铜, 3, std::vector{coin, gem}, std::vector{100, 5}, 0.0f},
    {GradeType::青铜, 3, std::vector{gem}, std::vector{7}, 0.02f},
    {GradeType::白银, 4, std::vector{flag}, std::vector{3}, 0.05f},
    {GradeType::白银, 5, std::nullopt, std::nullopt, 0.1f},
};

class GradeRewardTest : public grade_test::GradeFixture {
 protected:
  void SetUp() override {
    GradeFixture::SetUp();
    WriteGrades(kLadder);
    halvik::RegisterSceneFile("GradeRewardScene", "scenes/GradeRewardScene.json");
  }

  void OpenScene() {
    engine::Scenes::Load("GradeRewardScene");
    Frames(3);
  }
  static std::vector<GradeReward*> Cells(int grade) {
    std::vector<GradeReward*> out;
    for (GradeReward* cell : Live<GradeReward>())
      if (cell->rewardIndex == grade) out.push_back(cell);
    return out;
  }
  static GradeLineReward& Row(int grade) {
    for (GradeLineReward* row : Live<GradeLineReward>())
      if (TextOf(*row, "numberText") == std::to_string(grade)) return *row;
    throw std::runtime_error("no row " + std::to_string(grade));
  }
  static void Press(GradeReward& cell) { cell.vvrewardGetButton_CustomButton()->onClick.Invoke(); }
};

TEST_F(GradeRewardTest, TierBoundsSplitWhereTheGradeTypeChanges) {
  struct Case {
    std::vector<GradeType> types;
    std::vector<int> bounds;
  };
  using G = GradeType;
  const Case cases[] = {
      {{G::青铜, G::青铜, G::白银, G::白银}, {0, 2, 4}},
      {{G::青铜}, {0, 1}},
      {{G::青铜, G::白银, G::青铜}, {0, 1, 2, 3}},
      {{}, {0}},
  };
  for (const Case& c : cases) {
    DesignGradeTable table;
    for (std::size_t i = 0; i < c.types.size(); ++i) table[static_cast<int>(i) + 1].gradeType = c.types[i];
    EXPECT_EQ(GradeRewardScene::TierBounds(table), c.bounds) << c.types.size() << " grades";
  }
}

TEST_F(GradeRewardTest, OnTheFirstRunOnlyTheFirstGradeIsClaimableAndTheNextCarriesTheMarker) {
  OpenScene();
  auto tiers = Live<GradeRewardRoot>();
  ASSERT_EQ(tiers.size(), 2u);
  EXPECT_EQ(TextOf(*tiers[0], "gradeNameText"), "Bronze");
  EXPECT_EQ(TextOf(*tiers[1], "gradeNameText"), "Silver");
  EXPECT_EQ(TextOf(*tiers[0], "coinText"), "+2%bonus");
  EXPECT_EQ(TextOf(*tiers[1], "coinText"), "+10%bonus");
  EXPECT_FALSE(Shown(*tiers[0], "nameBgObj"));
  EXPECT_TRUE(Shown(*tiers[1], "nameBgObj"));
  EXPECT_EQ(Live<GradeLineReward>().size(), 4u);

  // Grade 1: two cells in table order, claimable.
  auto first = Cells(1);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(TextOf(*first[0], "rewardCountText"), "100");
  EXPECT_EQ(TextOf(*first[1], "rewardCountText"), "5");
  EXPECT_EQ(first[0]->vvrewardImage_Image()->sprite(), PanexAtlas::GetSprite("game_coin3"));
  EXPECT_EQ(first[1]->vvrewardImage_Image()->sprite(), PanexAtlas::GetSprite("game_diamond3"));
  for (GradeReward* cell : first) {
    EXPECT_TRUE(Shown(*cell, "redPotObj"));
    EXPECT_FALSE(Shown(*cell, "rewardGetMark"));
  }
  EXPECT_EQ(first[1]->vvbgColorImage_Image()->color(), first[1]->bgColors[1]);
  EXPECT_FALSE(Shown(Row(1), "bgObj"));

  // Not reached: covered, grey, and the first of them marked.
  for (int grade : {2, 3}) {
    SCOPED_TRACE(grade);
    EXPECT_TRUE(Shown(Row(grade), "bgObj"));
    EXPECT_EQ(Shown(Row(grade), "lineObj"), grade == 2);
    for (GradeReward* cell : Cells(grade)) {
      EXPECT_FALSE(Shown(*cell, "redPotObj"));
      EXPECT_EQ(cell->vvbgColorImage_Image()->color(), cell->bgColors[2]);
    }
  }
  EXPECT_EQ(Cells(3)[0]->vvrewardImage_Image()->sprite(), PanexAtlas::GetSprite("home_flag2_gray"));
  // The tier plates arrive by key.
  EXPECT_NE(Child(Row(3), "numberImage").Get<engine::ui::Image>()->sprite(), nullptr);
  EXPECT_NE(Child(Row(3), "numberBgImage").Get<engine::ui::Image>()->sprite(), nullptr);
}

TEST_F(GradeRewardTest, AbsentRewardListsReadAsNoRewards) {
  OpenScene();
  // The last grade has a row with nothing in it, and no error is logged building it.
  EXPECT_TRUE(Cells(4).empty());
  EXPECT_EQ(Child(Row(4), "rewardParent").ChildCount(), 0);
}

TEST_F(GradeRewardTest, AGradeIsClaimedOnceWithAllItsRewardsAndStaysClaimedAcrossAReopen) {
  StoreGrades("2;2;0;0", 3);
  OpenScene();
  std::vector<int> raised;
  EventController::getGradeRewardEvent.Add([&](int grade) { raised.push_back(grade); });
  const int coins = GameManager::coin(), gems = GameManager::gem();

  auto first = Cells(1);
  ASSERT_EQ(first.size(), 2u);
  Press(*first[1]);
  EXPECT_EQ(GameManager::coin(), coins + 100);
  EXPECT_EQ(GameManager::gem(), gems + 5);
  EXPECT_EQ(raised, std::vector<int>{1});
  for (GradeReward* cell : first) {
    EXPECT_TRUE(Shown(*cell, "rewardGetMark"));
    EXPECT_FALSE(Shown(*cell, "redPotObj"));
  }
  // Neither cell of the grade pays again; the other claimable grade is untouched.
  Press(*first[0]);
  Press(*first[1]);
  EXPECT_EQ(GameManager::coin(), coins + 100);
  EXPECT_EQ(GameManager::gem(), gems + 5);
  EXPECT_EQ(PlayerGamingGradeData::Ins().GetRewardState(1), 2);

  // Unsaved changes are dropped by the reopen: the mark and the pay were saved together.
  Reopen();
  EXPECT_EQ(GameManager::coin(), coins + 100);
  EXPECT_EQ(GameManager::gem(), gems + 5);
  OpenScene();
  for (GradeReward* cell : Cells(1)) {
    EXPECT_TRUE(Shown(*cell, "rewardGetMark"));
    Press(*cell);
  }
  EXPECT_EQ(GameManager::coin(), coins + 100);
  Press(*Cells(2)[0]);
  EXPECT_EQ(GameManager::gem(), gems + 12);
  EXPECT_FALSE(PlayerGamingGradeData::Ins().HasNoGetReward());
}

TEST_F(GradeRewardTest, ACellBuiltBeforeAnotherScreenClaimedItsGradePaysNothing) {
  StoreGrades("2;0;0;0", 0);
  OpenScene();
  GradeReward* stale = Cells(1)[0];
  // Claimed elsewhere meanwhile (a second copy of the scene's cells).
  PlayerGamingGradeData::Ins().LoadData();
  PlayerGamingGradeData::Ins().GetGradeReward(1);
  const int coins = GameManager::coin();
  Press(*stale);
  EXPECT_EQ(GameManager::coin(), coins);
  EXPECT_TRUE(Shown(*stale, "rewardGetMark"));
}

class GradeBadgeTest : public GradeRewardTest {
 protected:
  GradeController& Badge() {
    engine::Node& canvas = engine::Node::Create("Canvas");
    canvas.Add<engine::ui::Canvas>();
    auto layout = engine::Assets::Load<engine::ObjectTemplate>("UI/Prefabs/HomeGradeBadge");
    GradeController* badge = engine::Templates::Instantiate(*layout, &canvas).Get<GradeController>();
    if (!badge) throw std::runtime_error("the layout has no badge");
    Frames(1);
    return *badge;
  }
};

TEST_F(GradeBadgeTest, TheBadgeShowsTheGradeItsStarsTheNextRewardAndTheRedDot) {
  struct Case {
    int stars;
    const char* states;
    int grade;
    int shown;
    int white;
    int nextSprite;  // index into rewardSprites; -1 leaves the layout's picture
    bool dot;
  };
  const Case cases[] = {
      {0, "2;0;0;0", 1, 3, 0, 1, true},   // first run: black stars, the next grade pays gems
      {4, "1;2;0;0", 2, 3, 1, 2, true},   // one star into grade 2; grade 3 pays flags
      {6, "1;1;2;0", 3, 4, 0, -1, true},  // the next grade has no reward list
      {14, "1;1;1;2", 4, 5, 4, -1, true},  // the last grade: no next reward
      {20, "1;1;1;1", 4, 5, 5, -1, false},  // past the last grade's stars: every star white
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    StoreGrades(c.states, c.stars);
    GradeController& badge = Badge();
    EXPECT_EQ(TextOf(badge, "gradeLevelText"), std::to_string(c.grade));
    EXPECT_EQ(TextOf(badge, "gradeNameText"), c.grade <= 2 ? "Bronze" : "Silver");
    int shown = 0, white = 0;
    for (int i = 0; i < GradeController::kStars; ++i) {
      engine::Node* star = badge.star(i);
      ASSERT_NE(star, nullptr);
      if (!star->activeSelf()) continue;
      EXPECT_EQ(i, shown) << "stars are shown from the first";
      ++shown;
      white += star->Get<engine::ui::Image>()->color() == engine::Color::white;
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(white, c.white);
    auto sprite = badge.vvgradeRewardImage_Image()->sprite();
    if (c.nextSprite >= 0) {
      EXPECT_EQ(sprite, badge.rewardSprites[static_cast<std::size_t>(c.nextSprite)]);
    } else {
      EXPECT_EQ(sprite, PanexAtlas::GetSprite("game_coin3"));  // the layout's own
    }
    EXPECT_EQ(Shown(badge, "redPotObj"), c.dot);
    engine::Destroy(badge.node().parent());
    Frames(1);
  }
}

}  // namespace
}  // namespace halvik
