#pragma once
// The victory popup of a boss-challenge race ("UI/Prefabs/GameScene/GameSceneDefeatBossPanel"): the
// boss's reward (coins, gems or flags, and maybe a weapon), paid once, times one or times three for a
// rewarded video; a second later the win is recorded and the home page loads, which reopens the list.

#include <memory>

#include "engine/node.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"

namespace halvik {

class BossTemplate;
class ShopDataWeapon;

class GameWorldDefeatBossPanel final : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/GameScene/GameSceneDefeatBossPanel";
  // Seconds of game time between the payment and the way home.
  static constexpr float kReplayDelay = 1.0f;

  // Instantiates the layout under `parent` and adds the popup (its creation step runs at once).
  static GameWorldDefeatBossPanel& Create(engine::Node& parent);

  void OnCreate() override;
  void OnClickGetfree();
  void OnClickNoThanks();
  void OnClickCancelAdsToggle(bool isOn);
  void GetRewards(int multiple);
  void InvokeReplayDelay();
  void Replay();

  const BossTemplate* boss = nullptr;
  engine::Ref<engine::Node> reward;
  engine::Ref<engine::ui::Image> rewardIcon;
  engine::Ref<engine::ui::Image> bigReward;
  engine::Ref<engine::Node> buttonsTrans;
  engine::Ref<CustomButton> getfree;
  engine::Ref<CustomButton> nothanks;
  engine::Ref<CustomButton> nothanksBtn;
  engine::Ref<CustomButton> nextLevelBtn;
  engine::Ref<engine::ui::Toggle> cancelAdsToggle;
  int coinCount = 0;
  int flagCount = 0;
  int gemCount = 0;
  ShopDataWeapon* mShopDataWeapon = nullptr;
  // The reward was claimed; every other trigger does nothing.
  bool rewarded() const { return rewarded_; }

 private:
  bool rewarded_ = false;
  bool replayed_ = false;
};

}  // namespace halvik
