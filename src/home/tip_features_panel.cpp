/*
 * Opens and fills the popup that presents an item's feature. Show loads the layout asynchronously,
 * instantiates it and passes the item to InitPanel, which takes the weapon or the motorcycle path;
 * both end in Fill, which writes the text and icons. OnCreate wires the buttons and puts up the
 * ads, and Close hides the banner and destroys the node.
 */
#include "home/tip_features_panel.h"

#include <optional>
#include <string>

#include "data/equipment_tables.h"
#include "engine/image/sprite.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "framework/panex_atlas.h"
#include "home/equipment_features.h"
#include "home/share_box.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"

namespace halvik {

void TipFeaturesPanel::Show(engine::Node* parent, ShopData& item) {
  auto load = HalvikUtils::GetTempHandle(kLayout);
  // The parent is held as a Ref because it may be destroyed during the load; hadParent tells that
  // case from a null parent passed on purpose. The item is kept as a plain pointer and must
  // outlive the load.
  load->OnCompleted([parent = engine::Ref<engine::Node>(parent), hadParent = parent != nullptr,
                     item = &item](engine::AssetLoad<engine::ObjectTemplate>& done) {
    if (!done.result()) {
      engine::Log::Error("TipFeaturesPanel: the layout did not load");
      return;
    }
    if (hadParent && !parent) return;  // the opener's screen is gone
    engine::Node& node = engine::Templates::Instantiate(*done.result(), parent.get());
    if (auto* tip = node.Get<TipFeaturesPanel>()) tip->InitPanel(*item);
  });
}

void TipFeaturesPanel::OnCreate() {
  okBtn->onClick.Add(this, &TipFeaturesPanel::Close);
  closeBtn->onClick.Add(this, &TipFeaturesPanel::Close);
  GameManager::LocaliseTexts(node());
  SDKControllerBase::ShowBannerAd(false);
  SDKController::ShowFullPageAd(1);
}

void TipFeaturesPanel::InitPanel(ShopData& value) {
  if (auto* weapon = dynamic_cast<ShopDataWeapon*>(&value)) {
    RefreshWeaponData(*weapon, weapon->attribute);
    if (shareBox) shareBox->Init(true, weapon->upgradeCoinCost(), SharePlace::WeaponUnlockNewFeature, 0);
  } else if (auto* motor = dynamic_cast<ShopDataMotorcycle*>(&value)) {
    RefreshMotorData(*motor, motor->attribute);
    if (shareBox) shareBox->Init(true, motor->upgradeCoinCost(), SharePlace::MotorUnlockNewFeature, 0);
  }
}

std::string TipFeaturesPanel::DescriptionPart(const std::string& text) {
  // In "Boom: hits twice" the colon is at 4, the space at 5 is skipped and "hits twice" is
  // returned. A colon at the very end yields an empty string, since substr accepts a start equal
  // to the size.
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return text;
  std::size_t from = colon + 1;
  while (from < text.size() && text[from] == ' ') ++from;
  return text.substr(from);
}

void TipFeaturesPanel::RefreshWeaponData(ShopDataWeapon& weaponData, const WeaponAttributeTemplate* attribute) {
  std::optional<EquipmentFeature> feature = WeaponFeature(*weaponData.template_, attribute);
  Fill(weaponData.template_->icon, feature ? &*feature : nullptr);
}

void TipFeaturesPanel::RefreshMotorData(ShopDataMotorcycle& motorData, const MotorcycleAttributeTemplate* attribute) {
  std::optional<EquipmentFeature> feature = MotorFeature(*motorData.template_, attribute);
  Fill(motorData.template_->icon, feature ? &*feature : nullptr);
}

void TipFeaturesPanel::Fill(const std::string& iconName, const EquipmentFeature* feature) {
  // Without a feature the text and the feature icon stay untouched; the item's own icon is set
  // either way. The pointer refers to a local of the caller, so the load callback captures the
  // image Ref and not the feature.
  if (feature) {
    descriptionText->SetText(feature->ShortText() + "\n" + DescriptionPart(feature->FullText()));
    auto load = engine::Assets::LoadAsync<engine::Sprite>(feature->iconAddress);
    load->OnCompleted([target = featuresIconImage](engine::AssetLoad<engine::Sprite>& done) {
      if (target && done.result()) target->SetSprite(done.result());
    });
  }
  displayIconImage->SetSprite(PanexAtlas::GetSprite(iconName));
}

void TipFeaturesPanel::Close() {
  // The guard keeps a second press from hiding the banner again or destroying the node twice.
  if (closed_) return;
  closed_ = true;
  SDKControllerBase::HideBannerAd(false);
  engine::Destroy(node());
}

namespace {

// The strings name the layout's entries for these members, so the two must change together.
const engine::FieldList& TipFeaturesPanelFields() {
  static const engine::FieldList list{
      engine::fields::ComponentRef("displayIconImage", &TipFeaturesPanel::displayIconImage),
      engine::fields::ComponentRef("descriptionText", &TipFeaturesPanel::descriptionText),
      engine::fields::ComponentRef("okBtn", &TipFeaturesPanel::okBtn),
      engine::fields::ComponentRef("featuresIconImage", &TipFeaturesPanel::featuresIconImage),
      engine::fields::ComponentRef("closeBtn", &TipFeaturesPanel::closeBtn),
      engine::fields::ComponentRef("shareBox", &TipFeaturesPanel::shareBox),
  };
  return list;
}

}  // namespace

HALVIK_COMPONENT(TipFeaturesPanel, TipFeaturesPanelFields());

}  // namespace halvik
