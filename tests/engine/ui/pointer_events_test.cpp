// Pointer event sequences and hit testing: a tap, a drag, a drag that leaves a button, a second finger;
// hits through sibling order, canvas groups, masks, sort orders and nested canvases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/log_watch.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

using testing_support::UiFixture;

// Moves fingers over small canvases and checks which nodes get which pointer events, in what
// order, and which graphic a point hits. Recorders append their events to the vector behind
// gEvents, which the fixture sets for the length of one test, and the event tests compare that log
// as a whole. The hit tests ask the raycast directly instead and call ForceUpdateCanvases after
// changing the tree, so that the answer reflects the change.
std::vector<std::string>* gEvents = nullptr;

// Logs every pointer event it gets as "<node>.<event>".
class Recorder : public UIBehaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { Log("enter"); }
  void OnPointerExit(PointerEventData&) override { Log("exit"); }
  void OnPointerDown(PointerEventData& e) override {
    Log("down");
    lastPointer = e.pointerId;
  }
  void OnPointerUp(PointerEventData&) override { Log("up"); }
  void OnPointerClick(PointerEventData& e) override {
    Log("click");
    clickCount = e.clickCount;
  }
  void Log(const std::string& what) {
    // Outside a test the pointer is null, and events that arrive then, as during tear-down, are
    // dropped.
    if (gEvents) gEvents->push_back(node().name() + "." + what);
  }
  // Holds the count carried by the latest click, not a total kept here, so it can fall back to 1
  // after a pause.
  int clickCount = 0;
  // Starts at an id that no test finger uses, so a press that never arrived cannot pass for finger
  // 0.
  int lastPointer = -99;
};

// A drag handler, as a scroll view is.
class DragRecorder : public Recorder,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  void OnInitializePotentialDrag(PointerEventData&) override { Log("potential"); }
  void OnBeginDrag(PointerEventData& e) override {
    Log("begin");
    // The name is copied at this moment because the press is taken from the node once the drag has
    // begun; an empty reference becomes an empty string.
    pressNodeAtBegin = e.pressNode.get() ? e.pressNode->name() : "";
  }
  // Counts instead of logging, so the expected event lists do not depend on the number of moves.
  // The delta and names are overwritten each time and show the latest drag event.
  void OnDrag(PointerEventData& e) override {
    ++drags;
    lastDelta = e.delta;
    pressPosition = e.pressPosition;
    dragNodeName = e.dragNode.get() ? e.dragNode->name() : "";
  }
  void OnEndDrag(PointerEventData&) override { Log("end"); }
  int drags = 0;
  Vector2 lastDelta, pressPosition;
  std::string pressNodeAtBegin, dragNodeName;
};

// Gives each test its own log and one canvas. Recorders reach the log through the global pointer,
// so it has to be set before any events are sent.
class PointerEventsTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    gEvents = &events;
    canvas = &MakeCanvas();
  }
  void TearDown() override {
    // Cleared before the base tears down, so late events are not logged, and because the vector
    // goes away with the fixture.
    gEvents = nullptr;
    UiFixture::TearDown();
  }
  // Puts an image and a recorder on one node: the image is what the raycast can hit, the recorder
  // is what receives the events.
  Recorder& Target(const std::string& name, Node& parent, Vector2 position, Vector2 size) {
    return MakeImage(name, parent, position, size).node().Add<Recorder>();
  }
  // Returns the name of the topmost node hit, or an empty string when nothing is there, so test
  // nodes need names.
  std::string Hit(Vector2 at) {
    RaycastResult hit;
    return Raycast(at, hit) ? hit.node->name() : "";
  }
  std::vector<std::string> events;
  Canvas* canvas = nullptr;
};

TEST_F(PointerEventsTest, TapEntersPressesReleasesClicksAndLeaves) {
  Recorder& button = Target("Button", canvas->node(), {0, 0}, {200, 100});
  // The exit comes last: once the finger has lifted, nothing is over the button any more.
  Tap(Centre());
  EXPECT_EQ(events, (std::vector<std::string>{"Button.enter", "Button.down", "Button.up", "Button.click", "Button.exit"}));
  EXPECT_EQ(button.clickCount, 1);
}

