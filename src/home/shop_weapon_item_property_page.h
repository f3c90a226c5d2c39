#pragma once
// The item panel of the weapon garage: the weapon's texts, attribute scale and ad placements.

#include "home/shop_item_property_page.h"

namespace halvik {

class ShopWeaponItemPropertyPage final : public ShopItemPropertyPage {
 public:
  static ShopWeaponItemPropertyPage& Create(engine::Node* parent) {
    return ShopItemPropertyPage::Create<ShopWeaponItemPropertyPage>(parent);
  }

  std::string attributeNameKey() const override { return "@7001"; }
  float attributeMaxValue() const override;
  float attributeValue() const override;
  eAdsTag buyAdsTag() const override { return eAdsTag::reward_shop_weapon; }
  eAdsTag upgradeAdsTag() const override { return eAdsTag::reward_shop_weapon_upgrade; }
  eAdsTag unlockAdsTag() const override { return eAdsTag::reward_shop_weapon_unlock; }
  std::string activityDescriptionKey() const override { return "@7033"; }
};

}  // namespace halvik
