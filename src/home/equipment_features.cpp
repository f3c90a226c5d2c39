/*
 * Turns an item's template and its attribute row into the texts, icon address and colour that
 * present its ability. WeaponFeature and MotorFeature pick the keys by the template's enum and
 * copy the numbers from the attribute row into `values`. The result holds its own data, and
 * FullText later formats those numbers into the text of its key. HasFeature answers the yes or no
 * question from a ShopData without building a result.
 */
#include "home/equipment_features.h"

#include "data/config_enums.h"
#include "data/equipment_tables.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"

namespace halvik {

namespace {

// Channels are given as 0 to 255; alpha is fixed at 200 / 255, about 0.78, so the tag's body stays
// slightly see-through.
engine::Color Body(int r, int g, int b) {
  return engine::Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                       200 / 255.0f);
}

}  // namespace

std::string EquipmentFeature::FullText() const {
  // The count of values picks the GetText call, so their number and order must match the
  // placeholders of the text; a third value would be ignored.
  if (values.size() >= 2) return GameManager::GetText(fullKey, values[0], values[1]);
  if (values.size() == 1) return GameManager::GetText(fullKey, values[0]);
  return GameManager::GetText(fullKey);
}

std::string EquipmentFeature::ShortText() const { return GameManager::GetText(shortKey); }

std::optional<EquipmentFeature> WeaponFeature(const WeaponTemplate& weapon, const WeaponAttributeTemplate* attribute) {
  WeaponAttributeTemplate none;
  // A null attribute falls back to a default-constructed row: the keys, icon and colour are still
  // right, and the numbers are that row's defaults.
  const WeaponAttributeTemplate& a = attribute ? *attribute : none;
  switch (weapon.features) {
    case WeaponFeatures::absorbHP:
      return EquipmentFeature{"@1015", "@1007", "store_吸血", Body(255, 17, 84), {a.features_absorbHP}};
    case WeaponFeatures::critical:
      return EquipmentFeature{"@1014", "@1006", "store_暴击", Body(255, 110, 0),
                              {a.features_criticalPercen, a.features_criticalValue}};
    case WeaponFeatures::revenge:
      return EquipmentFeature{"@1016", "@1008", "store_报复", Body(255, 0, 228), {a.features_revenge}};
    case WeaponFeatures::rob:
      return EquipmentFeature{"@1013", "@1005", "store_掠夺", Body(106, 0, 255), {a.features_robValue}};
    // Reached by None and by any enumerator without a case, so a new ability stays hidden until it
    // gets one above.
    default:
      return std::nullopt;
  }
}

std::optional<EquipmentFeature> MotorFeature(const MotorcycleTemplate& motor, const MotorcycleAttributeTemplate* attribute) {
  MotorcycleAttributeTemplate none;
  const MotorcycleAttributeTemplate& a = attribute ? *attribute : none;
  switch (motor.capacity) {
    case MotorCapacity::acc:
      return EquipmentFeature{"@1017", "@1009", "store_疾驰", Body(0, 63, 231), {a.features_accDuration}};
    case MotorCapacity::fever:
      return EquipmentFeature{"@1018", "@1010", "store_狂热", Body(255, 17, 84), {a.features_feverDuration}};
    case MotorCapacity::lucky:
      return EquipmentFeature{"@1019", "@1011", "store_幸运", Body(42, 209, 62),
                              {a.features_luckyCoinUp, a.features_luckyMiss}};
    case MotorCapacity::rebound:
      return EquipmentFeature{"@1020", "@1012", "store_反噬", Body(248, 0, 255),
                              {a.features_reboundProbability, a.features_reboundEffect}};
    default:
      return std::nullopt;
  }
}

// The item's dynamic type decides which enum is read; an item that is neither a weapon nor a
// motorcycle has no ability.
bool HasFeature(const ShopData& item) {
  if (const auto* weapon = dynamic_cast<const ShopDataWeapon*>(&item))
    return weapon->template_->features != WeaponFeatures::None;
  // The enum has two empty values, None and none, and both must be excluded.
  if (const auto* motor = dynamic_cast<const ShopDataMotorcycle*>(&item))
    return motor->template_->capacity != MotorCapacity::None && motor->template_->capacity != MotorCapacity::none;
  return false;
}

}  // namespace halvik
