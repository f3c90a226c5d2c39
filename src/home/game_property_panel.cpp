/*
 * Draws the weapon and motorcycle cards and runs their upgrades. The owner creates the panel with
 * its callbacks and then passes the items through SetDataWeapon or SetDataMotor, which redraw the
 * cards. A card click goes through UpgradeShopData, which pays with coins or a rewarded video, and
 * ends in Upgraded, which tells the listeners and redraws. A separate button lifts the weapon to
 * its top level for one video. The panel holds plain pointers to the items, so they must outlive
 * it and any video still running.
 */
#include "home/game_property_panel.h"

#include <utility>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "framework/halvik_utils.h"
#include "framework/panex_atlas.h"
#include "framework/tips.h"
#include "home/equipment_features.h"
#include "home/tip_features_panel.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"
#include "progression/shop_manager.h"

namespace halvik {

namespace {

// Active texts only: a card's hidden parts keep their layout text until the card is drawn.
void LocaliseActiveTexts(engine::Node& node) {
  // Returning here also skips the children, so nothing below a hidden node is translated.
  if (!node.activeSelf()) return;
  // A node whose name starts with "@" uses that name as its text key.
  if (auto* text = node.Get<engine::ui::Text>(); text && node.name().starts_with("@"))
    text->SetText(GameManager::GetText(node.name()));
  for (int i = 0; i < node.ChildCount(); ++i) LocaliseActiveTexts(*node.Child(i));
}

// Turns a missing node into an exception that names the node and the card, so a layout mistake is
// reported where it is met and callers can use the result without a check.
engine::Node& CardPart(engine::Node& card, const char* name) {
  engine::Node* found = HalvikUtils::FindNodeInAllChildren(&card, name);
  if (!found) throw engine::NullReference(std::string("GamePropertyPanel: no node ") + name + " in " + card.name());
  return *found;
}

// The counterpart of CardPart for parts looked up with FindNodeByName; it throws in the same way.
engine::Node& DirectPart(engine::Node& card, const char* name) {
  engine::Node* found = HalvikUtils::FindNodeByName(&card, name);
  if (!found) throw engine::NullReference(std::string("GamePropertyPanel: no child ") + name + " of " + card.name());
  return *found;
}

}  // namespace

GamePropertyPanel& GamePropertyPanel::Create(
    engine::Node* parent, std::function<void(ShopDataWeapon*, ShopDataMotorcycle*)> onLevelUpgradeCallback,
    std::function<void(ShopDataWeapon*)> onRecommendWeaponCallback,
    std::function<void(ShopDataMotorcycle*)> onRecommendMotorCallback) {
  engine::Node& node = HalvikUtils::Instantiate(kLayout, parent);
  GamePropertyPanel& panel = node.Add<GamePropertyPanel>();
  panel.onLevelUpgrade.RemoveAll();
  panel.onRecommendWeapon.RemoveAll();
  panel.onRecommendMotor.RemoveAll();
  // Empty functions are left out, so HasListeners stays false for them and the click handlers skip
  // the call.
  if (onLevelUpgradeCallback) panel.onLevelUpgrade.Add(std::move(onLevelUpgradeCallback));
  if (onRecommendWeaponCallback) panel.onRecommendWeapon.Add(std::move(onRecommendWeaponCallback));
  if (onRecommendMotorCallback) panel.onRecommendMotor.Add(std::move(onRecommendMotorCallback));
  return panel;
}

void GamePropertyPanel::OnCreate() {
  LocaliseActiveTexts(node());
  if (engine::ui::Rect* rect = vvGamePropertyPanel_Rect().get()) {
    // The panel starts at -300 and bounces to its resting place at 0 within 0.6 seconds.
    rect->SetAnchoredPosition({0, -300});
    engine::Tween::AnchorPos(*rect, {0, 0}, 0.6f).SetEase(engine::Ease::OutBounce);  // game time
  }
  vvweapon_CustomButton()->onClick.Add(this, &GamePropertyPanel::OnClickUpgradeWeapon);
  vvmotor_CustomButton()->onClick.Add(this, &GamePropertyPanel::OnClickUpgradeMotor);
  vvweaponUpToMax_CustomButton()->onClick.Add(this, &GamePropertyPanel::OnClickWeaponUpToMax);
  // Hidden until DisplayUpgradeWeaponMax shows it.
  vvweaponUpToMax()->SetActive(false);
}

// Sets both items and both trial flags before the one redraw, so no card is drawn with a new item
// and an old flag.
void GamePropertyPanel::SetDataWeapon(ShopDataWeapon* weapon, bool weaponTrial, ShopDataMotorcycle* motor,
                                      bool motorTrial) {
  shopDataWeapon = weapon;
  isWeaponTrial = weaponTrial;
  shopDataMotorcycle = motor;
  isMotorTrial = motorTrial;
  RefreshButtons();
}

// Replaces the weapon alone; `isWeaponTrial` keeps its value, so a change between a lent and an
// owned weapon needs the four-argument overload.
void GamePropertyPanel::SetDataWeapon(ShopDataWeapon* weapon) {
  shopDataWeapon = weapon;
  RefreshButtons();
}

// Like the weapon overload above, this leaves `isMotorTrial` as it was.
void GamePropertyPanel::SetDataMotor(ShopDataMotorcycle* motor) {
  shopDataMotorcycle = motor;
  RefreshButtons();
}

void GamePropertyPanel::RefreshButtons() {
  // A card whose item is null is not redrawn and keeps its present look.
  if (shopDataWeapon)
    RefreshCard(*vvweapon(), shopDataWeapon->template_->icon, shopDataWeapon->upgradeCoinCost(), shopDataWeapon->level,
                shopDataWeapon->isMaxLevel(), isWeaponTrial);
  if (shopDataMotorcycle)
    RefreshCard(*vvmotor(), shopDataMotorcycle->template_->icon, shopDataMotorcycle->upgradeCoinCost(),
                shopDataMotorcycle->level, shopDataMotorcycle->isMaxLevel(), isMotorTrial);
  // Must follow RefreshCard, which decides whether the "ads" part is shown; the tag is set just
  // for a card that offers a video.
  if (DirectPart(*vvweapon(), "ads").activeSelf()) vvweapon_CustomButton()->SetAdsTag(eAdsTag::reward_home_weapon_upgrade);
  if (DirectPart(*vvmotor(), "ads").activeSelf()) vvmotor_CustomButton()->SetAdsTag(eAdsTag::reward_home_motor_upgrade);
}

// Ends in one of four states, tested in this order: trial text, top-level text, coin price, video.
// With a price of 500, a balance of 500 shows the coin and 499 shows the video mark.
void GamePropertyPanel::RefreshCard(engine::Node& card, const std::string& icon, int price, int level, bool isMaxLevel,
                                    bool isTrial) {
  CardPart(card, "name").Get<engine::ui::Text>()->SetText(isMaxLevel || isTrial ? GameManager::GetText("@2013")
                                                                                 : GameManager::GetText("@2014", level));
  CardPart(card, "levelup").SetActive(!isMaxLevel && !isTrial);
  CardPart(card, "icon").Get<engine::ui::Image>()->SetSprite(PanexAtlas::GetSprite(icon));
  CardPart(card, "price").Get<engine::ui::Text>()->SetText(GameManager::KM(price));
  auto* desc = CardPart(card, "desc").Get<engine::ui::Text>();
  desc->SetText("");
  engine::Node& coin = DirectPart(card, "coin");
  engine::Node& ads = DirectPart(card, "ads");
  // Both marks are switched off and the description is emptied first, so nothing from the previous
  // drawing remains beside the new state.
  coin.SetActive(false);
  ads.SetActive(false);
  if (isTrial)
    desc->SetText(GameManager::GetText("@2020"));
  else if (isMaxLevel)
    desc->SetText(GameManager::GetText("@2015"));
  else if (GameManager::coin() >= price)
    coin.SetActive(true);
  else
    ads.SetActive(true);
}

// The hint is kept so that the first upgrade click, on either card, can remove it.
void GamePropertyPanel::DisplayUpgradeFingerHint() { upgradeFingerHint = engine::Ref<engine::Node>(&GameManager::ShowFingerHint(*vvweapon())); }

// The button and its hint appear together; OnClickWeaponUpToMax removes the hint on a click and
// hides the button once the video has been watched.
void GamePropertyPanel::DisplayUpgradeWeaponMax() {
  vvweaponUpToMax()->SetActive(true);
  upToMaxFingerHint = engine::Ref<engine::Node>(&GameManager::ShowFingerHint(*vvweaponUpToMax()));
}

// Takes the reference itself and empties it, so the caller's test for a hint fails from then on.
// The raycaster and the canvas on the finger's parent are removed along with the finger, the
// raycaster first.
void GamePropertyPanel::RemoveFinger(engine::Ref<engine::Node>& finger) {
  if (!finger) return;
  if (engine::Node* parent = finger->parent()) {
    if (auto* raycaster = parent->Get<engine::ui::GraphicRaycaster>()) engine::Destroy(*raycaster);
    if (auto* canvas = parent->Get<engine::ui::Canvas>()) engine::Destroy(*canvas);
  }
  engine::Destroy(*finger);
  finger = {};
}

void GamePropertyPanel::OnClickUpgradeWeapon() {
  SDKControllerBase::Track(TrackData::TrackType::onClickUpgradeWeapon);
  // The click is tracked above even when a trial or missing item makes it do nothing.
  if (isWeaponTrial || !shopDataWeapon) return;
  // At the top level the click never upgrades: it passes on the recommended weapon, or shows a tip
  // when there is none to recommend.
  if (shopDataWeapon->isMaxLevel()) {
    if (ShopDataWeapon* next = ShopManager::Instance().recommendWeapon()) {
      if (onRecommendWeapon.HasListeners()) onRecommendWeapon.Invoke(next);
    } else {
      Tips::Show(GameManager::GetText("@2021"), 500, 32, 2);
    }
    return;
  }
  UpgradeShopData(shopDataWeapon, nullptr);
}

void GamePropertyPanel::OnClickUpgradeMotor() {
  SDKControllerBase::Track(TrackData::TrackType::onClickUpgradeMotor);
  if (isMotorTrial || !shopDataMotorcycle) return;
  // The same rule as for the weapon, with the motorcycle recommendation and its own event.
  if (shopDataMotorcycle->isMaxLevel()) {
    if (ShopDataMotorcycle* next = ShopManager::Instance().recommendMotor()) {
      if (onRecommendMotor.HasListeners()) onRecommendMotor.Invoke(next);
    } else {
      Tips::Show(GameManager::GetText("@2021"), 500, 32, 2);
    }
    return;
  }
  UpgradeShopData(nullptr, shopDataMotorcycle);
}

// Expects one of the two pointers to be set and the other null; the pair is handed on unchanged so
// that listeners can tell which kind was upgraded.
void GamePropertyPanel::UpgradeShopData(ShopDataWeapon* weapon, ShopDataMotorcycle* motorcycle) {
  // The click itself ends the guide step, before it is known whether the upgrade is paid for, so a
  // video that is not watched does not bring the finger back.
  if (upgradeFingerHint) {
    GameManager::SetGuideFirstUpgrade(false);
    RemoveFinger(upgradeFingerHint);
  }
  ShopData* item = weapon ? static_cast<ShopData*>(weapon) : motorcycle;
  // Read once before the upgrade, so the affordability check and the later charge use the same
  // number even though the level changes in between.
  const int cost = item->upgradeCoinCost();
  // With a cost of 300, a balance of 299 leads to the video and 300 pays with coins. The video
  // replaces the whole price, so its path takes no coins.
  if (GameManager::coin() < cost) {
    GameManager::PlayRewardsVideoAds(
        weapon ? eAdsTag::reward_home_weapon_upgrade : eAdsTag::reward_home_motor_upgrade,
        [self = engine::Ref<GamePropertyPanel>(this), item, weapon, motorcycle](bool watched) {
          if (!watched) return;
          // The reward goes to the item captured at the click and is granted even if the panel is
          // gone; only the redraw and the events need the panel.
          item->Upgrade("homepage");
          if (self) self->Upgraded(weapon, motorcycle);
        });
    return;
  }
  item->Upgrade("homepage");
  GameManager::ReduceCoin(cost, "home_" + std::string(EnumName(item->type())) + "_upgrade");
  Upgraded(weapon, motorcycle);
}

void GamePropertyPanel::Upgraded(ShopDataWeapon* weapon, ShopDataMotorcycle* motorcycle) {
  // Listeners run before the cards are redrawn, so the cards show whatever coins and items the
  // listeners leave behind.
  if (onLevelUpgrade.HasListeners()) onLevelUpgrade.Invoke(weapon, motorcycle);
  RefreshButtons();
  ShopData* item = weapon ? static_cast<ShopData*>(weapon) : motorcycle;
  // Tested for equality, so the tip opens on reaching this level and not again on the levels above
  // it.
  if (item->level == GameManager::config->constant->Equipment_unLock_FeaturesLevel && HasFeature(*item))
    TipFeaturesPanel::Show(node().parent(), *item);
}

void GamePropertyPanel::OnClickWeaponUpToMax() {
  if (isWeaponTrial || !shopDataWeapon) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickWeaponUpToMax);
  // As with the single upgrade, the click ends the guide step whatever becomes of the video.
  if (upToMaxFingerHint) {
    GameManager::SetGuideFirstUpgradeToMax(false);
    RemoveFinger(upToMaxFingerHint);
  }
  GameManager::PlayRewardsVideoAds(eAdsTag::reward_home_weapon_upgrade,
                                   [self = engine::Ref<GamePropertyPanel>(this), weapon = shopDataWeapon](bool watched) {
                                     if (!watched) return;
                                     // `left` bounds the loop, so it ends even if Upgrade stops
                                     // raising the level. From level 3 with a maxLevel of 10,
                                     // seven single steps reach the top while `left` falls from 10
                                     // to 3.
                                     for (int left = weapon->maxLevel; left > 0 && !weapon->isMaxLevel(); --left) weapon->Upgrade("homepage");
                                     if (!self) return;
                                     // Raised once for the whole jump, not once per level.
                                     if (self->onLevelUpgrade.HasListeners()) self->onLevelUpgrade.Invoke(weapon, nullptr);
                                     self->RefreshButtons();
                                     self->vvweaponUpToMax()->SetActive(false);
                                   });
}

HALVIK_COMPONENT(GamePropertyPanel, engine::fields::None());

}  // namespace halvik
