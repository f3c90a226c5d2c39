// Layout groups and content-size fitting.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace engine::ui {
namespace {

using testing_support::UiFixture;

// Builds children under a 400 x 600 group, adds a layout component to the group and checks where
// the children end up and how large they are. Child creates them and Offset reads their place,
// bringing the layout up to date first, so a test may change a layout field and measure straight
// away. Sizes read directly from a rect need an explicit ForceUpdateCanvases before them.
class LayoutTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = &MakeCanvas();
    group = &MakeRect("Group", canvas->node(), {0, 0}, {400, 600});
  }
  Rect& Child(const std::string& name, Vector2 size) { return MakeRect(name, group->node(), {0, 0}, size); }
  // A child's top-left corner from the group's top-left corner, x right and y down.
  Vector2 Offset(const Rect& child) {
    // The update has to come before the corners are read, or they could still show the layout from
    // before the latest change. Corner 1 is the top left, and the y difference is turned round
    // because world y points up.
    Canvas::ForceUpdateCanvases();
    Vector3 top = group->GetWorldCorners()[1];
    Vector3 corner = child.GetWorldCorners()[1];
    return {corner.x - top.x, top.y - corner.y};
  }
  Canvas* canvas = nullptr;
  Rect* group = nullptr;
};

// An alignment with the offsets expected for the three children, in the order they were added.
struct VerticalCase {
  const char* name;
  TextAnchor alignment;
  Vector2 expected[3];
};

TEST_F(LayoutTest, VerticalGroupStacksChildrenWithPaddingSpacingAndAlignment) {
  auto& layout = group->node().Add<VerticalLayoutGroup>();
  // The order is left, right, top, bottom: the first child starts at (10, 20), and with nothing at
  // the bottom the last can reach 600.
  layout.padding = {10, 10, 20, 0};
  layout.spacing = 5;
  // With control and expansion both off, the children keep their own 100 x 50 and the spare room
  // goes to the alignment alone.
  layout.childControlWidth = layout.childControlHeight = false;
  layout.childForceExpandWidth = layout.childForceExpandHeight = false;
  Rect* children[3] = {&Child("A", {100, 50}), &Child("B", {100, 50}), &Child("C", {100, 50})};
  // Height used: 20 + 3 x 50 + 2 x 5 = 180 of 600; width 100 of 380 inside the padding.
  const VerticalCase cases[] = {
      {"upper left", TextAnchor::UpperLeft, {{10, 20}, {10, 75}, {10, 130}}},
      {"middle centre", TextAnchor::MiddleCenter, {{150, 230}, {150, 285}, {150, 340}}},
      {"lower right", TextAnchor::LowerRight, {{290, 440}, {290, 495}, {290, 550}}},
  };
  // The spare room is 380 - 100 = 280 across and 600 - 180 = 420 down. Centring adds half of each
  // to the padding, 10 + 140 = 150 and 20 + 210 = 230; lower right adds all of it, 290 and 440.
  // Each next child is 50 + 5 lower.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    layout.childAlignment = c.alignment;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Offset(*children[i]), c.expected[i]) << i;
  }
  layout.reverseArrangement = true;
  layout.childAlignment = TextAnchor::UpperLeft;
  EXPECT_EQ(Offset(*children[2]), Vector2(10, 20));
}

