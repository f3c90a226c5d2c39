// The one-life progress strip: how its nodes spread around the current level, the dots' colours, the
// final prize icon, and the death mark.
#include <gtest/gtest.h>

#include <vector>

#include "engine/templates.h"
#include "engine/tween/tween.h"
#include "features/one_life_fixture.h"
#include "framework/panex_atlas.h"
#include "features/one_life_levels_info.h"

namespace halvik {
namespace {

// Each test puts the challenge run at a level with RunAt, builds the strip from its layout with
// Strip() and reads back positions, colours, sprites and tween state. RunAt comes first because
// the tests ask for no refresh afterwards. LayoutX() gives the positions before any shift, so the
// expected spread can be written as differences.
class OneLifeLevelsInfoTest : public one_life_test::OneLifeFixture {
 protected:
  OneLifeLevelsInfo& Strip() {
    engine::Node& node = HalvikUtils::Instantiate(OneLifeLevelsInfo::kLayout, popupLayer);
    return node.Add<OneLifeLevelsInfo>();
  }
  // The layout's own x of each level node.
  std::vector<float> LayoutX() {
    engine::Node& node = HalvikUtils::Instantiate(OneLifeLevelsInfo::kLayout, popupLayer);
    std::vector<float> xs;
    for (int j = 0; j < 9; ++j) xs.push_back(node.Child(j)->localPosition().x);
    engine::DestroyImmediate(&node);
    return xs;
  }
  static engine::Color Dot(OneLifeLevelsInfo& strip, int j) {
    return strip.levelNode(j)->Child(0)->Get<engine::ui::Image>()->color();
  }
};

TEST_F(OneLifeLevelsInfoTest, TheNodesDrawApartFromTheCurrentLevel) {
  struct Case {
    int level;
    std::vector<int> shift;
  };
  // The shift depends on the distance from the current level: 8 for a direct neighbour, then 4, 2,
  // 2, and 1 from there on, negative to the left. At level 3, node 2 moves by -8 and node 4 by 8,
  // while node 8, five steps away, moves by 1.
  const Case cases[] = {
      {0, {0, 8, 4, 2, 2, 1, 1, 1, 1}},
      {8, {-1, -1, -1, -1, -2, -2, -4, -8, 0}},
      {3, {-2, -4, -8, 0, 8, 4, 2, 2, 1}},
  };
  const std::vector<float> base = LayoutX();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    RunAt(c.level, 3);
    OneLifeLevelsInfo& strip = Strip();
    for (int j = 0; j < 9; ++j)
      EXPECT_FLOAT_EQ(strip.levelNode(j)->localPosition().x - base[static_cast<std::size_t>(j)],
                      static_cast<float>(c.shift[static_cast<std::size_t>(j)]))
          << "node " << j;
    for (int j = 0; j < c.level; ++j) EXPECT_EQ(Dot(strip, j), engine::Color(0, 1, 0, 1)) << "node " << j;
    EXPECT_EQ(Dot(strip, c.level), engine::Color(1, 235 / 255.0f, 4 / 255.0f, 1));
    if (c.level < 8) {
      EXPECT_NE(Dot(strip, c.level + 1), Dot(strip, c.level));
    }
    EXPECT_TRUE(engine::Tween::IsTweening(*strip.levelNode(c.level))) << "the current level pulses";
    // The tween state is compared with a bool, so the prize must also stay still at levels 0 and
    // 3.
    EXPECT_EQ(engine::Tween::IsTweening(*strip.vvchallengeRewardIcon_Image()), c.level == 8)
        << "the prize pulses on the last level";
    EXPECT_EQ(strip.vvdeathMark_Text()->text(), "");
    engine::DestroyImmediate(&strip.node());
  }
}

TEST_F(OneLifeLevelsInfoTest, TheFinalPrizeIsTheMotorcycleUntilItIsOwned) {
  // Ownership is not taken back inside the loop, so the unowned case has to run first.
  for (bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned" : "not owned");
    if (owned) Motor("m3").Get("test");
    RunAt(2, 3);
    OneLifeLevelsInfo& strip = Strip();
    engine::Node& icon = *strip.vvchallengeRewardIcon();
    EXPECT_EQ(icon.Get<engine::ui::Image>()->sprite(), PanexAtlas::GetSprite(owned ? "game_diamond" : "motor_road_runner"));
    EXPECT_EQ(icon.localScale(), owned ? engine::Vector3(0.3f, 0.3f, 1) : engine::Vector3(0.1f, 0.1f, 1));
    engine::DestroyImmediate(&strip.node());
  }
}

TEST_F(OneLifeLevelsInfoTest, TheDeathMarkGoesOnTheCurrentLevelAndStopsItsPulse) {
  RunAt(6, 0);
  OneLifeLevelsInfo& strip = Strip();
  // Ten frames let the pulse get under way, so MarkDeath() has a running tween to stop.
  Frames(10);
  strip.MarkDeath();
  engine::Node& level = *strip.levelNode(6);
  EXPECT_FALSE(engine::Tween::IsTweening(level));
  EXPECT_EQ(level.localScale(), engine::Vector3(1.5f, 1.5f, 1.5f));
  engine::Node& mark = *strip.vvdeathMark();
  // Position and scale are local, so the mark sits at the node's origin and takes on its 1.5
  // scale.
  EXPECT_EQ(mark.parent(), &level);
  EXPECT_EQ(mark.Get<engine::ui::Text>()->text(), "X");
  EXPECT_EQ(mark.localPosition(), engine::Vector3::zero);
  EXPECT_EQ(mark.localScale(), engine::Vector3::one);
}

}  // namespace
}  // namespace halvik
