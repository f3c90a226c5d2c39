/*
 * Compares the straight-line distance to the target at each update and runs the callback before
 * the mode is applied, so the callback finds this component not yet switched off by it.
 */
#include "world/near_target_call.h"

#include <utility>

#include "engine/node.h"

namespace halvik {

void NearTargetCall::Init(engine::Node* nearTarget, float nearDistance, std::function<void()> onNear,
                          OnInvoked invoked) {
  target = nearTarget;
  distance = nearDistance;
  callback = std::move(onNear);
  mode = invoked;
}

void NearTargetCall::OnUpdate() {
  engine::Node* near = target.get();
  // The limit itself is not near: with a distance of 5, a gap of 5 waits and 4.9 calls.
  if (!near || engine::Vector3::Distance(node().position(), near->position()) >= distance) return;
  if (callback) callback();
  switch (mode) {
    case OnInvoked::DestroyNode:
      engine::Destroy(node());
      break;
    case OnInvoked::Disabled:
      SetEnabled(false);
      break;
    case OnInvoked::KeepRunning:
      break;
  }
}

}  // namespace halvik
