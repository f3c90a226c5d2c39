// The settings dashboard inside the race's pause popup: a sensitivity released there is the steering
// sensitivity of the player's vehicle when the race resumes, and the switch animations run while the
// race is paused at time scale 0.
#include <gtest/gtest.h>

#include <string>

#include "app/game_scenes.h"
#include "engine/input/input.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "features/pause_popup.h"
#include "features/setting_board.h"
#include "framework/custom_button.h"
#include "progression/game_manager.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "race/game_scene.h"
#include "support/log_watch.h"
#include "world/game_world_map.h"
#include "world/motorcycle_host.h"
#include "world/world_fixture.h"

namespace halvik {
namespace {

class SettingRaceTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    Preload();
    RegisterScenes(false);
    GameScene::sceneMode = GameScene::SceneMode::normal;
  }
  void TearDown() override {
    ShopManager::Reset();
    ThemeManager::Reset();
    WorldFixture::TearDown();
  }
  GameScene& Race() {
    EXPECT_TRUE(BuildGameScene());
    GameScene* game = GameScene::current();
    EXPECT_NE(game, nullptr);
    for (int i = 0; i < 600 && game && !game->vvMapRoot_GameWorldMap()->elementsLoaded(); ++i) Frames(1);
    return *game;
  }
  // A tap that starts the race.
  void Tap() {
    const float x = static_cast<float>(engine::Screen::width()) * 0.5f;
    const float y = static_cast<float>(engine::Screen::height()) * 0.4f;
    engine::Input::FeedPointerDown(0, {x, y});
    Frames(1);
    engine::Input::FeedPointerUp(0, {x, y});
  }
  // A pointer far right of the screen: past the track's right end whatever the canvas's mapping.
  static engine::ui::PointerEventData FarRight() {
    engine::ui::PointerEventData event;
    event.position = {static_cast<float>(engine::Screen::width()) * 4, static_cast<float>(engine::Screen::height()) * 0.5f};
    return event;
  }
};

TEST_F(SettingRaceTest, ASensitivityChangedInThePauseSteersTheResumedRace) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "weaponkey:");
  testing_support::ExpectLog(engine::LogLevel::Warning, "templatekay:");
  GameManager::SetSensitivityFactor(0.5f);
  GameScene& game = Race();
  Tap();
  Frames(20);
  ASSERT_NE(game.host.get(), nullptr);
  const float before = game.host->mcf_horizontal_sensitivity;
  EXPECT_FLOAT_EQ(before, GameManager::sensitivityValue());

  game.vvpause_CustomButton()->onClick.Invoke();
  PausePage* page = nullptr;
  for (int i = 0; i < 30 && !(page && page->ready()); ++i) {
    Frames(1);
    page = engine::Scenes::FindFirst<PausePage>();
  }
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->ready());
  ASSERT_EQ(engine::Time::scale(), 0.0f);
  Frames(40);  // the opening, on unscaled time
  SettingBoard* board = engine::Scenes::FindFirst<SettingBoard>();
  ASSERT_NE(board, nullptr);
  EXPECT_FLOAT_EQ(board->vvsensitivityDot()->localPosition().x, 0);

  // The music switch animates although the race stands still.
  auto* music = board->vvmusicNode()->Get<SettingBoard::FuncSwitch>();
  ASSERT_NE(music, nullptr);
  const float from = music->dot->node().localPosition().x;
  EXPECT_FLOAT_EQ(from, music->IsOpened() ? 40 : -40) << "the knob rests at the stored state";
  music->PressSwitch();
  Frames(20);
  EXPECT_FLOAT_EQ(music->dot->node().localPosition().x, -from);

  auto right = FarRight();
  board->OnTouchSensitivityDown(right);
  board->OnTouchSensitivityUp(right);
  EXPECT_EQ(GameManager::sensitivityFactor(), 1.0f);
  page->vvcontinueBtn()->Get<CustomButton>()->onClick.Invoke();
  Frames(2);
  EXPECT_FLOAT_EQ(game.host->mcf_horizontal_sensitivity, GameManager::sensitivityValue());
  EXPECT_GT(game.host->mcf_horizontal_sensitivity, before) << "the full-right factor steers harder";
}

}  // namespace
}  // namespace halvik
