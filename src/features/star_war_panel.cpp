/*
 * Offers two ways into the newyear race: a first play that can be used once, and a rewarded ad.
 * OnCreate fills nodes found by name from the string table, the lottery configuration and the
 * player's motorcycles, then binds the buttons. Closing, the first play and a watched ad all share
 * settled_, so whichever comes first decides and the others do nothing.
 */
#include "features/star_war_panel.h"

#include <utility>

#include "data/equipment_tables.h"
#include "data/feature_tables.h"
#include "data/world_tables.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "home/popup_loader.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"
#include "progression/shop_manager.h"
#include "race/game_scene.h"

namespace halvik {

HALVIK_COMPONENT(StarWarPanel, engine::fields::None());

namespace {

engine::Node* Named(engine::Component& owner, std::string_view name) {
  return HalvikUtils::FindNodeInAllChildren(&owner.node(), name);
}

void SetText(engine::Component& owner, std::string_view name, const std::string& text) {
  // A node or component missing from the layout makes these helpers do nothing, so a renamed node
  // shows up as a stale text or a dead button, not as an error.
  if (engine::Node* found = Named(owner, name))
    if (auto* label = found->Get<engine::ui::Text>()) label->SetText(text);
}

void Show(engine::Component& owner, std::string_view name, bool shown) {
  if (engine::Node* found = Named(owner, name)) found->SetActive(shown);
}

void Bind(StarWarPanel& owner, std::string_view name, void (StarWarPanel::*press)()) {
  if (engine::Node* found = Named(owner, name))
    if (auto* button = found->Get<CustomButton>()) button->onClick.Add(&owner, press);
}

}  // namespace

void StarWarPanel::Create(engine::Node* parent, std::function<void()> closeCallback) {
  LoadPopup<StarWarPanel>(kLayout, parent, [closeCallback = std::move(closeCallback)](StarWarPanel& panel, auto handle) {
    if (closeCallback) panel.onClose.Add(closeCallback);
    panel.handle = std::move(handle);
  });
  // These requests stand outside the load callback and so do not depend on the panel having been
  // set up; OnDestroy hides the banner again.
  SDKControllerBase::ShowBannerAd(false);
  if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) {
    SDKControllerBase::ShowNativeAd(5);
    SDKControllerBase::ShowNativeAd(6);
  }
}

void StarWarPanel::OnCreate() {
  PopupPanel::OnCreate();
  // The string table's own texts, inactive nodes included, without the shaping fix.
  for (engine::ui::Text* text : node().GetAllInChildren<engine::ui::Text>(true)) {
    const std::string& name = text->node().name();
    // The node's name doubles as the string key: only names starting with '@' are looked up, and
    // one without a row keeps the text from the layout.
    if (!name.starts_with('@')) continue;
    if (const StringTemplate* row = StringTemplate::Tem(name)) text->SetText(row->text);
  }
  // Without a configuration or lottery row the tip shows 0 times and the motorcycle lookup below
  // is skipped.
  const NewyearLotteryTemplate* lottery = GameManager::config ? GameManager::config->newyearLottery : nullptr;
  SetText(*this, "rewardTips", GameManager::GetText("@29004", lottery ? lottery->lotteryTimes : 0));
  SetText(*this, "lotteryTimes", GameManager::GetText("@29005", GameManager::newyearLotteryTimes()));
  SetText(*this, "getfreeText", GameManager::GetText("@30002"));

  if (lottery && lottery->motor) {
    auto& motors = ShopManager::Instance().motorcycleDic;
    auto found = motors.find(lottery->motor->key);
    // A motorcycle absent from the shop's dictionary gives null, which counts as not owned below,
    // so "icon" is shown and "iconDiamond" hidden.
    mMotorData = found == motors.end() ? nullptr : found->second;
  }
  const bool owned = mMotorData && mMotorData->getted;
  Show(*this, "icon", !owned);
  Show(*this, "iconDiamond", owned);
  // The first play is offered only until OnClickChallenge has written this key; after that the ad
  // is the remaining way in.
  Show(*this, "challenge", !SDKControllerBase::HasKey(kFirstPlayKey));

  Bind(*this, "close", &StarWarPanel::OnClickClose);
  Bind(*this, "getfree", &StarWarPanel::OnClickGetfree);
  Bind(*this, "challenge", &StarWarPanel::OnClickChallenge);
}

void StarWarPanel::OnDestroy() {
  handle.reset();
  SDKControllerBase::HideBannerAd(false);
}

void StarWarPanel::OnClickClose() {
  if (settled_) return;
  settled_ = true;
  Close();
}

void StarWarPanel::OnClickChallenge() {
  if (settled_) return;
  settled_ = true;
  // Spent on the press, whatever the race brings; written without a save of its own.
  SDKControllerBase::SetInt(kFirstPlayKey, 1);
  GameScene::Enter(GameScene::SceneMode::newyear, false);
}

void StarWarPanel::OnClickGetfree() {
  // The press itself does not set settled_, because the ad may be broken off; the panel then stays
  // usable for another try.
  if (settled_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickStarWarFree);
  GameManager::PlayRewardsVideoAds(eAdsTag::reward_newyear_challenge, [self = engine::Ref<StarWarPanel>(this)](bool watched) {
    StarWarPanel* panel = self.get();
    // The result can arrive after the panel was closed or destroyed, so the reference and the flag
    // are checked again here; a player who closed the panel in the meantime is not sent into the
    // race.
    if (!watched || !panel || panel->settled_) return;
    panel->settled_ = true;
    GameScene::Enter(GameScene::SceneMode::newyear, false);
  });
}

}  // namespace halvik
