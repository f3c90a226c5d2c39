#pragma once
// The quick-get popup: one unowned motorcycle or weapon with every way the shop offers to get it (an
// in-app purchase, else a gem price; and a number of rewarded videos), its name, quality frame, icon,
// feature tag and one attribute bar. The close callback runs once, whatever closed the popup; the caller
// reads ShopData::getted to learn whether the item was obtained. Too few gems hides the popup behind the
// free-gems popup, which brings it back (with its opening) when it closes.
//
// A press that pays or closes is taken once: after the popup closed nothing else pays, and while an
// in-app purchase waits for its answer no second purchase starts.

#include <functional>
#include <memory>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"
#include "progression/ad_types.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class ShopData;
class ShopDataMotorcycle;
class ShopDataWeapon;
class ShopTag;

class ItemChangeBox : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/ItemChangePanel";

  // The layout instantiated at once under `parent` with T attached; the caller then sets the item.
  template <class T>
  static T& Create(engine::Node* parent, std::function<void()> closeCallback) {
    engine::Node& node = HalvikUtils::Instantiate(kLayout, parent);
    T& box = node.Add<T>();
    if (closeCallback) box.onClose.Add(std::move(closeCallback));
    return box;
  }

  ShopData* shopData() const { return shopData_; }
  // Fills the popup for `item`.
  void SetShopData(ShopData* item);
  ShopTag* shopTag() const { return shopTag_.get(); }

  virtual std::string attributeNameKey() const = 0;
  virtual float attributeMaxValue() const = 0;
  virtual float attributeValue() const = 0;
  virtual std::string displayIcon() const = 0;
  virtual std::string descriptionKey() const = 0;
  virtual eAdsTag adsTag() const = 0;

  void OnCreate() override;
  void OnDestroy() override;
  void OnPressGemBuy();
  void OnPressIapBuy();
  void OnPressAdsBuy();
  void OnPressClose();

  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

 protected:
  ShopData* shopData_ = nullptr;

 private:
  using Text = engine::ui::Text;
  using Image = engine::ui::Image;

  void CloseOnce();
  void ShowAdsTimes();
  void OnGemGetBoxClosed();

  HALVIK_VV(title)
  HALVIK_VV_COMPONENT(title, Text)
  HALVIK_VV(close)
  HALVIK_VV_COMPONENT(close, CustomButton)
  HALVIK_VV(tagBox)
  HALVIK_VV(displayFrame)
  HALVIK_VV_COMPONENT(displayFrame, Image)
  HALVIK_VV(displayIcon)
  HALVIK_VV_COMPONENT(displayIcon, Image)
  HALVIK_VV(description)
  HALVIK_VV_COMPONENT(description, Text)
  HALVIK_VV(attrFill)
  HALVIK_VV_COMPONENT(attrFill, Image)
  HALVIK_VV(attrName)
  HALVIK_VV_COMPONENT(attrName, Text)
  HALVIK_VV(attrValue)
  HALVIK_VV_COMPONENT(attrValue, Text)
  HALVIK_VV(buttons)
  HALVIK_VV(GemBuy)
  HALVIK_VV_COMPONENT(GemBuy, CustomButton)
  HALVIK_VV(gemCount)
  HALVIK_VV_COMPONENT(gemCount, Text)
  HALVIK_VV(AdsBuy)
  HALVIK_VV_COMPONENT(AdsBuy, CustomButton)
  HALVIK_VV(adsTimes)
  HALVIK_VV_COMPONENT(adsTimes, Text)
  HALVIK_VV(IapBuy)
  HALVIK_VV_COMPONENT(IapBuy, CustomButton)
  HALVIK_VV(iapPrice)
  HALVIK_VV_COMPONENT(iapPrice, Text)
  HALVIK_VV(discount)
  HALVIK_VV(discountDesc)
  HALVIK_VV_COMPONENT(discountDesc, Text)
  HALVIK_VV(discountPrice)
  HALVIK_VV_COMPONENT(discountPrice, Text)
  HALVIK_VV(originalPrice)
  HALVIK_VV_COMPONENT(originalPrice, Text)

  engine::Ref<ShopTag> shopTag_;
  bool created_ = false;     // the handlers are registered on the first creation step only
  bool closed_ = false;      // closed by any path: nothing else pays or closes
  bool iapPending_ = false;  // a purchase waits for its answer
  bool gemBoxOpen_ = false;  // hidden behind the free-gems popup
};

class MotorChangeBox : public ItemChangeBox {
 public:
  // Loads the layout by address; on arrival opens the popup under `parent` for `sdm`.
  static void Create(ShopDataMotorcycle* sdm, engine::Node* parent, std::function<void()> closeCallback);

  std::string attributeNameKey() const override { return "@8001"; }
  float attributeMaxValue() const override;
  float attributeValue() const override;
  std::string displayIcon() const override;
  std::string descriptionKey() const override { return "@2019"; }
  eAdsTag adsTag() const override { return eAdsTag::reward_change_motor; }
};

class WeaponChangeBox : public ItemChangeBox {
 public:
  static void Create(ShopDataWeapon* sdw, engine::Node* parent, std::function<void()> closeCallback);

  std::string attributeNameKey() const override { return "@7001"; }
  float attributeMaxValue() const override;
  float attributeValue() const override;
  std::string displayIcon() const override;
  std::string descriptionKey() const override { return "@2018"; }
  eAdsTag adsTag() const override { return eAdsTag::reward_change_weapon; }
};

}  // namespace halvik
