// The toast, the floating money tip and the currency bar, driven frame by frame with fixed deltas.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_fixture.h"
#include "framework/halvik_utils.h"
#include "framework/money_tips.h"
#include "framework/sample_sound_2d.h"
#include "framework/tips.h"
#include "framework/token_box.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"

namespace halvik {
namespace {

namespace ui = engine::ui;
using engine::Node;
using engine::Vector3;

// Steps the tips and the currency bar through frames of a sixtieth of a second and checks
// positions, fades and texts at known moments. The tips load their layouts after the call that
// asks for them, so a test runs a frame before it reads their static reference, while the bar
// exists as soon as Create returns. Many tests pause the scaled clock first, because these items
// must animate regardless. The fixture resets the wallet and the hooks around each test.
constexpr float kDt = 1.0f / 60.0f;

// Turns a duration into a number of frames, rounded to the nearest: 0.25 s is 15 frames and 1.9 s
// is 114. Without the added half, a product just under a whole number would lose a frame.
int Seconds(float seconds) { return static_cast<int>(seconds / kDt + 0.5f); }

class TipsTest : public testing_support::UiFixture {
 protected:
  // The preferences, the wallet and the two hooks are shared by the whole process, so they are
  // reset here and again in TearDown.
  void SetUp() override {
    UiFixture::SetUp();
    engine::Prefs::DeleteAll();
    GameManager::ResetForTests();
    GameManager::trackSink = [](const std::string&, const GameManager::TrackParams&) {};
    // Records each requested sound key and returns false. The lambda captures the fixture, so
    // TearDown has to remove it before the fixture goes away.
    SampleSound2D::OnKey2Audio = [this](const std::string& key, std::string&, bool&, float&, float&) {
      sounds.push_back(key);
      return false;
    };
    canvas = &MakeCanvas();
  }
  void TearDown() override {
    SampleSound2D::OnKey2Audio = nullptr;
    GameManager::trackSink = nullptr;
    GameManager::ResetForTests();
    engine::Prefs::DeleteAll();
    UiFixture::TearDown();
  }

  template <class T>
  std::vector<T*> Live() const {
    std::vector<T*> out;
    for (T* item : engine::Scenes::FindAll<T>(true))
      if (!item->node().destroyPending()) out.push_back(item);
    return out;
  }
  static std::string TextOf(engine::Ref<Node> node) { return node->Get<ui::Text>()->text(); }

  ui::Canvas* canvas = nullptr;
  std::vector<std::string> sounds;
};

// ---- toast ----

class TipsClockTest : public TipsTest, public ::testing::WithParamInterface<float> {};

TEST_P(TipsClockTest, ThreeMessagesOneSecondApartMakeOneToastThatFadesTwoSecondsAfterTheLast) {
  // The parameter is the time scale. All expectations are the same at 0, which shows that the
  // toast runs on unscaled time.
  engine::Time::SetScale(GetParam());
  Tips::Show("first", 500, 32, 2);
  Frames(Seconds(1));
  Tips::Show("second", 500, 32, 2);
  Frames(Seconds(1));
  Tips::Show("third", 500, 32, 2);
  Frames(1);

  // Each call came while the toast was alive, so it replaced the text and restarted the two
  // seconds instead of loading another toast.
  ASSERT_EQ(Live<Tips>().size(), 1u);
  Tips* toast = Tips::sLastTips.get();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->vvText_Text()->text(), "third");
  EXPECT_EQ(toast->vvText_Text()->fontSize(), 32);
  EXPECT_EQ(toast->node().parent(), &canvas->node());
  // One frame after the third call the toast is already at its end position, so a new message does
  // not replay the slide.
  EXPECT_NEAR(toast->node().localPosition().x, 0, 1e-3);  // slid in from 128
  EXPECT_NEAR(toast->node().localPosition().y, 500, 1e-3);

