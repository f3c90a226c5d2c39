#pragma once
// The rocket a jump platform carries: it turns and bobs above the platform under a light effect until
// it is mounted on the player's rider at the start of the hang time; its warhead is what the rider fires
// at the treasure box.

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Node;
}

namespace halvik {

class PickupRider;

class Rocket final : public engine::Component {
 public:
  void OnCreate() override;
  // The direct child "warhead", or null.
  engine::Node* warHead() const;
  // Moves the rocket onto the rider's rocket mount, easing its local pose to zero, and puts out the light.
  Rocket& AddToPlayer(PickupRider& player);

  engine::Ref<engine::Node> lastRayLightEffect;
};

}  // namespace halvik
