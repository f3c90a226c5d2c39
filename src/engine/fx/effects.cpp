/*
 * Instantiates effect templates and treats all particle systems below a node as one effect. Each
 * call searches the subtree afresh and keeps no state, so systems added or switched on since the
 * last call are found. Play, Stop and the queries see active systems only, while
 * SetSimulationSpace also reaches inactive ones.
 */
#include "engine/fx/effects.h"

#include "engine/node.h"
#include "engine/templates.h"

namespace engine {

Node& Effects::Spawn(const ObjectTemplate& effect, Node* parent, Vector3 localPosition, Quaternion localRotation,
                     float destroyAfter) {
  Node& node = Templates::Instantiate(effect, parent, LocalPose{localPosition, localRotation});
  Play(node);
  // With 0 or less nothing is scheduled, and the caller has to destroy the node.
  if (destroyAfter > 0.0f) Destroy(node, destroyAfter);
  return node;
}

Node& Effects::SpawnAt(const ObjectTemplate& effect, Vector3 position, Quaternion rotation, float destroyAfter) {
  // Without a parent the local pose is the world pose, so Spawn can take it unchanged.
  return Spawn(effect, nullptr, position, rotation, destroyAfter);
}

void Effects::Play(Node& root) {
  for (ParticleSystem* system : root.GetAllInChildren<ParticleSystem>(false)) system->Play(false);
}

void Effects::Stop(Node& root, StopBehavior behavior) {
  for (ParticleSystem* system : root.GetAllInChildren<ParticleSystem>(false)) system->Stop(false, behavior);
}

// One playing system is enough; a subtree without active systems gives false.
bool Effects::IsPlaying(const Node& root) {
  for (const ParticleSystem* system : root.GetAllInChildren<ParticleSystem>(false))
    if (system->isPlaying()) return true;
  return false;
}

bool Effects::IsAlive(const Node& root) {
  for (const ParticleSystem* system : root.GetAllInChildren<ParticleSystem>(false))
    if (system->IsAlive(false)) return true;
  return false;
}

void Effects::SetSimulationSpace(Node& root, SimulationSpace space, Node* reference) {
  // Inactive systems are included so that one switched on later already simulates in the chosen
  // space.
  for (ParticleSystem* system : root.GetAllInChildren<ParticleSystem>(true)) system->SetSimulationSpace(space, reference);
}

}  // namespace engine
