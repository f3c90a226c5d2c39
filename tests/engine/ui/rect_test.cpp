// The UI rectangle: anchors, pivot, anchored position and size against the parent; scaling of root
// canvases to the reference resolution; the screen's safe area.
#include <gtest/gtest.h>

#include <cmath>

#include "ui_fixture.h"

namespace engine::ui {
namespace {

using testing_support::UiFixture;

// Checks where UI rects land by building small trees and comparing local rects, node positions and
// world corners with hand-worked numbers. Each test starts from a fresh canvas with a centred 400
// x 300 parent. Layout tests put children under that parent; the scaling tests change the static
// Screen state instead. After a change to the screen or to a parent's size,
// Canvas::ForceUpdateCanvases has to run before positions are read, since that pass carries the
// change down the tree.
class RectTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = &MakeCanvas();
    parent = &MakeRect("Parent", canvas->node(), {0, 0}, {400, 300});
  }
  Canvas* canvas = nullptr;
  Rect* parent = nullptr;
};

// One placement to try. The local rect is measured from the pivot, so its min is -pivot * size:
// 380 x 260 with a centred pivot starts at (-190, -130).
struct AnchorCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  engine::Rect rect;     // expected local rect
  // The anchor point, taken between anchorMin and anchorMax in proportion to the pivot, plus the
  // anchored position. For the split anchors the left anchor is at x = -100 and the pivot is 0, so
  // the node sits at -100 + 5 = -95.
  Vector2 localPosition;  // expected node position in the parent
};

// Parent: 400 x 300, its local rect (-200, -150) to (200, 150).
const AnchorCase kAnchorCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {0, 0}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {-190, -130}},
    {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {-50, -50, 50, 50}, {190, 140}},
    {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-190, -130, 380, 260}, {0, 0}},
    {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}, {-200, -60, 400, 60}, {0, 140}},
    {"split anchors, pivot left", {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 1}, {5, 0}, {0, 40}, {0, -40, 200, 40}, {-95, 0}},
};

TEST_F(RectTest, AnchorsPivotAndSizePlaceTheRect) {
  for (const auto& c : kAnchorCases) {
    SCOPED_TRACE(c.name);
    Rect& child = MakeRect(c.name, parent->node(), {0, 0}, {0, 0});
    // The size delta is added to the span between the anchors, so its meaning depends on them: -20
    // on a full 400 stretch gives 380, while between equal anchors the delta is the size itself.
    child.SetAnchors(c.anchorMin, c.anchorMax);
    child.SetPivot(c.pivot);
    child.SetSizeDelta(c.sizeDelta);
    child.SetAnchoredPosition(c.anchoredPosition);
    EXPECT_EQ(child.rect(), c.rect);
    EXPECT_EQ(Vector2(child.node().localPosition()), c.localPosition);
    // The parent sits at the screen's centre and the canvas is one pixel per unit.
    auto corners = child.GetWorldCorners();
    // Corner 0 is the bottom left and corner 2 the top right. In the bottom-left case corner 0 is
    // (-190, -130) + (0, 0) + (360, 640) = (170, 510).
    EXPECT_EQ(Vector2(corners[0]), c.localPosition + c.rect.min() + Centre());
    EXPECT_EQ(Vector2(corners[2]), c.localPosition + c.rect.max() + Centre());
  }
}

// The anchored position is what the rect keeps, and the node position is derived from it. The
// parent's top-right corner moves from (200, 150) to (300, 250), as it grows about its centre, and
// the child stays 10 in from both edges.
TEST_F(RectTest, ParentResizeKeepsTheAnchoredPositionAndMovesTheNode) {
  Rect& child = MakeRect("Child", parent->node(), {0, 0}, {50, 50});
  child.SetAnchors({1, 1}, {1, 1});
  child.SetAnchoredPosition({-10, -10});
  ASSERT_EQ(Vector2(child.node().localPosition()), Vector2(190, 140));
  parent->SetSizeDelta({600, 500});
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(child.anchoredPosition(), Vector2(-10, -10));
  EXPECT_EQ(Vector2(child.node().localPosition()), Vector2(290, 240));
}

