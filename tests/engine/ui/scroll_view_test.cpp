// Scroll views: drags, inertia that runs out, elastic and clamped edges, drags passed on by a child,
// normalized positions with a scrollbar, the wheel.
#include <gtest/gtest.h>

#include <cmath>

#include "ui_fixture.h"

namespace engine::ui {
namespace {

using testing_support::UiFixture;

// Drives a scroll view with fed pointer and wheel input and reads the result from the content's
// anchored y. The view is a 400 x 400 masked window over content 1200 tall, hung from its top
// edge, so y runs from 0 at the top to 1200 - 400 = 800 at the bottom. Gestures advance the engine
// frame by frame, and further frames let inertia or the elastic edge play out before the position
// is checked.
class ScrollViewTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = &MakeCanvas();
    Image& frame = MakeImage("Scroll", canvas->node(), {0, 0}, {400, 400});
    frame.node().Add<RectMask2D>();
    view = &frame.node().Add<ScrollView>();
    view->horizontal = false;
    content = &MakeRect("Content", frame.node(), {0, 0}, {0, 1200});
    // Anchored along the frame's top edge with the pivot on its own top edge, the content takes
    // the frame's width and its y equals the distance scrolled.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    view->SetContent(content);
    Frames(1);
  }
  float ContentY() { return content->anchoredPosition().y; }

  Canvas* canvas = nullptr;
  ScrollView* view = nullptr;
  Rect* content = nullptr;
};

TEST_F(ScrollViewTest, DragMovesTheContentFromWhereTheDragBegan) {
  view->inertia = false;
  // The drag begins on the first move past the threshold (40 px up), and follows from there.
  Drag(Centre(), Centre() + Vector2(0, 200), 5);
  EXPECT_FLOAT_EQ(ContentY(), 160);
  EXPECT_FALSE(view->isDragging());
  Frames(10);
  EXPECT_FLOAT_EQ(ContentY(), 160) << "no inertia: it stays";
}

TEST_F(ScrollViewTest, InertiaCarriesTheContentOnUntilItStops) {
  Press(Centre());
  for (int i = 1; i <= 6; ++i) Move(Centre() + Vector2(0, 30.0f * static_cast<float>(i)));
  Release(Centre() + Vector2(0, 180));
  float released = ContentY();
  EXPECT_GT(view->velocity().y, 500) << "30 px a frame is 1800 px/s";
  Frames(5);
  EXPECT_GT(ContentY(), released);
  int frames = 0;
  // The loop waits for a velocity of exactly zero, so the view has to cut off a small remaining
  // speed instead of letting it shrink for ever. The cap of 600 frames turns an endless glide into
  // a failure.
  while (view->velocity() != Vector2{} && frames < 600) {
    Frames(1);
    ++frames;
  }
  EXPECT_LT(frames, 600) << "the speed runs out";
  float stopped = ContentY();
  Frames(30);
  EXPECT_FLOAT_EQ(ContentY(), stopped);
  EXPECT_LE(stopped, 800.001f) << "never past the bottom end";
}

TEST_F(ScrollViewTest, ElasticEdgeGivesWayThenSpringsBack) {
  Press(Centre());
  // A short first move starts the drag, so the whole 200 px that follow count as pull against the
  // edge.
  Move(Centre() + Vector2(0, -20));
  Move(Centre() + Vector2(0, -220));  // 200 px past the top
  float pulled = ContentY();
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -200) << "pulled past the edge, it gives way less than the finger moved";
  Release(Centre() + Vector2(0, -220));
  // Long enough for the spring to finish: the position may be off by a fraction of a pixel, but
  // the velocity must be exactly zero.
  Frames(90);
  EXPECT_NEAR(ContentY(), 0, 0.5f);
  EXPECT_EQ(view->velocity(), Vector2{});
}

TEST_F(ScrollViewTest, ClampedEdgeStopsTheContent) {
  view->movementType = ScrollView::MovementType::Clamped;
  Drag(Centre(), Centre() + Vector2(0, -300), 5);
  EXPECT_FLOAT_EQ(ContentY(), 0);
  // Even without the first step of 300 px, the remaining 1200 exceed the 800 there is to scroll.
  // The 60 frames after it show that leftover speed doesn't push past the end either.
  Drag(Centre(), Centre() + Vector2(0, 1500), 5);
  Frames(60);
  EXPECT_FLOAT_EQ(ContentY(), 800);
}

