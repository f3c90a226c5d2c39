#pragma once
// The special ability of a weapon (WeaponFeatures) or a motorcycle (MotorCapacity) as the shop shows it:
// its short and full text keys, the values the full text is formatted with, its icon's address and the
// body colour of its tag. Shared by the feature tag and the feature tip, so each ability is written once.

#include <optional>
#include <string>
#include <vector>

#include "engine/math/color.h"

namespace halvik {

class ShopData;
class WeaponTemplate;
class WeaponAttributeTemplate;
class MotorcycleTemplate;
class MotorcycleAttributeTemplate;

struct EquipmentFeature {
  std::string shortKey;  // the ability's name
  std::string fullKey;   // "name: description" with one or two placeholders
  std::string iconAddress;
  engine::Color bodyColor;
  std::vector<float> values;  // for fullKey, in order

  // The full text formatted with the values.
  std::string FullText() const;
  std::string ShortText() const;
};

// None for an item without an ability (WeaponFeatures::None; MotorCapacity::None or none).
std::optional<EquipmentFeature> WeaponFeature(const WeaponTemplate& weapon, const WeaponAttributeTemplate* attribute);
std::optional<EquipmentFeature> MotorFeature(const MotorcycleTemplate& motor, const MotorcycleAttributeTemplate* attribute);
// Whether the item has an ability at all.
bool HasFeature(const ShopData& item);

}  // namespace halvik
