// The race HUD's floating numbers: where a copy of the template lands, what it says, how it rises and
// fades on unscaled time and ends on game time, and which instance racers reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_fixture.h"
#include "progression/game_manager.h"
#include "race/game_world_level_info.h"

namespace halvik {
namespace {

namespace ui = engine::ui;
using engine::Node;
using engine::Vector3;

constexpr float kDt = 1.0f / 60.0f;

int Seconds(float seconds) { return static_cast<int>(seconds / kDt + 0.5f); }

class GameWorldLevelInfoTest : public testing_support::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    GameManager::ResetForTests();
    Node& eye = Node::Create("Main Camera");
    eye.SetTag("MainCamera");
    eye.Add<engine::Camera>();
    canvas = &MakeCanvas();
    topLayer = &Node::Create("TopLayer", &canvas->node());
    ui::Rect::Ensure(*topLayer);
    hud = &GameWorldLevelInfo::Create(*topLayer);
    Frames(1);  // the canvas lays itself out
  }
  void TearDown() override {
    GameManager::ResetForTests();
    UiFixture::TearDown();
  }

  // The live copies of the template, in creation order.
  std::vector<Node*> Copies() const {
    std::vector<Node*> out;
    for (int i = 0; i < topLayer->ChildCount(); ++i) {
      Node* child = topLayer->Child(i);
      if (child != &hud->node() && !child->destroyPending()) out.push_back(child);
    }
    return out;
  }
  static ui::Text& TextOf(Node& copy) { return *copy.Get<ui::Text>(); }

  ui::Canvas* canvas = nullptr;
  Node* topLayer = nullptr;
  GameWorldLevelInfo* hud = nullptr;
};

TEST_F(GameWorldLevelInfoTest, RacersReachTheLiveInstanceOnly) {
  EXPECT_EQ(GameWorldLevelInfo::current(), hud);
  engine::Destroy(hud->node());
  Frames(1);
  EXPECT_EQ(GameWorldLevelInfo::current(), nullptr);
}

TEST_F(GameWorldLevelInfoTest, ACopyLandsOnTheHudCanvasOneMetreAboveTheAnchor) {
  // Straight ahead of the camera once raised by 1: the screen's centre.
  Node* copy = hud->ShowFloatingText(Vector3(0, -1, 10), "12", engine::Color(0, 1, 0, 1), 1.25f, 0.35f, 2);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(Copies().size(), 1u);
  EXPECT_EQ(copy->parent(), topLayer);
  EXPECT_TRUE(copy->activeInHierarchy());
  // The canvas is an overlay: its world units are screen pixels.
  EXPECT_NEAR(copy->position().x, 360, 0.5f);
  EXPECT_NEAR(copy->position().y, 640, 0.5f);
  EXPECT_FLOAT_EQ(copy->localScale().x, 1.25f);
  EXPECT_EQ(TextOf(*copy).text(), "12");
  // The template itself stays hidden and unchanged.
  Node* flyNumber = hud->node().Find("aiFlyNumber");
  ASSERT_NE(flyNumber, nullptr);
  EXPECT_FALSE(flyNumber->activeSelf());
  EXPECT_EQ(flyNumber->Get<ui::Text>()->text(), "0");
}

// The number rises 20 units in 1 s and holds its alpha for 0.85 s, then fades over the fade time, on
// unscaled time at any time scale; its end counts game time, so slow motion keeps the faded copy longer.
class FloatingClockTest : public GameWorldLevelInfoTest, public ::testing::WithParamInterface<float> {};

TEST_P(FloatingClockTest, RisesAndFadesOnUnscaledTimeAndEndsOnGameTime) {
  const float scale = GetParam();
  engine::Time::SetScale(scale);
  Node* copy = hud->ShowFloatingText(Vector3(0, 0, 10), "Miss", engine::Color(0, 1, 0, 1), 1.25f, 0.35f, 2);
  ASSERT_NE(copy, nullptr);
  engine::Ref<Node> handle(copy);
  float startY = copy->localPosition().y;

  Frames(Seconds(0.5f) + 1);  // tweens start moving in the frame after they are made
  EXPECT_NEAR(copy->localPosition().y - startY, 10, 0.5f);
  EXPECT_FLOAT_EQ(TextOf(*copy).color().a, 1);

  Frames(Seconds(0.5f));  // 1 s
  EXPECT_NEAR(copy->localPosition().y - startY, 20, 1e-3);
  float alpha = TextOf(*copy).color().a;
  EXPECT_GT(alpha, 0);
  EXPECT_LT(alpha, 1);

  Frames(Seconds(0.25f));  // 1.25 s: 0.85 + 0.35 passed
  EXPECT_FLOAT_EQ(TextOf(*copy).color().a, 0);
  EXPECT_NEAR(copy->localPosition().y - startY, 20, 1e-3);

  Frames(Seconds(0.6f));  // 1.85 s
  EXPECT_TRUE(handle);
  Frames(Seconds(0.2f));  // 2.05 s: 2 s of game time only at full speed
  EXPECT_EQ(static_cast<bool>(handle), scale < 1.0f);
  if (scale > 0) {
    Frames(Seconds(2.0f / scale - 2.05f) + 2);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(Copies().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(ScaledSlowAndPaused, FloatingClockTest, ::testing::Values(1.0f, 0.2f, 0.0f));

TEST_F(GameWorldLevelInfoTest, EachCallMakesItsOwnCopy) {
  hud->ShowFloatingText(Vector3(0, 0, 10), "a", engine::Color(1, 0, 0, 1), 1, 0.2f, 1.5f);
  Frames(Seconds(0.5f));
  hud->ShowFloatingText(Vector3(0, 0, 10), "b", engine::Color(1, 0, 0, 1), 1, 0.2f, 1.5f);
  ASSERT_EQ(Copies().size(), 2u);
  Frames(Seconds(1.1f));  // the first has ended, the second lives on
  std::vector<Node*> left = Copies();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(TextOf(*left[0]).text(), "b");
}

TEST(GameWorldLevelInfoColour, ReboundReadsOnTheByteScale) {
  engine::Color rebound = GameWorldLevelInfo::reboundColor();
  EXPECT_FLOAT_EQ(rebound.r, 248.0f / 255.0f);
  EXPECT_FLOAT_EQ(rebound.g, 0);
  EXPECT_FLOAT_EQ(rebound.b, 1);
  EXPECT_FLOAT_EQ(rebound.a, 200.0f / 255.0f);
}

}  // namespace
}  // namespace halvik
