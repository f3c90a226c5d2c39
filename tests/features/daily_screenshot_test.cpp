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
#include "support/popup_screenshot_fixture.h"

namespace halvik {
namespace {

class DailyScreenshotTest : public popup_test::PopupScreenshotTest {
 protected:
  void TearDown() override {
    TaskManager::ForgetInstance();
    PopupScreenshotTest::TearDown();
  }
};

TEST_F(DailyScreenshotTest, EachDailyPopupOpensInTheWindow) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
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
  ShootEach(screens);
}

}  // namespace
}  // namespace halvik
