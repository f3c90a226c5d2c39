// The popup base, the press button, the pointer relay, the scroll-view button, the atlas lookup and the
// screen fitting, driven by fed touches frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/image/texture2d.h"
#include "engine/render/camera.h"
#include "engine/time.h"
#include "engine/ui/ui_fixture.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/panex_atlas.h"
#include "framework/panex_event.h"
#include "framework/popup_panel.h"
#include "framework/sample_sound_2d.h"
#include "framework/screen_adapter.h"
#include "framework/scroll_rect_drag.h"
#include "framework/sound_2d.h"
#include "support/log_watch.h"
#include "support/temp_packaged_dir.h"
#include "progression/game_manager.h"

namespace halvik {
namespace {

using engine::Node;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
namespace ui = engine::ui;

// A popup that pops in the three items of its frame.
class ItemsPopup : public PopupPanel {
 public:
  // The order of this list is the order in which the items pop in: item0 starts first, and item2
  // waits until 0.6 s. Lookup is by name below the popup's own node, so the layout has to keep
  // these three names.
  std::vector<Node*> popupTransforms() override {
    std::vector<Node*> items;
    for (const char* name : {"item0", "item1", "item2"}) items.push_back(HalvikUtils::FindNodeInAllChildren(&node(), name));
    return items;
  }
};

class UiKitTest : public testing_support::UiFixture {
 protected:
  // The base set-up has to run first, because the canvas is built on what it prepares.
  void SetUp() override {
    UiFixture::SetUp();
    canvas = &MakeCanvas();
    engine::Node::Create("__obrinapplication__").Add<Sound2D>();
    // Each sound key asked for lands in sounds, so a test can check which sound a click wanted
    // without listening to audio. The lambda captures this, which is why TearDown has to remove it
    // before the fixture goes away.
    SampleSound2D::OnKey2Audio = [this](const std::string& key, std::string&, bool&, float&, float&) {
      sounds.push_back(key);
      return false;
    };
  }
  // Both hooks are static and outlive a test. OnKey2Audio points into this fixture and trackAd may
  // hold a lambda over a test's local vector, so both are put back before the base tears the scene
  // down.
  void TearDown() override {
    SampleSound2D::StopAllEffect();
    SampleSound2D::OnKey2Audio = nullptr;
    CustomButton::trackAd = &GameManager::TrackAd;
    UiFixture::TearDown();
  }

  // The image gives the button its 200 x 100 touch area. At the default position it sits on
  // Centre(), so a point more than 50 above or below the centre misses it.
  CustomButton& Button(const std::string& name, Vector2 position = {0, 0}) {
    auto& image = MakeImage(name, canvas->node(), position, {200, 100});
    return image.node().Add<CustomButton>();
  }
  static float Alpha(CustomButton& button) { return button.canvasGroup()->alpha(); }

