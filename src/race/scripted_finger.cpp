#include "race/scripted_finger.h"

#include <cmath>
#include <limits>

#include "engine/node.h"
#include "world/game_world_map.h"
#include "world/map_unit.h"
#include "world/motorcycle.h"

namespace halvik {
namespace {

// Half the vehicle's width plus a margin, metres.
constexpr float kClearance = 0.9f;
// How far behind the vehicle an element still counts (a long road vehicle beside it).
constexpr float kLookBehind = 3.0f;

// Half the width an element blocks across the road, or 0 for one that does no harm.
float BlockedHalfWidth(const MapUnit& unit) {
  switch (unit.type()) {
    case MapUnitType::Vehicle: return 1.1f;
    case MapUnitType::Walker: return 1.2f;  // walkers cross the road: keep a wide berth
    case MapUnitType::Obstacle: return 1.3f;
    case MapUnitType::DeathZone: return 1.5f;
    case MapUnitType::AirBlock: return std::fabs(unit.node().lossyScale().x) * 0.5f;
    case MapUnitType::Cliff: return 5.0f;
    default: return 0.0f;
  }
}

}  // namespace

void ScriptedFinger::Touch(Motorcycle& vehicle) const {
  vehicle.isDrive = true;
  vehicle.isIdlingDrive = false;
  vehicle.targetX = vehicle.node().position().x;
}

void ScriptedFinger::Update(Motorcycle& vehicle, const GameWorldMap& map) const {
  engine::Vector3 p = vehicle.node().position();
  vehicle.targetX = ClearestLane(map, p.x, p.z);
}

float ScriptedFinger::ClearestLane(const GameWorldMap& map, float x, float z) {
  float best = x;
  float bestCost = std::numeric_limits<float>::max();
  for (float lane : kLanes) {
    // Moving costs a little and the middle of the road is preferred, so the line holds when all is clear.
    float cost = 0.3f * std::fabs(lane - x) + 0.1f * std::fabs(lane);
    for (const auto& element : map.mapElements()) {
      const MapUnit* unit = element.get();
      if (!unit) continue;
      float halfWidth = BlockedHalfWidth(*unit);
      if (halfWidth <= 0) continue;
      engine::Vector3 at = unit->node().position();
      float ahead = at.z - z;
      if (ahead < -kLookBehind || ahead > kLookAhead) continue;
      if (std::fabs(at.x - lane) < halfWidth + kClearance) cost += 1000.0f / (1.0f + std::fmax(ahead, 0.0f));
    }
    if (cost < bestCost) {
      bestCost = cost;
      best = lane;
    }
  }
  return best;
}

}  // namespace halvik
