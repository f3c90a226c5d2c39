/*
 * Draws the feature tag of a weapon or motorcycle. The following and the one-off entry points both
 * end in Draw, which picks the attribute row and hands it to the method for the item's kind. That
 * method builds the feature, writes its text and body colour, starts the icon load and then
 * applies the locked or open look. The looks work on the text and colour just written, so they
 * must come last.
 */
#include "home/shop_tag.h"

#include <optional>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/assets.h"
#include "engine/image/sprite.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/ui/effects.h"
#include "framework/halvik_utils.h"
#include "home/equipment_features.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"

namespace halvik {

namespace {

int UnlockLevel() { return GameManager::config->constant->Equipment_unLock_FeaturesLevel; }

// The attribute row whose values the tag shows: that of the unlock level while the item is below it.
template <class Item>
auto ShownAttribute(const Item& item) -> decltype(item.attribute) {
  // With an unlock level of 5, an item at level 2 gets list[4], the row of level 5, while an item
  // at level 5 gets its own row. The size check keeps a list shorter than the unlock level from
  // being read past its end; the item's own row is used then.
  const int level = UnlockLevel();
  const auto& list = item.template_->attributeList;
  if (item.level < level && level >= 1 && static_cast<std::size_t>(level) <= list.size())
    return list[static_cast<std::size_t>(level - 1)];
  return item.attribute;
}

engine::Color WithHsv(engine::Color rgb, float sFactor, float vFactor) {
  float h = 0, s = 0, v = 0;
  engine::Color::RGBToHSV(rgb, h, s, v);
  engine::Color out = engine::Color::HSVToRGB(h, s * sFactor, v * vFactor);
  out.a = 1;
  return out;
}

}  // namespace

ShopTag& ShopTag::Create(engine::Node* parent) {
  engine::Node& node = HalvikUtils::Instantiate(kLayout, parent);
  return node.Add<ShopTag>();
}

void ShopTag::OnCreate() {
  des = engine::Ref<engine::ui::Text>(HalvikUtils::FindComponent<engine::ui::Text>(&node(), "Des"));
  icon = engine::Ref<engine::ui::Image>(HalvikUtils::FindComponent<engine::ui::Image>(&node(), "Icon"));
  tagImage1 = engine::Ref<engine::ui::Image>(node().Get<engine::ui::Image>());
  // The second image sits two levels down and is optional, so the looks test it before use; des
  // and tagImage1 are used unchecked and must exist in the layout.
  if (engine::Node* first = node().Child(0); first && first->Child(0))
    tagImage2 = engine::Ref<engine::ui::Image>(first->Child(0)->Get<engine::ui::Image>());
}

void ShopTag::SetShopData(ShopData* item) {
  // The old item is unsubscribed before the pointer changes, so it must still be alive here.
  // Passing null ends the following and leaves the last drawing in place.
  if (mShopData) mShopData->onUpgraded.Remove(upgradedToken_);
  mShopData = item;
  if (!item) return;
  // Bound to the tag: once the tag is destroyed the item drops the listener itself, so the tag never
  // has to reach an item that may already be gone.
  upgradedToken_ = item->onUpgraded.Add(*this, [this](ShopData* upgraded) { RefreshShopData(upgraded); });
  RefreshShopData(item);
}

void ShopTag::RefreshShopData(ShopData* item) {
  if (item) Draw(*item, true, false);
}

void ShopTag::SetShopDataUnlock(ShopData& item, bool simpleDes) { Draw(item, false, simpleDes); }

void ShopTag::Draw(ShopData& item, bool followed, bool simpleDes) {
  // An earlier item without a feature may have hidden the tag, so it is shown again before
  // drawing.
  node().SetActive(true);
  const bool isLock = followed && item.level < UnlockLevel();
  if (auto* weapon = dynamic_cast<ShopDataWeapon*>(&item))
    RefreshWeaponData(*weapon, ShownAttribute(*weapon), isLock, simpleDes);
  else if (auto* motor = dynamic_cast<ShopDataMotorcycle*>(&item))
    RefreshMotorData(*motor, ShownAttribute(*motor), isLock, simpleDes);
}

namespace {

template <class Tag>
void DrawFeature(Tag& tag, const std::optional<EquipmentFeature>& feature, bool simpleDes) {
  if (!feature) {
    tag.node().SetActive(false);
    return;
  }
  tag.des->SetText(simpleDes ? feature->ShortText() : feature->FullText());
  tag.tagImage1->SetColor(feature->bodyColor);
}

}  // namespace

void ShopTag::RefreshWeaponData(ShopDataWeapon& weaponData, const WeaponAttributeTemplate* attribute, bool isLock,
                                bool simpleDes) {
  std::optional<EquipmentFeature> feature = WeaponFeature(*weaponData.template_, attribute);
  DrawFeature(*this, feature, simpleDes);
  if (feature) LoadIcon(feature->iconAddress);
  isLock ? LockedLook() : OpenLook();
}

void ShopTag::RefreshMotorData(ShopDataMotorcycle& motorData, const MotorcycleAttributeTemplate* attribute, bool isLock,
                               bool simpleDes) {
  std::optional<EquipmentFeature> feature = MotorFeature(*motorData.template_, attribute);
  DrawFeature(*this, feature, simpleDes);
  if (feature) LoadIcon(feature->iconAddress);
  isLock ? LockedLook() : OpenLook();
}

void ShopTag::LoadIcon(const std::string& address) {
  auto load = engine::Assets::LoadAsync<engine::Sprite>(address);
  load->OnCompleted([target = icon](engine::AssetLoad<engine::Sprite>& done) {
    if (target && done.result()) target->SetSprite(done.result());
  });
}

void ShopTag::LockedLook() {
  // When there is a feature, DrawFeature has just rewritten the text, so the prefix does not pile
  // up across redraws.
  des->SetText("[" + GameManager::GetText("@1004") + "]" + des->text());
  const engine::Color grey(0.5f, 0.5f, 0.5f, 1);
  if (tagImage2) tagImage2->SetColor(grey);
  // The grey has a value of 0.5, so the body becomes a 0.3 grey and its shadow 0.15, while the
  // second image stays at 0.5.
  tagImage1->SetColor(WithHsv(grey, 1, 0.6f));
  if (auto* shadow = tagImage1->node().Get<engine::ui::Shadow>()) shadow->SetEffectColor(WithHsv(grey, 1, 0.3f));
}

void ShopTag::OpenLook() {
  // Both shades derive from the feature's body colour: the shadow has 60% of its value, the second
  // image 60% of its saturation.
  const engine::Color body = tagImage1->color();
  if (auto* shadow = tagImage1->node().Get<engine::ui::Shadow>()) shadow->SetEffectColor(WithHsv(body, 1, 0.6f));
  if (tagImage2) tagImage2->SetColor(WithHsv(body, 0.6f, 1));
}

HALVIK_COMPONENT(ShopTag, engine::fields::None());

}  // namespace halvik
