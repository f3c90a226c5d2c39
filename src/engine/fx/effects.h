#pragma once
// Effects are object templates whose nodes carry particle systems (and trails, lines, colliders). These
// helpers place one and drive every system in it as a whole.

#include "engine/fx/particle_system.h"
#include "engine/math/math.h"

namespace engine {

class ObjectTemplate;

class Effects {
 public:
  // A copy of `effect` under `parent` (the scene's top when null) at a local pose, playing; with
  // destroyAfter > 0 it is destroyed after that many seconds of game time.
  static Node& Spawn(const ObjectTemplate& effect, Node* parent, Vector3 localPosition,
                     Quaternion localRotation = Quaternion::identity, float destroyAfter = 0.0f);
  // The same at a world pose, at the scene's top.
  static Node& SpawnAt(const ObjectTemplate& effect, Vector3 position, Quaternion rotation = Quaternion::identity,
                       float destroyAfter = 0.0f);

  // Every active system in the subtree.
  static void Play(Node& root);
  static void Stop(Node& root, StopBehavior behavior = StopBehavior::StopEmitting);
  static bool IsPlaying(const Node& root);
  static bool IsAlive(const Node& root);
  // Every system in the subtree, inactive ones too, simulates in `space` (Custom: relative to
  // `reference`); live particles stay where they are.
  static void SetSimulationSpace(Node& root, SimulationSpace space, Node* reference = nullptr);
};

}  // namespace engine
