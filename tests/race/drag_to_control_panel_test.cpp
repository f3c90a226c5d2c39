// The drag-to-control overlay: loaded once by address and spawned under the root canvas, one overlay at
// a time, dimming on unscaled time; a hide fades it out and destroys it, or cancels a spawn whose layout
// is still loading; a show during the hide fade keeps the overlay at full alpha.
#include <gtest/gtest.h>

#include "engine/node.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_fixture.h"
#include "race/drag_to_control_panel.h"

namespace halvik {
namespace {

namespace ui = engine::ui;
using engine::Node;

class DragToControlPanelTest : public testing_support::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = &MakeCanvas();
    // The race waits frozen under the overlay.
    engine::Time::SetScale(0);
  }
  int Overlays() const {
    int count = 0;
    for (int i = 0; i < canvas->node().ChildCount(); ++i) {
      Node* child = canvas->node().Child(i);
      if (child->name() == "DragToControlPanel" && !child->destroyPending()) ++count;
    }
    return count;
  }
  static ui::Image& Dim() { return *DragToControlPanel::instance()->node().Get<ui::Image>(); }
  static ui::CanvasGroup& Group() { return *DragToControlPanel::instance()->node().Get<ui::CanvasGroup>(); }

  ui::Canvas* canvas = nullptr;
};

TEST_F(DragToControlPanelTest, TheFirstShowLoadsTheLayoutThenDimsTheScreen) {
  DragToControlPanel::Show();
  EXPECT_EQ(DragToControlPanel::instance(), nullptr) << "the layout arrives on a later frame";
  for (int frame = 0; frame < 5 && !DragToControlPanel::instance(); ++frame) Frames(1);
  ASSERT_NE(DragToControlPanel::instance(), nullptr);
  EXPECT_EQ(Overlays(), 1);
  EXPECT_EQ(DragToControlPanel::instance()->node().parent(), &canvas->node());
  EXPECT_EQ(Dim().color(), engine::Color(0.04f, 0.04f, 0.08f, 0.7f));
  Frames(20);
  EXPECT_FLOAT_EQ(Dim().color().a, 0.3f);
  EXPECT_EQ(Dim().color().r, 0.04f);
}

TEST_F(DragToControlPanelTest, ASecondShowOnlyRestartsTheDim) {
  DragToControlPanel::Show();
  Frames(25);
  DragToControlPanel::Show();
  EXPECT_FLOAT_EQ(Dim().color().a, 0.7f);
  Frames(25);
  EXPECT_EQ(Overlays(), 1);
  EXPECT_FLOAT_EQ(Dim().color().a, 0.3f);
}

TEST_F(DragToControlPanelTest, HideFadesTheOverlayOutAndDestroysIt) {
  DragToControlPanel::Show();
  Frames(25);
  engine::Ref<Node> overlay(DragToControlPanel::instance()->node());
  DragToControlPanel::Hide();
  Frames(10);
  ASSERT_TRUE(overlay);
  EXPECT_GT(Group().alpha(), 0);
  EXPECT_LT(Group().alpha(), 1);
  Frames(10);
  EXPECT_FALSE(overlay);
  EXPECT_EQ(DragToControlPanel::instance(), nullptr);
  EXPECT_FALSE(DragToControlPanel::alreadyHide());
}

TEST_F(DragToControlPanelTest, AHideDuringTheFirstLoadCancelsTheSpawnAndTheNextShowWorks) {
  DragToControlPanel::Show();
  DragToControlPanel::Hide();
  EXPECT_TRUE(DragToControlPanel::alreadyHide());
  Frames(5);
  EXPECT_EQ(Overlays(), 0);
  EXPECT_FALSE(DragToControlPanel::alreadyHide());
  DragToControlPanel::Show();
  EXPECT_EQ(Overlays(), 1) << "the layout is cached: at once";
}

TEST_F(DragToControlPanelTest, TheLayoutStaysCachedAcrossSceneLoads) {
  DragToControlPanel::Show();
  Frames(2);
  ASSERT_EQ(Overlays(), 1);
  engine::Scenes::Register("Next", [](engine::Scene&) {});
  engine::Scenes::Load("Next");
  Frames(1);
  EXPECT_EQ(DragToControlPanel::instance(), nullptr) << "the overlay died with its scene";
  canvas = &MakeCanvas();
  DragToControlPanel::Show();
  EXPECT_EQ(Overlays(), 1);
}

// A show while the hide fade runs keeps the overlay: the fade ends and the overlay is back at full alpha
// instead of vanishing under the race that waits for a touch.
TEST_F(DragToControlPanelTest, AShowDuringTheHideFadeKeepsTheOverlayAtFullAlpha) {
  DragToControlPanel::Show();
  Frames(25);
  engine::Ref<Node> overlay(DragToControlPanel::instance()->node());
  DragToControlPanel::Hide();
  Frames(9);
  ASSERT_LT(Group().alpha(), 1);
  DragToControlPanel::Show();
  EXPECT_FLOAT_EQ(Group().alpha(), 1);
  Frames(30);
  ASSERT_TRUE(overlay);
  EXPECT_EQ(&DragToControlPanel::instance()->node(), overlay.get());
  EXPECT_FLOAT_EQ(Group().alpha(), 1);
  EXPECT_FLOAT_EQ(Dim().color().a, 0.3f);
}

}  // namespace
}  // namespace halvik
