// The one-life and star-war popups drawn offscreen with the shipped tables and layouts, once their
// openings have played; each picture is written next to the test's temporary files (HALVIK_SCREENSHOT_DIR
// chooses the folder) to be looked at.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render/render_fixture.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "features/one_life_panel.h"
#include "framework/custom_button.h"
#include "framework/sample_sound_2d.h"
#include "platform/halvik_application_standalone.h"
#include "progression/challenge_manager.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "race/game_world_lottery_result_panel.h"
#include "race/game_world_one_life_dead_panel.h"
#include "race/game_world_one_life_result_panel.h"
#include "support/popup_screenshot_fixture.h"

namespace halvik {
namespace {

// A single test hands ShootEach a table that pairs each picture's name with a function that
// prepares the state and opens a popup on the given canvas. The run is set up before the popup is
// created, so the popup can draw from it. The callbacks are null because no entry presses a button
// that needs them.
class OneLifeScreenshotTest : public popup_test::PopupScreenshotTest {};

TEST_F(OneLifeScreenshotTest, EachPopupOpensInTheWindow) {
  const Screen screens[] = {
      {"one_life_panel",
       [](engine::Node& canvas) {
         ChallengeManager& run = ChallengeManager::instance();
         run.Start();
         run.SetLevelIndex(3);
         OneLifePanel::Create(&canvas, nullptr, nullptr);
       }},
      {"one_life_dead_panel",
       [](engine::Node& canvas) {
         ChallengeManager& run = ChallengeManager::instance();
         run.Start();
         run.SetLevelIndex(4);
         // The tries are set after Start(), which gives a new run three of them; the other order
         // would lose the 2.
         run.SetRemainingTimes(2);
         GameWorldOneLifeDeadPanel::Create(canvas, nullptr, nullptr);
       }},
      {"one_life_result_panel",
       [](engine::Node& canvas) {
         ChallengeManager& run = ChallengeManager::instance();
         run.Start();
         run.SetLevelIndex(2);
         GameWorldOneLifeResultPanel::Create(canvas);
       }},
      {"lottery_result_panel",
       [](engine::Node& canvas) {
         // A fixed seed makes the random draws repeatable, so pictures from two runs can be
         // compared.
         engine::Random::Seed(3);
         GameWorldLotteryResultPanel::Create(canvas);
         // The engine runs between creation and lookup to let the new panel get going before a
         // cell is pressed. If no panel is found, the press is skipped.
         engine::Engine::Run(2);
         if (auto* panel = engine::Scenes::FindFirst<GameWorldLotteryResultPanel>()) {
           CustomButton& cell = *panel->vvgrids()->Child(1)->Get<CustomButton>();
           // The event is raised directly with the cell as its sender, so the handler can tell
           // which cell was picked.
           cell.onClickWithSender.Invoke(cell);
         }
       }},
  };
  ShootEach(screens);
}

}  // namespace
}  // namespace halvik