  // 115 frames, about 1.92 s, after the last call: still fully visible. Counted from the first or
  // second call, the toast would be gone by now.
  Frames(Seconds(1.9f));
  ASSERT_TRUE(Tips::sLastTips);
  EXPECT_FLOAT_EQ(toast->vvTips_CanvasGroup()->alpha(), 1);
  Frames(Seconds(0.25f));  // 2.15 s after the last call: fading
  ASSERT_TRUE(Tips::sLastTips);
  float alpha = toast->vvTips_CanvasGroup()->alpha();
  EXPECT_GT(alpha, 0);
  EXPECT_LT(alpha, 1);
  // 145 frames, about 2.42 s, after the last call: the fade has ended and the toast has removed
  // itself.
  Frames(Seconds(0.25f));
  EXPECT_FALSE(Tips::sLastTips);
  EXPECT_TRUE(Live<Tips>().empty());
}

INSTANTIATE_TEST_SUITE_P(ScaledAndPaused, TipsClockTest, ::testing::Values(1.0f, 0.0f));

TEST_F(TipsTest, ToastSlidesInFromTheRightAndFadesIn) {
  engine::Time::SetScale(0);
  Tips::Show("hello", 500, 32, 4);
  Frames(1);
  Tips* toast = Tips::sLastTips.get();
  ASSERT_NE(toast, nullptr);
  // The start pose of the slide: 128 to the right and fully transparent in the frame the layout
  // arrives.
  EXPECT_NEAR(toast->node().localPosition().x, 128, 1e-3);
  EXPECT_FLOAT_EQ(toast->vvTips_CanvasGroup()->alpha(), 0);
  Frames(Seconds(0.1f));
  EXPECT_LT(toast->node().localPosition().x, 128);
  EXPECT_GT(toast->vvTips_CanvasGroup()->alpha(), 0);
  // About 0.4 s in total, by which time both the slide and the fade in have ended.
  Frames(Seconds(0.3f));
  EXPECT_NEAR(toast->node().localPosition().x, 0, 1e-3);
  EXPECT_FLOAT_EQ(toast->vvTips_CanvasGroup()->alpha(), 1);
}

TEST_F(TipsTest, ALateToastKeepsItsPlaceWhenAnEarlierOneEnds) {
  // Both calls come before the layout arrives, so each loads one.
  Tips::Show("a", 500, 32, 5);
  Tips::Show("b", 500, 32, 5);
  Frames(1);
  std::vector<Tips*> toasts = Live<Tips>();
  ASSERT_EQ(toasts.size(), 2u);
  Tips* live = Tips::sLastTips.get();
  ASSERT_NE(live, nullptr);
  // Either toast may have become the live one, so the test picks the other by comparison rather
  // than by order.
  Tips* other = toasts[0] == live ? toasts[1] : toasts[0];
  engine::Destroy(other->node());
  Frames(1);
  // A toast that ends may clear the shared reference only if it points at that toast. Otherwise
  // the next message would load a second toast beside the live one.
  ASSERT_TRUE(Tips::sLastTips);
  EXPECT_EQ(Tips::sLastTips.get(), live);
  Tips::Show("c", 500, 32, 5);
  Frames(1);
  EXPECT_EQ(Live<Tips>().size(), 1u);
  EXPECT_EQ(live->vvText_Text()->text(), "c");
}

TEST_F(TipsTest, ANewToastAfterTheLastOneEndedLoadsAgain) {
  Tips::Show("a", 500, 32, 2);
  // 2.5 s covers the two seconds of display and the fade, so the reference is empty and the next
  // call has to load again.
  Frames(Seconds(2.5f));
  EXPECT_FALSE(Tips::sLastTips);
  Tips::Show("b", 500, 32, 2);
  Frames(1);
  ASSERT_TRUE(Tips::sLastTips);
  EXPECT_EQ(Tips::sLastTips->vvText_Text()->text(), "b");
}

TEST_F(TipsTest, AMessageWhileTheLiveToastIsBeingDestroyedLoadsAFreshToast) {
  Tips::Show("a", 500, 32, 5);
  Frames(1);
  // A Ref becomes false once its object is destroyed, so it can be tested later where a plain
  // pointer would dangle.
  engine::Ref<Tips> dying = Tips::sLastTips;
  ASSERT_TRUE(dying);
  engine::Destroy(dying->node());
  // The old toast is marked for destruction but not gone yet. Reusing it would lose the message at
  // the end of the frame.
  Tips::Show("b", 500, 32, 5);
  Frames(1);
  EXPECT_FALSE(dying);
  ASSERT_TRUE(Tips::sLastTips);  // the dying toast's destruction leaves the fresh one live
  EXPECT_EQ(Live<Tips>().size(), 1u);
  EXPECT_EQ(Tips::sLastTips->vvText_Text()->text(), "b");
}

// ---- money tip ----

struct MoneyCase {
  const char* name;
  int count;
  bool isGem;
  // The expected text after shortening: 1250 becomes +1.2K rather than +1.3K, and 2000000 becomes
  // +2M without a decimal.
  std::string text;
  std::string sprite;
};

class MoneyTipsCaseTest : public TipsTest, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(MoneyTipsCaseTest, ShowsPlusTheCompactCountWithTheRightIcon) {
  const MoneyCase& c = GetParam();
  Node& rider = Node::Create("rider");
  MoneyTips::Show(c.count, &rider, c.isGem);
  Frames(1);
  MoneyTips* tip = MoneyTips::lastMoneyTips.get();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->vvcount_Text()->text(), c.text);
  ASSERT_NE(tip->vvicon_Image()->sprite(), nullptr);
  EXPECT_EQ(tip->vvicon_Image()->sprite()->name(), c.sprite);
  // The tip asks for exactly one sound.
  EXPECT_EQ(sounds, std::vector<std::string>{"1009"});
}

