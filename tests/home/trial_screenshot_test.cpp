// The trial popups drawn offscreen with the shipped tables and layouts, once their openings have played:
// the one-item offer in its video state for a weapon and a motorcycle, its "get" state, and the pair
// offer. Each picture is written next to the test's temporary files (HALVIK_SCREENSHOT_DIR chooses the
// folder) to be looked at.
#include <gtest/gtest.h>

#include <string>

#include "engine/node.h"
#include "engine/ui/rect.h"
#include "home/new_player_trial_panel.h"
#include "home/popup_loader.h"
#include "home/trial_panel.h"
#include "progression/shop_data.h"
#include "progression/shop_manager.h"
#include "support/popup_screenshot_fixture.h"

namespace halvik {
namespace {

class TrialScreenshotTest : public popup_test::PopupScreenshotTest {
 protected:
  static ShopDataWeapon* WeaponAt(std::size_t i) { return ShopManager::Instance().weapons.at(i); }
  static ShopDataMotorcycle* MotorAt(std::size_t i) { return ShopManager::Instance().motorcycles.at(i); }
  template <class T>
  static void Offer(engine::Node& canvas, ShopData* item, TrialPanel::State state) {
    TrialPanel& panel = T::Create(canvas);
    panel.SetState(state);
    panel.SetShopData(item);
  }
};

TEST_F(TrialScreenshotTest, EachTrialPopupOpensInTheWindow) {
  const Screen screens[] = {
      {"weapon_trial_panel",
       [](engine::Node& canvas) { Offer<WeaponTrialPanel>(canvas, WeaponAt(12), TrialPanel::State::trialAds); }},
      {"motor_trial_panel",
       [](engine::Node& canvas) { Offer<MotorTrialPanel>(canvas, MotorAt(8), TrialPanel::State::trialAds); }},
      {"motor_trial_panel_get",
       [](engine::Node& canvas) { Offer<MotorTrialPanel>(canvas, MotorAt(15), TrialPanel::State::get); }},
      {"new_player_trial_panel",
       [](engine::Node& canvas) {
         LoadPopup<NewPlayerTrialPanel, PopupComponent::kCarried>(NewPlayerTrialPanel::kLayout, &canvas,
                                                                  [](NewPlayerTrialPanel& panel, auto handle) {
                                                                    panel.handle = std::move(handle);
                                                                    panel.Init(WeaponAt(24), MotorAt(20), 2);
                                                                  });
       }},
  };
  ShootEach(screens);
}

}  // namespace
}  // namespace halvik
