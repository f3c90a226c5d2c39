#include "home/trial_panel.h"

#include "engine/node.h"
#include "framework/halvik_utils.h"

namespace halvik {

void TrialPanel::OnStart() {
  // Answered on the first frame, so the caller has set the item and the callback.
  if (auto done = callback) done(true);
  engine::Destroy(node());
}

WeaponTrialPanel& WeaponTrialPanel::Create(engine::Node& parent) {
  return HalvikUtils::CreateNode("WeaponTrialPanel", &parent).Add<WeaponTrialPanel>();
}

MotorTrialPanel& MotorTrialPanel::Create(engine::Node& parent) {
  return HalvikUtils::CreateNode("MotorTrialPanel", &parent).Add<MotorTrialPanel>();
}

}  // namespace halvik
