/*
 * Runs the trial popup. OnCreate builds the tag, wires the buttons and starts the delay on the
 * close button; the caller then picks the visible action button with SetState and fills the texts,
 * bar and icons with SetShopData. Accepting and declining both end in Completed, which acts once.
 * The weapon and motorcycle panels at the end supply the values that depend on the kind of item.
 */
#include "home/trial_panel.h"

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/math/color.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/text/format.h"
#include "engine/ui/effects.h"
#include "framework/panex_atlas.h"
#include "home/shop_tag.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "platform/track_data.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"

namespace halvik {

namespace {

using TrackType = TrackData::TrackType;

// The frame's shadow: the quality colour's hue and saturation at half its value, opaque.
engine::Color ShadowOf(engine::Color rgb) {
  float h = 0, s = 0, v = 0;
  engine::Color::RGBToHSV(rgb, h, s, v);
  engine::Color out = engine::Color::HSVToRGB(h, s, v * 0.5f);
  out.a = 1;
  return out;
}

}  // namespace

void TrialPanel::OnCreate() {
  PopupPanel::OnCreate();
  GameManager::LocaliseTexts(node());
  mShopTagBox = engine::Ref<ShopTag>(&ShopTag::Create(vvtagBox().get()));
  vvclose_CustomButton()->onClick.Add(this, &TrialPanel::OnClickClose);
  vvget_CustomButton()->onClick.Add(this, &TrialPanel::OnClickGet);
  vvtrialAds_CustomButton()->onClick.Add(this, &TrialPanel::OnClickAdsTrial);
  vvtrial_CustomButton()->onClick.Add(this, &TrialPanel::OnClickTrial);
  // Hidden by scale and not by SetActive, so the delay and SetState stay independent: in the trial
  // state the node is inactive and remains hidden even after the scale returns to one.
  vvclose()->SetLocalScale(engine::Vector3::zero);
  StartRoutine(ShowCloseCo());

  const ChannelType channel = PublishSettingData::channelType();
  if (channel == ChannelType::QuarnelWeixinMini) {
    SDKControllerBase::ShowBannerAd(false);
    for (int type : {2, 3, 5, 6}) SDKControllerBase::ShowNativeAd(type);
  }
  // On this channel the close button plays a rewarded video, so closeReal is the one that declines
  // without it. It does not wait for closeShown_.
  if (channel == ChannelType::KuaishouMini) {
    vvcloseReal()->SetActive(true);
    vvcloseReal_CustomButton()->onClick.Add(this, &TrialPanel::OnClickRealClose);
  }
}

engine::Routine TrialPanel::ShowCloseCo() {
  co_await engine::WaitRealSeconds(1);
  closeShown_ = true;
  if (auto close = vvclose()) close->SetLocalScale(engine::Vector3::one);
}

void TrialPanel::SetState(State state) {
  mState = state;
  // All three are switched off first so that one action button remains whatever the state was
  // before. Leaving the trial state does not switch close on again.
  vvget()->SetActive(false);
  vvtrialAds()->SetActive(false);
  vvtrial()->SetActive(false);
  switch (state) {
    case State::trial:
      vvtrial()->SetActive(true);
      vvclose()->SetActive(false);
      break;
    case State::trialAds: vvtrialAds()->SetActive(true); break;
    case State::get: vvget()->SetActive(true); break;
  }
}

void TrialPanel::SetShopData(ShopData* item) {
  // Stored first because attributeValue() and displayIcon() read it further down.
  mShopData = item;
  if (!item) return;
  if (mShopTagBox) mShopTagBox->SetShopDataUnlock(*item, false);
  vvattrName_Text()->SetText(GameManager::GetText(attributeNameKey()));
  const float maxValue = attributeMaxValue();
  // A value of 150 against a maximum of 200 fills 0.75 of the bar; a zero maximum gives an empty
  // bar and avoids the division.
  vvattrFill_Image()->SetFillAmount(maxValue != 0 ? attributeValue() / maxValue : 0);
  vvattrValue_Text()->SetText(engine::ToString(engine::FormatArg(attributeValue()), "0.#"));
  vvtitle_Text()->SetText(item->nameMax());
  if (const QualityTemplate* quality = item->quality) {
    const engine::Color colour(static_cast<float>(quality->R & 0xff) / 255.0f,
                               static_cast<float>(quality->G & 0xff) / 255.0f,
                               static_cast<float>(quality->B & 0xff) / 255.0f, 1);
    vvdisplayFrame_Image()->SetColor(colour);
    if (auto* shadow = vvdisplayFrame()->Get<engine::ui::Shadow>()) shadow->SetEffectColor(ShadowOf(colour));
  }
  vvdisplayIcon_Image()->SetSprite(PanexAtlas::GetSprite(displayIcon()));
  vvdisplayIcon_Image()->SetNativeSize();
  // The button's tag follows the item's type, while the video is played with adsTag(); the two
  // must be kept in step.
  vvtrialAds_CustomButton()->SetAdsTag(item->type() == ShopData::ItemType::motor ? eAdsTag::reward_trial_motor
                                                                                 : eAdsTag::reward_trial_weapon);
}

void TrialPanel::Completed(bool isClose) {
  // Several buttons and a late video callback can all arrive here; the first one decides the
  // result. onCallback is a member read after Destroy, so the panel has to outlive that call.
  if (finished_) return;
  finished_ = true;
  engine::Destroy(node());
  if (onCallback.HasListeners()) onCallback.Invoke(isClose);
}

void TrialPanel::OnClickAdsTrial() {
  SDKControllerBase::Track(TrackType::onClickTrialPanelAdTrail);
  if (finished_) return;
  // The popup may be gone when the video ends, hence the Ref and its test. A video not watched to
  // its reward leaves the popup open.
  GameManager::PlayRewardsVideoAds(adsTag(), [self = engine::Ref<TrialPanel>(this)](bool watched) {
    if (watched && self) self->Completed(false);
  });
}

void TrialPanel::OnClickTrial() {
  SDKControllerBase::Track(TrackType::onClickTrialPanelTrail);
  Completed(false);
}

void TrialPanel::OnClickGet() {
  SDKControllerBase::Track(TrackType::onClickTrialPanelGet);
  Completed(false);
}

void TrialPanel::OnClickClose() {
  if (!closeShown_) return;
  SDKControllerBase::Track(TrackType::onClickTrialPanelClose);
  // On other channels a press declines. On KuaishouMini it plays the video, and a watched video
  // counts as accepting, so listeners receive false.
  if (PublishSettingData::channelType() != ChannelType::KuaishouMini) {
    Completed(true);
    return;
  }
  if (finished_) return;
  GameManager::PlayRewardsVideoAds(adsTag(), [self = engine::Ref<TrialPanel>(this)](bool watched) {
    if (watched && self) self->Completed(false);
  });
}

void TrialPanel::OnClickRealClose() { Completed(true); }

namespace {

// A null item or one of the other kind casts to null, so the panels below report 0 and an empty
// icon name instead of failing.
const ShopDataWeapon* AsWeapon(const ShopData* item) { return dynamic_cast<const ShopDataWeapon*>(item); }
const ShopDataMotorcycle* AsMotor(const ShopData* item) { return dynamic_cast<const ShopDataMotorcycle*>(item); }

}  // namespace

float WeaponTrialPanel::attributeMaxValue() const { return GameManager::config->constant->Weapon_attribute_max; }

float WeaponTrialPanel::attributeValue() const {
  const ShopDataWeapon* item = AsWeapon(mShopData);
  return item && item->attribute ? static_cast<float>(item->attribute->refValue) : 0;
}

std::string WeaponTrialPanel::displayIcon() const {
  const ShopDataWeapon* item = AsWeapon(mShopData);
  return item ? item->template_->icon : std::string();
}

float MotorTrialPanel::attributeMaxValue() const { return GameManager::config->constant->Motor_attribute_max; }

float MotorTrialPanel::attributeValue() const {
  const ShopDataMotorcycle* item = AsMotor(mShopData);
  return item && item->attribute ? static_cast<float>(item->attribute->refValue) : 0;
}

std::string MotorTrialPanel::displayIcon() const {
  const ShopDataMotorcycle* item = AsMotor(mShopData);
  return item ? item->template_->icon : std::string();
}

// No fields are listed because the panels are attached in code by Create and reach their nodes
// through the HALVIK_VV bindings.
HALVIK_COMPONENT(WeaponTrialPanel, engine::fields::None());
HALVIK_COMPONENT(MotorTrialPanel, engine::fields::None());

}  // namespace halvik
