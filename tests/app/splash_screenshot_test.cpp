// The splash drawn offscreen: the game's logo block shows on the start page, inside its rectangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/game_application.h"
#include "app/splash_node.h"
#include "engine/app.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/render/render_fixture.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/ui/rect.h"
#include "platform/publish_setting.h"

namespace halvik {

namespace {

class SplashScreenshotTest : public render_test::OffscreenTest {
 protected:
  void TearDown() override {
    OffscreenTest::TearDown();
    PublishSettingData::Reset();
    GameApplication::IsLoadingRes = false;
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
  }
};

bool NearlyWhite(engine::Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }

TEST_F(SplashScreenshotTest, LogoBlockIsDrawnInItsRectangle) {
#if defined(__SANITIZE_ADDRESS__)
  // In this program the leak checker's exit scan crashes on the software renderer's worker threads
  // under load, after the test has passed; the drawing is checked by the unsanitised suite.
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  // A channel without health notices or a consent question: the start page shows at once.
  PublishSettingSO settings;
  settings.channelType = ChannelType::GooglePlay;
  PublishSettingData::Use(settings);
  GameApplication::IsLoadingRes = true;

  std::ifstream in(engine::App::PackagedDir() / "scenes/Startup.json");
  engine::Json roots = engine::Json::parse(in);
  roots.erase(roots.begin());  // no application root: its start-up is not what is looked at here
  engine::Templates::BuildRoots(roots, "Startup");
  auto* splash = engine::Scenes::FindFirst<SplashNode>(true);
  ASSERT_NE(splash, nullptr);
  splash->Show([] {});

  auto image = Frame(10);
  ASSERT_TRUE(image);
  engine::Node* logo = engine::Scenes::FindPath("Canvas/SplashNode/BeginPage/GameLogo");
  ASSERT_NE(logo, nullptr);
  std::array<engine::Vector3, 4> corners = logo->Get<engine::ui::Rect>()->GetWorldCorners();
  int x0 = static_cast<int>(corners[0].x), y0 = static_cast<int>(corners[0].y);
  int x1 = static_cast<int>(corners[2].x), y1 = static_cast<int>(corners[2].y);
  ASSERT_LT(x0, x1);
  ASSERT_LT(y0, y1);
  ASSERT_GE(x0, 0);
  ASSERT_LE(x1, image->width());

  // The title's white letters fill part of the block and nothing of the strip of the same size above it
  // (the image's rows run bottom up, like the rectangle's corners).
  auto whiteIn = [&](int top, int bottom) {
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image->height()); ++y)
      for (int x = x0; x < x1; ++x) count += NearlyWhite(image->GetPixel(x, y)) ? 1 : 0;
    return count;
  };
  int area = (x1 - x0) * (y1 - y0);
  int inside = whiteIn(y0, y1);
  int above = whiteIn(y1, y1 + (y1 - y0));
  EXPECT_GT(inside, area / 50) << "the title is drawn";
  EXPECT_LT(inside, area / 2) << "over a dark plate, not a blank white block";
  EXPECT_LT(above, inside / 4);
}

}  // namespace

}  // namespace halvik
