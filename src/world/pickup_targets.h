#pragma once
// What the pickups need of a racer and of its rider beyond the track's view of them: healing by a share
// of the racer's hit points, and the rider's rocket mount and torso bone. The motorcycle and its rider
// implement them.

#include "engine/component.h"
#include "world/map_racer.h"

namespace engine {
class Node;
}

namespace halvik {

class PickupRacer : public MapRacer {
 public:
  // Restores `percentage` of the racer's initial hit points, never above them.
  virtual void Heal_Percentage(float percentage) = 0;
};

// A component on the rider's node.
class PickupRider : public engine::Component {
 public:
  // The node "weaponRocket" a mounted rocket sits on, or null.
  virtual engine::Node* rockectMountPoint() const = 0;
  // The torso bone the treasure's gems fly to, or null.
  virtual engine::Node* torsoBone() const = 0;
};

}  // namespace halvik
