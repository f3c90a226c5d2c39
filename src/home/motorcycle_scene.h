#pragma once
// The controller of "MotorcycleScene", the motorcycle garage: one motorcycle of the shop list at a time as
// a model dropped onto a stage, with its name, feature tag and item panel; the arrows and a horizontal
// swipe (the stage follows the finger) step through the list. A motorcycle the player neither owns nor
// has on trial is shown black under the lock mark until it is bought or tried. Play and back load
// "GameScene".
//
// Lifecycle: the scene file builds the layout, then the controller is added on the root node; its
// creation step reads and clears `selected`, shows that motorcycle (else the one in use) and writes
// today into `lastEnterDays`. Everything else lives until the next scene load.

#include "engine/math/vector.h"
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
class PreviewMotorcycle;
class ShopData;
class ShopDataMotorcycle;
class ShopMotorItemPropertyPage;
class ShopTag;

class MotorcycleScene final : public SceneBase {
 public:
  static constexpr const char* kLastEnterDaysKey = "motorcyclescene_lastenterdays";

  // The motorcycle to show first at the next creation; cleared by it.
  static inline ShopDataMotorcycle* selected = nullptr;
  // Day number (GameManager::nowDay) of the last visit; the write saves the store.
  static int lastEnterDays();
  static void SetLastEnterDays(int day);

  Page page() const override { return Page::MotorcycleScene; }
  void OnCreate() override;
  void OnUpdate() override;

  int selectIndex() const { return mSelectIndex; }
  // Ignores positions outside the list; otherwise shows that motorcycle.
  void SetSelectIndex(int value);

  void OnPressLeft();
  void OnPressRight();
  void OnPressPlay();
  void OnPressGoback();
  void OnGemBuyFailed();
  void OnGemBuySuccess();
  void OnAdsBuySuccess();
  void OnUpgraded(ShopData* item);
  void OnMotorTrail();
  void OnTouchScreenDown(engine::ui::PointerEventData& data);
  void OnDragScreen(engine::ui::PointerEventData& data);
  void OnTouchScreenUp(engine::ui::PointerEventData& data);

  void RefreshPreview();
  void ShowUnlock();
  // The stage offset of the current drag: linear up to 0.15, then easing toward 0.3.
  float GetOffset(float pointerX);
  static float OffsetCurve(float raw);

  engine::Ref<ShopMotorItemPropertyPage> shopMotorItemAttributePanel;
  engine::Ref<PreviewMotorcycle> lastPrevMotor;
  float lastTouchScreenPosX = 0;
  engine::Ref<ShopTag> shopTag;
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
  HALVIK_VV(PopupLayer)
  HALVIK_VV(MotorRoot)
  HALVIK_VV(NormalRoom)
  HALVIK_VV(IapRoom)
  HALVIK_VV(Lock)

  PanexEvent* vvFullScreenEvent_PanexEvent();
  CustomButton* vvleftArrow_CustomButton();
  CustomButton* vvrightArrow_CustomButton();
  CustomButton* vvgoback_CustomButton();

 private:
  ShopDataMotorcycle* shown() const;
  void Back();
  void StopSwipe();
};

}  // namespace halvik
