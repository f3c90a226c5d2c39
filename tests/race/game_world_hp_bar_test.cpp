// The player's HP bar: the number and fill follow the player's HP, each change punches the bar once, and
// it fades in and out on unscaled time.
#include <gtest/gtest.h>

#include <string>

#include "data/equipment_tables.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "race/game_world_hp_bar.h"
#include "race_hud_fixture.h"

namespace halvik {
namespace {

namespace ui = engine::ui;

class GameWorldHPBarTest : public RaceHudFixture {
 protected:
  void SetUp() override {
    RaceHudFixture::SetUp();
    if (HasFatalFailure()) return;
    bar = &GameWorldHPBar::Create(*topLayer);
    ASSERT_NE(host->attribute(), nullptr);
    maxHP = host->attribute()->maxHP;
    ASSERT_GT(maxHP, 0);
  }
  ui::CanvasGroup& Group() { return *bar->node().Get<ui::CanvasGroup>(); }

  GameWorldHPBar* bar = nullptr;
  int maxHP = 0;
};

TEST_F(GameWorldHPBarTest, NumberAndFillFollowThePlayersHpAndPunchOnEachChange) {
  EXPECT_FLOAT_EQ(Group().alpha(), 0);
  EXPECT_FALSE(Group().blocksRaycasts());
  Frames(1);
  EXPECT_EQ(bar->lastHP, -1) << "no player yet";

  bar->player = host;
  struct Step {
    int hp;
    float fill;
    bool punches;
  };
  // The first frame with a player always writes, since lastHP starts at -1; HP above the row's maximum
  // (continue buffs) shows the real number with a full bar.
  const Step steps[] = {{maxHP, 1, true}, {maxHP, 1, false}, {maxHP / 4, 0.25f, true}, {0, 0, true}, {maxHP * 2, 1, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.hp);
    engine::Tween::Kill(*bar->vvrootNode());
    host->HP = step.hp;
    Frames(1);
    EXPECT_EQ(bar->vvHP_Text()->text(), std::to_string(step.hp));
    EXPECT_NEAR(bar->vvHPImage_Image()->fillAmount(), step.fill, 1e-3);
    EXPECT_EQ(engine::Tween::IsTweening(*bar->vvrootNode()), step.punches);
  }
}

TEST_F(GameWorldHPBarTest, ShowAndHideFadeOnUnscaledTimeAndSwitchPointersAtOnce) {
  engine::Time::SetScale(0);
  bar->Show();
  EXPECT_TRUE(Group().blocksRaycasts());
  EXPECT_TRUE(Group().interactable());
  Frames(5);  // 4 frames moved of 9
  EXPECT_GT(Group().alpha(), 0.3f);
  EXPECT_LT(Group().alpha(), 0.6f);
  bar->Hide();  // from half way: the show is killed
  EXPECT_FALSE(Group().blocksRaycasts());
  EXPECT_FALSE(Group().interactable());
  Frames(10);
  EXPECT_FLOAT_EQ(Group().alpha(), 0);
  bar->Show();
  Frames(11);
  EXPECT_FLOAT_EQ(Group().alpha(), 1);
}

}  // namespace
}  // namespace halvik
