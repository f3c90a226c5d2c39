#include "home/trial_panel.h"

#include "engine/node.h"

namespace halvik {

// Placeholder until the popup's layout and buttons land: it answers as declined on its first frame.
void TrialPanel::OnCreate() {}

void TrialPanel::SetShopData(ShopData* item) { mShopData = item; }
void TrialPanel::SetState(State state) { mState = state; }

void TrialPanel::Completed(bool isClose) {
  if (finished_) return;
  finished_ = true;
  engine::Destroy(node());
  onCallback.Invoke(isClose);
}

void TrialPanel::OnClickClose() { Completed(true); }
void TrialPanel::OnClickGet() { Completed(false); }
void TrialPanel::OnClickAdsTrial() { Completed(false); }
void TrialPanel::OnClickTrial() { Completed(false); }
void TrialPanel::OnClickRealClose() { Completed(true); }

float WeaponTrialPanel::attributeMaxValue() const { return 1; }
float WeaponTrialPanel::attributeValue() const { return 0; }
std::string WeaponTrialPanel::displayIcon() const { return ""; }
float MotorTrialPanel::attributeMaxValue() const { return 1; }
float MotorTrialPanel::attributeValue() const { return 0; }
std::string MotorTrialPanel::displayIcon() const { return ""; }

}  // namespace halvik
