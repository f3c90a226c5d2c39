#pragma once
// The headless race's player: one finger that goes down at the start and stays down, dragging the
// vehicle's target line toward the lane ahead that is clearest of what would stop or kill it (road
// vehicles, walkers, obstacles, death zones, air blocks, cliffs), as a player watching the road would.
// It writes only what the touch handling writes: isDrive, isIdlingDrive and targetX.

#include <array>

namespace halvik {

class GameWorldMap;
class Motorcycle;

class ScriptedFinger {
 public:
  // Lines the finger chooses between, in world x.
  static constexpr std::array<float, 7> kLanes = {-3.5f, -2.5f, -1.0f, 0.0f, 1.0f, 2.5f, 3.5f};
  // How far ahead the finger looks, metres.
  static constexpr float kLookAhead = 32.0f;

  // The first touch: the vehicle drives at full power and the target jumps to where the vehicle is.
  void Touch(Motorcycle& vehicle) const;
  // One frame's drag: the target moves to the clearest lane ahead.
  void Update(Motorcycle& vehicle, const GameWorldMap& map) const;
  // The clearest lane ahead of a vehicle at (`x`, `z`) on `map`.
  static float ClearestLane(const GameWorldMap& map, float x, float z);
};

}  // namespace halvik
