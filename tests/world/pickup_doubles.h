#pragma once
// Stand-ins for what the pickups touch: a racer that records its heals, and a rider with a rocket mount
// and a torso bone.

#include <vector>

#include "engine/node.h"
#include "world/pickup_targets.h"

namespace halvik {

class PickupRacerDouble final : public PickupRacer {
 public:
  std::vector<float> heals;

  bool isHost() const override { return true; }
  void Play() override {}
  void Stop() override {}
  void Heal_Percentage(float percentage) override { heals.push_back(percentage); }
};

class RiderDouble final : public PickupRider {
 public:
  engine::Ref<engine::Node> mount;
  engine::Ref<engine::Node> torso;

  engine::Node* rockectMountPoint() const override { return mount.get(); }
  engine::Node* torsoBone() const override { return torso.get(); }

  // A rider node at `position` with its mount and torso bone.
  static RiderDouble& Make(engine::Vector3 position) {
    engine::Node& root = engine::Node::Create("Player");
    root.SetPosition(position);
    engine::Node& spine = engine::Node::Create("Bip001 Spine1", &root);
    spine.SetLocalPosition({0, 1.2f, 0});
    engine::Node& mount = engine::Node::Create("weaponRocket", &spine);
    mount.SetLocalPosition({0.3f, 0.2f, -0.2f});
    auto& rider = root.Add<RiderDouble>();
    rider.mount = &mount;
    rider.torso = &spine;
    return rider;
  }
};

}  // namespace halvik
