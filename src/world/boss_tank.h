#pragma once
// The tank: the car's body, turret and near-phase moves, firing bouncing bombs that scatter on the road.

#include "world/boss_car.h"

namespace halvik {

class BossTank : public BossCar {
 public:
  bool HostCanUseWeapon() override { return true; }

 protected:
  void Shoot() override;
};

}  // namespace halvik
