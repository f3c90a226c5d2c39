#pragma once
// A heal pack: the racer that picks it up gets back a share of its hit points, and the pack is gone.

#include "engine/component.h"

namespace halvik {

class PickupRacer;

class HealProp final : public engine::Component {
 public:
  void OnPickup(PickupRacer& motorcycle);

  // Share of the racer's initial hit points restored.
  float healPercentage = 0;
};

}  // namespace halvik
