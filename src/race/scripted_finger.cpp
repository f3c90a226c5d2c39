#include "race/scripted_finger.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/node.h"
#include "engine/physics/rigid_body.h"
#include "world/game_world_map.h"
#include "world/map_unit.h"
#include "world/motorcycle.h"

namespace halvik {
namespace {

// Half the vehicle's width plus a margin, metres.
constexpr float kClearance = 0.9f;
// How far behind the vehicle an element still counts (a long road vehicle beside it).
constexpr float kLookBehind = 3.0f;
// The slowest the finger assumes the vehicle goes when judging when it will reach something.
constexpr float kMinSpeed = 5.0f;

// Half the width an element blocks across the road, or 0 for one that does no harm.
float BlockedHalfWidth(const MapUnit& unit) {
  switch (unit.type()) {
    case MapUnitType::Vehicle: return 1.1f;
    case MapUnitType::Walker: return 0.6f;
    case MapUnitType::Obstacle: return 1.3f;
    case MapUnitType::DeathZone: return 1.5f;
    case MapUnitType::AirBlock: return std::fabs(unit.node().lossyScale().x) * 0.5f;
    case MapUnitType::Cliff: return 5.0f;
    default: return 0.0f;
  }
}

}  // namespace

void ScriptedFinger::Touch(Motorcycle& vehicle) {
  vehicle.isDrive = true;
  vehicle.isIdlingDrive = false;
  vehicle.targetX = vehicle.node().position().x;
}

void ScriptedFinger::Update(Motorcycle& vehicle, const GameWorldMap& map, float deltaTime) {
  for (const auto& element : map.mapElements()) {
    const MapUnit* unit = element.get();
    if (!unit || BlockedHalfWidth(*unit) <= 0) continue;
    engine::Vector3 now = unit->node().position();
    auto [it, added] = seen_.try_emplace(unit, Seen{now, engine::Vector3::zero});
    if (!added && deltaTime > 0) it->second.velocity = (now - it->second.position) / deltaTime;
    it->second.position = now;
  }
  std::erase_if(seen_, [&map](const auto& entry) {
    const auto& elements = map.mapElements();
    return std::none_of(elements.begin(), elements.end(), [&](const auto& e) { return e.get() == entry.first; });
  });
  engine::RigidBody* body = vehicle.mainRigidbody();
  float speed = body ? body->velocity().z : 0.0f;
  vehicle.targetX = ClearestLane(map, vehicle.node().position(), speed, vehicle.mcf_horizontal_sensitivity);
}

float ScriptedFinger::ClearestLane(const GameWorldMap& map, engine::Vector3 position, float speed,
                                   float sensitivity) const {
  // The vehicle closes on its target line at sideways speed = forward speed x sensitivity x gap, so the
  // gap shrinks by e every 1 / (speed x sensitivity) seconds.
  const float closing = std::max(speed, kMinSpeed) * std::max(sensitivity, 0.01f);
  float best = position.x;
  float bestCost = std::numeric_limits<float>::max();
  for (float lane : kLanes) {
    // Moving costs a little and the middle of the road is preferred, so the line holds when all is clear.
    float cost = 0.3f * std::fabs(lane - position.x) + 0.1f * std::fabs(lane);
    for (const auto& element : map.mapElements()) {
      const MapUnit* unit = element.get();
      if (!unit) continue;
      float halfWidth = BlockedHalfWidth(*unit);
      if (halfWidth <= 0) continue;
      auto it = seen_.find(unit);
      engine::Vector3 at = it != seen_.end() ? it->second.position : unit->node().position();
      engine::Vector3 velocity = it != seen_.end() ? it->second.velocity : engine::Vector3::zero;
      float ahead = at.z - position.z;
      if (ahead < -kLookBehind || ahead > kLookAhead) continue;
      // Everywhere it may be from now until the vehicle gets there (and a little after).
      float arrival = std::max(ahead, 0.0f) / std::max(speed, kMinSpeed);
      float later = at.x + velocity.x * (arrival + 0.3f);
      float low = std::min(at.x, later) - halfWidth - kClearance;
      float high = std::max(at.x, later) + halfWidth + kClearance;
      // Where the vehicle will be across the road when it gets there, heading for this lane.
      float there = lane + (position.x - lane) * std::exp(-arrival * closing);
      if (there > low && there < high) cost += 1000.0f / (1.0f + std::max(ahead, 0.0f));
    }
    if (cost < bestCost) {
      bestCost = cost;
      best = lane;
    }
  }
  return best;
}

}  // namespace halvik
