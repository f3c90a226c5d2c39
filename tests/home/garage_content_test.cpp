// The shipped content the garages show: for every item of the shop lists its model is preloaded, every
// material of it has a colour the locked look can turn black, and its icon (and a vehicle's thumbnail)
// is in the game atlas; the item panel's layout has every node the panel binds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/equipment_tables.h"
#include "engine/assets.h"
#include "engine/node.h"
#include "engine/templates.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/halvik_utils.h"
#include "framework/panex_atlas.h"
#include "framework/resource_collector.h"
#include "home/shop_item_property_page.h"
#include "home/weapon_scene.h"
#include "platform/halvik_application_standalone.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "world/world_fixture.h"

namespace halvik {
namespace {

class GarageContentTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    app = &engine::Node::Create("app").Add<HalvikApplicationStandaloneImp>();
    ProgressionServices::application = app;
    GameManager::Init();
    Preload();
  }
  void TearDown() override {
    ProgressionServices::application = nullptr;
    ShopManager::Reset();
    WorldFixture::TearDown();
  }
  // Every material of the model names "_Color" or "_TintColor".
  static void ExpectDarkenable(const std::shared_ptr<engine::ObjectTemplate>& original) {
    ASSERT_NE(original, nullptr) << "not preloaded";
    engine::Node& model = HalvikUtils::Instantiate(*original, nullptr, engine::Vector3::zero,
                                                   engine::Quaternion::identity, engine::Vector3::one);
    int materials = 0;
    for (engine::Renderer* renderer : model.GetAllInChildren<engine::Renderer>(true))
      for (const auto& material : renderer->sharedMaterials()) {
        ASSERT_NE(material, nullptr) << renderer->node().name();
        ++materials;
        EXPECT_TRUE(material->HasProperty("_Color") || material->HasProperty("_TintColor")) << renderer->node().name();
      }
    EXPECT_GT(materials, 0);
    engine::DestroyImmediate(&model);
  }

  HalvikApplicationStandaloneImp* app = nullptr;
};

TEST_F(GarageContentTest, EveryShopItemHasAModelTheLockedLookReachesAndItsIcons) {
  ShopManager& shop = ShopManager::Instance();
  ASSERT_FALSE(shop.motorcycles.empty());
  ASSERT_FALSE(shop.weapons.empty());
  for (ShopDataMotorcycle* motor : shop.motorcycles) {
    SCOPED_TRACE(motor->key);
    ExpectDarkenable(ResourceCollector::GetMotor(motor->template_->prefabPath));
    EXPECT_NE(PanexAtlas::GetSprite(motor->template_->icon), nullptr) << motor->template_->icon;
    EXPECT_NE(PanexAtlas::GetSprite(motor->template_->thumbnail), nullptr) << motor->template_->thumbnail;
  }
  for (ShopDataWeapon* weapon : shop.weapons) {
    SCOPED_TRACE(weapon->key);
    const std::string& path = weapon->template_->prefabPath;
    ExpectDarkenable(ResourceCollector::GetWeapon(path.empty() ? WeaponScene::kFallbackModel : path));
    EXPECT_NE(PanexAtlas::GetSprite(weapon->template_->icon), nullptr) << weapon->template_->icon;
  }
  // The stand-in for a weapon without a model (preloaded only when a row names none).
  ExpectDarkenable(engine::Assets::Load<engine::ObjectTemplate>(HalvikUtils::GetTemplateAddress(WeaponScene::kFallbackModel)));
}

TEST_F(GarageContentTest, ThePanelLayoutHasEveryNodeThePanelBinds) {
  engine::Node& panel = HalvikUtils::Instantiate(ShopItemPropertyPage::kLayout, nullptr);
  const char* const nodes[] = {
      "title", "quality", "attributes", "attrFill", "attrName", "attrValue", "buttons", "AdsUpgrade", "CoinUpgrade",
      "upgradeCoinCount", "Play", "GemBuy", "gemCount", "AdsBuy", "adsTimes", "IapBuy", "iapPrice", "discount",
      "discountDesc", "discountPrice", "originalPrice", "lockedNode", "lockIcon", "unlockDescription", "Unlock",
      "activityLockNode", "activityLockIcon", "activityDescription", "AdsTrial", "trailAdsImage", "trailAdsText",
      "trailImage", "AdsTrial_3", "AdsBuy_3", "GemBuy_3"};
  for (const char* name : nodes) EXPECT_NE(HalvikUtils::FindNodeInAllChildren(&panel, name), nullptr) << name;
  // The groups the panel shows and hides hold their buttons and texts.
  auto inside = [&](const char* child, const char* group) {
    engine::Node* node = HalvikUtils::FindNodeInAllChildren(&panel, child);
    for (engine::Node* up = node ? node->parent() : nullptr; up; up = up->parent())
      if (up->name() == group) return true;
    return false;
  };
  for (const char* button : {"AdsUpgrade", "CoinUpgrade", "Play", "GemBuy", "AdsBuy", "IapBuy", "AdsTrial",
                             "AdsTrial_3", "AdsBuy_3", "GemBuy_3"})
    EXPECT_TRUE(inside(button, "buttons")) << button;
  for (const char* part : {"Unlock", "lockIcon", "unlockDescription"}) EXPECT_TRUE(inside(part, "lockedNode")) << part;
  for (const char* part : {"activityLockIcon", "activityDescription"}) EXPECT_TRUE(inside(part, "activityLockNode")) << part;
  // The three-column variants' parts by position: 1 the image, 2 and 3 the texts (the trial's 3 its icon).
  auto at = [&](const char* variant, int index) { return HalvikUtils::FindNodeInAllChildren(&panel, variant)->Child(index); };
  EXPECT_NE(at("GemBuy_3", 3)->Get<engine::ui::Text>(), nullptr);
  EXPECT_NE(at("AdsBuy_3", 3)->Get<engine::ui::Text>(), nullptr);
  EXPECT_NE(at("AdsTrial_3", 1)->Get<engine::ui::Image>(), nullptr);
  EXPECT_NE(at("AdsTrial_3", 2)->Get<engine::ui::Text>(), nullptr);
  EXPECT_NE(at("AdsTrial_3", 3), nullptr);
  engine::DestroyImmediate(&panel);
}

}  // namespace
}  // namespace halvik
