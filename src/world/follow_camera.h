#pragma once
// The camera rig that follows the player: it keeps the offset it had at creation, follows most of the
// target's sideways moves, and smooths on unscaled time so slow motion and pause do not leave it behind.
// The application's stop-follow event holds it in place (a vehicle driving off a cliff) and lets it go.

#include "engine/component.h"
#include "engine/math/math.h"
#include "engine/object.h"

namespace engine {
class Node;
}

namespace halvik {

class FollowCamera final : public engine::Component {
 public:
  void OnCreate() override;
  void OnUpdate() override;
  void StopFollowCamera(bool stop);

  // Share of the target's x the camera does not follow.
  float horizontalFactor = 0.1f;
  // Follow rate per unscaled second.
  float smoothness = 8;
  engine::Ref<engine::Node> Target;
  engine::Vector3 mInitialOffset;
  bool needStopFollow = false;
};

}  // namespace halvik
