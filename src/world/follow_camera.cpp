/*
 * Each frame moves the node part of the way to a goal computed from the target's current position,
 * unless the target is gone or following is stopped.
 */
#include "world/follow_camera.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/time.h"
#include "platform/event_controller.h"

namespace halvik {

void FollowCamera::OnCreate() {
  mInitialOffset = node().position();
  EventController::stopFollowCameraEvent.Add(this, &FollowCamera::StopFollowCamera, true);
}

void FollowCamera::StopFollowCamera(bool stop) { needStopFollow = stop; }

void FollowCamera::OnUpdate() {
  engine::Node* target = Target.get();
  if (!target || needStopFollow) return;
  // At smoothness 8, frames of 0.125 s or longer give 1, so the node lands on its goal without
  // overshooting.
  float k = std::clamp(engine::Time::unscaledDelta() * smoothness, 0.0f, 1.0f);
  engine::Vector3 at = target->position();
  engine::Vector3 goal = at + mInitialOffset + engine::Vector3(-horizontalFactor * at.x, 0, 0);
  engine::Vector3 position = node().position();
  node().SetPosition(position + (goal - position) * k);
}

}  // namespace halvik
