#pragma once
// The one-life challenge popup ("UI/Prefabs/ChallengePanel"): the nine steps of the run with their gem
// rewards and the motorcycle of the ninth, the current step framed, and one button for the run's state:
// start for flags (or by rewarded video when the flags are short), continue the run, or collect what a
// finished run cleared. Collecting pays the cleared steps and, after all nine, grants the motorcycle; the
// claim is cleared and saved in the same step as the payment, so a second press or a kill right after
// cannot pay again; only the redraw waits a second (the buttons stay disabled meanwhile).

#include <functional>
#include <memory>

#include "engine/assets.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"
#include "progression/challenge_manager.h"

namespace engine {
class Node;
class ObjectTemplate;
}  // namespace engine

namespace halvik {

class ActivityChallengeTemplate;
class ShopDataMotorcycle;
class ShopTag;

class OneLifePanel final : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/ChallengePanel";
  // Cells 0..7 pay gems; index 8 is the ninth step (the motorcycle), 9 levels clear the run.
  static constexpr int kLastStep = 8;
  static constexpr int kAllCleared = 9;

  // Loads the layout; on arrival opens the popup under `parent` (the root canvas when null) with
  // `closeCallback` on onClose and `motorChanged` on onMotorChanged. A null callback joins nothing.
  static void Create(engine::Node* parent, std::function<void()> closeCallback, std::function<void()> motorChanged);

  // Raised when collecting grants the motorcycle.
  engine::Event<> onMotorChanged;

  const ActivityChallengeTemplate* mActivityChallenge = nullptr;
  ShopDataMotorcycle* mSDMotor = nullptr;
  engine::Ref<ShopTag> mShopTag;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

  void OnCreate() override;
  void OnDestroy() override;

  void Refresh(ChallengeManager::State state);
  void OnPressChallenge();
  void OnPressAdsChallenge();
  void OnPressContinue();
  void OnPressGetRewards();
  // The redraw one second after collecting.
  void RefreshAfterGetRewards();

  using Text = engine::ui::Text;
  using Image = engine::ui::Image;
  using CanvasGroup = engine::ui::CanvasGroup;
  HALVIK_VV(frame)
  HALVIK_VV(close)
  HALVIK_VV_COMPONENT(close, CustomButton)
  HALVIK_VV(timelimit)
  HALVIK_VV_COMPONENT(timelimit, Text)
  HALVIK_VV(grids)
  HALVIK_VV(bigItem)
  HALVIK_VV_COMPONENT(bigItem, Image)
  HALVIK_VV(bigIcon)
  HALVIK_VV_COMPONENT(bigIcon, Image)
  HALVIK_VV(ShopTagNode)
  HALVIK_VV(bigRewards)
  HALVIK_VV_COMPONENT(bigRewards, Text)
  HALVIK_VV(selected)
  HALVIK_VV_PLACEMENT(selected)
  HALVIK_VV(challenge)
  HALVIK_VV_COMPONENT(challenge, CustomButton)
  HALVIK_VV(challengeFlagCount)
  HALVIK_VV_COMPONENT(challengeFlagCount, Text)
  HALVIK_VV(adsChallenge)
  HALVIK_VV_COMPONENT(adsChallenge, CustomButton)
  HALVIK_VV_NAMED(continueBtn, "continue")
  HALVIK_VV_COMPONENT(continueBtn, CustomButton)
  HALVIK_VV(getRewards)
  HALVIK_VV_COMPONENT(getRewards, CustomButton)
  HALVIK_VV(rewardShow)
  HALVIK_VV_COMPONENT(rewardShow, CanvasGroup)
  // The prize display's icon, looked up below "rewardShow": the share box has an icon of the same name
  // that a search of the whole layout meets first.
  engine::Ref<Image> vvrewardIcon_Image();

 private:
  void Collect();

  // A press has started leaving for a race; the buttons do nothing more.
  bool leaving_ = false;
  // Between a collect and its redraw.
  bool collecting_ = false;
};

}  // namespace halvik
