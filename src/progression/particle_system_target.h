#pragma once
// Pulls every live particle of the particle system on the same object toward a target node: each frame a
// particle moves a fraction t = clamp(Speed * age ^ SpeedSmoothness, 0, 1) of its remaining distance, so
// it drifts with its own motion at first and then converges. Used by the currency fly effects.

#include "engine/component.h"
#include "engine/fx/particle_system.h"
#include "engine/math/math.h"
#include "engine/node.h"
#include "engine/object.h"

namespace halvik {

class ParticleSystemTarget : public engine::Component {
 public:
  float Speed = 1;
  float SpeedSmoothness = 1;
  engine::Ref<engine::Node> Target;
  engine::Ref<engine::ParticleSystem> currentPS;

  void OnCreate() override;
  void OnUpdate() override;
  // The target's position in the particle system's simulation frame, scaled by its lossy scale.
  engine::Vector3 ConvertToTargetPosition() const;
};

}  // namespace halvik