TEST_F(PointerEventsTest, PressAndReleaseBetweenTwoFramesStillClick) {
  Target("Button", canvas->node(), {0, 0}, {200, 100});
  Input::FeedPointerDown(0, Centre());
  Input::FeedPointerUp(0, Centre());
  // Input shows the press in the first frame and the release in the second, so a single frame
  // would stop short of the click.
  Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"Button.enter", "Button.down", "Button.up", "Button.click", "Button.exit"}));
}

TEST_F(PointerEventsTest, EventsBubbleToTheNearestAncestorWithAHandler) {
  Recorder& panel = Target("Panel", canvas->node(), {0, 0}, {400, 400});
  MakeImage("Icon", panel.node(), {0, 0}, {50, 50});  // no handler of its own
  // The icon is on top and takes the hit, but the log names only the panel, the nearest node above
  // it with handlers.
  Tap(Centre());
  EXPECT_EQ(events, (std::vector<std::string>{"Panel.enter", "Panel.down", "Panel.up", "Panel.click", "Panel.exit"}));
}

TEST_F(PointerEventsTest, DragThatLeavesTheButtonReleasesItWithoutAClick) {
  Target("Button", canvas->node(), {0, 0}, {200, 100});
  // The button reaches only 50 above the centre, so 300 is well outside. With no drag handler
  // around, the button keeps the press and still gets the release, but a click needs the pointer
  // to be back over it.
  Drag(Centre(), Centre() + Vector2(0, 300));
  EXPECT_EQ(events, (std::vector<std::string>{"Button.enter", "Button.down", "Button.exit", "Button.up"}));
}

TEST_F(PointerEventsTest, ReleaseBackOnTheButtonAfterLeavingStillClicks) {
  Target("Button", canvas->node(), {0, 0}, {200, 100});
  Press(Centre());
  // Leaving sends an exit but does not end the press, which is why coming back is enough for a
  // click.
  Move(Centre() + Vector2(0, 300));
  Move(Centre());
  Release(Centre());
  EXPECT_EQ(events, (std::vector<std::string>{"Button.enter", "Button.down", "Button.exit", "Button.enter", "Button.up",
                                              "Button.click", "Button.exit"}));
}

TEST_F(PointerEventsTest, DragInsideADragHandlerTakesThePressFromTheButton) {
  // The list is the button's parent and large enough to stay under the pointer for the whole drag,
  // so its own exit comes only after the release.
  auto& list = MakeImage("List", canvas->node(), {0, 0}, {600, 800}).node().Add<DragRecorder>();
  Recorder& button = Target("Button", list.node(), {0, 0}, {200, 100});
  (void)button;
  Press(Centre());
  Move(Centre() + Vector2(0, 4));  // under the 10 px threshold: still a press
  EXPECT_EQ(list.drags, 0);
  Move(Centre() + Vector2(0, 40));
  // The button ends 50 above the centre, so this move leaves it; at 40 the pointer was still
  // inside, and the button lost its press because the drag began.
  Move(Centre() + Vector2(0, 60));
  Release(Centre() + Vector2(0, 60));
  // Enter goes from the node under the pointer up through its ancestors.
  EXPECT_EQ(events, (std::vector<std::string>{"Button.enter", "List.enter", "Button.down", "List.potential",
                                              "List.begin", "Button.up", "Button.exit", "List.end", "List.exit"}));
  // The drag begins before the button is released, so the pressed node is still known in
  // OnBeginDrag.
  EXPECT_EQ(list.pressNodeAtBegin, "Button");
  // The move that begins the drag also counts as a drag, so the moves to 40 and 60 make two, and
  // the last delta is 60 - 40 = 20.
  EXPECT_EQ(list.drags, 2);
  EXPECT_EQ(list.lastDelta, Vector2(0, 20));
  EXPECT_EQ(list.pressPosition, Centre());
  EXPECT_EQ(list.dragNodeName, "List");
}

