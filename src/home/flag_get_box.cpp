/*
 * Shows a popup that pays flags for rewarded videos. Create loads the layout and, on arrival,
 * registers the caller's callback and gives the box its load handle, which the box keeps until
 * OnDestroy. The get button can be used again and again; pressing close sets `closed_`, after
 * which both buttons do nothing.
 */
#include "home/flag_get_box.h"

#include <utility>

#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/tips.h"
#include "home/popup_loader.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"

namespace halvik {

void FlagGetBox::Create(engine::Node* parent, std::function<void()> closeCallback) {
  LoadPopup<FlagGetBox>(kLayout, parent, [closeCallback = std::move(closeCallback)](FlagGetBox& box, auto handle) {
    // An empty std::function is not registered, because calling one throws.
    if (closeCallback) box.onClose.Add(closeCallback);
    box.handle = std::move(handle);
  });
}

void FlagGetBox::OnCreate() {
  PopupPanel::OnCreate();
  GameManager::LocaliseTexts(node());
  // Buttons are looked up by node name; if the layout lacks one, it simply gets no handler.
  if (auto* close = HalvikUtils::FindComponent<CustomButton>(&node(), "close"))
    close->onClick.Add(this, &FlagGetBox::OnPressClose);
  if (auto* get = HalvikUtils::FindComponent<CustomButton>(&node(), "get"))
    get->onClick.Add(this, &FlagGetBox::OnPressGet);
}

void FlagGetBox::OnDestroy() { handle.reset(); }

void FlagGetBox::OnPressClose() {
  if (closed_) return;
  // Set before Close, so a second press while the popup is closing neither tracks nor closes
  // again.
  closed_ = true;
  SDKControllerBase::Track(TrackData::TrackType::onClickFlagGetBoxClose);
  Close();
}

void FlagGetBox::OnPressGet() {
  if (closed_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickFlagGetBoxGet);
  GameManager::PlayRewardsVideoAds(GameManager::eAdsTag::reward_flag_getfree,
                                   [self = engine::Ref<FlagGetBox>(this)](bool watched) {
                                     if (!watched) return;
                                     // The popup may be gone when the video ends. Only the flying
                                     // icon needs it, so the flags and the toast below follow in
                                     // either case.
                                     if (self)
                                       if (engine::Node* icon = HalvikUtils::FindNodeInAllChildren(&self->node(), "flagIcon"))
                                         GameManager::FlyFlagFrom(*icon);
                                     // Drawn once per video, so the toast names what was added.
                                     const int count = GameManager::getfreeFlagRewardCount();
                                     GameManager::AddFlag(count, "ad");
                                     Tips::Show(GameManager::GetText("@120007", count), 500, 32, 4);
                                   });
}

HALVIK_COMPONENT(FlagGetBox, engine::fields::None());

}  // namespace halvik
