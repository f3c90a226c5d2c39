#pragma once
// The continue popup of a boss-challenge race ("UI/Prefabs/GameScene/GameSceneChallengeBossContinuePanel"):
// a ten-second countdown on real time and three of the five rebirth buffs, each for one rewarded video.
// A watched video revives the player through the race's callback and hands the buff to the boss fight;
// declining or the end of the countdown records the boss race as lost and goes back to the home page.
// The first accepted press settles the popup: a revive or a give-up happens once.

#include <functional>
#include <string>

#include "engine/node.h"
#include "engine/object.h"
#include "engine/tween/tween.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "world/boss.h"

namespace halvik {

class GameWorldChallengeBossDeadPanel final : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/GameScene/GameSceneChallengeBossContinuePanel";
  // Seconds of the countdown (real time).
  static constexpr int kCountDown = 10;

  // Instantiates the layout under `parent`, adds the popup (its creation step runs at once) and keeps
  // the race's callbacks.
  static GameWorldChallengeBossDeadPanel& Create(engine::Node& parent, std::function<void()> continueCallback,
                                                 std::function<void(const std::string&)> trackCallback);

  void OnCreate() override;
  void OnDestroy() override;
  void OnClickContinue(ChallengeBoss_HostRebirthBuff buff);
  void OnClickNoThanks();
  void OnCountDownOver();

  std::function<void()> onContinue;
  std::function<void(const std::string&)> onTrack;
  engine::Ref<Boss> boss;
  engine::Ref<engine::Node> buttons;
  engine::Ref<engine::Node> continues;
  engine::Ref<CustomButton> atkUp, hpUp, rocketMore, bossAtkDown, bossHpDown;
  engine::Ref<CustomButton> nothanksBtn;
  engine::Ref<engine::Node> countDown;
  engine::Tween countDownTweener;
  // Seconds shown: the child of "countDown" that is visible.
  int counter = kCountDown;
  // A video is on its way, or the popup has revived or given up: a buff press does nothing.
  bool busy() const { return waiting_ || settled_; }
  // Revived or given up: every trigger and every late video result does nothing.
  bool settled() const { return settled_; }

 private:
  void OnCountDownStep(float value);
  // A video that was not watched, or closed: the countdown goes on where it stopped.
  void Resume();
  bool waiting_ = false;
  bool settled_ = false;
};

}  // namespace halvik