INSTANTIATE_TEST_SUITE_P(Amounts, MoneyTipsCaseTest,
                         ::testing::Values(MoneyCase{"small", 35, false, "+35", "game_coin"},
                                           MoneyCase{"thousands", 1250, false, "+1.2K", "game_coin"},
                                           MoneyCase{"gemMillions", 2'000'000, true, "+2M", "game_diamond"}),
                         [](const ::testing::TestParamInfo<MoneyCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(TipsTest, MoneyTipLivesOnePointOneFiveSecondsAndDropsRequestsMeanwhile) {
  engine::Time::SetScale(0);
  // Gives the canvas a child first. On an empty canvas the tip would have index 0 wherever it was
  // inserted.
  Node::Create("sibling", &canvas->node());
  Node& rider = Node::Create("rider");
  MoneyTips::Show(10, &rider, false);
  Frames(1);
  MoneyTips* tip = MoneyTips::lastMoneyTips.get();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->node().GetSiblingIndex(), 0);  // behind what the canvas already shows
  EXPECT_FLOAT_EQ(tip->vvMoneyTips_CanvasGroup()->alpha(), 0);

  // Asked for while a tip shows, so it is dropped, not queued: the count stays +10 and no second
  // tip appears.
  MoneyTips::Show(99, &rider, true);
  Frames(Seconds(0.4f));
  ASSERT_EQ(Live<MoneyTips>().size(), 1u);
  EXPECT_EQ(tip->vvcount_Text()->text(), "+10");
  EXPECT_FLOAT_EQ(tip->vvMoneyTips_CanvasGroup()->alpha(), 1);
  // The slide ends at 180, and by 0.4 s its overshoot has settled.
  EXPECT_NEAR(tip->vvroot_Rect()->anchoredPosition().x, 180, 1e-3);

  Frames(Seconds(0.65f));  // 1.05 s: fading out
  ASSERT_TRUE(MoneyTips::lastMoneyTips);
  EXPECT_LT(tip->vvMoneyTips_CanvasGroup()->alpha(), 1);
  Frames(Seconds(0.15f));  // 1.2 s
  EXPECT_FALSE(MoneyTips::lastMoneyTips);
  EXPECT_TRUE(Live<MoneyTips>().empty());
  // The dropped request played no sound either, so there is one key for the two calls.
  EXPECT_EQ(sounds, std::vector<std::string>{"1009"});

  MoneyTips::Show(7, &rider, false);
  Frames(1);
  ASSERT_TRUE(MoneyTips::lastMoneyTips);
  EXPECT_EQ(MoneyTips::lastMoneyTips->vvcount_Text()->text(), "+7");
}

TEST_F(TipsTest, MoneyTipFollowsItsTargetOnTheScreenAndStaysWhenItIsGone) {
  Node& eye = Node::Create("Main Camera");
  eye.SetTag("MainCamera");
  eye.Add<engine::Camera>();
  Node& rider = Node::Create("rider");
  rider.SetPosition(Vector3(0, 0, 10));  // straight ahead: the screen's centre
  MoneyTips::Show(5, &rider, false);
  Frames(2);
  MoneyTips* tip = MoneyTips::lastMoneyTips.get();
  ASSERT_NE(tip, nullptr);
  // The canvas is an overlay: its world units are screen pixels.
  EXPECT_NEAR(tip->node().position().x, 360, 0.5f);
  EXPECT_NEAR(tip->node().position().y, 640, 0.5f);

  rider.SetPosition(Vector3(2, 0, 10));
  Frames(1);
  // Remembered so that the check after the rider's destruction compares with the last followed
  // position, not with the centre.
  float followedX = tip->node().position().x;
  EXPECT_GT(followedX, 360.5f);

  // The tip outlives its target and must stop following without touching the destroyed node.
  engine::Destroy(rider);
  Frames(2);
  EXPECT_NEAR(tip->node().position().x, followedX, 1e-3);
}

TEST_F(TipsTest, AnOlderTipsDestructionKeepsTheNewerOneLive) {
  Node& rider = Node::Create("rider");
  // Both requests come before the layout arrives, so each loads one; the later set-up is the live tip.
  MoneyTips::Show(1, &rider, false);
  MoneyTips::Show(2, &rider, false);
  Frames(1);
  std::vector<MoneyTips*> tips = Live<MoneyTips>();
  ASSERT_EQ(tips.size(), 2u);
  MoneyTips* live = MoneyTips::lastMoneyTips.get();
  ASSERT_NE(live, nullptr);
  // The set-up order decides which tip the shared reference keeps, and the second request is set
  // up last.
  EXPECT_EQ(live->vvcount_Text()->text(), "+2");
  MoneyTips* older = tips[0] == live ? tips[1] : tips[0];
  engine::Destroy(older->node());
  Frames(1);
  // As with the toast, the older tip's end must not clear a reference that now belongs to the
  // newer one.
  EXPECT_EQ(MoneyTips::lastMoneyTips.get(), live);
  MoneyTips::Show(3, &rider, false);  // dropped: a tip still shows
  Frames(1);
  ASSERT_EQ(Live<MoneyTips>().size(), 1u);
  EXPECT_EQ(live->vvcount_Text()->text(), "+2");
}

TEST_F(TipsTest, MoneyTipIsInPlaceInTheFrameItsLayoutArrives) {
  Node& eye = Node::Create("Main Camera");
  eye.SetTag("MainCamera");
  auto& camera = eye.Add<engine::Camera>();
  Node& rider = Node::Create("rider");
  rider.SetPosition(Vector3(2, 1, 10));  // off the screen's centre, where the layout alone would put the tip
  MoneyTips::Show(5, &rider, false);
  Frames(1);  // the frame the tip is first drawn in
  MoneyTips* tip = MoneyTips::lastMoneyTips.get();
  ASSERT_NE(tip, nullptr);
  // The expected place comes from the camera's own projection. The check on x below makes sure it
  // is clearly away from the centre at 360, so a tip left in the middle would fail.
  Vector3 screen = camera.WorldToScreenPoint(rider.position());
  EXPECT_GT(screen.x, 400);
  EXPECT_NEAR(tip->node().position().x, screen.x, 0.5f);
  EXPECT_NEAR(tip->node().position().y, screen.y, 0.5f);
}

TEST_F(TipsTest, MoneyTipFollowsThroughTheCanvasCamera) {
  Node& eye = Node::Create("Main Camera");
  eye.SetTag("MainCamera");
  eye.Add<engine::Camera>();
  // The canvas camera sits at (100, 0, 0) looking along +x, with the main camera's field of view.
  Node& uiEye = Node::Create("UI Camera");
  uiEye.SetPosition(Vector3(100, 0, 0));
  uiEye.SetEulerAngles(Vector3(0, 90, 0));
  auto& uiCamera = uiEye.Add<engine::Camera>();
  canvas->SetRenderMode(ui::RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(engine::Ref<engine::Component>(&uiCamera));
  // Called after the render mode and camera are set, since the canvas takes its place from them.
  // No frame has run yet to do it.
  canvas->Place();  // in front of its camera, as the canvas pass keeps it

  Node& rider = Node::Create("rider");
  rider.SetPosition(Vector3(0, 0, 10));  // the screen's centre: 5 ahead of the canvas camera
  MoneyTips::Show(5, &rider, false);
  Frames(1);
  MoneyTips* tip = MoneyTips::lastMoneyTips.get();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->canvasCamera.get(), &uiCamera);
  // Here the canvas lies in the world, so the tip's position is in world units: 5 along +x from
  // 100 gives 105.
  Vector3 at = tip->node().position();
  EXPECT_NEAR(at.x, 105, 1e-3);
  EXPECT_NEAR(at.y, 0, 1e-3);
  EXPECT_NEAR(at.z, 0, 1e-3);

  // (2, 1) off the axis at depth 10 is (1, 0.5) off it at depth 5; the canvas camera's right is -z.
  rider.SetPosition(Vector3(2, 1, 10));
  Frames(1);
  at = tip->node().position();
  EXPECT_NEAR(at.x, 105, 1e-3);
  EXPECT_NEAR(at.y, 0.5f, 1e-3);
  EXPECT_NEAR(at.z, -1, 1e-3);
}

// ---- currency bar ----

TEST_F(TipsTest, BarShowsTheBalancesAndFollowsTheWallet) {
  // The balances are stored before the bar exists, so the first texts show what it reads at
  // creation.
  SDKControllerBase::SetInt("flag", 7);
  SDKControllerBase::SetInt("coin", 1500);
  SDKControllerBase::SetInt("gem", 2'500'000);
  TokenBox* bar = TokenBox::Create(canvas->node());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(TokenBox::instance.get(), bar);
  EXPECT_EQ(TextOf(bar->vvflagCount()), "7");
  EXPECT_EQ(TextOf(bar->vvcoinCount()), "1.5K");
  EXPECT_EQ(TextOf(bar->vvgemCount()), "2.5M");
  EXPECT_EQ(bar->vvflag()->activeSelf(), GameManager::hasNationalDayActivity());
  for (auto icon : {bar->vvcoinIcon(), bar->vvgemIcon(), bar->vvflagIcon()}) EXPECT_TRUE(icon);

  GameManager::AddCoin(500, "test");
  GameManager::AddGem(1, "test");
  GameManager::ReduceFlag(2, "test");
  // The texts follow the wallet at once, with no frame in between: 1500 + 500 shows as 2K, 7 - 2
  // as 5, and one extra gem is too small to change 2.5M.
  EXPECT_EQ(TextOf(bar->vvcoinCount()), "2K");
  EXPECT_EQ(TextOf(bar->vvgemCount()), "2.5M");
  EXPECT_EQ(TextOf(bar->vvflagCount()), "5");
}

TEST_F(TipsTest, OneBarPerSceneAndItsDestructionLeavesTheWallet) {
  TokenBox* first = TokenBox::Create(canvas->node());
  Node& elsewhere = Node::Create("elsewhere", &canvas->node());
  // With a live bar, Create returns it and ignores the new parent, so nothing is added under
  // elsewhere.
  EXPECT_EQ(TokenBox::Create(elsewhere), first);
  EXPECT_EQ(Live<TokenBox>().size(), 1u);
  EXPECT_EQ(elsewhere.ChildCount(), 0);

  engine::Destroy(first->node());
  Frames(1);
  EXPECT_FALSE(TokenBox::instance);
  // The bar removes its three listeners when it is destroyed. One left behind would be called by
  // the next wallet change after the bar is gone.
  EXPECT_EQ(GameManager::onCoinChanged.size(), 0u);
  EXPECT_EQ(GameManager::onGemChanged.size(), 0u);
  EXPECT_EQ(GameManager::onFlagChanged.size(), 0u);

  // A change without a bar shows nowhere; the next bar starts from the new balance.
  GameManager::AddCoin(42, "test");
  TokenBox* next = TokenBox::Create(canvas->node());
  EXPECT_NE(next, nullptr);
  EXPECT_EQ(TextOf(next->vvcoinCount()), "42");
}

TEST_F(TipsTest, ABarCreatedRightAfterTheOldOneIsDestroyedTakesOverTheWallet) {
  SDKControllerBase::SetInt("coin", 100);
  engine::Ref<TokenBox> old(TokenBox::Create(canvas->node()));
  // The old bar still exists while its destruction is pending, but Create must not hand it out
  // again.
  engine::Destroy(old->node());
  TokenBox* next = TokenBox::Create(canvas->node());
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next, old.get());
  Frames(1);
  EXPECT_FALSE(old);
  EXPECT_EQ(TokenBox::instance.get(), next);
  // One listener per currency: the old bar's late clean-up removed its own and left those of the
  // new bar in place.
  EXPECT_EQ(GameManager::onCoinChanged.size(), 1u);
  EXPECT_EQ(GameManager::onGemChanged.size(), 1u);
  EXPECT_EQ(GameManager::onFlagChanged.size(), 1u);
  GameManager::AddCoin(7, "test");
  EXPECT_EQ(TextOf(next->vvcoinCount()), "107");
}

