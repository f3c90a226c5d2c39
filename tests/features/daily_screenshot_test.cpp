// The daily features' popups drawn offscreen with the shipped tables and layouts once their openings have
// played: each picture is written next to the test's temporary files (HALVIK_SCREENSHOT_DIR chooses the
// folder) to be looked at.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/feature_tables.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/render/render_fixture.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "features/daily_gift_panel.h"
#include "features/daily_signin_page.h"
#include "features/new_gift_panel.h"
#include "features/task_box.h"
#include "framework/sample_sound_2d.h"
#include "platform/halvik_application_standalone.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "progression/task_manager.h"
#include "progression/theme_manager.h"

namespace halvik {
namespace {

constexpr int kShotWidth = 405;
constexpr int kShotHeight = 720;

class DailyScreenshotTest : public render_test::OffscreenTest {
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
    SampleSound2D::OnKey2Audio = [](const std::string&, std::string&, bool&, float&, float&) { return false; };
    app = &engine::Node::Create("app").Add<HalvikApplicationStandaloneImp>();
    ProgressionServices::application = app;
    GameManager::Init();
  }
  void TearDown() override {
    SampleSound2D::OnKey2Audio = nullptr;
    ProgressionServices::application = nullptr;
    TaskManager::ForgetInstance();
    ShopManager::Reset();
    ThemeManager::Reset();
    GameManager::ResetForTests();
    engine::Prefs::DeleteAll();
    OffscreenTest::TearDown();
  }

  HalvikApplicationStandaloneImp* app = nullptr;
};

TEST_F(DailyScreenshotTest, EachDailyPopupOpensInTheWindow) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  struct Screen {
    const char* name;
    std::function<void(engine::Node& canvas)> open;
  };
  const Screen screens[] = {
      {"task_box",
       [](engine::Node& canvas) {
         // One task claimed, one under way, one just completed (its claim plays during the shot).
         TaskManager& tm = TaskManager::Instance();
         tm.taskNodes[0]->CompleteImmediate();
         tm.taskNodes[0]->Get();
         tm.taskNodes[1]->instanceValue = tm.taskNodes[1]->template_->value / 2;
         tm.taskNodes[1]->progress = 0.5f;
         tm.Save();
         tm.taskNodes[2]->CompleteImmediate();
         TaskBox::Create(&canvas, nullptr);
       }},
      {"signin_page",
       [](engine::Node& canvas) {
         GameManager::sSigninTimes = 2;
         GameManager::sNextSigninTime = 0;
         SigninPage::Create(&canvas, nullptr, nullptr);
       }},
      {"task_box_all_claimed",
       [](engine::Node& canvas) {
         TaskManager& tm = TaskManager::Instance();
         for (auto& node : tm.taskNodes) {
           node->CompleteImmediate();
           node->Get();
         }
         tm.ResetRefreshTime();
         TaskBox::Create(&canvas, nullptr);
       }},
      {"signin_page_coin_row",
       [](engine::Node& canvas) {
         GameManager::sSigninTimes = 5;
         GameManager::sNextSigninTime = 0;
         SigninPage::Create(&canvas, nullptr, nullptr);
       }},
      {"daily_gift_panel", [](engine::Node& canvas) { DailyGiftPanel::Create(&canvas); }},
      {"new_gift_panel", [](engine::Node& canvas) { NewGiftPanel::Create(&canvas); }},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    engine::Node& canvas = engine::Node::Create("Canvas");
    canvas.Add<engine::ui::Canvas>();
    canvas.Add<engine::ui::CanvasScaler>().referenceResolution = {720, 1280};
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
