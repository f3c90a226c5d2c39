#include "home/new_player_trial_panel.h"

#include "engine/node.h"

namespace halvik {

void NewPlayerTrialPanel::OnCreate() {}

void NewPlayerTrialPanel::Init(ShopDataWeapon* w, ShopDataMotorcycle* m, int levels) {
  weapon = w;
  motor = m;
  trialLevels = levels;
}

void NewPlayerTrialPanel::ClickGet() {}
void NewPlayerTrialPanel::ClickClose() { engine::Destroy(node()); }
void NewPlayerTrialPanel::ClickRealClose() { engine::Destroy(node()); }

}  // namespace halvik
