#pragma once
// The death popup of the one-life challenge: while continues remain it offers a continue for a rewarded
// video, otherwise only the end of the run; it shows the run's progress strip with the failed level
// marked. A continue destroys the popup, spends a continue and reports back (onContinue, onTrack("ads"));
// ending the run stops it, plays an interstitial, reports onTrack("nothanks") and reloads the home page.
//
// The first press that is accepted (a watched video, or the end of the run) makes every other trigger
// inert, so no second press can spend a continue, revive or end the run twice.

#include <functional>
#include <string>

#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"

namespace engine {
class Node;
}

namespace halvik {

class GameWorldOneLifeDeadPanel final : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/GameScene/GameSceneChallengeContinuePanel";
  static constexpr const char* kLevelsInfoLayout = "UI/Prefabs/ChallengeLevelsInfo";

  // Instantiates the layout under `parent` at once; the opening runs, then the callbacks are stored.
  static GameWorldOneLifeDeadPanel& Create(engine::Node& parent, std::function<void()> continueCallback,
                                           std::function<void(const std::string&)> trackCallback);

  std::function<void()> onContinue;
  std::function<void(const std::string&)> onTrack;

  void OnCreate() override;

  void OnPressNothanks();
  void OnPressEnd();
  void OnPressContinue();
  void OnClickBlueBg();

  // An outcome has been accepted; the triggers do nothing any more.
  bool finished() const { return finished_; }

  using Text = engine::ui::Text;
  HALVIK_VV(level)
  HALVIK_VV_COMPONENT(level, Text)
  HALVIK_VV(LevelsInfoNode)
  HALVIK_VV(continueNode)
  HALVIK_VV_NAMED(continueBtn, "continue")
  HALVIK_VV_COMPONENT(continueBtn, CustomButton)
  HALVIK_VV(challengeTimes)
  HALVIK_VV_COMPONENT(challengeTimes, Text)
  HALVIK_VV(nothanks)
  HALVIK_VV_COMPONENT(nothanks, CustomButton)
  HALVIK_VV_COMPONENT(nothanks, Text)
  HALVIK_VV(endChallenge)
  HALVIK_VV_COMPONENT(endChallenge, CustomButton)
  HALVIK_VV(nothanksBtn)
  HALVIK_VV_COMPONENT(nothanksBtn, CustomButton)
  HALVIK_VV(blueBg)
  HALVIK_VV_COMPONENT(blueBg, CustomButton)

 private:
  void LoadLevelsInfo();

  bool finished_ = false;
};

}  // namespace halvik
