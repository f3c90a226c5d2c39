#pragma once
// The garage item panel: the lower half of both garages. For the one shop item the garage shows it draws
// the quality banner, the attribute bar and the buttons that fit the item's state (play, upgrade with
// coins or by video, try once by video, buy by in-app purchase, with gems or by a number of videos, unlock
// early by video), performs those purchases and upgrades through the shop data and tells its garage what
// happened through events. The panel draws at most once a frame, and only after something marked it dirty
// (a new item, the item obtained or upgraded, a watched unlock or trial video, a coin upgrade refused).
//
// Lifecycle: Create<T> instantiates the layout and attaches T (set-up runs then); the garage subscribes
// to the events and writes SetShopData whenever the shown item changes; on destruction the panel stops
// listening to its item.

#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "framework/custom_button.h"
#include "framework/ui_binding.h"
#include "progression/ad_types.h"

namespace engine {
class Node;
namespace ui {
class Text;
class Image;
class GridLayoutGroup;
}  // namespace ui
}  // namespace engine

namespace halvik {

class ShopData;

class ShopItemPropertyPage : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/ShopItemAttributePanel";

  // The layout instantiated at once under `parent` with a T attached and set up.
  template <class T>
  static T& Create(engine::Node* parent) {
    T& page = Instantiate(parent).template Add<T>();
    return page;
  }

  // The seven values a kind of item supplies.
  virtual std::string attributeNameKey() const = 0;
  virtual float attributeMaxValue() const = 0;
  virtual float attributeValue() const = 0;
  virtual eAdsTag buyAdsTag() const = 0;
  virtual eAdsTag upgradeAdsTag() const = 0;
  virtual eAdsTag unlockAdsTag() const = 0;
  virtual std::string activityDescriptionKey() const = 0;

  bool isDataDirty = false;
  ShopData* shopData() const { return shopData_; }
  // Follows `item` (its obtaining and upgrades) instead of the previous one and redraws next frame.
  void SetShopData(ShopData* item);

  engine::Event<> onClickPlay;
  engine::Event<> onGemBuyFailed;
  engine::Event<> onGemBuyOK;
  engine::Event<> onAdsBuyOK;
  engine::Event<> onWeaponTrail;
  engine::Event<> onMotorTrail;
  engine::Event<ShopData*> onUpgraded;
  engine::Ref<engine::Node> gemBuyFingerHint;

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  // Draws now when dirty (the per-frame step).
  void Refresh();

  void OnClickPlay();
  void OnClickIapBuy();
  void OnClickGemBuy();
  void OnClickAdsBuy();
  void OnClickUnlock();
  void OnClickCoinUpgrade();
  void OnClickAdsUpgrade();
  void OnClickTrial();

  void OnItemGetted(ShopData* item, const std::string& method);
  void OnItemUpgraded(ShopData* item);

  HALVIK_VV(title)
  HALVIK_VV(quality)
  HALVIK_VV(attributes)
  HALVIK_VV(attrFill)
  HALVIK_VV(attrName)
  HALVIK_VV(attrValue)
  HALVIK_VV(buttons)
  HALVIK_VV(AdsUpgrade)
  HALVIK_VV_COMPONENT(AdsUpgrade, CustomButton)
  HALVIK_VV(CoinUpgrade)
  HALVIK_VV_COMPONENT(CoinUpgrade, CustomButton)
  HALVIK_VV(upgradeCoinCount)
  HALVIK_VV(Play)
  HALVIK_VV_COMPONENT(Play, CustomButton)
  HALVIK_VV(GemBuy)
  HALVIK_VV_COMPONENT(GemBuy, CustomButton)
  HALVIK_VV(gemCount)
  HALVIK_VV(AdsBuy)
  HALVIK_VV_COMPONENT(AdsBuy, CustomButton)
  HALVIK_VV(adsTimes)
  HALVIK_VV(IapBuy)
  HALVIK_VV_COMPONENT(IapBuy, CustomButton)
  HALVIK_VV(iapPrice)
  HALVIK_VV(discount)
  HALVIK_VV(discountDesc)
  HALVIK_VV(discountPrice)
  HALVIK_VV(originalPrice)
  HALVIK_VV(lockedNode)
  HALVIK_VV(lockIcon)
  HALVIK_VV_PLACEMENT(lockIcon)
  HALVIK_VV(unlockDescription)
  HALVIK_VV(Unlock)
  HALVIK_VV_COMPONENT(Unlock, CustomButton)
  HALVIK_VV(activityLockNode)
  HALVIK_VV(activityLockIcon)
  HALVIK_VV_PLACEMENT(activityLockIcon)
  HALVIK_VV(activityDescription)
  HALVIK_VV(AdsTrial)
  HALVIK_VV_COMPONENT(AdsTrial, CustomButton)
  HALVIK_VV(trailAdsImage)
  HALVIK_VV(trailAdsText)
  HALVIK_VV(trailImage)
  HALVIK_VV_NAMED(AdsTrial3, "AdsTrial_3")
  HALVIK_VV_COMPONENT(AdsTrial3, CustomButton)
  HALVIK_VV_NAMED(AdsBuy3, "AdsBuy_3")
  HALVIK_VV_COMPONENT(AdsBuy3, CustomButton)
  HALVIK_VV_NAMED(GemBuy3, "GemBuy_3")
  HALVIK_VV_COMPONENT(GemBuy3, CustomButton)

 private:
  static engine::Node& Instantiate(engine::Node* parent);

  void Draw();
  void DrawQuality();
  void DrawButtons();
  void LayoutButtons();
  void TrialLook();
  void ShowAdsTimes();
  // The trial buttons carry the trial press once, or not at all (on the item on trial now).
  void WireTrial(bool wired);
  void Select(ShopData* item);
  void Unfollow();

  ShopData* shopData_ = nullptr;
  engine::Event<ShopData*, std::string>::Token gettedToken_ = 0;
  engine::Event<ShopData*>::Token upgradedToken_ = 0;
};

}  // namespace halvik
