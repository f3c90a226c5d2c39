#pragma once
// The item panel of the motorcycle garage: the motorcycle's texts, attribute scale and ad placements.

#include "home/shop_item_property_page.h"

namespace halvik {

class ShopMotorItemPropertyPage final : public ShopItemPropertyPage {
 public:
  static ShopMotorItemPropertyPage& Create(engine::Node* parent) {
    return ShopItemPropertyPage::Create<ShopMotorItemPropertyPage>(parent);
  }

  std::string attributeNameKey() const override { return "@8001"; }
  float attributeMaxValue() const override;
  float attributeValue() const override;
  eAdsTag buyAdsTag() const override { return eAdsTag::reward_shop_motor; }
  eAdsTag upgradeAdsTag() const override { return eAdsTag::reward_shop_motor_upgrade; }
  eAdsTag unlockAdsTag() const override { return eAdsTag::reward_shop_motor_unlock; }
  std::string activityDescriptionKey() const override { return "@7034"; }
};

}  // namespace halvik
