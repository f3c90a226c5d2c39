// The settings popup, the pause popup with the same dashboard, the redeem and reward popups and the cheat panel drawn offscreen with the shipped
// tables and layouts once their openings have played; each picture is written as a PNG next to the test's
// temporary files (HALVIK_SCREENSHOT_DIR chooses the folder) to be looked at.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/render/render_fixture.h"
#include "engine/ui/canvas.h"
#include "features/pause_popup.h"
#include "features/redeem_panel.h"
#include "features/redeem_reward_panel.h"
#include "features/setting_page.h"
#include "framework/sample_sound_2d.h"
#include "platform/halvik_application_standalone.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "support/popup_screenshot_fixture.h"
#include "tools/cheating_box.h"

namespace halvik {
namespace {

class SettingScreenshotTest : public popup_test::PopupScreenshotTest {
 protected:
  void SetUp() override {
    PopupScreenshotTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    app->ReadRemoteParams(R"({"redeem": true})");
  }
  // A channel that sells the removal of ads, so every button of the popup shows.
  void BeforeGameInit() override { SDKControllerBase::SetString("channel", "ios_appstore"); }
};

TEST_F(SettingScreenshotTest, EachSettingsScreenOpensInTheWindow) {
  const Screen screens[] = {
      {"setting_page", [](engine::Node& canvas) { SettingPage::Create(&canvas, nullptr); }},
      {"pause_page", [](engine::Node& canvas) { PausePage::Create(&canvas, nullptr, nullptr); }},
      {"redeem_box", [](engine::Node&) { RedeemPanel::Create(); }},
      {"reward_box", [](engine::Node&) { RewardPanel::Create(RewardPanel::RewardType::gem, 500); }},
      {"cheating_box", [](engine::Node&) { CheatingBox::Create(); }},
  };
  ShootEach(screens);
}

}  // namespace
}  // namespace halvik
