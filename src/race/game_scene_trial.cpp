// The trial offers of the home page.

#include <vector>

#include "engine/math/vector.h"
#include "race/game_scene.h"
#include "world/motorcycle_host.h"

namespace halvik {

void GameScene::TriggerTrialPanel() {
  hasTrialPanelPopup = false;
  host = CreateMotorHost(engine::Vector3(0, 0, 0));
}

void GameScene::TriggerTrialGetPanelOnReturn() {}

void GameScene::ShowNewPlayerTrial() {}

std::vector<int> GameScene::ShowTrials() { return {-1, -1}; }

}  // namespace halvik
