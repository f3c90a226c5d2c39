// Both garages drawn offscreen from their scene files with the shipped tables and models: an owned,
// a locked and an in-app item in each. Each picture is written to be looked at (HALVIK_SCREENSHOT_DIR
// chooses the folder), and the model must cover the centre of the stage camera's viewport: hiding it
// changes the pixels there.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "app/game_scenes.h"
#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/render_fixture.h"
#include "engine/scene.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "home/motorcycle_scene.h"
#include "home/preview_motorcycle.h"
#include "home/weapon_scene.h"
#include "platform/halvik_application_standalone.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "support/popup_screenshot_fixture.h"
#include "world/world_physics.h"

namespace halvik {
namespace {

class GarageScreenshotTest : public popup_test::PopupScreenshotTest {
 protected:
  void SetUp() override {
    PopupScreenshotTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ResourceCollector::ResetForTests();
    ResourceCollector::CollectOnSplash();
    for (int i = 0; i < 30 && !ResourceCollector::IsLoadAllComplete(); ++i) engine::Engine::Run(1);
    RegisterScenes(false);
  }
  void BeforeGameInit() override { SetupWorldPhysics(); }
  void TearDown() override {
    // The garage goes before the shop whose items its panel and tag follow.
    engine::Scenes::Register("Empty", [](engine::Scene&) {});
    engine::Scenes::Load("Empty");
    engine::Engine::Run(2);
    ResourceCollector::ResetForTests();
    PopupScreenshotTest::TearDown();
  }

  // Pixels of a 5 x 5 patch at the centre of the stage camera's viewport that change when `model` is
  // hidden, out of 25.
  int CoveredAtCentre(const engine::Texture2D& shown, engine::Node& model) {
    engine::Camera* camera = nullptr;
    for (engine::Camera* c : engine::Scenes::FindAll<engine::Camera>())
      if (c->node().name() == "StageCamera") camera = c;
    if (!camera) return -1;
    const engine::Rect viewport = camera->pixelRect();
    const int cx = static_cast<int>(viewport.x + viewport.width / 2);
    const int cy = static_cast<int>(viewport.y + viewport.height / 2);
    model.SetActive(false);
    auto hidden = Frame(1);
    model.SetActive(true);
    if (!hidden) return -1;
    int changed = 0;
    for (int y = cy - 2; y <= cy + 2; ++y)
      for (int x = cx - 2; x <= cx + 2; ++x) {
        const engine::Color a = shown.GetPixel(x, y), b = hidden->GetPixel(x, y);
        changed += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.06f;
      }
    return changed;
  }

  template <class Item>
  static Item* Find(const std::vector<Item*>& items, const std::function<bool(const Item&)>& fits) {
    for (Item* item : items)
      if (fits(*item)) return item;
    return nullptr;
  }
};

TEST_F(GarageScreenshotTest, EachGarageShowsItsModelInTheMiddleOfTheStage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  struct Shot {
    const char* name;
    const char* scene;
    std::function<int()> index;
  };
  ShopManager& shop = ShopManager::Instance();
  auto motorIndex = [&](std::function<bool(const ShopDataMotorcycle&)> fits) {
    return [&shop, fits] { ShopDataMotorcycle* m = Find<ShopDataMotorcycle>(shop.motorcycles, fits); return m ? m->index : -1; };
  };
  auto weaponIndex = [&](std::function<bool(const ShopDataWeapon&)> fits) {
    return [&shop, fits] { ShopDataWeapon* w = Find<ShopDataWeapon>(shop.weapons, fits); return w ? w->index : -1; };
  };
  const Shot shots[] = {
      {"garage_motorcycle_owned", "MotorcycleScene", motorIndex([](const ShopDataMotorcycle& m) { return m.getted; })},
      {"garage_motorcycle_locked", "MotorcycleScene",
       motorIndex([](const ShopDataMotorcycle& m) { return !m.getted && m.getIAPIndex == -1 && m.getGemPrice > 0; })},
      {"garage_motorcycle_last", "MotorcycleScene", motorIndex([](const ShopDataMotorcycle& m) { return m.index == 22; })},
      {"garage_weapon_stick", "WeaponScene",
       weaponIndex([](const ShopDataWeapon& w) { return w.getted && w.template_->type == WeaponType::stick; })},
      {"garage_weapon_locked_gun", "WeaponScene",
       weaponIndex([](const ShopDataWeapon& w) { return !w.getted && w.template_->type == WeaponType::gun; })},
      {"garage_weapon_locked_stick", "WeaponScene",
       weaponIndex([](const ShopDataWeapon& w) { return !w.getted && w.template_->type == WeaponType::stick && w.unlock(); })},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.name);
    const int index = shot.index();
    if (index < 0) {
      ADD_FAILURE() << "no item of this kind in the shipped shop";
      continue;
    }
    engine::Scenes::Load(shot.scene);
    engine::Engine::Run(2);
    engine::Node* model = nullptr;
    if (auto* garage = engine::Scenes::FindFirst<MotorcycleScene>()) {
      garage->SetSelectIndex(index);
      if (garage->lastPrevMotor) model = &garage->lastPrevMotor->node();
    } else if (auto* weapons = engine::Scenes::FindFirst<WeaponScene>()) {
      weapons->SetSelectIndex(index);
      model = weapons->mLastWeaponObject.get();
    }
    ASSERT_NE(model, nullptr);
    // 1.5 s: past the drop and the growth, and the stands halfway up their 3 s bob, the middle of the view.
    auto image = Shoot(shot.name, 90);
    ASSERT_TRUE(image);
    EXPECT_EQ(CoveredAtCentre(*image, *model), 25) << "the model leaves the middle of the stage bare";
  }
}

}  // namespace
}  // namespace halvik
