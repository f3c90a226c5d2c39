#pragma once
// The pair trial popup: a weapon and a motorcycle lent together at their maximum levels for a number of
// finished races, accepted for one rewarded video, after which the race scene reloads with them mounted.

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Node;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace halvik {

class CustomButton;
class ShopDataMotorcycle;
class ShopDataWeapon;
class ShopTag;

class NewPlayerTrialPanel final : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/NewPlayerTrialPanel";

  // References set in the layout.
  engine::Ref<engine::Node> weaponTagBoxTrans, motorTagBoxTrans;
  engine::Ref<engine::Node> weaponDisplayIcon, motorDisplayIcon;
  engine::Ref<engine::Node> weaponAttrValueText, motorAttrValueText;
  engine::Ref<engine::Node> getBtn, closeBtn, closeRealBtn;

  void OnCreate() override;
  void Init(ShopDataWeapon* weapon, ShopDataMotorcycle* motor, int trialLevels);
  void ClickGet();
  void ClickClose();
  void ClickRealClose();

  ShopDataWeapon* weapon = nullptr;
  ShopDataMotorcycle* motor = nullptr;
  int trialLevels = 0;

 private:
  engine::Ref<ShopTag> mWeaponShopTagBox, mMotorShopTagBox;
};

}  // namespace halvik
