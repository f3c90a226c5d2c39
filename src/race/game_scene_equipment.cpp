// Equipment changes on the home page: the vehicle rebuilt after a change, the quick-upgrade panel's
// callbacks, the splash coins and the desktop shortcut's reward.

#include <utility>

#include "engine/node.h"
#include "framework/sample_sound_2d.h"
#include "home/game_property_panel.h"
#include "home/item_change_box.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"
#include "progression/shop_manager.h"
#include "race/game_scene.h"
#include "world/driver.h"
#include "world/motorcycle_host.h"

namespace halvik {

namespace {

constexpr const char* kUpgradeSound = "1013";
constexpr int kDesktopGems = 50;

}  // namespace

void GameScene::RefreshHost() {
  // At once, so the new vehicle is the only one on the track and in the rank from this frame on.
  if (MotorcycleHost* old = host.get()) engine::DestroyImmediate(&old->node());
  host = CreateMotorHost(engine::Vector3(0, 0, 0));
  if (MotorcycleHost* v = host.get()) {
    engine::Node& effect = GameManager::PlayEffect("Explode", &v->node());
    effect.SetLocalPosition(engine::Vector3(0.2f, 1, -0.6f));
    effect.SetLocalScale(engine::Vector3(1, 1, 1));
    engine::Destroy(effect, 2.0f);
  }
  SampleSound2D::PlayEffect(kUpgradeSound);
}

engine::Routine GameScene::FlySplashCoinCo() {
  co_await engine::WaitEndOfFrame();
  // The banked coins are taken before they are paid: whatever runs during the payment (the wallet's
  // listeners, a second run of this routine) finds nothing left to pay.
  int count = std::exchange(GameManager::splashPageGetCoinCount, 0);
  if (count <= 0) co_return;
  GameManager::AddCoin(count, "splash-coin");
  if (auto top = vvTopLayer()) GameManager::FlyCoinFrom(*top);
}

void GameScene::OnRecommendWeapon(ShopDataWeapon* weapon) {
  HideBottomUI(false);
  engine::Ref<GameScene> self(this);
  WeaponChangeBox::Create(weapon, vvPopupLayer().get(), [self, weapon] {
    GameScene* scene = self.get();
    if (!scene) return;
    scene->ShowBottomUI();
    // The popup reports nothing: ownership tells whether the weapon was got.
    if (!weapon || !weapon->getted) return;
    ShopManager::Instance().SetSelectedWeapon(weapon);
    if (GamePropertyPanel* panel = scene->gamePropertyPanel.get()) panel->SetDataWeapon(weapon);
    if (MotorcycleHost* v = scene->host.get())
      if (Driver* rider = v->driver()) rider->SetWeapon(*weapon);
  });
}

void GameScene::OnRecommendMotor(ShopDataMotorcycle* motor) {
  HideBottomUI(false);
  engine::Ref<GameScene> self(this);
  MotorChangeBox::Create(motor, vvPopupLayer().get(), [self, motor] {
    GameScene* scene = self.get();
    if (!scene) return;
    scene->ShowBottomUI();
    if (!motor || !motor->getted) return;
    ShopManager::Instance().SetSelectedMotorcycle(motor);
    if (GamePropertyPanel* panel = scene->gamePropertyPanel.get()) panel->SetDataMotor(motor);
    if (MotorcycleHost* old = scene->host.get()) engine::DestroyImmediate(&old->node());
    scene->host = scene->CreateMotorHost(engine::Vector3(0, 0, 0));
  });
}

void GameScene::OnLevelUpgrade(ShopDataWeapon* weapon, ShopDataMotorcycle* motor) {
  MotorcycleHost* v = host.get();
  if (v) {
    if (motor && motor->attribute) v->SetAttribute(*motor->attribute);
    if (weapon)
      if (Driver* rider = v->driver()) rider->SetWeapon(*weapon);
    GameManager::PlayITOEffect("levelup", &v->node(), 2.0f);
  }
  SampleSound2D::PlayEffect(kUpgradeSound);
}

void GameScene::OnPressDesktop() {
  SDKControllerBase::CreateShortCut();
  // The once-only mark goes in before the gems: the grant saves the store, so both reach the disk together
  // and a kill cannot leave the gems paid with the button still offered.
  SDKControllerBase::SetInt("OnClickDesktop", 1);
  GameManager::AddGem(kDesktopGems, "desktop");
  if (auto button = vvDesktopBtn()) {
    GameManager::FlyGemFrom(*button);
    button->SetActive(false);
  }
}

void GameScene::OnHomeEquipmentChanged(bool isWeapon) {
  RefreshHost();
  GamePropertyPanel* panel = gamePropertyPanel.get();
  if (!panel) return;
  ShopManager& shop = ShopManager::Instance();
  if (isWeapon)
    panel->SetDataWeapon(shop.mSelectedWeapon);
  else
    panel->SetDataMotor(shop.mSelectedMotorcycle);
  panel->RefreshButtons();
}

}  // namespace halvik
