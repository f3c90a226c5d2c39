#pragma once
// The race HUD's floating numbers over racers and the boss: "Miss", the rebound, the life steal and the
// damage dealt to the boss. One instance lives on the race scene's HUD; racers and the boss reach it
// through current(), which is null when no race HUD exists, so they run without one. Every floating number is a copy of the HUD's template text "aiFlyNumber",
// placed on the HUD's canvas over a world anchor; its motion, fade and end all run on unscaled time.

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

namespace halvik {

class Boss;
class Motorcycle;
class MotorcycleHost;

class GameWorldLevelInfo : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/GameScene/GameWorldLevelInfo";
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

  // Over the torso bone of the racer's rider; nothing when the racer has no rider.
  void ShowMiss(Motorcycle& motor);
  void ShowReboundHP(Motorcycle& motor, int hpValue);
  void ShowAbsorbHP(Motorcycle& motor, int hpValue);
  // At the boss's gun aim point.
  void ShowReboundHP(Boss& boss, int hpValue);
  // Damage dealt to the boss, at its "flyTextTarget": prefixed and coloured by the player's rider's last
  // critical and revenge flags (which reading clears), red for a rocket. Nothing without a player.
  void ShowAttackBoss(Boss& boss, int danmage, bool isRockt);

  // The player's vehicle, whose rider's flags the boss numbers read.
  MotorcycleHost* player() const;
  void SetPlayer(MotorcycleHost& host);

  // One floating text over `anchor` (a world point, raised by kAnchorRise): scaled by `scale`, fading
  // out over `fadeTime` after kFadeDelay and destroyed after `lifetime`. Returns the copy, or null when
  // the layout lacks the template.
  engine::Node* ShowFloatingText(engine::Vector3 anchor, std::string_view text, engine::Color color, float scale,
                                 float fadeTime, float lifetime);

  void OnCreate() override;
  void OnDestroy() override;

  // The rebound colour, given as (248, 0, 255, 200) on the 0-255 scale.
  static engine::Color reboundColor();

 private:
  void ShowOverRider(Motorcycle& motor, std::string_view text, engine::Color color);

  engine::Ref<engine::Camera> mainCamera_;
  engine::Ref<engine::Camera> canvasCamera_;
  engine::Ref<engine::Node> flyNumber_;
  engine::Ref<MotorcycleHost> player_;
  std::string localeText_lifeSteal;
  std::string localeText_rebound;
  std::string localeText_critical;
  std::string localeText_revenge;
};

}  // namespace halvik