// The opposite direction: a position written to the node is turned back into an anchored one. The
// anchor is the parent corner (-200, -150), so (-150, -100) reads as (50, 50), and z passes
// through unchanged.
TEST_F(RectTest, MovingTheNodeMovesTheAnchoredPosition) {
  Rect& child = MakeRect("Child", parent->node(), {0, 0}, {50, 50});
  child.SetAnchors({0, 0}, {0, 0});
  child.node().SetLocalPosition({-150, -100, 3});
  EXPECT_EQ(child.anchoredPosition(), Vector2(50, 50));
  EXPECT_EQ(child.anchoredPosition3D(), Vector3(50, 50, 3));
  // ...and the move survives the next canvas pass.
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Vector2(child.node().localPosition()), Vector2(-150, -100));
}

TEST_F(RectTest, OffsetsAndEdgeInsets) {
  Rect& child = MakeRect("Child", parent->node(), {0, 0}, {0, 0});
  child.SetAnchors({0, 0}, {1, 1});
  child.SetOffsetMin({10, 20});
  child.SetOffsetMax({-30, -40});
  // Offsets are the distances of the rect's corners from their anchors. The size delta is
  // offsetMax - offsetMin = (-30 - 10, -40 - 20), and the anchored position is offsetMin + pivot *
  // sizeDelta = (10 - 20, 20 - 30).
  EXPECT_EQ(child.sizeDelta(), Vector2(-40, -60));
  EXPECT_EQ(child.anchoredPosition(), Vector2(-10, -10));
  EXPECT_EQ(child.offsetMin(), Vector2(10, 20));
  EXPECT_EQ(child.offsetMax(), Vector2(-30, -40));
  EXPECT_FLOAT_EQ(child.width(), 360);
  EXPECT_FLOAT_EQ(child.height(), 240);

  // The anchors stay stretched over 400, so a width of 100 has to be stored as 100 - 400 = -300.
  child.SetSizeWithCurrentAnchors(Axis::Horizontal, 100);
  EXPECT_FLOAT_EQ(child.width(), 100);
  EXPECT_FLOAT_EQ(child.sizeDelta().x, -300);

  Rect& bar = MakeRect("Bar", parent->node(), {0, 0}, {80, 80});
  // Each call sets one axis, and the second must leave the first alone. The top edge is at 150 -
  // 10 = 140 and the bottom at 90; the left edge is at -200 + 5 = -195 and the right at -75.
  bar.SetInsetAndSizeFromParentEdge(Edge::Top, 10, 50);
  bar.SetInsetAndSizeFromParentEdge(Edge::Left, 5, 120);
  auto corners = bar.GetWorldCorners();
  EXPECT_EQ(Vector2(corners[1]), Centre() + Vector2(-195, 140)) << "top-left, 5 in and 10 down";
  EXPECT_EQ(Vector2(corners[3]), Centre() + Vector2(-75, 90)) << "bottom-right, 120 wide and 50 tall";
}

struct ScaleCase {
  const char* name;
  CanvasScaler::ScaleMode mode;
  CanvasScaler::ScreenMatchMode match;
  float matchWidthOrHeight;
  Vector2 screen;
  float dpi;
  float expected;
};

