#pragma once
// The reward popup of a redeemed code ("UI/Prefabs/RewardBox"): the coin or gem icon and the amount,
// which the redeem popup has already granted. "get" plays the currency's fly effect toward the currency
// bar, disables itself and removes the popup 1 s later, without the closing step (no onClose).

#include <memory>

#include "engine/assets.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class RewardPanel : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/RewardBox";
  static constexpr float kRemoveDelay = 1;

  enum class RewardType { coin = 0, gem = 1 };

  // Loads the layout, opens the popup under the root canvas and runs Init.
  static void Create(RewardType type, int count);

  RewardType rewardType = RewardType::coin;
  int rewardCount = 0;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

  void OnCreate() override;
  void OnDestroy() override { handle.reset(); }
  void Init(RewardType type, int count);
  void PressGet();

  using Image = engine::ui::Image;
  using Text = engine::ui::Text;
  HALVIK_VV(icon)
  HALVIK_VV_COMPONENT(icon, Image)
  HALVIK_VV(count)
  HALVIK_VV_COMPONENT(count, Text)
  HALVIK_VV(get)
  HALVIK_VV_COMPONENT(get, CustomButton)

 private:
  bool got_ = false;
};

}  // namespace halvik
