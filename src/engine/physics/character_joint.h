#pragma once
// A ball-and-socket joint with twist and swing limits between the body on this node and a connected
// body (or the world when there is none), for ragdoll bones. The joint's frame is fixed when both bodies
// are first in the world together: its anchor and axes in this node's space, matched to wherever the
// connected body is at that moment.

#include <memory>

#include "engine/component.h"
#include "engine/math/vector.h"
#include "engine/object.h"
#include "engine/templates.h"

class btTypedConstraint;

namespace engine {

class RigidBody;
namespace detail {
class PhysicsWorld;
}

class CharacterJoint final : public Component, public Describable {
 public:
  CharacterJoint();
  ~CharacterJoint() override;

  RigidBody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(RigidBody* body);
  // In this node's space.
  Vector3 anchor() const { return anchor_; }
  void SetAnchor(Vector3 anchor);
  Vector3 axis() const { return axis_; }  // the twist axis
  void SetAxis(Vector3 axis);
  Vector3 swingAxis() const { return swingAxis_; }
  void SetSwingAxis(Vector3 axis);
  // Degrees. Twist about `axis` from low to high; swing 1 about `swingAxis`, swing 2 about the third
  // axis, each symmetric.
  float lowTwistLimit() const { return lowTwist_; }
  float highTwistLimit() const { return highTwist_; }
  void SetTwistLimits(float low, float high);
  float swing1Limit() const { return swing1_; }
  float swing2Limit() const { return swing2_; }
  void SetSwingLimits(float swing1, float swing2);
  // Whether the two joined bodies still collide with each other (off by default).
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);

  // True while the constraint acts in the world.
  bool isActive() const { return constraint_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  Json Describe(const Node& root) const override;

 private:
  friend class detail::PhysicsWorld;
  void Changed();

  Ref<RigidBody> connectedBody_;
  Vector3 anchor_;
  Vector3 axis_ = Vector3::right;
  Vector3 swingAxis_ = Vector3::up;
  float lowTwist_ = -20.0f;
  float highTwist_ = 70.0f;
  float swing1_ = 40.0f;
  float swing2_ = 40.0f;
  bool enableCollision_ = false;
  bool registered_ = false;
  std::size_t index_ = 0;
  std::unique_ptr<btTypedConstraint> constraint_;
  bool constraintInWorld_ = false;
  RigidBody* builtA_ = nullptr;
  RigidBody* builtB_ = nullptr;
};

}  // namespace engine