  ui::Canvas* canvas = nullptr;
  std::vector<std::string> sounds;
};

TEST_F(UiKitTest, PopupOpensOnUnscaledTimeWithStaggeredPopIns) {
  // With scaled time stopped, whatever still moves below has to be running on unscaled time.
  engine::Time::SetScale(0);
  Node& layout = HalvikUtils::Instantiate("ui/framework_test/popup.json", &canvas->node());
  auto& popup = layout.Add<ItemsPopup>();
  auto* bg = HalvikUtils::FindComponent<ui::Image>(&layout, "bg");
  Node* frame = HalvikUtils::FindNodeByName(&layout, "frame");
  Node* hidePage = HalvikUtils::FindNodeByName(&layout, "HidePage");
  Node* items[] = {HalvikUtils::FindNodeInAllChildren(&layout, "item0"),
                   HalvikUtils::FindNodeInAllChildren(&layout, "item1"),
                   HalvikUtils::FindNodeInAllChildren(&layout, "item2")};
  // No frame has run yet, so these are the starting values set while the component was added: a
  // faint background, the frame 150 too high and tilted by 30 degrees on two axes, and the items
  // shrunk to nothing.
  EXPECT_NEAR(bg->color().a, 0.3f, 1e-5);
  EXPECT_NEAR(bg->color().b, 0.08f, 1e-5);
  EXPECT_EQ(frame->localPosition(), Vector3(0, 150, 0));
  EXPECT_NEAR(frame->localEulerAngles().x, 30, 1e-3);
  EXPECT_NEAR(frame->localEulerAngles().y, 30, 1e-3);
  for (Node* item : items) EXPECT_EQ(item->localScale(), Vector3::zero);
  EXPECT_TRUE(hidePage->activeSelf());

  // Frame counts add up at 60 frames a second: 9 make 0.15 s, 9 + 18 = 27 make 0.45 s, and 27 + 36
  // = 63 make 1.05 s. Each stop lies between two item starts or after the last animation.
  Frames(9);  // 0.15 s
  EXPECT_GT(items[0]->localScale().x, 0);
  EXPECT_EQ(items[1]->localScale().x, 0);
  Frames(18);  // 0.45 s
  EXPECT_GT(items[1]->localScale().x, 0);
  EXPECT_EQ(items[2]->localScale().x, 0) << "the third starts at 0.6 s";
  Frames(36);  // 1.05 s
  EXPECT_NEAR(bg->color().a, 0.7f, 1e-4);
  EXPECT_NEAR(frame->localPosition().y, 0, 1e-3);
  // The angle to identity is compared instead of the Euler angles, since a rotation a hair below
  // zero could read as nearly 360 degrees.
  EXPECT_NEAR(Quaternion::Angle(frame->localRotation(), engine::Quaternion::identity), 0, 1e-2);
  for (Node* item : items) EXPECT_NEAR(item->localScale().x, 1, 1e-4);

  int closed = 0;
  popup.onClose.Add([&] { ++closed; });
  // The handle is taken before Close so that it can show the node's death afterwards; the layout
  // reference itself must not be used once the node is gone.
  engine::Ref<Node> handle(&layout);
  popup.Close();
  // Hiding HidePage and raising onClose both happen inside Close, before another frame runs.
  // Listeners can therefore count on being told at once, while the node's removal is checked one
  // frame later.
  EXPECT_FALSE(hidePage->activeSelf());
  EXPECT_EQ(closed, 1);
  Frames(1);
  EXPECT_FALSE(handle) << "destroyed at the end of the frame";
}

TEST_F(UiKitTest, APopupWithoutOptionalNodesStillOpensAndCloses) {
  Node& layout = HalvikUtils::Instantiate("ui/framework_test/bare_popup.json", &canvas->node());
  auto& popup = layout.Add<PopupPanel>();
  Frames(3);
  int closed = 0;
  popup.onClose.Add([&] { ++closed; });
  popup.Close();
  EXPECT_EQ(closed, 1);
  // Missing optional nodes have to be passed over silently: a logged error would fail here even
  // though the popup closed.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  Node& full = HalvikUtils::Instantiate("ui/framework_test/popup.json", &canvas->node());
  auto& second = full.Add<PopupPanel>();
  // HidePage goes after the popup component was added, so this covers a node that vanishes during
  // the popup's life, unlike the bare layout, which lacks it from the start. The frame lets the
  // destruction take effect before Close.
  engine::Destroy(*HalvikUtils::FindNodeByName(&full, "HidePage"));
  Frames(1);
  engine::Ref<Node> handle(&full);
  second.onClose.Add([&] { ++closed; });
  second.Close();
  EXPECT_EQ(closed, 2) << "a HidePage destroyed elsewhere does not stop the close";
  Frames(1);
  EXPECT_FALSE(handle);
}

TEST_F(UiKitTest, ANullCloseCallbackIsNotAdded) {
  Node& layout = HalvikUtils::Instantiate("ui/framework_test/bare_popup.json", &canvas->node());
  auto& popup = layout.Add<PopupPanel>();
  Frames(1);
  // Both forms of Add are tried, with and without a leading object. An empty callback has to be
  // dropped when it is added, because calling an empty std::function would throw when the popup
  // closes.
  popup.onClose.Add(nullptr);
  popup.onClose.Add(popup, nullptr);
  EXPECT_EQ(popup.onClose.size(), 0u);
  popup.Close();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(UiKitTest, ButtonClicksOnlyWhenReleasedOverItself) {
  CustomButton& button = Button("ok");
  std::vector<std::string> clicks;
  button.onClick.Add([&] { clicks.push_back("click"); });
  button.onClickWithSender.Add([&](CustomButton& sender) { clicks.push_back("sender:" + sender.node().name()); });
  Frames(1);

  Tap(Centre());
  // One tap raises both events, the plain one before the one with the sender. Listeners on both
  // can rely on that order.
  EXPECT_EQ(clicks, (std::vector<std::string>{"click", "sender:ok"}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"1012"}));

  struct Case {
    const char* what;
    std::vector<Vector2> path;  // press at the first point, move through the rest, release at the last
    bool clicks;
  };
  // 300 above the centre is far outside the button's half height of 50.
  const Vector2 off = Centre() + Vector2(0, 300);
  const Case cases[] = {
      {"press, slide off, release", {Centre(), Centre() + Vector2(0, 100), off, off}, false},
      {"press, slide off, slide back, release", {Centre(), off, off, Centre() + Vector2(5, 0), Centre()}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    sounds.clear();
    // The first point is pressed and the last is released, so the loop below moves only through
    // those between. In the first case it moves to 100 and then 300 above the centre, and the
    // release comes at 300.
    Press(c.path.front());
    // Ten frames are about 0.17 s, longer than the 0.1 s fade, so the alpha has settled before it
    // is compared.
    Frames(10);
    EXPECT_TRUE(button.touched());
    EXPECT_NEAR(Alpha(button), 0.3f, 1e-4);
    bool wasOff = false;
    for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
      Move(c.path[i]);
      Frames(10);
      bool inside = (c.path[i] - Centre()).magnitude() < 40;
      EXPECT_EQ(button.touched(), inside);
      EXPECT_NEAR(Alpha(button), inside ? 0.3f : 1.0f, 1e-4);
      wasOff = wasOff || !inside;
    }
    // Guards the table itself: a path that never left the button would prove nothing about sliding
    // off.
    EXPECT_TRUE(wasOff);
    Release(c.path.back());
    Frames(10);
    // The click and its sound go together: a release elsewhere gives neither, and one after
    // sliding back gives both.
    EXPECT_EQ(!clicks.empty(), c.clicks);
    EXPECT_EQ(!sounds.empty(), c.clicks);
    EXPECT_FALSE(button.touched());
    EXPECT_NEAR(Alpha(button), 1.0f, 1e-4);
  }

  sounds.clear();
  button.NeedClickUpSound = false;
  Tap(Centre());
  EXPECT_TRUE(sounds.empty());
}

TEST_F(UiKitTest, ButtonDimsWhileDisabledAndFadesOnUnscaledTime) {
  CustomButton& button = Button("ok");
  EXPECT_NE(button.canvasGroup(), nullptr) << "added at creation";
  // Disabling the component and deactivating its node both dim to 0.6, and at once, since no frame
  // runs between the change and the check.
  button.SetEnabled(false);
  EXPECT_NEAR(Alpha(button), 0.6f, 1e-5);
  button.SetEnabled(true);
  EXPECT_NEAR(Alpha(button), 1.0f, 1e-5);
  button.node().SetActive(false);
  EXPECT_NEAR(Alpha(button), 0.6f, 1e-5);
  button.node().SetActive(true);

  engine::Time::SetScale(0);
  Frames(1);
  Press(Centre());
  // Halfway through a fade from 1.0 to 0.3 an even fade would stand near 0.65. The wide bounds of
  // 0.4 and 0.9 prove it is under way without fixing its curve.
  Frames(3);  // 0.05 s of the 0.1 s fade
  EXPECT_LT(Alpha(button), 0.9f);
  EXPECT_GT(Alpha(button), 0.4f);
  // Eight frames since the press make 0.13 s, so the fade has ended although scaled time stands
  // still.
  Frames(5);
  EXPECT_NEAR(Alpha(button), 0.3f, 1e-4);
  Release(Centre());
}

TEST_F(UiKitTest, AnAdButtonReportsOneImpressionPerEnabling) {
  using Tag = GameManager::eAdsTag;
  std::vector<Tag> reported;
  // The hook replaces the real tracker for every button and writes into a local vector. It also
  // checks that each report is a show event with an empty result.
  CustomButton::trackAd = [&](GameManager::eTrackAdBehavior behaviour, Tag tag, const std::string& result) {
    EXPECT_EQ(behaviour, GameManager::eTrackAdBehavior::gt_ad_button_show);
    EXPECT_EQ(result, "");
    reported.push_back(tag);
  };
  // This button is never given a tag. It stays enabled throughout, so a report from it would upset
  // the exact lists compared below.
  CustomButton& plain = Button("plain", {0, 300});
  CustomButton& ad = Button("ad");
  ad.SetAdsTag(Tag::reward_shop_motor);
  engine::Time::SetScale(0);  // the timer runs on unscaled time
  // 30 frames are 0.5 s, short of the 0.6 s delay; ten more make 0.67 s and bring the report.
  Frames(30);
  EXPECT_TRUE(reported.empty());
  Frames(10);
  EXPECT_EQ(reported, (std::vector<Tag>{Tag::reward_shop_motor}));
  Frames(120);
  EXPECT_EQ(reported.size(), 1u) << "once per enabling";

  // Switching off and on arms the timer again. The 20 frames that follow are 0.33 s, so the second
  // switch-off has to cancel a running timer; otherwise the 60 idle frames would let it fire.
  ad.node().SetActive(false);
  ad.node().SetActive(true);
  Frames(20);
  ad.node().SetActive(false);  // disabled before 0.6 s: nothing for that enabling
  Frames(60);
  EXPECT_EQ(reported.size(), 1u);
  ad.node().SetActive(true);
  Frames(40);
  EXPECT_EQ(reported, (std::vector<Tag>{Tag::reward_shop_motor, Tag::reward_shop_motor}));
  // The button stays enabled here, so the new tag alone starts another wait of 0.6 s, and the
  // report carries the new tag.
  ad.SetAdsTag(Tag::reward_gem_getfree);
  Frames(40);
  EXPECT_EQ(reported, (std::vector<Tag>{Tag::reward_shop_motor, Tag::reward_shop_motor, Tag::reward_gem_getfree}))
      << "a new tag restarts the timer";
  (void)plain;
}

// Records a relay's events as names.
struct RelayLog {
  std::vector<std::string> events;
  // The handlers keep the address of this RelayLog, so it must neither move nor die while the
  // relay can still raise events.
  void Attach(PanexEvent& relay) {
    relay.onPointerDown.Add([this](ui::PointerEventData&) { events.push_back("down"); });
    relay.onPointerDownWithSender.Add([this](ui::PointerEventData&, PanexEvent&) { events.push_back("down+sender"); });
    relay.onBeginDrag.Add([this](ui::PointerEventData&) { events.push_back("begin"); });
    relay.onDrag.Add([this](ui::PointerEventData&) {
      // Runs of drag events shrink to one entry, because their number depends on how many steps
      // the gesture is split into.
      if (events.empty() || events.back() != "drag") events.push_back("drag");
    });
    relay.onEndDrag.Add([this](ui::PointerEventData&) { events.push_back("end"); });
    relay.onPointerUp.Add([this](ui::PointerEventData&) { events.push_back("up"); });
    relay.onClick.Add([this](ui::PointerEventData&) { events.push_back("click"); });
  }
};

TEST_F(UiKitTest, PanexEventRelaysThePrimaryPointerOnly) {
  auto& relay = MakeImage("WholeScreenEvent", canvas->node(), {0, 0}, {600, 600}).node().Add<PanexEvent>();
  RelayLog relayed;
  relayed.Attach(relay);
  Frames(1);

  Tap(Centre());
  EXPECT_EQ(relayed.events, (std::vector<std::string>{"down", "down+sender", "up", "click"}));

  relayed.events.clear();
  // The list has no click: a press that turned into a drag must not count as one. All points stay
  // within 300 of the centre, inside the relay.
  Drag(Centre(), Centre() + Vector2(150, 0), 6);
  // The UI sends the release before the end of the drag.
  EXPECT_EQ(relayed.events, (std::vector<std::string>{"down", "down+sender", "begin", "drag", "up", "end"}));
  EXPECT_TRUE(relay.moved());

  relayed.events.clear();
  // These calls go straight to the relay, past the input system, so its own check of the button is
  // what is tested.
  ui::PointerEventData right;
  right.button = ui::PointerButton::Right;
  relay.OnPointerDown(right);
  relay.OnPointerUp(right);
  EXPECT_TRUE(relayed.events.empty()) << "a right-button press raises nothing";

  engine::Input::SetMultiTouchEnabled(true);
  // Finger 0 stays down while finger 1 presses and releases. The single sequence expected belongs
  // to finger 0, and its click still comes although another finger was active in between.
  Press(Centre() + Vector2(200, 0), 0);
  Press(Centre(), 1);
  Release(Centre(), 1);
  Release(Centre() + Vector2(200, 0), 0);
  EXPECT_EQ(relayed.events, (std::vector<std::string>{"down", "down+sender", "up", "click"}))
      << "the second finger's press raises nothing";
}

TEST_F(UiKitTest, ScrollRectDragClicksOnATapAndScrollsOnADrag) {
  Node& list = HalvikUtils::Instantiate("ui/framework_test/scroll_list.json", &canvas->node());
  Node* row = HalvikUtils::FindNodeInAllChildren(&list, "row");
  auto* drag = row->Get<ScrollRectDrag>();
  ASSERT_NE(drag, nullptr);
  ASSERT_NE(drag->canvasGroup, nullptr) << "set in the layout";
  auto* content = ui::Rect::Of(*HalvikUtils::FindNodeByName(&list, "content"));
  int clicks = 0;
  drag->onClick.Add([&] { ++clicks; });
  Frames(2);
  ASSERT_EQ(drag->scrollView(), list.Get<ui::ScrollView>());

  // Half the view is 200, so the point 75 below the top edge is 125 above the centre.
  Vector2 onRow = Centre() + Vector2(0, 200 - 75);  // the row hangs from the top of the 400-high view
  Press(onRow);
  Frames(10);
  EXPECT_TRUE(drag->touched());
  EXPECT_NEAR(drag->canvasGroup->alpha(), 0.3f, 1e-4);
  Release(onRow);
  // Checked without running a frame: the release delivers the click and its sound immediately,
  // while the alpha needs frames to fade back.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sounds, (std::vector<std::string>{"1001"}));
  Frames(10);
  EXPECT_NEAR(drag->canvasGroup->alpha(), 1.0f, 1e-4);

  float before = content->anchoredPosition().y;
  // Half of the 200 dragged is enough to pass, so the test does not depend on how much of the
  // movement is spent before scrolling starts.
  Drag(onRow, onRow + Vector2(0, 200), 8);
  EXPECT_EQ(clicks, 1) << "a press that became a scroll clicks nothing";
  EXPECT_GT(content->anchoredPosition().y, before + 100) << "the drag moved the list";
  // The scroll takes over the press, which must not leave the row marked as touched.
  EXPECT_FALSE(drag->touched());
}

TEST_F(UiKitTest, PanexAtlasRemembersEveryAnswer) {
  // Both messages are provoked on purpose and are announced before the code that logs them. The
  // error belongs to the last lookup, made once the atlas file is gone.
  testing_support::ExpectLog(engine::LogLevel::Warning, "is missing; no addresses are known");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'UI/game' couldn't be loaded: no address, resource or pa");
  testing_support::TempPackagedDir packaged;
  engine::Texture2D image(8, 8);
  packaged.Write("resources/UI/game.png", image.EncodeToPNG());
  packaged.Write("resources/UI/game.atlas",
                 R"({"texture": "game.png", "sprites": [{"name": "remind_coin", "rect": [0, 0, 4, 4]}]})");
  // Answers and assets left by earlier tests would hide the files just written, so both caches are
  // emptied.
  engine::Assets::Clear();
  PanexAtlas::Clear();

  auto coin = PanexAtlas::GetSprite("remind_coin");
  ASSERT_TRUE(coin);
  // Naming the game atlas gives the same sprite as naming none. A sprite absent from an existing
  // atlas is a null answer, not an exception.
  EXPECT_EQ(PanexAtlas::GetSprite(PanexAtlas::AtlasType::game, "remind_coin"), coin);
  EXPECT_EQ(PanexAtlas::GetSprite("remind_dom"), nullptr);

  // With the files and the engine's cache gone, just the atlas class's own memory can answer. The
  // miss is asked for again as well, since it is remembered like a hit.
  std::filesystem::remove_all(packaged.path());
  engine::Assets::Clear();
  EXPECT_EQ(PanexAtlas::GetSprite("remind_coin"), coin) << "answered from memory";
  EXPECT_EQ(PanexAtlas::GetSprite("remind_dom"), nullptr);

  PanexAtlas::Clear();
  EXPECT_THROW(PanexAtlas::GetSprite("remind_coin"), engine::NullReference) << "no atlas at all";
  // Nothing remembered from the failed lookup may reach the next test.
  PanexAtlas::Clear();
  engine::Assets::Clear();
}

TEST_F(UiKitTest, ScreenAdapterInsetsItsRectByTheSafeArea) {
  engine::Screen::SetSafeAreaInsets(36, 64, 72, 128);  // 720 x 1280: left 5 %, bottom 5 %, right 10 %, top 10 %
  Node& page = Node::Create("page", &canvas->node());
  auto& rect = ui::Rect::Ensure(page);
  // Stretched anchors with no size delta make the rect equal to its parent, so the offsets read
  // below are the insets alone. The right and top ones are negative because they are measured
  // inwards from the upper right corner.
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  // The insets are applied while the component is being added; no frame runs before the checks.
  page.Add<ScreenAdapter>();
  EXPECT_NEAR(rect.offsetMin().x, 36, 1e-3);
  EXPECT_NEAR(rect.offsetMin().y, 64, 1e-3);
  EXPECT_NEAR(rect.offsetMax().x, -72, 1e-3);
  EXPECT_NEAR(rect.offsetMax().y, -128, 1e-3);
  EXPECT_NEAR(rect.width(), 720 - 36 - 72, 1e-3);
}

TEST_F(UiKitTest, CanvasScalerAdjustShowsAtLeastTheMinimumCanvas) {
  // Announces the failure of the camera-less canvas at the end of this test.
  testing_support::ExpectLog(engine::LogLevel::Error, "CanvasScalerAdjust.OnCreate: NullReference: CanvasScalerAdjust");
  auto& camera = Node::Create("UICamera").Add<engine::Camera>();
  camera.SetOrthographic(true);
  // The 5 is just a starting value that the adjustment has to overwrite.
  camera.SetOrthographicSize(5);
  Node& node = Node::Create("Canvas");
  auto& worldCanvas = node.Add<ui::Canvas>();
  worldCanvas.SetRenderMode(ui::RenderMode::WorldSpace);
  worldCanvas.SetWorldCamera(engine::Ref<engine::Component>(&camera));
  node.Add<CanvasScalerAdjust>();
  EXPECT_EQ(node.localScale(), Vector3(0.01f, 0.01f, 0.01f));
  // 720 x 1280 is narrower than 768 x 1280: the width decides.
  EXPECT_NEAR(camera.orthographicSize(), 768 * 0.01f / (2 * 0.5625f), 1e-4);
  auto* rect = ui::Rect::Of(node);
  EXPECT_EQ(rect->width(), 768);
  // 768 / 0.5625 is 1365.33, which is kept as a whole number.
  EXPECT_EQ(rect->height(), 1365);

  Node& bare = Node::Create("NoCamera");
  bare.Add<ui::Canvas>();
  // The exception is caught and logged during creation, so Add returns normally and the test goes
  // on to read the log.
  bare.Add<CanvasScalerAdjust>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CanvasScalerAdjust")) << "fails at the caller, logged";
}

}  // namespace
}  // namespace halvik
