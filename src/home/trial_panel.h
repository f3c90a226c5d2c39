#pragma once
// The trial popup: one unowned weapon or motorcycle lent at its maximum level for the next race, offered
// for a rewarded video (state trialAds), for nothing (trial), or, after a race with it, as an invitation
// to the garage (get). The popup finishes once: it destroys itself and tells the caller whether the
// player declined (true) or accepted (false). Its close button appears only after a second of unscaled
// time, so a hurried tap cannot dismiss the offer.

#include <string>

#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"
#include "progression/ad_types.h"

namespace engine {
class Node;
}

namespace halvik {

class ShopData;
class ShopTag;

class TrialPanel : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/TrialPanel";
  enum class State { trial = 0, trialAds = 1, get = 2 };

  // The layout instantiated at once under `parent` with T attached; the caller then writes the state,
  // the item and its callback.
  template <class T>
  static T& Create(engine::Node& parent) {
    return HalvikUtils::Instantiate(kLayout, &parent).Add<T>();
  }

  ShopData* shopData() const { return mShopData; }
  void SetShopData(ShopData* item);
  State state() const { return mState; }
  void SetState(State state);
  ShopTag* shopTagBox() const { return mShopTagBox.get(); }

  // Raised once when the popup finishes: true when declined or closed, false when accepted.
  engine::Event<bool> onCallback;
  // Destroys the popup, then raises onCallback.
  void Completed(bool isClose);

  virtual std::string attributeNameKey() const = 0;
  virtual float attributeMaxValue() const = 0;
  virtual float attributeValue() const = 0;
  virtual std::string displayIcon() const = 0;
  virtual eAdsTag adsTag() const = 0;

  void OnCreate() override;
  void OnClickClose();
  void OnClickGet();
  void OnClickAdsTrial();
  void OnClickTrial();
  void OnClickRealClose();

 protected:
  ShopData* mShopData = nullptr;
  State mState = State::get;
  engine::Ref<ShopTag> mShopTagBox;
  bool finished_ = false;
  bool closeShown_ = false;  // the close button has been shown (a second of unscaled time passed)

 private:
  using Text = engine::ui::Text;
  using Image = engine::ui::Image;

  engine::Routine ShowCloseCo();

  HALVIK_VV(title)
  HALVIK_VV_COMPONENT(title, Text)
  HALVIK_VV(close)
  HALVIK_VV_COMPONENT(close, CustomButton)
  HALVIK_VV(tagBox)
  HALVIK_VV(displayFrame)
  HALVIK_VV_COMPONENT(displayFrame, Image)
  HALVIK_VV(displayIcon)
  HALVIK_VV_COMPONENT(displayIcon, Image)
  HALVIK_VV(attrFill)
  HALVIK_VV_COMPONENT(attrFill, Image)
  HALVIK_VV(attrName)
  HALVIK_VV_COMPONENT(attrName, Text)
  HALVIK_VV(attrValue)
  HALVIK_VV_COMPONENT(attrValue, Text)
  HALVIK_VV(trial)
  HALVIK_VV_COMPONENT(trial, CustomButton)
  HALVIK_VV(trialAds)
  HALVIK_VV_COMPONENT(trialAds, CustomButton)
  HALVIK_VV(get)
  HALVIK_VV_COMPONENT(get, CustomButton)
  HALVIK_VV(closeReal)
  HALVIK_VV_COMPONENT(closeReal, CustomButton)
};

class WeaponTrialPanel final : public TrialPanel {
 public:
  static WeaponTrialPanel& Create(engine::Node& parent) { return TrialPanel::Create<WeaponTrialPanel>(parent); }
  std::string attributeNameKey() const override { return "@7001"; }
  float attributeMaxValue() const override;
  float attributeValue() const override;
  std::string displayIcon() const override;
  eAdsTag adsTag() const override { return eAdsTag::reward_trial_weapon; }
};

class MotorTrialPanel final : public TrialPanel {
 public:
  static MotorTrialPanel& Create(engine::Node& parent) { return TrialPanel::Create<MotorTrialPanel>(parent); }
  std::string attributeNameKey() const override { return "@8001"; }
  float attributeMaxValue() const override;
  float attributeValue() const override;
  std::string displayIcon() const override;
  eAdsTag adsTag() const override { return eAdsTag::reward_trial_motor; }
};

}  // namespace halvik