TEST_F(LayoutTest, HorizontalGroupSharesSurplusAmongFlexibleChildren) {
  auto& layout = group->node().Add<HorizontalLayoutGroup>();
  layout.spacing = 10;
  layout.childForceExpandHeight = false;
  Rect* children[3];
  for (int i = 0; i < 3; ++i) {
    children[i] = &Child(std::string(1, static_cast<char>('A' + i)), {0, 0});
    auto& element = children[i]->node().Add<LayoutElement>();
    // The rects themselves start at 0 x 0, so the sizes checked below come from these preferred
    // values and the shared surplus.
    element.preferredWidthValue = 50;
    element.preferredHeightValue = 30;
  }
  // 400 - (3 x 50 + 2 x 10) = 230 shared by three children that expand.
  float each = 50 + 230.0f / 3;
  Canvas::ForceUpdateCanvases();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(children[i]->width(), each, 1e-3f);
    EXPECT_FLOAT_EQ(children[i]->height(), 30);
    EXPECT_NEAR(Offset(*children[i]).x, static_cast<float>(i) * (each + 10), 1e-3f);
  }
  // Three times 50 plus two gaps of 10: the preferred width leaves out the surplus handed to the
  // children.
  EXPECT_FLOAT_EQ(layout.preferredWidth(), 170);
  // One that ignores the layout, and one inactive, take no room.
  Child("Free", {20, 20}).node().Add<LayoutElement>().ignoreLayout = true;
  Child("Off", {20, 20}).node().SetActive(false);
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(children[0]->width(), each, 1e-3f);
}

TEST_F(LayoutTest, FitterSizesAVerticalListToItsWrappedText) {
  group->SetSizeDelta({200, 10});
  auto& layout = group->node().Add<VerticalLayoutGroup>();
  layout.padding = {0, 0, 4, 6};
  layout.childForceExpandHeight = false;
  auto& fitter = group->node().Add<ContentSizeFitter>();
  fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Text& text = Child("Label", {0, 0}).node().Add<Text>();
  text.SetFontSize(32);
  text.SetText("Hello Hello Hello");
  Canvas::ForceUpdateCanvases();
  // 200 wide: "Hello Hello" (172 px) on the first line, one "Hello" on the second.
  float lines = 2 * 37.25f;
  EXPECT_FLOAT_EQ(text.rectTransform().width(), 200);
  EXPECT_FLOAT_EQ(text.rectTransform().height(), lines);
  // The fitter replaces the starting height of 10 with two lines of 37.25 plus the padding of 4
  // above and 6 below, 84.5 in all.
  EXPECT_FLOAT_EQ(group->height(), lines + 10);
  EXPECT_FLOAT_EQ(text.preferredHeight(), lines);

  text.SetText("Hello");
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(group->height(), 37.25f + 10);
  fitter.SetEnabled(false);
  text.SetText("Hello Hello Hello");
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(group->height(), 37.25f + 10) << "a disabled fitter leaves the size alone";
}

TEST_F(LayoutTest, GridWithAFixedColumnCount) {
  auto& grid = group->node().Add<GridLayoutGroup>();
  grid.cellSize = {100, 100};
  grid.spacing = {10, 10};
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 3;
  group->node().Add<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  std::vector<Rect*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(&Child("Cell" + std::to_string(i), {10, 10}));
  Canvas::ForceUpdateCanvases();
  // Seven cells in three columns need three rows: 3 x 100 + 2 x 10 = 320.
  EXPECT_FLOAT_EQ(group->height(), 320);
  EXPECT_EQ(cells[0]->rect().size(), Vector2(100, 100));
  EXPECT_EQ(Offset(*cells[0]), Vector2(0, 0));
  // Cell 4 is in the second row and second column, one step of 100 + 10 each way; cell 6 begins
  // the third row, two steps down.
  EXPECT_EQ(Offset(*cells[4]), Vector2(110, 110));
  EXPECT_EQ(Offset(*cells[6]), Vector2(0, 220));
  grid.startCorner = GridLayoutGroup::Corner::UpperRight;
  // The block of cells stays at the left of the group; only the filling order turns round, so the
  // first cell takes the third column, 2 x 110 = 220.
  EXPECT_EQ(Offset(*cells[0]), Vector2(220, 0));
  grid.startCorner = GridLayoutGroup::Corner::UpperLeft;
  grid.childAlignment = TextAnchor::UpperCenter;
  EXPECT_EQ(Offset(*cells[0]), Vector2(40, 0)) << "three columns, 320 wide, centred in 400";
}

}  // namespace
}  // namespace engine::ui
