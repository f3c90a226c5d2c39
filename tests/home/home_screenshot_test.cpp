// The shop popups and panels drawn offscreen with the shipped tables and layouts, once their openings
// have played: each picture is written next to the test's temporary files (HALVIK_SCREENSHOT_DIR chooses
// the folder) to be looked at, and one popup is drawn over the race scene, where its panel must show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/game_scenes.h"
#include "data/config_manager.h"
#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/render/render_fixture.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "home/flag_get_box.h"
#include "home/game_property_panel.h"
#include "home/gem_get_box.h"
#include "home/item_change_box.h"
#include "home/mystic_shop_panel.h"
#include "home/shop_tag.h"
#include "home/tip_features_panel.h"
#include "platform/halvik_application_standalone.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "race/game_scene.h"
#include "support/popup_screenshot_fixture.h"
#include "world/game_world_map.h"

namespace halvik {
namespace {

class HomeScreenshotTest : public popup_test::PopupScreenshotTest {
 protected:
  static ShopDataWeapon* WeaponWith(WeaponFeatures feature) {
    for (ShopDataWeapon* item : ShopManager::Instance().weapons)
      if (item->template_->features == feature) return item;
    return ShopManager::Instance().weapons.back();
  }
  static ShopDataMotorcycle* MotorWith(MotorCapacity capacity) {
    for (ShopDataMotorcycle* item : ShopManager::Instance().motorcycles)
      if (item->template_->capacity == capacity) return item;
    return ShopManager::Instance().motorcycles.back();
  }
};

// Each screen of the shop as the player meets it, for looking at.
TEST_F(HomeScreenshotTest, EachShopScreenOpensInTheWindow) {
  const Screen screens[] = {
      {"gem_get_box", [](engine::Node& canvas) { GemGetBox::Create(&canvas, nullptr); }},
      {"flag_get_box", [](engine::Node& canvas) { FlagGetBox::Create(&canvas, nullptr); }},
      {"weapon_change_box", [](engine::Node& canvas) { WeaponChangeBox::Create(WeaponWith(WeaponFeatures::critical), &canvas, nullptr); }},
      {"motor_change_box", [](engine::Node& canvas) { MotorChangeBox::Create(MotorWith(MotorCapacity::lucky), &canvas, nullptr); }},
      {"mystic_shop_panel", [](engine::Node& canvas) { MysticShopPanel::Create(&canvas, nullptr, nullptr, nullptr); }},
      {"tip_features_panel", [](engine::Node& canvas) { TipFeaturesPanel::Show(&canvas, *WeaponWith(WeaponFeatures::rob)); }},
      {"game_property_panel",
       [](engine::Node& canvas) {
         GamePropertyPanel& panel = GamePropertyPanel::Create(&canvas, nullptr, nullptr, nullptr);
         ShopManager& shop = ShopManager::Instance();
         panel.SetDataWeapon(shop.selectedWeapon(), false, shop.selectedMotorcycle(), false);
       }},
      {"shop_tags",
       [](engine::Node& canvas) {
         // Every ability's tag, open and locked, in a column.
         float y = 560;
         auto place = [&](ShopData& item, bool follow) {
           engine::Node& slot = engine::Node::Create("slot", &canvas);
           auto& rect = slot.Add<engine::ui::Rect>();
           rect.SetSizeDelta({600, 60});
           rect.SetAnchoredPosition({0, y});
           y -= 80;
           ShopTag& tag = ShopTag::Create(&slot);
           if (follow) tag.SetShopData(&item); else tag.SetShopDataUnlock(item, false);
         };
         for (auto f : {WeaponFeatures::absorbHP, WeaponFeatures::critical, WeaponFeatures::revenge, WeaponFeatures::rob})
           place(*WeaponWith(f), false);
         for (auto c : {MotorCapacity::acc, MotorCapacity::fever, MotorCapacity::lucky, MotorCapacity::rebound})
           place(*MotorWith(c), false);
         place(*WeaponWith(WeaponFeatures::critical), true);  // level 1: below the unlock level
         place(*MotorWith(MotorCapacity::rebound), true);
       }},
  };
  ShootEach(screens);
}

// The free-gems popup over the race scene as its scene file builds it: the panel is drawn in its frame
// (its fill colour covers most of the frame) above the scene, dimmed around it.
TEST_F(HomeScreenshotTest, APopupIsDrawnOverTheRaceScene) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  ResourceCollector::ResetForTests();
  ResourceCollector::CollectOnSplash();
  for (int i = 0; i < 30 && !ResourceCollector::IsLoadAllComplete(); ++i) engine::Engine::Run(1);
  ASSERT_TRUE(ResourceCollector::IsLoadAllComplete());
  RegisterScenes(false);
  engine::Scenes::Load("GameScene");
  engine::Engine::Run(2);
  GameScene* scene = GameScene::current();
  ASSERT_NE(scene, nullptr);
  for (int i = 0; i < 600 && !scene->vvMapRoot_GameWorldMap()->elementsLoaded(); ++i) engine::Engine::Run(1);
  engine::Node* layer = engine::Scenes::FindNode("PopupLayer");
  ASSERT_NE(layer, nullptr);
  GemGetBox::Create(layer, nullptr);
  auto image = Shoot("gem_get_box_over_race_scene");
  ASSERT_TRUE(image);

  ASSERT_NE(engine::Scenes::FindFirst<GemGetBox>(), nullptr);
  // The panel's fill colour spans, row after row, one centred run about as wide as the frame (520 of the
  // canvas's 720 units; the scene's own dark buttons are far narrower runs).
  auto fill = [](engine::Color c) {
    return std::abs(c.r - 0.086f) < 0.03f && std::abs(c.g - 0.133f) < 0.03f && std::abs(c.b - 0.239f) < 0.03f;
  };
  const int w = image->width(), h = image->height();
  int panelRows = 0;
  for (int y = 0; y < h; ++y) {
    int best = 0, bestEnd = 0, run = 0;
    for (int x = 0; x < w; ++x) {
      run = fill(image->GetPixel(x, y)) ? run + 1 : 0;
      if (run > best) best = run, bestEnd = x;
    }
    const float width = static_cast<float>(best) / static_cast<float>(w);
    const float middle = static_cast<float>(bestEnd - best / 2) / static_cast<float>(w);
    if (width > 0.6f && width < 0.75f && std::abs(middle - 0.5f) < 0.03f) ++panelRows;
  }
  // The frame is 560 of the canvas's 1280 units tall; icon, texts and button cover part of its rows.
  EXPECT_GT(panelRows, h * 560 / 1280 / 8) << "the panel is not drawn over the scene";
}

}  // namespace
}  // namespace halvik
