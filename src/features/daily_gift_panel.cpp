/*
 * Loads the gift popup, shows what the stored count of the day offers and pays once a rewarded
 * video has been watched. Create loads the layout, OnCreate binds the buttons and shows the stored
 * count, and ClickGet starts a video whose callback leads to Grant. Grant reads the count again,
 * stores it raised by one, pays if that count earns a gift, and closes.
 */
#include "features/daily_gift_panel.h"

#include <utility>

#include "engine/clock.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "features/daily_gift_layout.h"
#include "platform/event_controller.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"

namespace halvik {

void DailyGiftPanel::Create(engine::Node* parent) {
  LoadPopup<DailyGiftPanel, PopupComponent::kCarried>(
      kLayout, parent, [](DailyGiftPanel& panel, auto handle) { panel.handle = std::move(handle); });
}

// A new date gives a new key, so the day's count starts from the default of 0 without a reset.
std::string DailyGiftPanel::TimesKey() { return "DailyGift_" + engine::Clock::TodayText(); }

void DailyGiftPanel::OnCreate() {
  LocaliseActiveTexts(node());
  if (getBtn) getBtn->onClick.Add(this, &DailyGiftPanel::ClickGet);
  if (closeBtn) closeBtn->onClick.Add(this, &DailyGiftPanel::ClickClose);
  Show(SDKControllerBase::GetInt(TimesKey(), 0));
}

// The first gift takes one video ("0/1"), the second takes two: a count of 1 gives "0/2" and 2
// gives "1/2". The amounts set here are also what Grant pays, so Grant calls this with the fresh
// count before paying.
void DailyGiftPanel::Show(int count) {
  times = count;
  if (times == 0) {
    coinCount = 2000;
    gemCount = 500;
    if (adCountText) adCountText->SetText("0/1");
  } else {
    coinCount = 4000;
    gemCount = 1000;
    if (adCountText) adCountText->SetText(std::to_string(times - 1) + "/2");
  }
  if (gemCountText) gemCountText->SetText("x" + std::to_string(gemCount));
  if (coinCountText) coinCountText->SetText("x" + std::to_string(coinCount));
}

void DailyGiftPanel::ClickGet() {
  if (closed_) return;
  // The video may end after the panel is gone or closed, so the callback checks both before it
  // grants.
  engine::Ref<DailyGiftPanel> self(this);
  GameManager::PlayRewardsVideoAds(GameManager::eAdsTag::reward_daily_gift, [self](bool watched) {
    if (watched && self && !self->closed_) self->Grant();
  });
}

void DailyGiftPanel::Grant() {
  // The count as it stands now, under the date of now: another panel, or midnight, may have moved it.
  const std::string key = TimesKey();
  const int count = SDKControllerBase::GetInt(key, 0);
  if (count >= kVideosPerDay) {
    ClickClose();
    return;
  }
  Show(count);
  // The count goes into the store first, so that the save of the payment carries it.
  SDKControllerBase::SetInt(key, count + 1);
  // A count of 1 pays nothing: that video only moves the second gift from "0/2" to "1/2".
  if (count == 0 || count == 2) {
    GameManager::FlyGemFrom(node());
    GameManager::AddGem(gemCount, "ad");
    GameManager::FlyCoinFrom(node());
    GameManager::AddCoin(coinCount, "ad");
  }
  times = count + 1;
  EventController::getDailyGiftRewardEvent.Invoke(times);
  ClickClose();
}

void DailyGiftPanel::ClickClose() {
  if (closed_) return;
  closed_ = true;
  engine::Destroy(node());
}

const engine::FieldList& DailyGiftPanel::TemplateFields() {
  namespace fields = engine::fields;
  static const engine::FieldList list{
      fields::ComponentRef("closeBtn", &DailyGiftPanel::closeBtn),
      fields::ComponentRef("getBtn", &DailyGiftPanel::getBtn),
      fields::ComponentRef("coinCountText", &DailyGiftPanel::coinCountText),
      fields::ComponentRef("gemCountText", &DailyGiftPanel::gemCountText),
      fields::ComponentRef("adCountText", &DailyGiftPanel::adCountText),
  };
  return list;
}

HALVIK_COMPONENT(DailyGiftPanel, DailyGiftPanel::TemplateFields());

}  // namespace halvik
