#pragma once
// The race scene built from its scene file, with its race started by a touch, for the tests of the
// race's reactions, time scale, bullet time and end: the preloaded content, the statics reset, the
// analytics recorded, and the scene's private steps reachable through GameSceneTestAccess.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_scenes.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "engine/input/input.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "framework/halvik_utils.h"
#include "framework/panex_event.h"
#include "framework/sound_2d.h"
#include "platform/sdk_controller.h"
#include "progression/challenge_manager.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "race/game_scene.h"
#include "world/game_world_map.h"
#include "world/motorcycle.h"
#include "world/motorcycle_ai.h"
#include "world/motorcycle_host.h"
#include "world/world_fixture.h"

namespace halvik {

class GameSceneTestAccess {
 public:
  static void HostBeAttacked(GameScene& g, Motorcycle* victim, Motorcycle* aggressor, int combo) {
    g.OnHostBeAttacked(victim, aggressor, combo);
  }
  static void AIBeAttacked(GameScene& g, Motorcycle* victim, Motorcycle* aggressor, int combo) {
    g.OnAIBeAttacked(victim, aggressor, combo);
  }
  static void VehicleBeAttacked(GameScene& g, MapUnitVehicle* vehicle, Motorcycle* aggressor, int combo) {
    g.OnVehicleBeAttacked(vehicle, aggressor, combo);
  }
  static void HitAI(GameScene& g, float strength) { g.OnHostHitAI(strength); }
  static void HitObstacle(GameScene& g) { g.OnHostHitObstacle(); }
  static void Accelerate(GameScene& g, bool start) { g.OnHostAccelerate(start); }
  static void ShowCombKill(GameScene& g, int comb) { g.ShowCombKill(comb); }
  static void HangTimeEnter(GameScene& g, MapUnitJumpPlatform* platform) { g.OnHangTimeEnter(platform); }
  static void HangTimeExit(GameScene& g) { g.OnHangTimeExit(); }
  static void Shot(GameScene& g, engine::ui::PointerEventData& data) { g.OnBulletTimeShot(data); }
  static void AccResult(GameScene& g, bool success) { g.OnAccResult(success); }
  static void Continue(GameScene& g, const std::string& behavior) { g.OnContinue(behavior); }
  static void GiveUp(GameScene& g, const std::string& behavior) { g.OnGiveUp(behavior); }
  static bool Dying(const GameScene& g) { return g.dying_; }
  static float BossHPShare(const GameScene& g) { return g.BossHPShare(); }
  static bool ShotArmed(GameScene& g) {
    PanexEvent* touch = g.vvFullScreenEvent_PanexEvent();
    return touch && touch->onPointerDown.Contains(&g, &GameScene::OnBulletTimeShot);
  }
  // Home equipment.
  static void PressDesktop(GameScene& g) { g.OnPressDesktop(); }
  static void HomeEquipmentChanged(GameScene& g, bool isWeapon) { g.OnHomeEquipmentChanged(isWeapon); }
};

// Whether a popup's layout is shipped yet. A popup whose layout is not is logged as an error when it
// opens; this declares those lines, so a test checks the race's side and skips the popup's.
inline bool LayoutShipped(const std::string& layout) {
  return engine::Assets::Locate(HalvikUtils::GetTemplateAddress(layout)) ||
         std::filesystem::exists(engine::App::PackagedDir() / "resources" / (layout + ".json"));
}
inline bool ExpectPopupLayout(const std::string& layout) {
  bool shipped = LayoutShipped(layout);
  if (!shipped) testing_support::ExpectLog(engine::LogLevel::Error, layout);
  return shipped;
}

// The first rival on the track, or null.
inline MotorcycleAI* FirstRival(GameScene& game) {
  for (const auto& player : game.vvMapRoot_GameWorldMap()->players())
    if (auto* rival = dynamic_cast<MotorcycleAI*>(player.get())) return rival;
  return nullptr;
}

class RaceFlowFixture : public WorldFixture {
 protected:
  using Mode = GameScene::SceneMode;

  void SetUp() override {
    WorldFixture::SetUp();
    Preload();
    // The application's sound player, which starts and stops the race's looping effects.
    engine::Node::Create("Sound2D").Add<Sound2D>();
    RegisterScenes(false);
    ResetStatics();
    GameManager::trackSink = [this](const std::string& name, const GameManager::TrackParams& params) {
      tracked.push_back(name);
      trackedParams.push_back(params);
    };
  }
  void TearDown() override {
    GameManager::trackSink = nullptr;
    engine::Time::SetScale(1);
    GameManager::KillTimeScale();
    ResetStatics();
    ShopManager::Reset();
    ThemeManager::Reset();
    WorldFixture::TearDown();
  }
  static void ResetStatics() {
    GameScene::sceneMode = Mode::normal;
    GameScene::lastTrialShopData = nullptr;
    GameScene::lastTrialShopDataUseCounter = 0;
    GameScene::IsBossLevel = false;
    GameManager::nowTrailWeaponData = nullptr;
    GameManager::nowTrailMotorData = nullptr;
    GameManager::isAccMode = false;
    GameManager::SetNeedRevenge(false);
  }
  static void SetPlayTimes(int playTimes) {
    SDKControllerBase::SetInt("gamePlayTimes", playTimes);
    ThemeManager::Reset();
    ThemeManager::Instance();
  }
  // The scene file built into the test scene, the track loaded.
  GameScene& Build() {
    EXPECT_TRUE(BuildGameScene());
    GameScene* game = GameScene::current();
    EXPECT_NE(game, nullptr);
    for (int i = 0; i < 600 && game && !game->vvMapRoot_GameWorldMap()->elementsLoaded(); ++i) Frames(1);
    return *game;
  }
  // Built and started by a tap; the finger stays down.
  GameScene& Start() {
    if (GameScene::sceneMode == Mode::normal) {
      testing_support::ExpectLog(engine::LogLevel::Warning, "weaponkey:");
      testing_support::ExpectLog(engine::LogLevel::Warning, "templatekay:");
    }
    GameScene& game = Build();
    Down();
    Frames(1);
    EXPECT_TRUE(game.isGamePlaying);
    return game;
  }
  static void Down() {
    engine::Input::FeedPointerDown(0, {static_cast<float>(engine::Screen::width()) * 0.5f,
                                       static_cast<float>(engine::Screen::height()) * 0.4f});
  }
  static void Up() {
    engine::Input::FeedPointerUp(0, {static_cast<float>(engine::Screen::width()) * 0.5f,
                                     static_cast<float>(engine::Screen::height()) * 0.4f});
  }
  // Frames until `seconds` of real time have passed.
  void RealSeconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  int Tracked(const std::string& name) const {
    int count = 0;
    for (const auto& t : tracked) count += t == name;
    return count;
  }
  int Sounded(const std::string& key) const {
    int count = 0;
    for (const auto& s : sounds) count += s == key;
    return count;
  }

  std::vector<std::string> tracked;
  std::vector<GameManager::TrackParams> trackedParams;
};

}  // namespace halvik
