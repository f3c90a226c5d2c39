#pragma once
// The home page's quick-upgrade panel: a weapon card and a motorcycle card, each with the item's icon,
// level and the coin price of its next level. A click upgrades by one level with coins, or after a
// rewarded video when the coins fall short; at the top level it recommends the next item to get; a lent
// trial item is not upgraded. The coins are read at each click, so a balance that changed since the cards
// were drawn decides by its current value. Reaching the level at which the item's ability acts opens the
// feature tip.

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "framework/custom_button.h"
#include "framework/ui_binding.h"

namespace engine {
class Node;
}

namespace halvik {

class ShopData;
class ShopDataWeapon;
class ShopDataMotorcycle;

class GamePropertyPanel : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/GamePropertyPanel";

  // The layout instantiated at once under `parent`; the callbacks replace any earlier ones.
  static GamePropertyPanel& Create(engine::Node* parent,
                                   std::function<void(ShopDataWeapon*, ShopDataMotorcycle*)> onLevelUpgradeCallback,
                                   std::function<void(ShopDataWeapon*)> onRecommendWeaponCallback,
                                   std::function<void(ShopDataMotorcycle*)> onRecommendMotorCallback);

  engine::Event<ShopDataWeapon*, ShopDataMotorcycle*> onLevelUpgrade;
  engine::Event<ShopDataWeapon*> onRecommendWeapon;
  engine::Event<ShopDataMotorcycle*> onRecommendMotor;
  ShopDataWeapon* shopDataWeapon = nullptr;
  ShopDataMotorcycle* shopDataMotorcycle = nullptr;
  bool isWeaponTrial = false;
  bool isMotorTrial = false;
  engine::Ref<engine::Node> upgradeFingerHint;
  engine::Ref<engine::Node> upToMaxFingerHint;

  void SetDataWeapon(ShopDataWeapon* weapon, bool weaponTrial, ShopDataMotorcycle* motor, bool motorTrial);
  void SetDataWeapon(ShopDataWeapon* weapon);
  void SetDataMotor(ShopDataMotorcycle* motor);
  void RefreshButtons();
  void DisplayUpgradeFingerHint();
  void DisplayUpgradeWeaponMax();

  void OnClickUpgradeWeapon();
  void OnClickUpgradeMotor();
  void OnClickWeaponUpToMax();

  void OnCreate() override;

 private:
  void RefreshCard(engine::Node& card, const std::string& icon, int price, int level, bool isMaxLevel, bool isTrial);
  void UpgradeShopData(ShopDataWeapon* weapon, ShopDataMotorcycle* motorcycle);
  void Upgraded(ShopDataWeapon* weapon, ShopDataMotorcycle* motorcycle);
  static void RemoveFinger(engine::Ref<engine::Node>& finger);

  HALVIK_VV_ROOT(GamePropertyPanel)
  HALVIK_VV_PLACEMENT(GamePropertyPanel)
  HALVIK_VV(weapon)
  HALVIK_VV_COMPONENT(weapon, CustomButton)
  HALVIK_VV(motor)
  HALVIK_VV_COMPONENT(motor, CustomButton)
  HALVIK_VV(weaponUpToMax)
  HALVIK_VV_COMPONENT(weaponUpToMax, CustomButton)
};

}  // namespace halvik
