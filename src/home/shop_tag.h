#pragma once
// The feature tag: a coloured label with an icon naming a weapon's or motorcycle's ability and its values.
// Below the unlock level (ConstantTemplate::Equipment_unLock_FeaturesLevel) a followed item shows a grey
// locked look with a lock prefix and the values it will have at that level. A tag bound through
// SetShopData follows the item's upgrades; SetShopDataUnlock draws once, never locked. The tag stops following when it is destroyed. An item without an
// ability hides the tag.

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {
class Node;
}

namespace halvik {

class ShopData;
class ShopDataWeapon;
class ShopDataMotorcycle;
class WeaponAttributeTemplate;
class MotorcycleAttributeTemplate;

class ShopTag : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/ShopTag";

  // The layout instantiated under `parent` with the tag attached and set up.
  static ShopTag& Create(engine::Node* parent);

  engine::Ref<engine::ui::Text> des;
  engine::Ref<engine::ui::Image> icon;
  engine::Ref<engine::ui::Image> tagImage1;
  engine::Ref<engine::ui::Image> tagImage2;

  ShopData* shopData() const { return mShopData; }
  // Follows `item` (its upgrades redraw the tag) and draws it.
  void SetShopData(ShopData* item);
  void RefreshShopData(ShopData* item);
  void SetShopDataUnlock(ShopData& item, bool simpleDes);
  void RefreshWeaponData(ShopDataWeapon& weaponData, const WeaponAttributeTemplate* attribute, bool isLock,
                         bool simpleDes);
  void RefreshMotorData(ShopDataMotorcycle& motorData, const MotorcycleAttributeTemplate* attribute, bool isLock,
                        bool simpleDes);

  void OnCreate() override;

 private:
  void Draw(ShopData& item, bool followed, bool simpleDes);
  void LoadIcon(const std::string& address);
  void LockedLook();
  void OpenLook();

  ShopData* mShopData = nullptr;
  engine::Event<ShopData*>::Token upgradedToken_ = 0;
};

}  // namespace halvik
