/*
 * Trades flags for four offers taken from one exchange row. Create loads the layout and attaches
 * the callbacks; OnCreate resolves the row and its two shop items, fills in the prices and
 * connects the buttons. A purchase checks the balance at the press, then grants and pays, or opens
 * the free-flags popup. ReExchange listens for flag changes and redraws the item offers from their
 * ownership, so the purchase handlers do not touch those nodes themselves.
 */
#include "home/mystic_shop_panel.h"

#include <utility>

#include "data/equipment_tables.h"
#include "data/feature_tables.h"
#include "data/world_tables.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "framework/panex_atlas.h"
#include "home/flag_get_box.h"
#include "home/popup_loader.h"
#include "home/shop_tag.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"
#include "progression/shop_manager.h"

namespace halvik {

namespace {

// Throws with the names of the node and the root, so a layout that lacks a node is reported by
// name instead of failing later on a null pointer.
engine::Node& Inside(engine::Node& root, const char* name) {
  engine::Node* found = HalvikUtils::FindNodeInAllChildren(&root, name);
  if (!found) throw engine::NullReference(std::string("MysticShopPanel: no node ") + name + " in " + root.name());
  return *found;
}

// A missing node and a missing component give different messages; the first comes from Inside.
template <class T>
T& ComponentIn(engine::Node& root, const char* name) {
  T* found = Inside(root, name).Get<T>();
  if (!found) throw engine::NullReference(std::string("MysticShopPanel: no component on ") + name);
  return *found;
}

}  // namespace

void MysticShopPanel::Create(engine::Node* parent, std::function<void()> closeCallback,
                             std::function<void()> weaponChanged, std::function<void()> motorChanged) {
  // The callbacks are moved into the lambda, which keeps them until the layout has loaded; an
  // empty one is not registered.
  LoadPopup<MysticShopPanel>(kLayout, parent,
                             [closeCallback = std::move(closeCallback), weaponChanged = std::move(weaponChanged),
                              motorChanged = std::move(motorChanged)](MysticShopPanel& shop, auto load) {
                               if (closeCallback) shop.onClose.Add(closeCallback);
                               if (weaponChanged) shop.onWeaponChanged.Add(weaponChanged);
                               if (motorChanged) shop.onMotorChanged.Add(motorChanged);
                               // The panel holds the load until OnDestroy resets it.
                               shop.handle = std::move(load);
                             });
  if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) {
    SDKControllerBase::ShowBannerAd(true);
    SDKControllerBase::ShowNativeAd(5);
    SDKControllerBase::ShowNativeAd(6);
  }
}

void MysticShopPanel::OnCreate() {
  PopupPanel::OnCreate();
  GameManager::LocaliseTexts(node());
  mExchangeTem = GameManager::config->activityExchange;
  ShopManager& shop = ShopManager::Instance();
  // Both items must be resolved before the InitWeaponOrMotor calls and ReExchange below, which
  // dereference them.
  mShopDataWeapon = shop.weaponDic.at(mExchangeTem->weapon->key);
  mShopDataMotor = shop.motorcycleDic.at(mExchangeTem->motor->key);

  InitWeaponOrMotor(*vvweaponNode1(), *mShopDataWeapon, mExchangeTem->weaponPrice, &MysticShopPanel::OnClickBuyWeapon);
  InitWeaponOrMotor(*vvweaponNode2(), *mShopDataMotor, mExchangeTem->motorPrice, &MysticShopPanel::OnClickBuyMotor);

  // The packs use a plain x; the item offers the multiplication sign.
  vvcoinCount_Text()->SetText("x" + GameManager::KM(mExchangeTem->coinReward));
  vvgemCount_Text()->SetText("x" + GameManager::KM(mExchangeTem->gemReward));
  vvcoinFlagPrice_Text()->SetText("x" + GameManager::KM(mExchangeTem->coinPrice));
  vvgemFlagPrice_Text()->SetText("x" + GameManager::KM(mExchangeTem->gemPrice));

  vvclose_CustomButton()->onClick.Add(this, &MysticShopPanel::OnPressClose);
  vvgemExchange_CustomButton()->onClick.Add(this, &MysticShopPanel::OnClickBuyGem);
  vvcoinExchange_CustomButton()->onClick.Add(this, &MysticShopPanel::OnClickBuyCoin);

  // The event reports later changes only, so the initial owned state needs this direct call.
  ReExchange(GameManager::flag());
  GameManager::onFlagChanged.Add(this, &MysticShopPanel::ReExchange);
  // The opposite test to the one in Create, so each opening takes just one of the two banner
  // calls.
  if (PublishSettingData::channelType() != ChannelType::QuarnelWeixinMini) SDKControllerBase::ShowBannerAd(false);
}

void MysticShopPanel::OnDestroy() {
  // The event is static and outlives the panel; a handler left behind would be called on a
  // destroyed object.
  GameManager::onFlagChanged.Remove(this, &MysticShopPanel::ReExchange);
  handle.reset();
  SDKControllerBase::HideBannerAd(false);
}

// Both offers use the same child names, so each lookup is confined to its own root. That is why
// the motorcycle's icon also goes on a node called weaponIcon.
void MysticShopPanel::InitWeaponOrMotor(engine::Node& root, ShopData& sd, int flagCost,
                                        void (MysticShopPanel::*clickCallback)()) {
  std::string icon;
  // The icon sits in the template of the concrete type, so the item has to be cast before it can
  // be read.
  if (auto* weapon = dynamic_cast<ShopDataWeapon*>(&sd))
    icon = weapon->template_->icon;
  else if (auto* motor = dynamic_cast<ShopDataMotorcycle*>(&sd))
    icon = motor->template_->icon;
  ComponentIn<engine::ui::Image>(root, "weaponIcon").SetSprite(PanexAtlas::GetSprite(icon));
  ComponentIn<Text>(root, "weaponFlagPrice").SetText("\xC3\x97" + GameManager::KM(flagCost));
  ComponentIn<CustomButton>(root, "weaponExchange").onClick.Add(this, clickCallback);
  ShopTag::Create(&Inside(root, "ShopTagNode")).SetShopDataUnlock(sd, true);
}