TEST_F(TipsTest, BarFadesInAtCreationAndOutOnHideWhilePaused) {
  engine::Time::SetScale(0);
  TokenBox* bar = TokenBox::Create(canvas->node());
  auto& group = *bar->vvTokenBox_CanvasGroup();
  EXPECT_FLOAT_EQ(group.alpha(), 0);
  Frames(Seconds(0.2f));
  EXPECT_FLOAT_EQ(group.alpha(), 1);
  bar->Hide();
  // 6 frames are about half of the fade out, so the alpha is between its ends and Show has a
  // running fade to stop.
  Frames(Seconds(0.1f));
  EXPECT_GT(group.alpha(), 0);
  EXPECT_LT(group.alpha(), 1);
  // If the fade out kept running, both fades would write the same alpha and the bar might not end
  // fully visible.
  bar->Show();  // stops the fade out
  Frames(Seconds(0.2f));
  EXPECT_FLOAT_EQ(group.alpha(), 1);
  bar->Hide();
  Frames(Seconds(0.2f));
  EXPECT_FLOAT_EQ(group.alpha(), 0);
}

// ---- slide-in overshoot ----

struct SlideCase {
  const char* name;
  std::function<void()> show;
  // Dereferences the live item without a check, so it may be called only after the layout has
  // arrived and before the item ends.
  std::function<float()> position;  // along the slide, read while the item lives
  float to;
};
// Prints the case by name in test output, since the functions inside it have no readable form.
void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }

