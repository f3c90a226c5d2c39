#pragma once
// The level result popup of a won normal-mode race on a normal level ("UI/Prefabs/GameScene/
// GameWorldResultPanel", loaded by address). It shows what the race earned (rank coins, coins for riders
// and road vehicles defeated, the grade bonus) and pays the coin total once: multiplied by the bar's
// multiple for a rewarded video ("getfree"), x3 through the next-level button (a video while the toggle
// is on), or plain ("nothanks"); with it one flag. One second later (game time) it offers the closing
// interstitial and then hands itself to the race through the callback; it never closes itself. "getGem"
// (shown on one channel) pays gems for a video independently of the coin reward.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/image/sprite.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"
#include "race/game_world_result_panel_slider.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class MotorcycleHost;

class GameWorldResultPanel final : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/GameScene/GameWorldResultPanel";

  // Shows the channel's opening advertisement, then loads the layout; on arrival the popup is made under
  // `parent` with the race's figures. `mHost` is read for its coin factors when the layout arrives.
  static void Create(engine::Node& parent, float gameTime, int continueTimes, int gemCount, int rank,
                     int defeatPlayerCount, int defeatVehicleCount, float coinMul, MotorcycleHost& mHost,
                     std::function<void(GameWorldResultPanel&)> callback);

  std::function<void(GameWorldResultPanel&)> onResultCompleted;
  int coinRewardsCount = 0;
  int multiple = 1;
  int rank = 0;
  int defeatPlayerCount = 0;
  int defeatVehicleCount = 0;
  float gameTime = 0;
  int continueTimes = 0;
  int gemCount = 0;
  MultipleSliderMotion slider;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;
  float nextLevelTextPosX = 0;
  bool cancelAdTogIsOn = true;

  std::vector<engine::Node*> popupTransforms() override;
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;
  // `mHost` may be null (the vehicle is gone): neither bonus factor applies then.
  void Init(float gameTime, int continueTimes, int gemCount, int rank, int defeatPlayerCount,
            int defeatVehicleCount, float coinMul, const MotorcycleHost* mHost);

  // The names of the vehicle's coin bonuses, in full-width parentheses; empty for neither.
  static std::string BonusLabel(bool rob, bool luck);

  void OnClickFree();
  void OnPressNoThanks();
  void OnClickNextLevel();
  void OnClickBlueBg();
  void OnClickGetGem();
  void OnClickCancelAdsToggle(bool isOn);
  void GetRewards(int multiple, engine::Node* start = nullptr);
  void OnReplayGame();

  // The coin reward was taken (the first successful path).
  bool rewarded() const { return rewarded_; }

 private:
  using Text = engine::ui::Text;
  using Image = engine::ui::Image;
  using Slider = engine::ui::Slider;
  using Toggle = engine::ui::Toggle;
  HALVIK_VV(part1)
  HALVIK_VV(title)
  HALVIK_VV_COMPONENT(title, Text)
  HALVIK_VV(coinCount)
  HALVIK_VV_COMPONENT(coinCount, Text)
  HALVIK_VV(coinIcon)
  HALVIK_VV(rankInfo)
  HALVIK_VV_COMPONENT(rankInfo, Text)
  HALVIK_VV(rankReward)
  HALVIK_VV_COMPONENT(rankReward, Text)
  HALVIK_VV(defeatCount)
  HALVIK_VV_COMPONENT(defeatCount, Text)
  HALVIK_VV(defeatReward)
  HALVIK_VV_COMPONENT(defeatReward, Text)
  HALVIK_VV(defeatVehicleCount)
  HALVIK_VV_COMPONENT(defeatVehicleCount, Text)
  HALVIK_VV(defeatVehicleReward)
  HALVIK_VV_COMPONENT(defeatVehicleReward, Text)
  HALVIK_VV(killArrow)
  HALVIK_VV(vehicleArrow)
  HALVIK_VV(killText)
  HALVIK_VV_COMPONENT(killText, Text)
  HALVIK_VV(vehicleText)
  HALVIK_VV_COMPONENT(vehicleText, Text)
  HALVIK_VV(ShowGradePercentage)
  HALVIK_VV(flagIcon)
  HALVIK_VV(getfree)
  HALVIK_VV_COMPONENT(getfree, CustomButton)
  HALVIK_VV(getfreeCount)
  HALVIK_VV_COMPONENT(getfreeCount, Text)
  HALVIK_VV_NAMED(multipleText, "multiple")
  HALVIK_VV_COMPONENT(multipleText, Text)
  HALVIK_VV(MultipleSlider)
  HALVIK_VV_COMPONENT(MultipleSlider, Slider)
  HALVIK_VV(sliderArrow)
  HALVIK_VV_COMPONENT(sliderArrow, Image)
  HALVIK_VV(nothanks)
  HALVIK_VV_COMPONENT(nothanks, CustomButton)
  HALVIK_VV_COMPONENT(nothanks, Text)
  HALVIK_VV(nextLevel)
  HALVIK_VV_COMPONENT(nextLevel, CustomButton)
  HALVIK_VV_NAMED(nextLevelText, "@26033")
  HALVIK_VV(nextLevelMASK)
  HALVIK_VV(nextLevelAd)
  HALVIK_VV(nextLevelMulti)
  HALVIK_VV(cancelAdsToggle)
  HALVIK_VV_COMPONENT(cancelAdsToggle, Toggle)
  HALVIK_VV(blueBg)
  HALVIK_VV_COMPONENT(blueBg, CustomButton)
  HALVIK_VV(getGem)
  HALVIK_VV_COMPONENT(getGem, CustomButton)

  bool rewarded_ = false;
  bool gemTaken_ = false;
  std::shared_ptr<engine::AssetLoad<engine::Sprite>> gradeIconLoad_;
};

}  // namespace halvik
