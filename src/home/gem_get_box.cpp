/*
 * Shows a popup that pays gems for rewarded videos. Create loads the layout, registers the close
 * callback and hands over the load handle, which the box keeps until OnDestroy. Each watched video
 * pays once, and a press on close sets `closed_`, which disables both buttons.
 */
#include "home/gem_get_box.h"

#include <utility>

#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "home/popup_loader.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"

namespace halvik {

void GemGetBox::Create(engine::Node* parent, std::function<void()> closeCallback) {
  LoadPopup<GemGetBox>(kLayout, parent, [closeCallback = std::move(closeCallback)](GemGetBox& box, auto handle) {
    // An empty callback is left out, because calling an empty std::function throws.
    if (closeCallback) box.onClose.Add(closeCallback);
    box.handle = std::move(handle);
  });
}

void GemGetBox::OnCreate() {
  PopupPanel::OnCreate();
  GameManager::LocaliseTexts(node());
  // The amount shown is read when the popup is created; the payment reads it afresh.
  vvgemCount_Text()->SetText(GameManager::KM(GameManager::getfreeGemRewardCount()));
  vvclose_CustomButton()->onClick.Add(this, &GemGetBox::OnPressClose);
  vvget_CustomButton()->onClick.Add(this, &GemGetBox::OnPressGet);
}

void GemGetBox::OnDestroy() { handle.reset(); }

void GemGetBox::OnPressClose() {
  if (closed_) return;
  // Set before Close, so a repeated press is neither tracked nor closes the popup twice.
  closed_ = true;
  SDKControllerBase::Track(TrackData::TrackType::onClickGemGetBoxClose);
  Close();
}

void GemGetBox::OnPressGet() {
  if (closed_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickGemGetBoxGet);
  GameManager::PlayRewardsVideoAds(GameManager::eAdsTag::reward_gem_getfree,
                                   [self = engine::Ref<GemGetBox>(this)](bool watched) {
                                     if (!watched) return;
                                     // Only the flying icon needs the popup; the gems are added
                                     // even if it has gone by the time the video ends.
                                     if (self) GameManager::FlyGemFrom(*self->vvgemIcon());
                                     // Read again now: the remote value may have changed meanwhile.
                                     GameManager::AddGem(GameManager::getfreeGemRewardCount(), "ad");
                                   });
}

HALVIK_COMPONENT(GemGetBox, engine::fields::None());

}  // namespace halvik
