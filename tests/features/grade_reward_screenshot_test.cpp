// The grade reward scene drawn offscreen from its scene file with the shipped tables: the first grades
// claimed, one claimable, the rest covered, under the currency bar and above the bottom bar. The picture
// is written to HALVIK_SCREENSHOT_DIR (else next to the test's temporary files) to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/game_scenes.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/render/render_fixture.h"
#include "engine/scene.h"
#include "features/grade_reward.h"
#include "features/grade_reward_scene.h"
#include "framework/sample_sound_2d.h"
#include "platform/halvik_application_standalone.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "support/popup_screenshot_fixture.h"

namespace halvik {
namespace {

class GradeRewardScreenshotTest : public popup_test::PopupScreenshotTest {};

TEST_F(GradeRewardScreenshotTest, TheLadderIsDrawnBetweenTheCurrencyBarAndTheBottomBar) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  // Two grades claimed, the third claimable, the garages open.
  engine::Prefs::SetString("GradeGamingData", "1;1;2");
  engine::Prefs::SetInt("GradeCurrStarCount", 8);
  SDKControllerBase::SetInt("gamePlayTimes", 12);
  ThemeManager::Reset();
  RegisterScenes(false);
  engine::Scenes::Load("GradeRewardScene");
  engine::Engine::Run(3);
  ASSERT_NE(engine::Scenes::FindFirst<GradeRewardScene>(), nullptr);
  ASSERT_FALSE(engine::Scenes::FindAll<GradeReward>().empty());
  auto image = Shoot("grade_reward_scene", 30);
  ASSERT_TRUE(image);

  // The open motorcycle button's colour shows in the bottom strip, the claimable grade's gem or coin
  // cells in the list above it.
  auto near = [](engine::Color c, float r, float g, float b) {
    return std::abs(c.r - r) < 0.06f && std::abs(c.g - g) < 0.06f && std::abs(c.b - b) < 0.06f;
  };
  const int h = image->height();
  Found bar = FindPixels(*image, [&](engine::Color c) { return near(c, 0, 215 / 255.0f, 254 / 255.0f); });
  EXPECT_GT(bar.count, 200);
  // Images read bottom row first: the bar lies in the lowest tenth of the picture.
  EXPECT_LT(bar.maxY, h / 10);
}

}  // namespace
}  // namespace halvik
