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
#include "tools/cheating_box.h"

namespace halvik {
namespace {

constexpr int kShotWidth = 405;
constexpr int kShotHeight = 720;

class SettingScreenshotTest : public render_test::OffscreenTest {
 protected:
  void SetUp() override {
    if (!render_test::SharedWindow()) {
      engine::WindowOptions options;
      options.width = kShotWidth;
      options.height = kShotHeight;
      options.offscreen = true;
      options.vsync = false;
      std::string error;
      render_test::DrawingAllocations drawing;
      render_test::SharedWindow() = engine::Window::Open(options, &error);
    }
    OffscreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    engine::Prefs::DeleteAll();
    // A channel that sells the removal of ads, so every button of the popup shows.
    SDKControllerBase::SetString("channel", "ios_appstore");
    SampleSound2D::OnKey2Audio = [](const std::string&, std::string&, bool&, float&, float&) { return false; };
    app = &engine::Node::Create("app").Add<HalvikApplicationStandaloneImp>();
    ProgressionServices::application = app;
    GameManager::Init();
    app->ReadRemoteParams(R"({"redeem": true})");
  }
  void TearDown() override {
    SampleSound2D::OnKey2Audio = nullptr;
    ProgressionServices::application = nullptr;
    ShopManager::Reset();
    ThemeManager::Reset();
    GameManager::ResetForTests();
    engine::Prefs::DeleteAll();
    OffscreenTest::TearDown();
  }
  static engine::Node& Canvas() {
    engine::Node& node = engine::Node::Create("Canvas");
    node.Add<engine::ui::Canvas>();
    node.Add<engine::ui::CanvasScaler>().referenceResolution = {720, 1280};
    return node;
  }

  HalvikApplicationStandaloneImp* app = nullptr;
};

TEST_F(SettingScreenshotTest, EachSettingsScreenOpensInTheWindow) {
  struct Screen {
    const char* name;
    std::function<void(engine::Node& canvas)> open;
  };
  const Screen screens[] = {
      {"setting_page", [](engine::Node& canvas) { SettingPage::Create(&canvas, nullptr); }},
      {"pause_page", [](engine::Node& canvas) { PausePage::Create(&canvas, nullptr, nullptr); }},
      {"redeem_box", [](engine::Node&) { RedeemPanel::Create(); }},
      {"reward_box", [](engine::Node&) { RewardPanel::Create(RewardPanel::RewardType::gem, 500); }},
      {"cheating_box", [](engine::Node&) { CheatingBox::Create(); }},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    engine::Node& canvas = Canvas();
    screen.open(canvas);
    auto image = Frame(60);
    ASSERT_TRUE(image);
    render_test::SaveShot(*image, std::string(screen.name) + ".png");
    engine::Destroy(canvas);
    engine::Engine::Run(1);
  }
}

}  // namespace
}  // namespace halvik
