#pragma once
// The headless race's player: one finger that goes down at the start and stays down, dragging the
// vehicle's target line toward the lane ahead that is clearest of what would stop or kill it (road
// vehicles, walkers, obstacles, death zones, air blocks, cliffs), as a player watching the road would:
// it sees where each of them is and how it has been moving, and judges where it will be when the
// vehicle gets there. It writes only what the touch handling writes: isDrive, isIdlingDrive, targetX.

#include <array>
#include <unordered_map>

#include "engine/math/vector.h"

namespace halvik {

class GameWorldMap;
class MapUnit;
class Motorcycle;

class ScriptedFinger {
 public:
  // Lines the finger chooses between, in world x.
  static constexpr std::array<float, 7> kLanes = {-3.5f, -2.5f, -1.0f, 0.0f, 1.0f, 2.5f, 3.5f};
  // How far ahead the finger looks, metres.
  static constexpr float kLookAhead = 32.0f;

  // The first touch: the vehicle drives at full power and the target jumps to where the vehicle is.
  void Touch(Motorcycle& vehicle);
  // One frame's drag, `deltaTime` seconds after the last: the target moves to the clearest lane ahead.
  void Update(Motorcycle& vehicle, const GameWorldMap& map, float deltaTime);
  // The clearest lane ahead of a vehicle at `position` moving forward at `speed` m/s and steering with
  // `sensitivity` (its steering gain).
  float ClearestLane(const GameWorldMap& map, engine::Vector3 position, float speed, float sensitivity) const;

 private:
  struct Seen {
    engine::Vector3 position;
    engine::Vector3 velocity;
  };
  // Where each element was last frame and how fast it moved since.
  std::unordered_map<const MapUnit*, Seen> seen_;
};

}  // namespace halvik
