#pragma once
// The equipment feature tip, shown when an upgrade brings an item to the level at which its ability
// starts to act: the item's icon, the ability's icon, its name and description with the new level's
// values, and a share box offering the coins of the next upgrade. Either button closes it, once.
// The layout sets every field.

#include <memory>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"

namespace engine {
class Node;
class ObjectTemplate;
}

namespace halvik {

class ShareBox;
class ShopData;
class ShopDataWeapon;
class ShopDataMotorcycle;
class WeaponAttributeTemplate;
class MotorcycleAttributeTemplate;

class TipFeaturesPanel : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/TipFeaturesPanel";

  // Loads the layout by address and, once it arrives, instantiates it under `parent` and fills it for `item`.
  static void Show(engine::Node* parent, ShopData& item);

  engine::Ref<engine::ui::Image> displayIconImage;
  engine::Ref<engine::ui::Text> descriptionText;
  engine::Ref<CustomButton> okBtn;
  engine::Ref<engine::ui::Image> featuresIconImage;
  engine::Ref<CustomButton> closeBtn;
  engine::Ref<ShareBox> shareBox;

  void InitPanel(ShopData& value);
  void RefreshWeaponData(ShopDataWeapon& weaponData, const WeaponAttributeTemplate* attribute);
  void RefreshMotorData(ShopDataMotorcycle& motorData, const MotorcycleAttributeTemplate* attribute);
  void Close();

  void OnCreate() override;

  // The description part of a feature text: what follows its first ":", else the whole text.
  static std::string DescriptionPart(const std::string& text);

 private:
  void Fill(const std::string& iconName, const struct EquipmentFeature* feature);
  bool closed_ = false;  // both buttons close; the first press wins
};

}  // namespace halvik
