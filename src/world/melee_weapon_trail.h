#pragma once
// The ribbon a melee weapon leaves while it swings: the engine's ribbon trail between the weapon's base
// and tip nodes, on the weapon model's node "trail". The rider switches it on for each swing and sets
// its root to itself, so the samples live in the rider's space and the ribbon travels with the vehicle.
//
//   {"type": "MeleeWeaponTrail", "base": {"node": "Base"}, "tip": {"node": "Tip"}, "lifeTime": 0.25,
//    "emit": false, "minDistance": 0.05, "startColor": [1, 1, 1, 0.8], "endColor": [1, 1, 1, 0]}

#include "engine/fx/line_renderer.h"

namespace halvik {

class MeleeWeaponTrail final : public engine::RibbonTrail {
 public:
  // Emission on or off; switching it on restarts the emitTime countdown.
  bool Emit() const { return emit(); }
  void SetEmit(bool on) { RibbonTrail::SetEmit(on); }
};

}  // namespace halvik
