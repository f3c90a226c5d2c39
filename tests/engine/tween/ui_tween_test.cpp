// Tweens of UI components: alpha, colour, fill, anchored position, size and UV rectangle, and targets
// that tell components on one node apart.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/node.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/tween/tween_animation.h"
#include "engine/tween/ui_tweens.h"
#include "support/engine_fixture.h"

namespace engine {
namespace {

// Runs tweens on UI components for a chosen number of frames and compares the properties they
// drive with values worked out by hand. Tweens start through the static Tween calls or from a
// layout, and Seconds then advances the engine, so a property is read only after the time it
// needs.
class UiTweenTest : public testing_support::EngineFixture {
 protected:
  // Counts 60 frames to a second and rounds, so a product just under a whole number does not lose
  // a frame; 0.25 s gives 15.
  void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }
};

TEST_F(UiTweenTest, EachShortcutMovesItsProperty) {
  Node& node = Node::Create("title");
  auto& rect = ui::Rect::Ensure(node);
  auto& image = node.Add<ui::Image>();
  auto& group = node.Add<ui::CanvasGroup>();
  Node& rawNode = Node::Create("thumbnail");
  auto& raw = rawNode.Add<ui::RawImage>();
  image.SetColor(Color::red);
  image.SetFillAmount(0.0f);
  rect.SetAnchoredPosition({0, 1200});

  Tween::Fade(group, 0.0f, 1.0f).SetEase(Ease::Linear);
  Tween::ToColor(image, Color::white, 1.0f).SetEase(Ease::Linear);
  Tween::FillAmount(image, 1.0f, 1.0f).SetEase(Ease::OutBack);
  Tween::AnchorPosY(rect, 560.0f, 1.0f).SetEase(Ease::Linear);
  Tween::SizeDelta(rect, {270, 204}, 1.0f).SetEase(Ease::Linear);
  // Relative and incremental, so each one-second loop adds another 1 to x: after 2.5 s in all it
  // stands at 2.5, while the width, with a change of 0, stays 1.
  Tween::UvRect(raw, {1, 0, 0, 0}, 1.0f).SetRelative().SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  Seconds(0.5f);
  EXPECT_NEAR(group.alpha(), 0.5f, 1e-3f);
  EXPECT_EQ(image.color(), Color(1, 0.5f, 0.5f, 1));
  EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);  // the overshoot is clamped by the image
  EXPECT_EQ(rect.anchoredPosition(), Vector2(0, 880));
  EXPECT_EQ(rect.sizeDelta(), Vector2(185, 152));
  Seconds(2.0f);
  EXPECT_NEAR(raw.uvRect().x, 2.5f, 1e-3f);
  EXPECT_FLOAT_EQ(raw.uvRect().width, 1.0f);

  Tween::Fade(image, 0.25f, 0.5f).SetEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_EQ(image.color(), Color(1, 1, 1, 0.25f));
}

TEST_F(UiTweenTest, StoppingTheImageTweensLeavesTheRectTweens) {
  Node& node = Node::Create("title");
  auto& rect = ui::Rect::Ensure(node);
  auto& image = node.Add<ui::Image>();
  Tween colour = Tween::ToColor(image, Color::black, 1.0f);
  Tween size = Tween::SizeDelta(rect, {10, 10}, 1.0f);
  // The image is the target here, not its node, so the size tween survives although its rectangle
  // sits on the same node.
  EXPECT_EQ(Tween::Kill(image), 1);
  EXPECT_FALSE(colour.IsActive());
  EXPECT_TRUE(size.IsActive());
  EXPECT_EQ(Tween::Kill(node), 0);
}

TEST_F(UiTweenTest, LayoutTweenAnimationOfAUiKind) {
  Json layout = Json::parse(R"({"name": "Image", "components": [
      {"type": "CanvasGroup"},
      {"type": "TweenAnimation", "animation": "Fade", "to": 0, "duration": 0.5, "ease": "Linear",
       "loops": -1, "loopType": "Yoyo", "unscaled": true}]})");
  Node& node = Templates::Build(layout, nullptr, "test");
  auto* group = node.Get<ui::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  // With the time scale at 0, the tween can advance only because the layout marks it unscaled.
  Time::SetScale(0.0f);
  Seconds(0.25f);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-3f);
  // That makes 0.75 s: the first 0.5 s leg took alpha to 0, and half of the return leg brings it
  // back to 0.5.
  Seconds(0.5f);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-3f);  // on the way back
}

}  // namespace
}  // namespace engine
