#pragma once
// The race HUD's top strip and its floating combat numbers. Before the race it shows the mode's pre-race
// group (the level caption and theme strip, the one-life challenge header or the beast header); once the
// race plays it shows the progress bar with the player's rank, or the boss's HP bar on boss levels.
//
// One instance lives on the race scene's HUD; racers and bosses reach it through current(), which is null
// when no race HUD exists, so they run without one. Every floating number is a copy of the HUD's template
// text "aiFlyNumber", placed on the HUD's canvas over a world anchor; its rise and fade run on unscaled
// time, its end on game time (slow motion keeps a faded copy a little longer).

#include <optional>
#include <string>
#include <string_view>

#include "data/config_enums.h"
#include "engine/component.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/ui_binding.h"
#include "race/game_scene.h"

namespace engine {
class Camera;
class Node;
namespace ui {
class RectMask2D;
}
}  // namespace engine

namespace halvik {

class Boss;
class GameWorldMap;
class MapUnitVehicle;
class Motorcycle;
class MotorcycleAI;
class MotorcycleHost;

class GameWorldLevelInfo : public engine::Component {
  using Text = engine::ui::Text;
  using Image = engine::ui::Image;
  using CanvasGroup = engine::ui::CanvasGroup;

 public:
  static constexpr const char* kLayout = "UI/Prefabs/GameScene/GameWorldLevelInfo";
  static constexpr const char* kChallengeLevelsLayout = "UI/Prefabs/ChallengeLevelsInfo";
  // How far in front of the canvas camera a floating number is placed.
  static constexpr float kCanvasDepth = 5.0f;
  // World metres above the anchor.
  static constexpr float kAnchorRise = 1.0f;
  // Canvas units a floating number rises over kRiseTime seconds.
  static constexpr float kRise = 20.0f;
  static constexpr float kRiseTime = 1.0f;
  static constexpr float kFadeDelay = 0.85f;

  // The race scene's instance, or null.
  static GameWorldLevelInfo* current();
  // Instantiates the HUD layout under `parent` and adds the component to its root.
  static GameWorldLevelInfo& Create(engine::Node& parent);
  // The same, then SetLevelTypeAndMode(type, sceneMode).
  static GameWorldLevelInfo& Create(engine::Node& parent, LevelType type, GameScene::SceneMode sceneMode);

  // Stores both and shows the mode's pre-race group.
  void SetLevelTypeAndMode(LevelType type, GameScene::SceneMode sceneMode);
  // The normal mode's level caption and strip of the current theme's levels.
  void InitThemeLevelInfo();
  // From the pre-race group to the in-race group: the boss bar on boss levels, else the progress bar.
  void Play();
  // The whole HUD at once, no tween.
  void Show();
  void Hide();

  // Over the torso bone of the racer's rider; nothing when the racer has no rider.
  void ShowMiss(Motorcycle& motor);
  void ShowReboundHP(Motorcycle& motor, int hpValue);
  void ShowAbsorbHP(Motorcycle& motor, int hpValue);
  // At the boss's gun aim point.
  void ShowReboundHP(Boss& boss, int hpValue);
  // Damage dealt to the boss, at its "flyTextTarget": prefixed and coloured by the player's rider's last
  // critical and revenge flags (which reading clears), red for a rocket. Nothing without `host`.
  void ShowAttackBoss(Boss& boss, int danmage, bool isRockt);
  // The player's last attack value over a rival that was hit, and the rival's own HP bar tween. Nothing
  // without `host` or when the last attack was below 1.
  void ShowAttackAI(MotorcycleAI& ai);
  // The player's last attack value over a road vehicle, and the vehicle info box. Nothing without `host`
  // or when the last attack was below 1.
  void ShowAttackVehicle(MapUnitVehicle& vehicle);

  // One floating text over `anchor` (a world point, raised by `rise`): scaled by `scale`, fading out over
  // `fadeTime` after kFadeDelay and destroyed after `lifetime` of game time. Returns the copy, or null
  // when the layout lacks the template.
  engine::Node* ShowFloatingText(engine::Vector3 anchor, std::string_view text, engine::Color color, float scale,
                                 float fadeTime, float lifetime, float rise = kAnchorRise);

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  // The player's vehicle (`host`), whose rider's flags the boss numbers read.
  MotorcycleHost* player() const;
  void SetPlayer(MotorcycleHost& motor);

