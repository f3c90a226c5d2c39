/*
 * Supplies the attribute scale of the motorcycle and weapon item panels: the full-bar value comes
 * from the game constants, the current value from the shown item's attribute row.
 */
#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "home/shop_motor_item_property_page.h"
#include "home/shop_weapon_item_property_page.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"

namespace halvik {

float ShopMotorItemPropertyPage::attributeMaxValue() const { return GameManager::config->constant->Motor_attribute_max; }

float ShopMotorItemPropertyPage::attributeValue() const {
  // The cast is unchecked, so this panel must only be given motorcycles; no item, or one without
  // an attribute row, reads as 0.
  auto* motor = static_cast<ShopDataMotorcycle*>(shopData());
  return motor && motor->attribute ? static_cast<float>(motor->attribute->refValue) : 0.0f;
}

float ShopWeaponItemPropertyPage::attributeMaxValue() const { return GameManager::config->constant->Weapon_attribute_max; }

float ShopWeaponItemPropertyPage::attributeValue() const {
  auto* weapon = static_cast<ShopDataWeapon*>(shopData());
  return weapon && weapon->attribute ? static_cast<float>(weapon->attribute->refValue) : 0.0f;
}

HALVIK_COMPONENT(ShopMotorItemPropertyPage, engine::fields::None());
HALVIK_COMPONENT(ShopWeaponItemPropertyPage, engine::fields::None());

}  // namespace halvik
