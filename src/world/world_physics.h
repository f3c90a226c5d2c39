#pragma once
// The physics settings the race world assumes, set once by the game at start-up (and by every test that
// builds a piece of the world): which layers meet which. The engine starts with every pair colliding and
// forgets the settings on Engine::Reset, so whoever resets the engine calls this again.

#include <span>

namespace halvik {

// Sets the layer collision matrix of the race world; calling it again changes nothing.
void SetupWorldPhysics();

// One pair of layers that never meet in the race world, and why.
struct IgnoredLayerPair {
  int layerA;
  int layerB;
  const char* reason;
};

// The pairs SetupWorldPhysics switches off; every other pair collides.
std::span<const IgnoredLayerPair> IgnoredLayerPairs();

}  // namespace halvik
