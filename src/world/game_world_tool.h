#pragma once
// Process-wide helpers of the race world: its layer numbers, the size of a track segment, and the shadow
// map, a global shader texture with its size and offset; the world shaders read "_Global_ShadowMap",
// "_Global_ShadowMap_Width", "_Global_ShadowMap_Height" and "_Global_ShadowMap_Offset".

#include <memory>

#include "engine/math/vector.h"
#include "engine/physics/layers.h"

namespace engine {
class Node;
class Texture2D;
}  // namespace engine

namespace halvik {

class GameWorldTool {
 public:
  static constexpr int Layer_Boundary = engine::Layers::Boundary;
  static constexpr int Layer_Wheel = engine::Layers::Wheel;
  static constexpr int Layer_Road = engine::Layers::Road;
  static constexpr int Layer_Motor = engine::Layers::Motor;
  static constexpr int Layer_Gem = engine::Layers::Gem;
  static constexpr int Layer_AccelerationRibbon = engine::Layers::AccelerationRibbon;
  static constexpr int Layer_Walker = engine::Layers::Walker;
  static constexpr int Layer_Vehicle = engine::Layers::Vehicle;
  static constexpr int Layer_Rocket = engine::Layers::Rocket;
  static constexpr int Layer_Grenade = engine::Layers::Grenade;
  static constexpr int Layer_Obstacle = engine::Layers::Obstacle;
  static constexpr int Layer_SlowZone = engine::Layers::SlowZone;
  static constexpr int Layer_Fireball = engine::Layers::Fireball;

  // Unloads the texture `tex` replaces and sets the four globals.
  static void SetShadowMap(std::shared_ptr<engine::Texture2D> tex, float width, float height, float offset);
  // The resource texture "DefaultShadowMap" (1 x 1 white), width 1, height 1, offset 0.
  static void SetDefaultShadowMap();

  // The size of the union of the world bounds of every mesh renderer in the node and below (infinite
  // extents for a node without any).
  static engine::Vector3 CalcMapSegmentSize(const engine::Node& node);
  // The z size plus 0.1, truncated toward zero.
  static int CalcMapSegmentLength(const engine::Node& node);
};

}  // namespace halvik
