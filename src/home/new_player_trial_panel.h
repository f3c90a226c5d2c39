#pragma once
// The pair trial popup: a weapon and a motorcycle lent together at their maximum levels for a number of
// finished races, accepted for one rewarded video, after which the race scene reloads with them mounted.
// The component comes with its layout, its references set there. A video closed before its reward lends
// nothing and the popup stays.

#include <memory>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/templates.h"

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
  static const engine::FieldList& TemplateFields();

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
  // The layout's load, kept while the popup is open.
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

 private:
  engine::Ref<ShopTag> mWeaponShopTagBox, mMotorShopTagBox;
  bool closed_ = false;  // lent or dismissed: nothing else acts
};

}  // namespace halvik
