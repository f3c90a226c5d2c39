/*
 * Hands over the new-player gift for gems in one press, or with the last of the counted videos.
 * Both ways share the count stored under kTimesKey: ClickGet sets it to kVideos at once, ClickAd
 * raises it by one, and each reads it afresh before paying. A paid press then raises
 * getNewGiftRewardEvent with the new count and closes the panel.
 */
#include "features/new_gift_panel.h"

#include <utility>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "features/daily_gift_layout.h"
#include "framework/tips.h"
#include "platform/event_controller.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"
#include "progression/shop_manager.h"

namespace halvik {

void NewGiftPanel::Create(engine::Node* parent) {
  // The panel keeps the load handle, so the load is held at least as long as the panel lives.
  LoadPopup<NewGiftPanel, PopupComponent::kCarried>(
      kLayout, parent, [](NewGiftPanel& panel, auto handle) { panel.handle = std::move(handle); });
}

void NewGiftPanel::OnCreate() {
  LocaliseActiveTexts(node());
  if (getBtn) getBtn->onClick.Add(this, &NewGiftPanel::ClickGet);
  if (adBtn) adBtn->onClick.Add(this, &NewGiftPanel::ClickAd);
  if (closeBtn) closeBtn->onClick.Add(this, &NewGiftPanel::ClickClose);
  // Outside a started game (a layout made on its own) there is no shop, and the panel has no items.
  if (GameManager::config) {
    ShopManager& shop = ShopManager::Instance();
    // The entries are positions from 0, so entry 7 needs at least eight weapons; a shorter list
    // leaves the pointer null.
    if (shop.weapons.size() > kWeaponEntry) weapon = shop.weapons[kWeaponEntry];
    if (shop.motorcycles.size() > kMotorEntry) motor = shop.motorcycles[kMotorEntry];
    if (!weapon || !motor) engine::Log::Error("NewGiftPanel: the shop lists are too short for the gift's items");
  }
  times = SDKControllerBase::GetInt(kTimesKey, 0);
  // Written once, since a press that changes the count also closes the panel. The "3" is literal
  // and has to change together with kVideos.
  if (adCountText) adCountText->SetText(std::to_string(times) + "/3");
}

void NewGiftPanel::GetItems(const std::string& method) {
  if (weapon) weapon->Get(method);
  if (motor) motor->Get(method);
}

void NewGiftPanel::ClickGet() {
  if (closed_ || !weapon || !motor) return;  // an incomplete gift is not sold
  // Checked before anything is stored or granted, so a player short of gems loses nothing and the
  // panel stays open.
  if (GameManager::gem() < kGemPrice) {
    Tips::Show(GameManager::GetText("@10001"), 500, 32, 2);
    return;
  }
  if (SDKControllerBase::GetInt(kTimesKey, 0) >= kVideos) {
    ClickClose();  // taken meanwhile through another panel
    return;
  }
  // The taken mark goes into the store first, so that the saves of the purchase carry it.
  SDKControllerBase::SetInt(kTimesKey, kVideos);
  GetItems("gem");
  // The price is booked as two halves of 2000, one under each item's label. kGemPrice must stay
  // even, or the integer division drops a gem.
  GameManager::ReduceGem(kGemPrice / 2, "shop_buy_weapon");
  GameManager::ReduceGem(kGemPrice / 2, "shop_buy_motor");
  times = kVideos;
  EventController::getNewGiftRewardEvent.Invoke(kVideos);
  ClickClose();
}

void NewGiftPanel::ClickAd() {
  if (closed_) return;
  // The video ends later, when the panel may be destroyed, so the callback holds a Ref and tests
  // it and closed_ before touching the panel.
  engine::Ref<NewGiftPanel> self(this);
  GameManager::PlayRewardsVideoAds(GameManager::eAdsTag::reward_new_gift, [self](bool watched) {
    if (!watched || !self || self->closed_) return;
    NewGiftPanel& panel = *self;
    // The count as it stands now: another panel may have moved it.
    const int count = SDKControllerBase::GetInt(kTimesKey, 0);
    if (count >= kVideos) {
      panel.ClickClose();
      return;
    }
    panel.times = count + 1;
    SDKControllerBase::SetInt(kTimesKey, panel.times);
    // `count` is the value before this video: 0 and 1 only raise the stored count, while 2 stores
    // 3 and grants the items.
    if (count == kVideos - 1) panel.GetItems("ad");
    EventController::getNewGiftRewardEvent.Invoke(panel.times);
    panel.ClickClose();
  });
}

void NewGiftPanel::ClickClose() {
  if (closed_) return;
  // Set before the node is destroyed, so a further press or a video ending later finds the panel
  // closed and does nothing.
  closed_ = true;
  engine::Destroy(node());
}

const engine::FieldList& NewGiftPanel::TemplateFields() {
  namespace fields = engine::fields;
  // The layout names these parts; OnCreate tests each one before using it, so a layout may leave
  // some out.
  static const engine::FieldList list{
      fields::ComponentRef("getBtn", &NewGiftPanel::getBtn),
      fields::ComponentRef("adBtn", &NewGiftPanel::adBtn),
      fields::ComponentRef("closeBtn", &NewGiftPanel::closeBtn),
      fields::ComponentRef("adCountText", &NewGiftPanel::adCountText),
  };
  return list;
}

HALVIK_COMPONENT(NewGiftPanel, NewGiftPanel::TemplateFields());

}  // namespace halvik
