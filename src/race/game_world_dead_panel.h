#pragma once
// The continue popup of a normal race ("UI/Prefabs/GameScene/GameSceneContinuePanel", created at once
// under the race's popup layer) and its star-war twin, which differs only in its two placements. It offers
// one continue: the installation's very first continue is free, every later one costs a rewarded video.
// A ten-second countdown runs on unscaled time (it also runs while the race is frozen); when it runs out,
// or the player declines, the popup gives up: an interstitial, then the scene reloads into the normal
// mode's home page. It grants nothing; the race hears the outcome through its two callbacks, onTrack
// first. Once an outcome has started, every trigger of the popup is inert.

#include <functional>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"
#include "progression/game_manager.h"

namespace halvik {

class GameWorldDeadPanel : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/GameScene/GameSceneContinuePanel";
  static constexpr const char* kFirstContinueKey = "__firstContinue";
  static constexpr float kCountDownSeconds = 10;

  // Instantiates the layout under `parent`, attaches the popup (its opening runs) and calls Init.
  static GameWorldDeadPanel& Create(engine::Node& parent, int coinRewardCount, bool beSlain,
                                    std::function<void(const std::string&)> continueCallback,
                                    std::function<void(const std::string&)> trackCallback);

  // The free continue of the installation is still to take; shared by both modes, never reset.
  static bool firstContinue();
  static void SetFirstContinue(bool value);

  // Interstitial shown when the player gives up, and the rewarded video of a continue.
  virtual GameManager::eAdsTag interAdTag() const { return GameManager::eAdsTag::inter_end; }
  virtual GameManager::eAdsTag continueAdTag() const { return GameManager::eAdsTag::reward_game_continue; }

  std::function<void(const std::string&)> onContinue;
  std::function<void(const std::string&)> onTrack;
  engine::Tween countDownTweener;

  void OnCreate() override;
  void OnDestroy() override;
  void Init(int coinRewardCount, bool beSlain, std::function<void(const std::string&)> continueCallback,
            std::function<void(const std::string&)> trackCallback);

  void OnClickPlay();
  void OnClickOver();
  void OnClickBlueBg();
  void OnCountDownOver();

  // An outcome (a continue or giving up) has started; every trigger is inert from then on.
  bool finished() const { return finished_; }
  // The digit of "countDown" on show (10 at the start, 0 in the last second).
  int countDownIndex() const { return countDownIndex_; }

 protected:
  template <class Panel>
  static Panel& Instantiate(engine::Node& parent);

 private:
  using Text = engine::ui::Text;
  using Toggle = engine::ui::Toggle;
  HALVIK_VV(coinCollect)
  HALVIK_VV(coinCount)
  HALVIK_VV_COMPONENT(coinCount, Text)
  HALVIK_VV_NAMED(continueBtn, "continue")
  HALVIK_VV_COMPONENT(continueBtn, CustomButton)
  HALVIK_VV(continueTrans)
  HALVIK_VV(continueText)
  HALVIK_VV_COMPONENT(continueText, Text)
  HALVIK_VV_PLACEMENT(continueText)
  HALVIK_VV(adsIcon)
  HALVIK_VV(countDown)
  HALVIK_VV(nothanks)
  HALVIK_VV_COMPONENT(nothanks, CustomButton)
  HALVIK_VV_COMPONENT(nothanks, Text)
  HALVIK_VV(back)
  HALVIK_VV_COMPONENT(back, CustomButton)
  HALVIK_VV(cancelAdsToggle)
  HALVIK_VV_COMPONENT(cancelAdsToggle, Toggle)
  HALVIK_VV(relive)
  HALVIK_VV_COMPONENT(relive, CustomButton)
  HALVIK_VV(reliveTrans)
  HALVIK_VV(blueBg)
  HALVIK_VV_COMPONENT(blueBg, CustomButton)

  void OnCountDownUpdate();
  void ResumeCountDown();
  void FinishWithContinue(const std::string& behavior);
  void GiveUp(const std::string& behavior);

  float countDownValue_ = kCountDownSeconds;
  int countDownIndex_ = 10;
  bool finished_ = false;
};

// The star-war continue popup: the same popup with the star-war placements. Giving up goes back to the
// normal mode's home page too.
class GameWorldStarWarDeadPanel final : public GameWorldDeadPanel {
 public:
  static void Create(engine::Node& parent, std::function<void(const std::string&)> continueCallback,
                     std::function<void(const std::string&)> trackCallback);

  GameManager::eAdsTag interAdTag() const override { return GameManager::eAdsTag::inter_newyear_end; }
  GameManager::eAdsTag continueAdTag() const override { return GameManager::eAdsTag::reward_newyear_continue; }
};

}  // namespace halvik