TEST_F(PointerEventsTest, SecondFingerIsIgnoredWithMultiTouchOff) {
  Recorder& left = Target("Left", canvas->node(), {-200, 0}, {200, 200});
  Recorder& right = Target("Right", canvas->node(), {200, 0}, {200, 200});
  (void)left;
  // Multi-touch is not set in this half, so it relies on the switch being off when the test
  // starts.
  Press(Centre() + Vector2(-200, 0), 0);
  Press(Centre() + Vector2(200, 0), 1);
  Release(Centre() + Vector2(200, 0), 1);
  Release(Centre() + Vector2(-200, 0), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"Left.enter", "Left.down", "Left.up", "Left.click", "Left.exit"}));
  EXPECT_EQ(Input::touchCount(), 1) << "a touch that ended this frame is still listed";
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);

  // Emptied so that the next comparison covers only the events sent with multi-touch on.
  events.clear();
  Input::SetMultiTouchEnabled(true);
  Press(Centre() + Vector2(-200, 0), 0);
  Press(Centre() + Vector2(200, 0), 1);
  EXPECT_EQ(Input::touchCount(), 2);
  Release(Centre() + Vector2(200, 0), 1);
  Release(Centre() + Vector2(-200, 0), 0);
  // Each finger has its own run from enter to exit, and the right one ends while the left is still
  // held.
  EXPECT_EQ(events, (std::vector<std::string>{"Left.enter", "Left.down", "Right.enter", "Right.down", "Right.up",
                                              "Right.click", "Right.exit", "Left.up", "Left.click", "Left.exit"}));
  EXPECT_EQ(right.lastPointer, 1);
}

TEST_F(PointerEventsTest, QuickSecondTapCountsTwoClicks) {
  Recorder& button = Target("Button", canvas->node(), {0, 0}, {200, 100});
  Tap(Centre());
  Tap(Centre());
  EXPECT_EQ(button.clickCount, 2);
  Frames(30);  // half a second later
  Tap(Centre());
  EXPECT_EQ(button.clickCount, 1);
}

TEST_F(PointerEventsTest, AThrowingHandlerIsLoggedAndTheOthersRun) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Thrower.OnPointerDown: nothing there");
  struct Thrower : UIBehaviour, IPointerDownHandler {
    void OnPointerDown(PointerEventData&) override { throw NullReference("nothing there"); }
  };
  Recorder& button = Target("Button", canvas->node(), {0, 0}, {200, 100});
  // Sits on the same node as the recorder, so one press goes to both. The exception must not cut
  // the sequence short: the release, click and exit still have to follow.
  button.node().Add<Thrower>();
  Tap(Centre());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Thrower.OnPointerDown: nothing there"));
  EXPECT_EQ(events, (std::vector<std::string>{"Button.enter", "Button.down", "Button.up", "Button.click", "Button.exit"}));
}

TEST_F(PointerEventsTest, ButtonClicksOnlyWhileInteractable) {
  auto& button = MakeImage("Button", canvas->node(), {0, 0}, {200, 100}).node().Add<Button>();
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });
  Tap(Centre());
  EXPECT_EQ(clicks, 1);
  button.SetInteractable(false);
  Tap(Centre());
  EXPECT_EQ(clicks, 1);
  button.SetInteractable(true);
  auto& group = canvas->node().Add<CanvasGroup>();
  group.SetInteractable(false);
  Tap(Centre());
  EXPECT_EQ(clicks, 1) << "a canvas group above makes it inert";
  group.SetInteractable(true);
  // Runs the click from code, with no pointer involved, so the count rises by one without a tap.
  button.Press();
  EXPECT_EQ(clicks, 2);
  Frames(1);
  EXPECT_EQ(button.targetGraphic()->tint(), button.colors.normalColor);
  // The disabled tint is expected at once, with no frame in between.
  button.SetInteractable(false);
  EXPECT_EQ(button.targetGraphic()->tint(), button.colors.disabledColor);
}

TEST_F(PointerEventsTest, TopmostGraphicInSiblingOrderTakesTheHit) {
  MakeImage("Back", canvas->node(), {0, 0}, {300, 300});
  MakeImage("Front", canvas->node(), {50, 0}, {300, 300});
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Hit(Centre()), "Front");
  // Back spans x from -150 to 150 and Front from -100 to 200, so only Back lies under -120.
  EXPECT_EQ(Hit(Centre() + Vector2(-120, 0)), "Back");
  EXPECT_EQ(Hit(Centre() + Vector2(0, 400)), "");
  // The full list has the topmost graphic first, the same one that the single raycast returns.
  auto all = RaycastAll(Centre());
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].node->name(), "Front");
  EXPECT_EQ(all[1].node->name(), "Back");
  // The first sibling is drawn first and so lies beneath the others, which brings Back to the top.
  canvas->node().Find("Front")->SetAsFirstSibling();
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Hit(Centre()), "Back");
  // A graphic that is no raycast target is passed over, and the hit goes to the next one below.
  canvas->node().Find("Back")->Get<Image>()->SetRaycastTarget(false);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Hit(Centre()), "Front");
}

