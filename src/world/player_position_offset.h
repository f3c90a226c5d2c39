#pragma once
// On a vehicle template: where the rider sits relative to the chassis's default seat, as a world-space
// offset applied after the rider is placed.

#include "engine/component.h"
#include "engine/math/vector.h"

namespace halvik {

class PlayerPositionOffset final : public engine::Component {
 public:
  engine::Vector3 offset;
};

}  // namespace halvik
