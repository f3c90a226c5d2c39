#pragma once
// The treasure box that shows up 15 ahead of the player's rider during a rocket jump: it drops in, a
// sight swings over it, and the rider's warhead, once fired, hits when the sight stood near the centre
// (gems fly to the rider) or flies on for a moment and the box leaves. Its arrival and its sight run on
// unscaled time, so they keep their speed in bullet time; the warhead's flight runs on game time.

#include <functional>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/tween/tween.h"

namespace engine {
class Node;
}

namespace halvik {

class PickupRider;

class TreasureBox final : public engine::Component {
 public:
  // The preloaded treasure template at the scene root with a box that follows `player`; null while the
  // template is not loaded.
  static TreasureBox* Create(PickupRider& player);

  void OnCreate() override;
  void OnUpdate() override;
  // Fires `warhead` at the box; `callback` hears whether it hit.
  void BeAttacked(engine::Node& warhead, std::function<void(bool)> callback);
  // The box turns and rises away, and stops following the rider.
  void Leave();

  engine::Node* box() const { return _box.get(); }
  engine::Node* gunSight() const { return gunsight.get(); }
  // The sight stands within 1 of the centre.
  bool hasHitTheTarget() const;

  std::function<void()> onEnterCompleted;
  std::function<void(bool)> onAttackCompleted;
  engine::Ref<PickupRider> player;
  engine::Ref<engine::Node> followTarget;
  engine::Ref<engine::Node> warheadRoot;
  engine::Ref<engine::Node> warheadRotate;
  engine::Ref<engine::Node> warheadObject;
  engine::Ref<engine::Node> gunsight;
  engine::Ref<engine::Node> _box;
  // Seconds a missed warhead keeps flying.
  float autoLeaveTimer = 1;

 private:
  void Hit(engine::Node& box, engine::Node& warhead);
  void Miss(engine::Node& warhead);
  static void HideMesh(engine::Node& warhead);

  engine::Tween sightSwing_;
};

}  // namespace halvik