TEST_F(PointerEventsTest, CanvasGroupThatDoesNotBlockLetsPointersThrough) {
  MakeImage("Back", canvas->node(), {0, 0}, {300, 300});
  // The overlay has no graphic of its own, so its group matters only through the Cover image
  // beneath it in the tree.
  Rect& overlay = MakeRect("Overlay", canvas->node(), {0, 0}, {300, 300});
  MakeImage("Cover", overlay.node(), {0, 0}, {300, 300});
  auto& group = overlay.node().Add<CanvasGroup>();
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Hit(Centre()), "Cover");
  group.SetAlpha(0);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Hit(Centre()), "Cover") << "an invisible group still blocks";
  group.SetBlocksRaycasts(false);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Hit(Centre()), "Back");
  // A group below that ignores its parents blocks again.
  auto& inner = overlay.node().Find("Cover")->Add<CanvasGroup>();
  // Cover no longer takes on the overlay's setting and follows its own group, which blocks by
  // default.
  inner.SetIgnoreParentGroups(true);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Hit(Centre()), "Cover");
}

TEST_F(PointerEventsTest, MasksClipHitsToTheirRectLessInsets) {
  MakeImage("Back", canvas->node(), {0, 0}, {600, 600});
  Rect& window = MakeRect("Window", canvas->node(), {0, 0}, {200, 200});
  auto& mask = window.node().Add<RectMask2D>();
  MakeImage("Content", window.node(), {0, 0}, {500, 500});
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Hit(Centre()), "Content");
  EXPECT_EQ(Hit(Centre() + Vector2(150, 0)), "Back") << "outside the mask the content is clipped away";
  // The mask ran from -100 to 100; the inset moves its right edge to 40, so 60 falls through to
  // Back and 30 still hits the content.
  mask.SetPadding({0, 0, 60, 0});  // right inset
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Hit(Centre() + Vector2(60, 0)), "Back");
  EXPECT_EQ(Hit(Centre() + Vector2(30, 0)), "Content");
  const DrawItem* content = nullptr;
  for (const auto& item : CurrentDrawList().items)
    if (item.graphic->node().name() == "Content") content = &item;
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->clipped);
  // The window's left and bottom edges are 100 from the screen centre at (360, 640), which gives
  // 260 and 540; the inset takes the width from 200 to 140.
  EXPECT_EQ(content->screenClipRect, engine::Rect(260, 540, 140, 200));
}

TEST_F(PointerEventsTest, CanvasesHitInSortOrderAndNestedCanvasesNeedTheirOwnRaycaster) {
  Canvas& top = MakeCanvas("Top", 10);
  MakeImage("TopImage", top.node(), {0, 0}, {100, 100});
  MakeImage("BottomImage", canvas->node(), {0, 0}, {300, 300});
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Hit(Centre()), "TopImage");
  // Moves the whole canvas below the fixture's one, so its image loses the hit although nothing in
  // either tree has changed.
  top.SetSortingOrder(-1);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Hit(Centre()), "BottomImage");

  // A nested canvas that sorts itself above everything takes pointers only with a raycaster.
  Image& hint = MakeImage("Hint", *canvas->node().Find("BottomImage"), {0, 0}, {40, 40});
  Image& front = MakeImage("Front", canvas->node(), {0, 0}, {300, 300});
  (void)front;
  auto& nested = hint.node().Add<Canvas>();
  // The order of 100 is meant to lift Hint out of its parent canvas's order, so the nested canvas
  // has to override sorting as well.
  nested.SetOverrideSorting(true);
  nested.SetSortingOrder(100);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Hit(Centre()), "Front") << "no raycaster: the nested canvas takes no pointers";
  auto& raycaster = hint.node().Add<GraphicRaycaster>();
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Hit(Centre()), "Hint");
  DestroyImmediate(&raycaster);
  DestroyImmediate(&nested);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Hit(Centre()), "Front") << "back in its parent canvas's order, below Front";
}

}  // namespace
}  // namespace engine::ui