class SlideCaseTest : public TipsTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlideCaseTest, SlideOvershootsItsEndAndSettlesThere) {
  const SlideCase& c = GetParam();
  engine::Time::SetScale(0);
  c.show();
  Frames(1);
  // Read in the first frame, so this is the start of the slide: 128 for the toast.
  float from = c.position();
  float furthest = from;
  for (int i = 0; i < Seconds(0.4f); ++i) {
    Frames(1);
    float at = c.position();
    // The product is positive when the item is further along the slide, whichever way it runs. The
    // toast moves from 128 to 0, so a lower x counts as further, and it has to get below -1.28 to
    // pass the 1 % check.
    if ((c.to - from) * (at - furthest) > 0) furthest = at;
  }
  // Past the end by more than 1 % of the slide at some frame (below 0 for the toast, above 180 for the tip).
  EXPECT_GT((furthest - c.to) / (c.to - from), 0.01f) << "from " << from << ", furthest " << furthest;
  EXPECT_NEAR(c.position(), c.to, 1e-3);
}

// The money tip is shown with a null target here, which is allowed: only the slide of its root
// inside the tip is measured.
INSTANTIATE_TEST_SUITE_P(
    Eases, SlideCaseTest,
    ::testing::Values(SlideCase{"toastLocalX", [] { Tips::Show("hello", 500, 32, 4); },
                                [] { return Tips::sLastTips->node().localPosition().x; }, 0},
                      SlideCase{"moneyTipRootX",
                                [] { MoneyTips::Show(10, nullptr, false); },
                                [] { return MoneyTips::lastMoneyTips->vvroot_Rect()->anchoredPosition().x; },
                                180}),
    [](const ::testing::TestParamInfo<SlideCase>& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace halvik
