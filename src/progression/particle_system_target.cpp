/*
 * Moves the live particles toward the target by copying them out of the system, changing their
 * positions and writing the whole list back. Without a system, a target or live particles, the
 * frame is skipped.
 */
#include "progression/particle_system_target.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace halvik {

void ParticleSystemTarget::OnCreate() { currentPS = node().Get<engine::ParticleSystem>(); }

void ParticleSystemTarget::OnUpdate() {
  engine::ParticleSystem* ps = currentPS.get();
  engine::Node* target = Target.get();
  if (!ps || !target || !ps->IsAlive()) return;
  std::vector<engine::Particle> particles;
  ps->GetParticles(particles);
  engine::Vector3 goal = ConvertToTargetPosition();
  for (engine::Particle& particle : particles) {
    // A negative age would make pow return NaN for a fractional exponent. With Speed 1 and
    // SpeedSmoothness 2, age 0.5 gives t = 0.25.
    float age = std::max(0.0f, particle.age());
    float t = std::clamp(Speed * std::pow(age, SpeedSmoothness), 0.0f, 1.0f);
    particle.position = particle.position + (goal - particle.position) * t;
  }
  ps->SetParticles(particles);
}

engine::Vector3 ParticleSystemTarget::ConvertToTargetPosition() const {
  engine::ParticleSystem* ps = currentPS.get();
  engine::Node* target = Target.get();
  if (!ps || !target) return {};
  engine::Vector3 position = target->position();
  // Local particles store positions relative to the system's node, so the world position must be
  // converted before the two are compared.
  if (ps->simulationSpace() == engine::SimulationSpace::Local)
    position = ps->node().worldToLocalMatrix().MultiplyPoint3x4(position);
  engine::Vector3 scale = ps->node().lossyScale();
  return engine::Vector3(position.x * scale.x, position.y * scale.y, position.z * scale.z);
}

}  // namespace halvik
