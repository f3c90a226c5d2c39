/*
 * Offers one shop item for real money, gems or rewarded videos. OpenAsync loads the shared layout
 * for either box type and calls SetShopData, which fills the popup and shows the ways to buy; the
 * two subclasses supply the attribute and icon. The flags `closed_`, `iapPending_` and
 * `gemBoxOpen_` keep presses from overlapping while a purchase or the gem popup is under way.
 * Purchases that finish later hold the item apart from the popup, so the player gets it even when
 * the popup is gone.
 */
#include "home/item_change_box.h"

#include <cmath>
#include <string>
#include <utility>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/text/format.h"
#include "framework/panex_atlas.h"
#include "home/gem_get_box.h"
#include "home/popup_loader.h"
#include "home/shop_tag.h"
#include "platform/halvik_application.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_data.h"

namespace halvik {

void ItemChangeBox::OnCreate() {
  PopupPanel::OnCreate();
  // A repeated call replays just the base opening. Without this guard each button would get its
  // handler twice and a second tag would be created.
  if (created_) return;
  created_ = true;
  GameManager::LocaliseTexts(node());
  vvclose_CustomButton()->onClick.Add(this, &ItemChangeBox::OnPressClose);
  vvIapBuy_CustomButton()->onClick.Add(this, &ItemChangeBox::OnPressIapBuy);
  vvGemBuy_CustomButton()->onClick.Add(this, &ItemChangeBox::OnPressGemBuy);
  vvAdsBuy_CustomButton()->onClick.Add(this, &ItemChangeBox::OnPressAdsBuy);
  shopTag_ = engine::Ref<ShopTag>(&ShopTag::Create(vvtagBox().get()));
}

void ItemChangeBox::OnDestroy() {
  handle.reset();
}

void ItemChangeBox::SetShopData(ShopData* item) {
  // Null is stored too and leaves the display untouched; the buy handlers test for it before they
  // act.
  shopData_ = item;
  if (!item) return;
  if (shopTag_) shopTag_->SetShopData(item);
  vvattrName_Text()->SetText(GameManager::GetText(attributeNameKey()));
  const float maxValue = attributeMaxValue();
  // A maximum of 0 gives an empty bar instead of a division by zero; a value of 150 against a
  // maximum of 600 fills 0.25.
  vvattrFill_Image()->SetFillAmount(maxValue != 0 ? attributeValue() / maxValue : 0);
  vvattrValue_Text()->SetText(engine::ToString(engine::FormatArg(attributeValue()), "0.#"));
  vvdescription_Text()->SetText(GameManager::GetText(descriptionKey()));
  vvtitle_Text()->SetText(item->name());
  if (const QualityTemplate* quality = item->quality)
    vvdisplayFrame_Image()->SetColor(engine::Color(static_cast<float>(quality->R & 0xff) / 255.0f,
                                                   static_cast<float>(quality->G & 0xff) / 255.0f,
                                                   static_cast<float>(quality->B & 0xff) / 255.0f, 1));
  vvdisplayIcon_Image()->SetSprite(PanexAtlas::GetSprite(displayIcon()));
  // Must follow SetSprite, since the native size is that of the sprite.
  vvdisplayIcon_Image()->SetNativeSize();

  // All three ways to buy start hidden. Real money and gems exclude each other, with real money
  // first, while videos can be offered beside either or alone.
  vvIapBuy()->SetActive(false);
  vvGemBuy()->SetActive(false);
  vvAdsBuy()->SetActive(false);
  vvAdsBuy_CustomButton()->SetAdsTag(item->type() == ShopData::ItemType::motor ? eAdsTag::reward_change_motor
                                                                               : eAdsTag::reward_change_weapon);
  // An index of -1 means the item is not sold for real money; the gem price is looked at only
  // then.
  if (item->getIAPIndex != -1) {
    vvIapBuy()->SetActive(true);
    if (item->iapDiscount < 1) {
      vvdiscount()->SetActive(true);
      vviapPrice()->SetActive(false);
      vvoriginalPrice_Text()->SetText(item->originalIapPrice());
      vvdiscountPrice_Text()->SetText(item->iapPrice());
      vvdiscountDesc_Text()->SetText(
          engine::Format("-{0}%", static_cast<int>((1 - item->iapDiscount) * 100)));
    } else {
      vvdiscount()->SetActive(false);
      vviapPrice()->SetActive(true);
      vviapPrice_Text()->SetText(item->iapPrice());
    }
  } else if (item->getGemPrice > 0) {
    vvGemBuy()->SetActive(true);
    vvgemCount_Text()->SetText(GameManager::KM(item->getGemPrice));
  }
  if (item->getAdsTimes > 0) {
    vvAdsBuy()->SetActive(true);
    ShowAdsTimes();
  }
}

// Needs a non-null `shopData_`; SetShopData and the video callback both call it with an item set.
void ItemChangeBox::ShowAdsTimes() {
  vvadsTimes_Text()->SetText(engine::Format("{0}/{1}", shopData_->watchAdsTimes, shopData_->getAdsTimes));
}

// Shared by the close button and the delayed purchase callbacks, so whichever comes first closes
// the popup and the others do nothing.
void ItemChangeBox::CloseOnce() {
  if (closed_) return;
  closed_ = true;
  Close();
}

void ItemChangeBox::OnPressClose() { CloseOnce(); }

void ItemChangeBox::OnPressGemBuy() {
  if (closed_ || iapPending_ || gemBoxOpen_ || !shopData_) return;
  const std::string itemType(EnumName(shopData_->type()));
  if (GameManager::gem() < shopData_->getGemPrice) {
    // With too few gems the popup hides itself and opens the free-gems popup. Nothing is bought on
    // return; the player presses again with the new balance.
    gemBoxOpen_ = true;
    node().SetActive(false);
    engine::Node* layer = engine::Scenes::FindNode("PopupLayer");
    GemGetBox::Create(layer, [self = engine::Ref<ItemChangeBox>(this)] {
      // The reference is checked because this popup may be destroyed while the other one is open.
      if (self) self->OnGemGetBoxClosed();
    });
    return;
  }
  // Spent once: the popup closes with this press.
  closed_ = true;
  shopData_->Get("gem");
  GameManager::ReduceGem(shopData_->getGemPrice, "shortcut_buy_" + itemType);
  // Called directly, because `closed_` is already set and CloseOnce would return without closing.
  Close();
}

void ItemChangeBox::OnGemGetBoxClosed() {
  gemBoxOpen_ = false;
  node().SetActive(true);
  PopupPanel::OnCreate();  // the opening plays again; the handlers stay as they are
}

void ItemChangeBox::OnPressIapBuy() {
  if (closed_ || iapPending_ || !shopData_) return;
  HalvikApplication* app = ProgressionServices::application;
  if (!app) return;
  // Set before IapBuy, so that a callback arriving at once can clear it and the flag does not stay
  // set.
  iapPending_ = true;
  app->IapBuy(shopData_->iapId(), [self = engine::Ref<ItemChangeBox>(this), item = shopData_](
                                      bool ok, const std::string&, const std::string&) {
    // Cleared on failure as well, so the player can try again.
    if (self) self->iapPending_ = false;
    if (!ok) return;
    // Paid for: the item is granted even if the popup went meanwhile, and the popup closes only once.
    item->Get("iap");
    if (self) self->CloseOnce();
  });
}

void ItemChangeBox::OnPressAdsBuy() {
  if (closed_ || !shopData_) return;
  GameManager::PlayRewardsVideoAds(adsTag(), [self = engine::Ref<ItemChangeBox>(this), item = shopData_](bool watched) {
    if (!watched) return;
    // The watched video counts for the item even without the popup; only the counter and the
    // closing need it.
    item->WatchAds();
    if (!self) return;
    self->ShowAdsTimes();
    // The popup stays open for further videos until the item is owned.
    if (item->getted) self->CloseOnce();
  });
}

namespace {

// The item is captured as a plain pointer and must stay alive until the layout has loaded. The
// callback is registered last, after the box has its handle and its content.
template <class Box, class Item>
void OpenAsync(Item* item, engine::Node* parent, std::function<void()> closeCallback) {
  LoadPopup<Box>(ItemChangeBox::kLayout, parent,
                 [item, closeCallback = std::move(closeCallback)](Box& box, auto handle) {
                   box.handle = std::move(handle);
                   box.SetShopData(item);
                   if (closeCallback) box.onClose.Add(closeCallback);
                 });
}

}  // namespace

void MotorChangeBox::Create(ShopDataMotorcycle* sdm, engine::Node* parent, std::function<void()> closeCallback) {
  OpenAsync<MotorChangeBox>(sdm, parent, std::move(closeCallback));
}

float MotorChangeBox::attributeMaxValue() const { return GameManager::config->constant->Motor_attribute_max; }

float MotorChangeBox::attributeValue() const {
  // The cast gives null for a missing item or one of another kind; that case and a missing
  // attribute row both yield 0, an empty bar.
  const auto* item = dynamic_cast<const ShopDataMotorcycle*>(shopData_);
  return item && item->attribute ? static_cast<float>(item->attribute->refValue) : 0;
}

std::string MotorChangeBox::displayIcon() const {
  // Without a motorcycle the icon name is empty.
  const auto* item = dynamic_cast<const ShopDataMotorcycle*>(shopData_);
  return item ? item->template_->icon : std::string();
}

void WeaponChangeBox::Create(ShopDataWeapon* sdw, engine::Node* parent, std::function<void()> closeCallback) {
  OpenAsync<WeaponChangeBox>(sdw, parent, std::move(closeCallback));
}

float WeaponChangeBox::attributeMaxValue() const { return GameManager::config->constant->Weapon_attribute_max; }

float WeaponChangeBox::attributeValue() const {
  // The same fallback as for the motorcycle: no weapon or no attribute row counts as 0.
  const auto* item = dynamic_cast<const ShopDataWeapon*>(shopData_);
  return item && item->attribute ? static_cast<float>(item->attribute->refValue) : 0;
}

std::string WeaponChangeBox::displayIcon() const {
  const auto* item = dynamic_cast<const ShopDataWeapon*>(shopData_);
  return item ? item->template_->icon : std::string();
}

HALVIK_COMPONENT(MotorChangeBox, engine::fields::None());
HALVIK_COMPONENT(WeaponChangeBox, engine::fields::None());

}  // namespace halvik
