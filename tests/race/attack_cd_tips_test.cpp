// The gun reload tip: over the player while it lives, the bar and the ring (to 76 %) fill over the
// reload on game time while the counter counts the burst's shots, then it fades out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "race/attack_cd_tips.h"
#include "race_hud_fixture.h"

namespace halvik {
namespace {

namespace ui = engine::ui;
using engine::Vector3;

class AttackCDTipsTest : public RaceHudFixture {
 protected:
  void SetUp() override {
    RaceHudFixture::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so without this check the tip
    // would be created on a half-built scene.
    if (HasFatalFailure()) return;
    tips = &AttackCDTips::Create();
  }
  ui::CanvasGroup& Group() { return *tips->node().Get<ui::CanvasGroup>(); }
  ui::Image& Child(const char* name) { return *tips->node().Find(name)->Get<ui::Image>(); }
  ui::Text& Counter() { return *tips->node().Find("count")->Get<ui::Text>(); }

  AttackCDTips* tips = nullptr;
};

TEST_F(AttackCDTipsTest, AReloadOf08sWithFiveShotsCountsUpAndFillsTheRingTo76Percent) {
  EXPECT_EQ(tips->node().parent()->Child(0), &tips->node()) << "first among its siblings";
  EXPECT_FLOAT_EQ(Group().alpha(), 0);
  tips->Show(0.8f, 5, *host);
  EXPECT_EQ(Counter().text(), "0");
  EXPECT_FLOAT_EQ(Child("bulletValue").fillAmount(), 0);
  std::vector<std::string> counted;
  int frames = 0;
  // The limit of 120 frames, 2 s at 60 frames a second, ends the loop if the counter never reaches
  // 5; the frame check below then fails.
  while (Counter().text() != "5" && frames < 120) {
    Frames(1);
    ++frames;
    // Only changes are recorded, so the list shows both the order of the numbers and that none was
    // skipped.
    if (counted.empty() || counted.back() != Counter().text()) counted.push_back(Counter().text());
    EXPECT_NEAR(Child("circleValue").fillAmount(), 0.76f * Child("bulletValue").fillAmount(), 1e-4);
    if (Counter().text() != "5") {
      EXPECT_LT(Child("bulletValue").fillAmount(), 1) << "the whole burst shows at the end only";
    }
  }
  EXPECT_EQ(counted, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
  EXPECT_NEAR(frames, 48, 1) << "0.8 s";
  EXPECT_FLOAT_EQ(Child("bulletValue").fillAmount(), 1);
  EXPECT_FLOAT_EQ(Child("circleValue").fillAmount(), 0.76f);
  EXPECT_EQ(Counter().color(), Child("circleValue").color()) << "white at the start, the ring's colour at the end";
  EXPECT_FLOAT_EQ(Group().alpha(), 1);
  Frames(10);
  EXPECT_FLOAT_EQ(Group().alpha(), 0) << "faded out after the reload";
}

TEST_F(AttackCDTipsTest, TheReloadRunsOnGameTime) {
  // At half speed the 0.8 s reload needs 96 frames: 50 frames give 0.42 s and 100 give 0.83 s.
  engine::Time::SetScale(0.5f);
  tips->Show(0.8f, 5, *host);
  Frames(50);  // 0.42 s of game time
  EXPECT_NE(Counter().text(), "5");
  Frames(50);
  EXPECT_EQ(Counter().text(), "5");
}

TEST_F(AttackCDTipsTest, RidesAboveThePlayerAndVanishesWhenThePlayerIsDead) {
  // A reload of 2 s lasts about 120 frames, so at frame 21 it is still running and the tip can
  // only have vanished because of the death.
  tips->Show(2, 3, *host);
  Frames(20);
  // The expected place is the point 2.3 units above the player's origin, projected to the screen,
  // with one pixel of tolerance on each axis.
  const Vector3 screen = Screen(host->node().position() + Vector3(0, 2.3f, 0));
  EXPECT_NEAR(tips->node().position().x, screen.x, 1);
  EXPECT_NEAR(tips->node().position().y, screen.y, 1);
  EXPECT_GT(Group().alpha(), 0.9f);
  host->HP = 0;
  Frames(1);
  EXPECT_FLOAT_EQ(Group().alpha(), 0);
}

}  // namespace
}  // namespace halvik
