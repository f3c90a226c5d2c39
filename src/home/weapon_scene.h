#pragma once
// The controller of "WeaponScene", the weapon garage: the twin of the motorcycle garage for weapons.
// Sticks grow in and spin on one stand, guns flash on another, and both stands bob for ever; a swipe
// past a plain distance switches the weapon (nothing moves while dragging). Play and back load
// "GameScene".
//
// Lifecycle: as MotorcycleScene; `selected` is read and cleared at creation and `lastEnterDays` written.

#include "engine/object.h"
#include "framework/scene_base.h"
#include "framework/ui_binding.h"
#include "home/garage_darkening.h"

namespace engine {
class Node;
namespace ui {
class PointerEventData;
}
}  // namespace engine

namespace halvik {

class CustomButton;
class PanexEvent;
class ShopData;
class ShopDataWeapon;
class ShopWeaponItemPropertyPage;
class ShopTag;

class WeaponScene final : public SceneBase {
 public:
  static constexpr const char* kLastEnterDaysKey = "weaponscene_lastenterdays";
  static constexpr const char* kFallbackModel = "Entities/Dress/Weapon/shoes";

  // The weapon to show first at the next creation; cleared by it.
  static inline ShopDataWeapon* selected = nullptr;
  // Day number (GameManager::nowDay) of the last visit; the write saves the store.
  static int lastEnterDays();
  static void SetLastEnterDays(int day);

  Page page() const override { return Page::WeaponScene; }
  void OnCreate() override;
  void OnUpdate() override;

  int selectIndex() const { return mSelectIndex; }
  void SetSelectIndex(int value);

  void OnClickLeft();
  void OnClickRight();
  void OnClickPlay();
  void OnClickGoback();
  void OnGemBuyFailed();
  void OnGemBuySuccess();
  void OnAdsBuySuccess();
  void OnUpgraded(ShopData* item);
  void OnWeaponTrail();
  void OnTouchScreenBegin(engine::ui::PointerEventData& data);
  void OnDragScreen(engine::ui::PointerEventData& data);

  void ResetPreview();
  void ShowUnlock();

  engine::Ref<ShopWeaponItemPropertyPage> mShopWeaponItemAttributePanel;
  engine::Ref<engine::Node> mLastWeaponObject;
  float mLastTouchScreenPosX = 0;
  engine::Ref<ShopTag> mShopTagBox;
  GarageDarkening darkening;
  int mCount = 0;
  int mSelectIndex = 0;

  HALVIK_VV(Canvas)
  HALVIK_VV_PLACEMENT(Canvas)
  HALVIK_VV(FullScreenEvent)
  HALVIK_VV(BottomPage)
  HALVIK_VV(leftArrow)
  HALVIK_VV(rightArrow)
  HALVIK_VV(goback)
  HALVIK_VV_PLACEMENT(goback)
  HALVIK_VV(name)
  HALVIK_VV(tagBox)
  HALVIK_VV(LayerPopup)
  HALVIK_VV(upgradeEffectRoot)
  HALVIK_VV(WeaponRoot)
  HALVIK_VV(GunRoot)
  HALVIK_VV(NormalRoom)
  HALVIK_VV(IapRoom)
  HALVIK_VV(Lock)

  PanexEvent* vvFullScreenEvent_PanexEvent();
  CustomButton* vvleftArrow_CustomButton();
  CustomButton* vvrightArrow_CustomButton();
  CustomButton* vvgoback_CustomButton();

 private:
  ShopDataWeapon* shown() const;
  void Back();
};

}  // namespace halvik
