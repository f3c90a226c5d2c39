// The star-war entry popup drawn offscreen with the shipped tables and layout, on a first visit and once
// the free entry is spent; each picture is written next to the test's temporary files
// (HALVIK_SCREENSHOT_DIR chooses the folder) to be looked at.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/render/render_fixture.h"
#include "engine/ui/canvas.h"
#include "features/star_war_panel.h"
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

class StarWarPanelScreenshotTest : public popup_test::PopupScreenshotTest {
 protected:
  StarWarPanelScreenshotTest() : PopupScreenshotTest(false) {}
};

TEST_F(StarWarPanelScreenshotTest, ThePopupOpensInTheWindow) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  for (bool firstVisit : {true, false}) {
    SCOPED_TRACE(firstVisit ? "first visit" : "free entry spent");
    if (!firstVisit) SDKControllerBase::SetInt(StarWarPanel::kFirstPlayKey, 1);
    engine::Node& canvas = Canvas();
    StarWarPanel::Create(&canvas, nullptr);
    auto image = Shoot(firstVisit ? "star_war_panel" : "star_war_panel_spent");
    ASSERT_TRUE(image);
    engine::Destroy(canvas);
    engine::Engine::Run(1);
  }
}

}  // namespace
}  // namespace halvik
