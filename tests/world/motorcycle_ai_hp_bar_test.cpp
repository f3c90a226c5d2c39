// The rival's floating HP bar from its shipped layout: following its point, and the timing of the fade,
// the fill and the blink of one hit.
#include <gtest/gtest.h>

#include "engine/node.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "framework/halvik_utils.h"
#include "world/ai_hp_bar.h"
#include "world_fixture.h"

namespace halvik {

namespace {

// Holds a bar made from its prefab, a separate node for it to follow, and a frame counter that
// lets the tests speak in seconds since the last hit.
class AIHPBarTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::Node& sceneRoot = engine::Node::Create("GameScene");
    engine::Node& canvas = engine::Node::Create("SceneCanvas", &sceneRoot);
    engine::Node& barNode = HalvikUtils::Instantiate("UI/Prefabs/GameScene/HPBar", &canvas);
    bar = barNode.Get<AIHPBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->hpImage);
    ASSERT_TRUE(bar->canvasGroup);
    follow = &engine::Node::Create("InfoBoxFollowPoint");
    follow->SetPosition({1, 2.6f, 30});
    bar->Init(*follow, 0.8f);
  }
  float alpha() const { return bar->canvasGroup->alpha(); }
  float fill() const { return bar->hpImage->fillAmount(); }
  // Runs to `seconds` after the last Show, at 60 frames a second.
  void RunTo(float seconds) {
    // Adding 0.5 rounds to the nearest frame: 1.95 s is frame 117 even if the float product falls
    // just below it.
    int frame = static_cast<int>(seconds * 60 + 0.5f);
    // Times count from the last Show and only the difference is run, so calls after one Show must
    // go forward in time.
    Frames(frame - framesSinceShow);
    framesSinceShow = frame;
  }
  void Show(float raw, float now) {
    bar->Show(raw, now);
    framesSinceShow = 0;
  }

  AIHPBar* bar = nullptr;
  engine::Node* follow = nullptr;
  int framesSinceShow = 0;
};

TEST_F(AIHPBarTest, TheLayoutGivesAHiddenBarFilledToItsStartThatFollowsItsPoint) {
  EXPECT_EQ(bar->hpImage->node().parent(), &bar->node()) << "the fill is the first child";
  EXPECT_EQ(bar->hpImage->type(), engine::ui::Image::Type::Filled);
  EXPECT_FLOAT_EQ(alpha(), 0);
  EXPECT_FLOAT_EQ(fill(), 0.8f);
  Frames(1);
  EXPECT_EQ(bar->node().position(), follow->position());
  follow->SetPosition({-2, 2.6f, 45});
  Frames(1);
  EXPECT_EQ(bar->node().position(), engine::Vector3(-2, 2.6f, 45));
  // The bar is not a child of its point, so it outlives it and must cope with the point being
  // gone.
  engine::Destroy(*follow);
  Frames(2);
  EXPECT_EQ(bar->node().position(), engine::Vector3(-2, 2.6f, 45)) << "stays where the rival was";
}

// The fill starts at the raw value at once and takes 0.6 s to drop. The bar is fully visible by
// 0.2 s, stays so for about two seconds and has faded out by 2.3 s.
TEST_F(AIHPBarTest, AHitShowsTheBarDropsTheFillAndHidesItTwoSecondsLater) {
  Show(0.8f, 0.5f);
  EXPECT_FLOAT_EQ(fill(), 0.8f);
  RunTo(0.1f);
  EXPECT_GT(alpha(), 0.3f);
  EXPECT_LT(alpha(), 1);
  RunTo(0.2f);
  EXPECT_FLOAT_EQ(alpha(), 1);
  EXPECT_GE(fill(), 0.5f);
  EXPECT_LT(fill(), 0.8f);
  RunTo(0.65f);
  EXPECT_FLOAT_EQ(fill(), 0.5f);
  RunTo(1.95f);
  EXPECT_FLOAT_EQ(alpha(), 1) << "still shown until its delay ends";
  RunTo(2.3f);
  EXPECT_FLOAT_EQ(alpha(), 0);
}

// The second hit comes while the first one's fade-out is still pending. If that were left running,
// the bar would vanish half a second into the new show.
TEST_F(AIHPBarTest, AnotherHitRestartsTheShowAndTheFillFromItsRawValue) {
  Show(0.8f, 0.5f);
  RunTo(1.5f);
  Show(0.5f, 0.3f);
  EXPECT_FLOAT_EQ(fill(), 0.5f);
  RunTo(1.0f);  // 2.5 s after the first hit, whose fade-out was killed
  EXPECT_FLOAT_EQ(alpha(), 1);
  EXPECT_FLOAT_EQ(fill(), 0.3f);
  RunTo(2.3f);
  EXPECT_FLOAT_EQ(alpha(), 0);
}

// Seven half-blinks are an odd number, so a bar that starts shown ends hidden: 0.6 + 7 * 0.15 =
// 1.65 s.
TEST_F(AIHPBarTest, TheEmptyingHitBlinksSevenTimesAndEndsHidden) {
  Show(0.2f, 0);
  RunTo(0.55f);
  EXPECT_FLOAT_EQ(alpha(), 1);
  EXPECT_LT(fill(), 0.2f);
  // Half-blinks of 0.15 s after the 0.6 s fill: hidden at 0.75, shown at 0.9, ..., hidden at 1.65.
  RunTo(0.75f);
  // One frame is a ninth of a half-blink, about 0.11 of alpha, so the bound of 0.15 allows the
  // turn to fall one frame off.
  EXPECT_LT(alpha(), 0.15f);
  RunTo(0.9f);
  EXPECT_GT(alpha(), 0.85f);
  RunTo(1.5f);
  EXPECT_GT(alpha(), 0.85f);
  RunTo(1.7f);
  EXPECT_FLOAT_EQ(alpha(), 0);
  EXPECT_FLOAT_EQ(fill(), 0);
  // Well past the usual two-second hide, to show that nothing brings the bar back.
  RunTo(3.0f);
  EXPECT_FLOAT_EQ(alpha(), 0);
}

TEST_F(AIHPBarTest, AFailureInsideShowIsLogged) {
  // Destroyed immediately, so the image is already gone when Show reaches for it. The error must
  // end up in the log and not escape to the caller.
  engine::DestroyImmediate(&bar->hpImage->node());
  testing_support::ExpectLog(engine::LogLevel::Error, "AIHPBar.Show");
  Show(1, 0.5f);
  Frames(1);
}

}  // namespace

}  // namespace halvik
