#pragma once
// The result popup of a won star-war race: a grid of closed cells of which the player opens one. A pick
// wins the big prize (the configured motorcycle, or a gem sum once it is owned) or one random small prize;
// the big prize's chance, ((n mod L) + 1) / L to the power 10, climbs with the small prizes since the last
// big one (n, GameManager::newyearLotteryTimes) and is certain at the end of the cycle L. After a small
// prize one more pick can be bought with a video; then the popup offers another star-war race (for a
// charge, or for a video when none is left) or the way home, and leaves by reloading the scene itself.
//
// Once a button has taken the popup out of the scene (home, another race), no trigger does anything more,
// so a second press in the same frame cannot spend a charge or enter twice.

#include <memory>

#include "engine/assets.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"

namespace engine {
class Node;
class ObjectTemplate;
}  // namespace engine

namespace halvik {

class ShopDataMotorcycle;

class GameWorldLotteryResultPanel final : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/GameScene/GameWorldLotteryResultPanel";

  enum class State { lottery = 0, tryLotteryAgain = 1, tryPlayAgain = 2 };

  // Loads the layout by address; on arrival opens the popup under `parent` and keeps the load handle.
  static void Create(engine::Node& parent);

  // Whether a pick with n small prizes since the last big one, a cycle of `lotteryTimes` and the draw r
  // (0..999999) wins the big prize. Single precision, as the chance table was tuned with.
  static bool IsBigPrize(int n, int lotteryTimes, int r);

  State state() const { return state_; }
  // Rebuilds the buttons for the new state.
  void SetState(State value);

  ShopDataMotorcycle* motorData = nullptr;
  int lotteryAddTimes = 0;
  int starWarLevelIndex = 0;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  void OnPressItem(engine::Node& cell);
  void OnPressNothanks();
  void OnPressPlayAgain();
  void OnPressGetfreeAgain();
  void OnPressLotteryAgain();

  // A button has started leaving the scene; every trigger is inert from then on.
  bool leaving() const { return leaving_; }

  using Text = engine::ui::Text;
  using Image = engine::ui::Image;
  HALVIK_VV(light)
  HALVIK_VV(rewardIcon)
  HALVIK_VV_COMPONENT(rewardIcon, Image)
  HALVIK_VV_PLACEMENT(rewardIcon)
  HALVIK_VV(grids)
  HALVIK_VV(probabilityTips)
  HALVIK_VV_COMPONENT(probabilityTips, Text)
  HALVIK_VV(lotteryTips)
  HALVIK_VV_COMPONENT(lotteryTips, Text)
  HALVIK_VV(getfreeLottery)
  HALVIK_VV_COMPONENT(getfreeLottery, CustomButton)
  HALVIK_VV(getfreeTryAgain)
  HALVIK_VV_COMPONENT(getfreeTryAgain, CustomButton)
  HALVIK_VV(getfreeTryAgainText)
  HALVIK_VV_COMPONENT(getfreeTryAgainText, Text)
  HALVIK_VV(challenge)
  HALVIK_VV_COMPONENT(challenge, CustomButton)
  HALVIK_VV(challengeText)
  HALVIK_VV_COMPONENT(challengeText, Text)
  HALVIK_VV(nothanks)
  HALVIK_VV_COMPONENT(nothanks, CustomButton)
  HALVIK_VV_COMPONENT(nothanks, Text)
  HALVIK_VV(nothanksBtn)
  HALVIK_VV_COMPONENT(nothanksBtn, CustomButton)
  HALVIK_VV(buttons)

 private:
  void RefreshProbabilityTips();
  void Leave(bool anotherRace);

  State state_ = State::lottery;
  bool nothanksBtnBound_ = false;
  bool leaving_ = false;
};

}  // namespace halvik
