/*
 * Shows an amount already granted and lets one press send it flying to the currency bar. Create
 * passes type and count through the load callback to Init, which fills the icon and the label;
 * PressGet later reads the stored type to choose the effect.
 */
#include "features/redeem_reward_panel.h"

#include <string>
#include <utility>

#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "framework/panex_atlas.h"
#include "home/popup_loader.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"

namespace halvik {

void RewardPanel::Create(RewardType type, int count) {
  LoadPopup<RewardPanel>(kLayout, nullptr, [type, count](RewardPanel& panel, auto handle) {
    panel.handle = std::move(handle);
    panel.Init(type, count);
  });
}

void RewardPanel::OnCreate() {
  PopupPanel::OnCreate();
  GameManager::LocaliseTexts(node());
  vvget_CustomButton()->onClick.Add(this, &RewardPanel::PressGet);
}

void RewardPanel::Init(RewardType type, int count) {
  rewardType = type;
  rewardCount = count;
  vvcount_Text()->SetText(std::to_string(count));
  engine::Ref<Image> image = vvicon_Image();
  image->SetSprite(PanexAtlas::GetSprite(type == RewardType::gem ? "remind_dom" : "remind_coin"));
  // The native size comes from the sprite set just above, so this call has to follow it.
  image->SetNativeSize();
}

void RewardPanel::PressGet() {
  // The node stays for kRemoveDelay after the press, so the flag keeps a second press from
  // tracking and flying again.
  if (got_) return;
  got_ = true;
  SDKControllerBase::Track(TrackData::TrackType::onClickRewardPanelGet);
  // The amount was granted with the code's acceptance; this shows it arriving.
  if (rewardType == RewardType::gem)
    GameManager::FlyGemFrom(*vvicon());
  else
    GameManager::FlyCoinFrom(*vvicon());
  vvget_CustomButton()->SetEnabled(false);
  engine::Destroy(&node(), kRemoveDelay);
}

HALVIK_COMPONENT(RewardPanel, engine::fields::None());

}  // namespace halvik