// Ownership alone decides the look. An offer the player cannot afford stays visible, and pressing
// it leads to OnBuyFailed.
void MysticShopPanel::ReWeaponOrMotor(engine::Node& root, ShopData& sd, int, int) {
  // Hides the button's parent, so whatever else sits in that group goes with it. Since this runs
  // again after each flag change, the lookup must also find nodes that are already inactive.
  engine::Node* group = Inside(root, "weaponExchange").parent();
  Inside(root, "weaponGetted").SetActive(sd.getted);
  if (group) group->SetActive(!sd.getted);
}

void MysticShopPanel::ReExchange(int flagNumber) {
  if (!mExchangeTem) return;
  ReWeaponOrMotor(*vvweaponNode1(), *mShopDataWeapon, mExchangeTem->weaponPrice, flagNumber);
  ReWeaponOrMotor(*vvweaponNode2(), *mShopDataMotor, mExchangeTem->motorPrice, flagNumber);
}

void MysticShopPanel::OnPressClose() {
  if (closed_) return;
  // Set before Close, so that a press arriving while the popup goes away is ignored here and in
  // the four purchase handlers.
  closed_ = true;
  Close();
}

// The click is tracked even when the purchase fails, the exchange counts only when it succeeds. A
// balance equal to the price is enough: with 25 flags and a price of 10, two presses go through
// and leave 5, and the third ends in OnBuyFailed.
void MysticShopPanel::OnClickBuyCoin() {
  if (closed_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickBuyMysticShopCoin);
  if (GameManager::flag() < mExchangeTem->coinPrice) {
    OnBuyFailed();
    return;
  }
  GameManager::ReduceFlag(mExchangeTem->coinPrice, "activity-coin");
  GameManager::AddCoin(mExchangeTem->coinReward, "activity-coin");
  GameManager::FlyCoinFrom(*vvcoinIcon());
  SDKControllerBase::Track(TrackData::TrackType::mysteryShopGoldCoinExchangeTimes);
  SDKControllerBase::Track(TrackData::TrackType::mysteryShopExchangeCount);
}

// Follows the same order as OnClickBuyCoin: nothing is paid or granted until the balance check has
// passed.
void MysticShopPanel::OnClickBuyGem() {
  if (closed_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickBuyMysticShopGem);
  if (GameManager::flag() < mExchangeTem->gemPrice) {
    OnBuyFailed();
    return;
  }
  GameManager::ReduceFlag(mExchangeTem->gemPrice, "activity-gem");
  GameManager::AddGem(mExchangeTem->gemReward, "activity-gem");
  GameManager::FlyGemFrom(*vvgemIcon());
  SDKControllerBase::Track(TrackData::TrackType::mysteryShopDiamondExchangeTimes);
  SDKControllerBase::Track(TrackData::TrackType::mysteryShopExchangeCount);
}

void MysticShopPanel::OnClickBuyWeapon() {
  // Obtainable once: a second press (the same frame, before the offer turned to owned) pays nothing.
  if (closed_ || mShopDataWeapon->getted) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickBuyMysticShopWeapon);
  if (GameManager::flag() < mExchangeTem->weaponPrice) {
    OnBuyFailed();
    return;
  }
  // Granted before the flags are taken: ReExchange reads getted when the flag count changes, so a
  // redraw caused by the payment has to find the weapon already owned.
  mShopDataWeapon->Get("activity");
  SDKControllerBase::Track(TrackData::TrackType::mysteryShopCriticalExchangeTimes);
  SDKControllerBase::Track(TrackData::TrackType::mysteryShopExchangeCount);
  ShopManager::Instance().SetSelectedWeapon(mShopDataWeapon);
  GameManager::ReduceFlag(mExchangeTem->weaponPrice, "activity-weapon");
  // Comes last, so listeners find the new weapon selected and the flags paid.
  if (onWeaponChanged.HasListeners()) onWeaponChanged.Invoke();
}

// Mirrors OnClickBuyWeapon, including the ownership guard and the order of grant, selection,
// payment and notice.
void MysticShopPanel::OnClickBuyMotor() {
  if (closed_ || mShopDataMotor->getted) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickBuyMysticShopMotor);
  if (GameManager::flag() < mExchangeTem->motorPrice) {
    OnBuyFailed();
    return;
  }
  mShopDataMotor->Get("activity");
  SDKControllerBase::Track(TrackData::TrackType::mysteryShopFrenzyExchangeTimes);
  SDKControllerBase::Track(TrackData::TrackType::mysteryShopExchangeCount);
  ShopManager::Instance().SetSelectedMotorcycle(mShopDataMotor);
  GameManager::ReduceFlag(mExchangeTem->motorPrice, "activity-motorcycle");
  if (onMotorChanged.HasListeners()) onMotorChanged.Invoke();
}

// Created under the panel's parent, so it is a sibling and the shop stays open. No close callback
// is needed, because flags gained there reach the panel through onFlagChanged.
void MysticShopPanel::OnBuyFailed() { FlagGetBox::Create(node().parent(), nullptr); }

HALVIK_COMPONENT(MysticShopPanel, engine::fields::None());

}  // namespace halvik
