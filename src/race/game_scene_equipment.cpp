// Equipment changes on the home page: the vehicle rebuilt after a change, the quick-upgrade panel's
// callbacks, the splash coins and the desktop shortcut's reward.

#include "race/game_scene.h"
#include "progression/shop_data.h"

namespace halvik {

void GameScene::RefreshHost() {}
engine::Routine GameScene::FlySplashCoinCo() { co_return; }
void GameScene::OnRecommendWeapon(ShopDataWeapon*) {}
void GameScene::OnRecommendMotor(ShopDataMotorcycle*) {}
void GameScene::OnLevelUpgrade(ShopDataWeapon*, ShopDataMotorcycle*) {}
void GameScene::OnPressDesktop() {}
void GameScene::OnHomeEquipmentChanged(bool) {}

}  // namespace halvik