// A press source inside the list that passes drags on to the scroll view and clicks when not dragged.
class DragForwarder : public UIBehaviour, public IInitializePotentialDragHandler, public IBeginDragHandler,
                      public IDragHandler, public IEndDragHandler, public IPointerClickHandler {
 public:
  // Must be set before the first press, as every drag handler goes straight through it.
  ScrollView* target = nullptr;
  int clicks = 0;
  // All four drag stages are passed on, so the view sees a complete gesture from preparation to
  // end, just as if it had been pressed itself.
  void OnInitializePotentialDrag(PointerEventData& e) override { target->OnInitializePotentialDrag(e); }
  void OnBeginDrag(PointerEventData& e) override { target->OnBeginDrag(e); }
  void OnDrag(PointerEventData& e) override { target->OnDrag(e); }
  void OnEndDrag(PointerEventData& e) override { target->OnEndDrag(e); }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

TEST_F(ScrollViewTest, ForwardedDragsScrollAndATapStillClicks) {
  view->inertia = false;
  Image& item = MakeImage("Item", content->node(), {0, -100}, {300, 100});
  item.rectTransform().SetAnchors({0.5f, 1}, {0.5f, 1});
  auto& forwarder = item.node().Add<DragForwarder>();
  forwarder.target = view;
  Frames(1);
  // The content's top is 200 above the centre and the item's middle 100 below that top, so this
  // point is in the middle of the item.
  Vector2 onItem = Centre() + Vector2(0, 100);
  Tap(onItem);
  EXPECT_EQ(forwarder.clicks, 1);
  Drag(onItem, onItem + Vector2(0, 100), 4);
  // Four steps of 25 px, the first spent on starting the drag: 75. The release after a drag must
  // not count as a click, so the counter stays at 1.
  EXPECT_FLOAT_EQ(ContentY(), 75);
  EXPECT_EQ(forwarder.clicks, 1);
}

TEST_F(ScrollViewTest, NormalizedPositionDrivesAndFollowsTheScrollbar) {
  Rect& track = MakeRect("Bar", canvas->node(), {250, 0}, {20, 400});
  Rect& handle = MakeRect("Handle", track.node(), {0, 0}, {0, 0});
  auto& bar = track.node().Add<Scrollbar>();
  bar.SetDirection(Scrollbar::Direction::BottomToTop);
  bar.SetHandleRect(&handle);
  view->SetVerticalScrollbar(&bar);
  // The view passes its size and position to the bar during a frame, so one has to run before the
  // bar is read.
  Frames(1);
  EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1) << "at the top";
  EXPECT_NEAR(bar.size(), 400.0f / 1200.0f, 1e-5f);
  EXPECT_FLOAT_EQ(bar.value(), 1);
  view->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(ContentY(), 800);
  Frames(1);
  EXPECT_FLOAT_EQ(bar.value(), 0);
  // In this direction no frame is needed: setting the bar moves the content at once, to (1 - 0.5)
  // * 800 = 400.
  bar.SetValue(0.5f);
  EXPECT_FLOAT_EQ(ContentY(), 400);
  // The handle covers a third of the track and the free two thirds are split by the value: 0.5 *
  // 2/3 = 1/3 below it, and its top at 1/3 + 1/3.
  EXPECT_FLOAT_EQ(handle.anchorMin().y, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(handle.anchorMax().y, 2.0f / 3.0f);
}

TEST_F(ScrollViewTest, WheelScrollsTheViewUnderTheMouse) {
  view->movementType = ScrollView::MovementType::Clamped;
  // The wheel goes to whatever is under the mouse, so the pointer is placed over the view first.
  Input::FeedMouseMove(Centre());
  Input::FeedScroll({0, -3});
  Frames(1);
  EXPECT_FLOAT_EQ(ContentY(), 3) << "towards the user shows what is below";
  // Unclamped, this would take the content from 3 to -7; the clamped edge stops it at 0.
  Input::FeedScroll({0, 10});
  Frames(1);
  EXPECT_FLOAT_EQ(ContentY(), 0);
}

}  // namespace
}  // namespace engine::ui