// Expected factors against the 720 x 1280 reference. A 1080 x 2400 screen has ratios of 1.5 and
// 1.875; expand takes the smaller, shrink the larger. Halfway between 1 and 1.25 on a log scale is
// sqrt(1 * 1.25) = 1.118034, not 1.125.
const ScaleCase kScaleCases[] = {
    {"reference screen", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, {720, 1280}, 320, 1},
    {"twice as large", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, {1440, 2560}, 320, 2},
    {"1080p", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {1080, 1920}, 320, 1.5f},
    {"tall phone, width", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, {720, 1600}, 320, 1},
    {"tall phone, height", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, {720, 1600}, 320, 1.25f},
    {"tall phone, halfway on a log scale", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {720, 1600}, 320, 1.118034f},
    {"landscape, width", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, {1280, 720}, 320, 1.7777778f},
    {"landscape, height", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, {1280, 720}, 320, 0.5625f},
    {"expand", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Expand, 0, {1080, 2400}, 320, 1.5f},
    {"shrink", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Shrink, 0, {1080, 2400}, 320, 1.875f},
    {"constant pixel size", CanvasScaler::ScaleMode::ConstantPixelSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, {1080, 2400}, 320, 1},
    {"constant physical size", CanvasScaler::ScaleMode::ConstantPhysicalSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, {1080, 2400}, 320, 320.0f / 96.0f},
};

TEST_F(RectTest, RootCanvasScalesToTheReferenceResolution) {
  auto* scaler = canvas->node().Get<CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  for (const auto& c : kScaleCases) {
    SCOPED_TRACE(c.name);
    // The cases share one scaler, so every setting is written each time and nothing carries over
    // from the case before.
    scaler->uiScaleMode = c.mode;
    scaler->screenMatchMode = c.match;
    scaler->matchWidthOrHeight = c.matchWidthOrHeight;
    Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    Screen::SetDpi(c.dpi);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-5f);
    Rect& root = canvas->rectTransform();
    // The root's size in canvas units times the scale must fill the screen: 720 x 1600 at 1.25 is
    // 576 x 1280 units. The tolerance is wider than for the factor because a tiny error in it is
    // multiplied by up to 2560 pixels.
    EXPECT_NEAR(root.width() * c.expected, c.screen.x, 1e-2f);
    EXPECT_NEAR(root.height() * c.expected, c.screen.y, 1e-2f);
    EXPECT_EQ(canvas->node().position(), Vector3(c.screen.x / 2, c.screen.y / 2, 0));
  }
}

TEST_F(RectTest, AnchoredElementsFollowTheScreenEdges) {
  Screen::SetSize(1080, 1920);  // scale 1.5
  Rect& corner = MakeRect("TopLeft", canvas->node(), {0, 0}, {100, 100});
  corner.SetAnchors({0, 1}, {0, 1});
  corner.SetPivot({0, 1});
  corner.SetAnchoredPosition({0, 0});
  Canvas::ForceUpdateCanvases();
  auto corners = corner.GetWorldCorners();
  // Anchor and pivot are both the top-left corner, so corner 1 meets the screen's corner exactly.
  // The 100 units become 150 pixels, which puts the bottom right at (150, 1920 - 150).
  EXPECT_EQ(Vector2(corners[1]), Vector2(0, 1920));
  EXPECT_EQ(Vector2(corners[3]), Vector2(150, 1770));
}

TEST_F(RectTest, SafeAreaFromInsets) {
  EXPECT_EQ(Screen::safeArea(), engine::Rect(0, 0, 720, 1280));
  Screen::SetSafeAreaInsets(0, 34, 0, 44);
  // The second inset raises the bottom edge and the fourth lowers the top one: 1280 - 34 - 44 =
  // 1202. At a height of 2000 the same insets leave 1922.
  EXPECT_EQ(Screen::safeArea(), engine::Rect(0, 34, 720, 1202));
  Screen::SetSize(1000, 2000);
  EXPECT_EQ(Screen::safeArea(), engine::Rect(0, 34, 1000, 1922)) << "insets stay when the size changes";
  // Reset must bring back both the default size and zero insets, or one test's screen would leak
  // into another.
  Engine::Reset();
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::safeArea(), engine::Rect(0, 0, 720, 1280));
}

}  // namespace
}  // namespace engine::ui
