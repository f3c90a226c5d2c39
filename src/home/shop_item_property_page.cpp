/*
 * Draws the details and action buttons of one shop item and carries out its purchases, upgrades,
 * trials and unlocks. SetShopData subscribes to the item's events and marks the page dirty, and
 * OnUpdate then redraws it at most once per update. Draw chooses between an activity lock, a level
 * lock and the normal view, then DrawButtons decides which actions apply and LayoutButtons fits
 * them into two or three columns. Video and payment callbacks finish later, so they keep the item
 * they were started for and test the page before touching it.
 */
#include "home/shop_item_property_page.h"

#include <string>
#include <utility>

#include "data/equipment_tables.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/text/format.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "framework/halvik_utils.h"
#include "platform/halvik_application.h"
#include "platform/publish_setting.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_data.h"
#include "progression/shop_manager.h"

namespace halvik {

namespace {

// Gives a reference that is always valid: a missing component throws with the node's name instead
// of failing later on a null pointer.
template <class T>
T& Part(engine::Node& node) {
  T* part = node.Get<T>();
  if (!part) throw engine::NullReference("ShopItemPropertyPage: node " + node.name() + " lacks a part it needs");
  return *part;
}

// An index past the end counts as missing and throws. Callers pass fixed positions, so reordering
// children in the layout changes which node they get.
engine::Node& Child(engine::Node& node, int index) {
  engine::Node* child = node.ChildCount() > index ? node.Child(index) : nullptr;
  if (!child) throw engine::NullReference("ShopItemPropertyPage: " + node.name() + " has no child " + std::to_string(index));
  return *child;
}

void SetText(engine::Node& node, const std::string& text) { Part<engine::ui::Text>(node).SetText(text); }

// On one channel this is false, and Draw then shows attributes and buttons even for items that are
// still locked.
bool LevelLocksShow() { return PublishSettingData::channelType() != ChannelType::QuarnelWeixinMini; }

// Compares addresses, so it holds just for the very object stored as the current trial, not for an
// equal copy.
bool IsCurrentTrial(const ShopData& item) {
  return &item == GameManager::nowTrailMotorData || &item == GameManager::nowTrailWeaponData;
}

std::string ItemKind(const ShopData& item) { return std::string(EnumName(item.type())); }

}  // namespace

engine::Node& ShopItemPropertyPage::Instantiate(engine::Node* parent) { return HalvikUtils::Instantiate(kLayout, parent); }

// Handlers that do not depend on the item are attached once here and read shopData_ when pressed.
// The buttons with a 3 in their name are the three-column versions and share a handler with their
// plain twin.
void ShopItemPropertyPage::OnCreate() {
  GameManager::LocaliseTexts(node());
  SetText(*vvattrName(), GameManager::GetText(attributeNameKey()));
  SetText(*vvtrailAdsText(), GameManager::GetText("@2020"));
  SetText(Child(*vvAdsTrial3(), 2), GameManager::GetText("@2020"));

  vvPlay_CustomButton()->onClick.Add(this, &ShopItemPropertyPage::OnClickPlay);
  vvIapBuy_CustomButton()->onClick.Add(this, &ShopItemPropertyPage::OnClickIapBuy);
  vvGemBuy_CustomButton()->onClick.Add(this, &ShopItemPropertyPage::OnClickGemBuy);
  vvGemBuy3_CustomButton()->onClick.Add(this, &ShopItemPropertyPage::OnClickGemBuy);
  vvAdsBuy_CustomButton()->onClick.Add(this, &ShopItemPropertyPage::OnClickAdsBuy);
  vvAdsBuy3_CustomButton()->onClick.Add(this, &ShopItemPropertyPage::OnClickAdsBuy);
  vvUnlock_CustomButton()->onClick.Add(this, &ShopItemPropertyPage::OnClickUnlock);
  vvCoinUpgrade_CustomButton()->onClick.Add(this, &ShopItemPropertyPage::OnClickCoinUpgrade);
  vvAdsUpgrade_CustomButton()->onClick.Add(this, &ShopItemPropertyPage::OnClickAdsUpgrade);
  WireTrial(true);

  if (GameManager::guideFirstUse()) GameManager::ShowFingerHint(*vvPlay());
  // The hint is kept because DrawButtons shows or hides it by gem balance, and the first gem
  // purchase destroys it.
  if (GameManager::guideFirstBuy()) gemBuyFingerHint = engine::Ref<engine::Node>(&GameManager::ShowFingerHint(*vvGemBuy()));

  vvAdsBuy_CustomButton()->SetAdsTag(buyAdsTag());
  vvAdsBuy3_CustomButton()->SetAdsTag(buyAdsTag());
  vvAdsUpgrade_CustomButton()->SetAdsTag(upgradeAdsTag());
  vvUnlock_CustomButton()->SetAdsTag(unlockAdsTag());

  auto& activityText = Part<engine::ui::Text>(*vvactivityDescription());
  activityText.SetText(GameManager::GetText(activityDescriptionKey()));
  // Places the icon left of the centred text: a width of 200 gives -0.5 * 200 - 45 = -145. The
  // text must be set first, since the width is measured from it.
  vvactivityLockIcon_Rect()->SetAnchoredPosition({-0.5f * activityText.preferredWidth() - 45, 0});
}

// Without this the item would still hold callbacks into a destroyed page.
void ShopItemPropertyPage::OnDestroy() { Unfollow(); }

// The old item is dropped first, so its events no longer reach this page. Null is accepted: the
// page then follows nothing and keeps its last drawing.
void ShopItemPropertyPage::SetShopData(ShopData* item) {
  Unfollow();
  shopData_ = item;
  if (item) {
    gettedToken_ = item->onGetted.Add(*this, [this](ShopData* got, std::string method) { OnItemGetted(got, method); });
    upgradedToken_ = item->onUpgraded.Add(*this, [this](ShopData* up) { OnItemUpgraded(up); });
  }
  isDataDirty = true;
}

// Needs shopData_ to still be the item the tokens came from, so SetShopData calls it before
// storing the new one.
void ShopItemPropertyPage::Unfollow() {
  if (!shopData_) return;
  shopData_->onGetted.Remove(gettedToken_);
  shopData_->onUpgraded.Remove(upgradedToken_);
  gettedToken_ = upgradedToken_ = 0;
}

void ShopItemPropertyPage::OnUpdate() { Refresh(); }

void ShopItemPropertyPage::Refresh() {
  if (!isDataDirty) return;
  // Cleared before drawing, so a change flagged during Draw is kept for the next update. Several
  // changes between two updates cost one redraw.
  isDataDirty = false;
  if (shopData_) Draw();
}

void ShopItemPropertyPage::Draw() {
  ShopData& item = *shopData_;
  DrawQuality();
  // The activity lock wins over the level lock: an unowned activity item below its level shows
  // just the activity note. An owned item shows neither lock.
  const bool activityOnly = item.activityGet && !item.getted && LevelLocksShow();
  const bool levelLocked = !activityOnly && !item.unlock() && !item.getted && LevelLocksShow();
  vvactivityLockNode()->SetActive(activityOnly);
  vvlockedNode()->SetActive(levelLocked);
  vvattributes()->SetActive(!activityOnly && !levelLocked);
  vvbuttons()->SetActive(!activityOnly && !levelLocked);
  if (levelLocked) {
    auto& description = Part<engine::ui::Text>(*vvunlockDescription());
    // The stored level is one below the displayed one: unlockLevel 4 reads as 5.
    description.SetText(GameManager::GetText("@7027", item.unlockLevel + 1));
    vvlockIcon_Rect()->SetAnchoredPosition({-0.5f * description.preferredWidth() - 42, 5});
  }
  if (!activityOnly && !levelLocked) {
    auto& fill = Part<engine::ui::Image>(*vvattrFill());
    // A tween from an earlier draw may still be running and would fight the new one over the same
    // fill.
    engine::Tween::Kill(fill);
    const float maxValue = attributeMaxValue();
    // A maximum of zero gives an empty bar instead of a division by zero. A value of 30 out of 120
    // fills to 0.25.
    engine::Tween::FillAmount(fill, maxValue != 0 ? attributeValue() / maxValue : 0, 0.3f).SetEase(engine::Ease::OutBack);
    SetText(*vvattrValue(), engine::ToString(engine::FormatArg(attributeValue()), "0.#"));
    DrawButtons();
  }
  // Runs in the locked states too, where DrawButtons was skipped; the buttons node is hidden then,
  // so the result does not show.
  LayoutButtons();
}

// The banner colour is tweened on each draw, but the label and banner width animate just when the
// quality text changes. An item without a quality keeps the previous banner.
void ShopItemPropertyPage::DrawQuality() {
  const QualityTemplate* quality = shopData_->quality;
  if (!quality) return;
  auto& banner = Part<engine::ui::Image>(*vvtitle());
  engine::Tween::Kill(banner);
  // The table holds channels from 0 to 255 and the engine takes 0 to 1, so 51 becomes 0.2.
  const engine::Color colour(static_cast<float>(quality->R) / 255.0f, static_cast<float>(quality->G) / 255.0f,
                             static_cast<float>(quality->B) / 255.0f, 1);
  engine::Tween::ToColor(banner, colour, 0.15f)
      .SetEase(engine::Ease::Linear);
  const std::string description = GameManager::GetText(quality->description);
  auto& qualityText = Part<engine::ui::Text>(*vvquality());
  // The label itself remembers what was last shown. Without this return, each coin upgrade would
  // replay the unfolding.
  if (description == qualityText.text()) return;
  qualityText.SetText(description);
  engine::Tween::Kill(*vvquality());
  // Flattened to zero height so that the tween opens it vertically.
  vvquality()->SetLocalScale({1, 0, 1});
  engine::Tween::Scale(*vvquality(), 1, 0.3f).SetEase(engine::Ease::OutBack);
  engine::ui::Rect& bannerRect = Part<engine::ui::Rect>(*vvtitle());
  engine::Tween::Kill(bannerRect);
  // The width follows the new text, so it is measured after SetText: 120 becomes 400. The height
  // is kept.
  engine::Tween::SizeDelta(bannerRect, {qualityText.preferredWidth() + 280, bannerRect.sizeDelta().y}, 0.3f)
      .SetEase(engine::Ease::OutBack);
}

void ShopItemPropertyPage::DrawButtons() {
  ShopData& item = *shopData_;
  // Starts from nothing shown, so each branch below just switches on what applies and nothing is
  // left from the previous item.
  for (const engine::Ref<engine::Node>& hide :
       {vvPlay(), vvIapBuy(), vvGemBuy(), vvAdsBuy(), vvCoinUpgrade(), vvAdsUpgrade(), vvAdsTrial()})
    hide->SetActive(false);

  if (item.getted) {
    vvPlay()->SetActive(true);
    if (!item.isMaxLevel()) {
      // A balance equal to the cost is enough for the coin button; below it the video upgrade
      // takes its place. At the maximum level neither appears.
      const bool coins = GameManager::coin() >= item.upgradeCoinCost();
      vvCoinUpgrade()->SetActive(coins);
      vvAdsUpgrade()->SetActive(!coins);
      if (coins) SetText(*vvupgradeCoinCount(), GameManager::KM(item.upgradeCoinCost()));
    }
    return;
  }
  if (GameManager::GetCanTrailOnce(item)) vvAdsTrial()->SetActive(true);
  // An index of -1 means no store purchase. A store purchase hides the gem price, while the video
  // purchase below is independent and can stand beside either.
  if (item.getIAPIndex != -1) {
    vvIapBuy()->SetActive(true);
    const bool discounted = item.iapDiscount < 1;
    vvdiscount()->SetActive(discounted);
    vviapPrice()->SetActive(!discounted);
    if (discounted) {
      SetText(*vvoriginalPrice(), item.originalIapPrice());
      SetText(*vvdiscountPrice(), item.iapPrice());
      // Single precision, truncated: a multiplier of 0.8 labels 19.
      const float off = (1 - item.iapDiscount) * 100;
      SetText(*vvdiscountDesc(), engine::Format("-{0}%", static_cast<int>(off)));
    } else {
      SetText(*vviapPrice(), item.iapPrice());
    }
  } else if (item.getGemPrice > 0) {
    vvGemBuy()->SetActive(true);
    SetText(*vvgemCount(), GameManager::KM(item.getGemPrice));
    // Both versions get the price, because LayoutButtons picks the visible one later.
    SetText(Child(*vvGemBuy3(), 3), GameManager::KM(item.getGemPrice));
    if (gemBuyFingerHint) gemBuyFingerHint->SetActive(GameManager::gem() >= item.getGemPrice);
  }
  if (item.getAdsTimes > 0) {
    vvAdsBuy()->SetActive(true);
    ShowAdsTimes();
  }
}

void ShopItemPropertyPage::ShowAdsTimes() {
  // One video watched out of three reads "1/3". Split from DrawButtons so that OnClickAdsBuy can
  // update the count without a full redraw.
  const std::string times = engine::Format("{0}/{1}", shopData_->watchAdsTimes, shopData_->getAdsTimes);
  SetText(*vvadsTimes(), times);
  SetText(Child(*vvAdsBuy3(), 3), times);
}

// Relies on DrawButtons having just set the plain buttons. The three-column branch switches plain
// ones off, so counting again without that step would come out too low.
void ShopItemPropertyPage::LayoutButtons() {
  vvGemBuy3()->SetActive(false);
  vvAdsBuy3()->SetActive(false);
  vvAdsTrial3()->SetActive(false);
  // Must come before the count, because it decides whether the trial button is active.
  TrialLook();
  int count = 0;
  for (auto [plain, variant] : {std::pair{vvGemBuy(), vvGemBuy3()}, std::pair{vvAdsBuy(), vvAdsBuy3()},
                                std::pair{vvAdsTrial(), vvAdsTrial3()}})
    if (plain->activeSelf()) {
      ++count;
      variant->SetActive(true);
    }
  // Play and the video upgrade have no three-column twin. An owned item reaches two at most, so
  // they stay in the two-column layout.
  count += vvAdsUpgrade()->activeSelf() ? 1 : 0;
  count += vvPlay()->activeSelf() ? 1 : 0;
  auto& grid = Part<engine::ui::GridLayoutGroup>(*vvbuttons());
  grid.constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
  // Gem and trial make 2: two columns, plain buttons. Gem, video and trial make 3: three columns,
  // with the variants replacing the plain buttons and negative spacing drawing the columns closer.
  if (count < 3) {
    grid.spacing.x = 50;
    grid.constraintCount = 2;
    vvGemBuy3()->SetActive(false);
    vvAdsBuy3()->SetActive(false);
    vvAdsTrial3()->SetActive(false);
  } else {
    grid.spacing.x = -72;
    grid.constraintCount = 3;
    vvGemBuy()->SetActive(false);
    vvAdsBuy()->SetActive(false);
    vvAdsTrial()->SetActive(false);
  }
}

// Sets the plain and three-column trial buttons alike, leaving LayoutButtons to hide one of them.
// An owned item offers no trial.
void ShopItemPropertyPage::TrialLook() {
  ShopData& item = *shopData_;
  if (item.getted) {
    vvAdsTrial()->SetActive(false);
    vvAdsTrial3()->SetActive(false);
    return;
  }
  const bool offered = GameManager::GetCanTrailOnce(item);
  vvAdsTrial()->SetActive(offered);
  vvAdsTrial3()->SetActive(offered);
  // The item already on trial shows a text instead of the video icon, turns grey and loses its
  // click handler.
  const bool onTrial = IsCurrentTrial(item);
  vvtrailAdsImage()->SetActive(!onTrial);
  Child(*vvAdsTrial3(), 3).SetActive(!onTrial);
  vvtrailAdsText()->SetActive(onTrial);
  Child(*vvAdsTrial3(), 2).SetActive(onTrial);
  const engine::Color tint = onTrial ? engine::Color(0.5f, 0.5f, 0.5f, 1) : engine::Color(77 / 255.0f, 180 / 255.0f, 1, 1);
  Part<engine::ui::Image>(*vvtrailImage()).SetColor(tint);
  Part<engine::ui::Image>(Child(*vvAdsTrial3(), 1)).SetColor(tint);
  WireTrial(!onTrial);
}

// Removes before adding, so repeated redraws leave one handler on each button and a press starts
// one video.
void ShopItemPropertyPage::WireTrial(bool wired) {
  for (CustomButton* button : {vvAdsTrial_CustomButton().get(), vvAdsTrial3_CustomButton().get()}) {
    button->onClick.Remove(this, &ShopItemPropertyPage::OnClickTrial);
    if (wired) button->onClick.Add(this, &ShopItemPropertyPage::OnClickTrial);
  }
}

void ShopItemPropertyPage::OnClickPlay() {
  if (!shopData_) return;
  if (GameManager::guideFirstUse()) GameManager::SetGuideFirstUse(false);
  const bool motor = shopData_->type() == ShopData::ItemType::motor;
  // A motorcycle passes true, false and a weapon false, true, so the call concerns the kind being
  // played. It comes before onClickPlay, so listeners see the trial state already updated.
  GameManager::ClearTrialData(motor, !motor);
  onClickPlay.Invoke();
}

void ShopItemPropertyPage::OnClickGemBuy() {
  if (!shopData_) return;
  ShopData& item = *shopData_;
  if (GameManager::gem() < item.getGemPrice) {
    onGemBuyFailed.Invoke();
    return;
  }
  // Read before the grant, so the gems taken match the price that was checked. A balance equal to
  // the price is enough.
  const int price = item.getGemPrice;
  item.Get("gem");
  GameManager::ReduceGem(price, "shop_buy_" + ItemKind(item));
  // The reference is emptied along with the destroy, because DrawButtons tests it before using the
  // hint.
  if (gemBuyFingerHint) {
    engine::Destroy(*gemBuyFingerHint);
    gemBuyFingerHint = {};
  }
  if (GameManager::guideFirstBuy()) GameManager::SetGuideFirstBuy(false);
  onGemBuyOK.Invoke();
}

void ShopItemPropertyPage::OnClickIapBuy() {
  if (!shopData_) return;
  HalvikApplication* app = ProgressionServices::application;
  if (!app) return;
  // Paid for: the item is granted even when the garage went meanwhile.
  app->IapBuy(shopData_->iapId(), [item = shopData_](bool ok, const std::string&, const std::string&) {
    if (ok) item->Get("iap");
  });
}

void ShopItemPropertyPage::OnClickAdsBuy() {
  if (!shopData_) return;
  GameManager::PlayRewardsVideoAds(buyAdsTag(), [self = engine::Ref<ShopItemPropertyPage>(this), item = shopData_](bool watched) {
    if (!watched) return;
    // The view counts for the item it was started for, even when the page is gone or shows another
    // item by now. The labels and the event are then skipped.
    item->WatchAds();
    if (!self || self->shopData_ != item) return;
    self->ShowAdsTimes();
    // Checked after the view is counted, so the event waits until the item is owned instead of
    // following each video.
    if (item->getted) self->onAdsBuyOK.Invoke();
  }, nullptr);
}

void ShopItemPropertyPage::OnClickCoinUpgrade() {
  if (!shopData_) return;
  ShopData& item = *shopData_;
  // The balance may have dropped since the button was drawn: short now, the panel redraws (offering the
  // video upgrade) and nothing is spent.
  const int cost = item.upgradeCoinCost();
  if (GameManager::coin() < cost) {
    isDataDirty = true;
    return;
  }
  // Uses the cost read before the upgrade, so the amount checked is the amount taken.
  GameManager::ReduceCoin(cost, engine::Format("shop_{0}_upgrade", ItemKind(item)));
  item.Upgrade("shop");
}

void ShopItemPropertyPage::OnClickAdsUpgrade() {
  if (!shopData_) return;
  // The page is not needed here: the upgrade goes to the item, and a page still following it hears
  // of it through onUpgraded.
  GameManager::PlayRewardsVideoAds(upgradeAdsTag(), [item = shopData_](bool watched) {
    if (watched) item->Upgrade("shop");
  }, nullptr);
}

void ShopItemPropertyPage::OnClickTrial() {
  if (!shopData_) return;
  GameManager::PlayRewardsVideoAds(eAdsTag::reward_trial_motor, [self = engine::Ref<ShopItemPropertyPage>(this),
                                                                 item = shopData_](bool watched) {
    if (!watched) return;
    // The trial is recorded on the item even if the page has closed. The redraw and the event need
    // the page.
    GameManager::SetCanTrailOnce(*item);
    if (!self) return;
    self->isDataDirty = true;
    if (item->type() == ShopData::ItemType::motor)
      self->onMotorTrail.Invoke();
    else
      self->onWeaponTrail.Invoke();
  }, nullptr);
}

void ShopItemPropertyPage::OnClickUnlock() {
  if (!shopData_) return;
  GameManager::PlayRewardsVideoAds(unlockAdsTag(), [self = engine::Ref<ShopItemPropertyPage>(this), item = shopData_](bool watched) {
    if (!watched) return;
    item->SetAdsUnlock(true);
    // The flag makes the next update evaluate the locks again.
    if (self) self->isDataDirty = true;
  }, nullptr);
}

void ShopItemPropertyPage::OnItemGetted(ShopData* item, const std::string&) { Select(item); }

// Selects first, so listeners of the page's onUpgraded find the item already selected.
void ShopItemPropertyPage::OnItemUpgraded(ShopData* item) {
  Select(item);
  onUpgraded.Invoke(item);
}

// Getting or upgrading an item also makes it the selected one of its kind. The casts are unchecked
// and rest on type(): whatever is not a weapon is treated as a motorcycle.
void ShopItemPropertyPage::Select(ShopData* item) {
  isDataDirty = true;
  if (item->type() == ShopData::ItemType::weapon)
    ShopManager::Instance().SetSelectedWeapon(static_cast<ShopDataWeapon*>(item));
  else
    ShopManager::Instance().SetSelectedMotorcycle(static_cast<ShopDataMotorcycle*>(item));
}

}  // namespace halvik