  // The rebound colour, (248, 0, 255, 200) as given: it draws as opaque magenta.
  static engine::Color reboundColor();

  LevelType levelType = LevelType::normal;
  GameScene::SceneMode sceneMode = GameScene::SceneMode::normal;
  // Set by the race scene at race start; `host` again after every continue, `boss` once it exists.
  engine::Ref<GameWorldMap> gameWorldMap;
  engine::Ref<MotorcycleHost> host;
  engine::Ref<Boss> boss;
  bool isAIInfoShow = false;
  int lastRank = -1;
  int lastBossHP = -1;

  // Layout nodes.
  HALVIK_VV_ROOT(GameWorldLevelInfo)
  HALVIK_VV_COMPONENT(GameWorldLevelInfo, CanvasGroup)
  HALVIK_VV(launchNode)
  HALVIK_VV(level)
  HALVIK_VV_COMPONENT(level, Text)
  HALVIK_VV(levelInfoBg)
  HALVIK_VV_PLACEMENT(levelInfoBg)
  HALVIK_VV(currentThemeIcon)
  HALVIK_VV_COMPONENT(currentThemeIcon, Image)
  HALVIK_VV(nextThemeIcon)
  HALVIK_VV_COMPONENT(nextThemeIcon, Image)
  HALVIK_VV(levelNodes)
  HALVIK_VV(levelNode)
  HALVIK_VV(challengeNode)
  HALVIK_VV(challengeTimes)
  HALVIK_VV_COMPONENT(challengeTimes, Text)
  HALVIK_VV(challengeLevelsNode)
  HALVIK_VV(newyearBeastNode)
  HALVIK_VV(bossNode)
  HALVIK_VV(bossTitle)
  HALVIK_VV_COMPONENT(bossTitle, Text)
  HALVIK_VV(bossHpBG)
  HALVIK_VV(bossHp)
  HALVIK_VV(inGameNode)
  HALVIK_VV(gameProgress)
  HALVIK_VV_COMPONENT(gameProgress, Image)
  HALVIK_VV_PLACEMENT(gameProgress)
  HALVIK_VV(gameProgressBg)
  HALVIK_VV(levelIndex)
  HALVIK_VV_COMPONENT(levelIndex, Text)
  HALVIK_VV(description)
  HALVIK_VV_COMPONENT(description, Text)
  HALVIK_VV(aiInfoBox)
  HALVIK_VV_PLACEMENT(aiInfoBox)
  HALVIK_VV_COMPONENT(aiInfoBox, CanvasGroup)
  HALVIK_VV(aiName)
  HALVIK_VV_COMPONENT(aiName, Text)
  HALVIK_VV(aiHp)
  HALVIK_VV(aiFlyNumber)

 private:
  void ShowOverRider(Motorcycle& motor, std::string_view text, engine::Color color);
  // Without a colour the copy keeps the template's.
  engine::Node* MakeFloatingText(engine::Vector3 anchor, std::string_view text, std::optional<engine::Color> color,
                                 float scale, float fadeTime, float lifetime, float rise);
  void UpdateBossLevel();
  void UpdateBossBar(int hp, int maxHP);
  void EmptyBossBar();
  void UpdateProgress();

  engine::Ref<engine::Camera> mainCamera_;
  engine::Ref<engine::Camera> canvasCamera_;
  engine::Ref<engine::Node> flyNumber_;
  engine::Ref<engine::ui::Rect> gameProgressMark;
  engine::Ref<engine::ui::RectMask2D> bossHPMask;
  engine::Ref<engine::ui::Rect> bossHPMaskRectTrans;
  engine::Ref<engine::ui::Rect> bossHPMark;
  engine::Tween aiInfoBoxHpTweener;
  std::string localeText_crit;
  std::string localeText_lifeSteal;
  std::string localeText_retaliate;
  std::string localeText_rebound;
};

}  // namespace halvik
