#include "world/motorcycle_host.h"

namespace halvik {

MotorcycleHost* MotorcycleHost::Create(const MotorcycleTemplate& motorTemplate, int motorLevel,
                                       GameWorldMap& gameWorldMap, std::string defaultTireEffectName, bool) {
  MotorcycleHost* host = Motorcycle::Create<MotorcycleHost>(motorTemplate, motorLevel, gameWorldMap);
  host->defaultTireEffectName = std::move(defaultTireEffectName);
  return host;
}

void MotorcycleHost::Play() { Motorcycle::Play(); }
void MotorcycleHost::Stop() {
  Motorcycle::Stop();
  isDrive = false;
}
void MotorcycleHost::OnCollisionEnter(const engine::Collision&) {}
void MotorcycleHost::OnTriggerEnter(engine::Collider&) {}
float MotorcycleHost::GradeCoinMul() const { return 1; }
std::string MotorcycleHost::SkinName() const { return "SkinMesh"; }

}  // namespace halvik
