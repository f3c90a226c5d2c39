#pragma once
// The 32 node layers by name. Layer numbers are what nodes carry and what masks are built from; the
// race world's layers have fixed numbers that its code compares directly.

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int Count = 32;

  static constexpr int Default = 0;
  static constexpr int IgnoreRaycast = 2;
  static constexpr int Boundary = 8;
  static constexpr int Wheel = 9;
  static constexpr int Road = 10;
  static constexpr int Motor = 11;
  static constexpr int Gem = 12;
  static constexpr int AccelerationRibbon = 13;
  static constexpr int Walker = 14;
  static constexpr int Vehicle = 15;
  static constexpr int Rocket = 16;
  static constexpr int Grenade = 17;
  static constexpr int Obstacle = 18;
  static constexpr int SlowZone = 19;
  static constexpr int Fireball = 21;
  static constexpr int CustomShadowMap = 22;

  // Every layer but "Ignore Raycast": what queries see unless told otherwise.
  static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycast);
  static constexpr int AllLayers = ~0;

  // -1 for a name no layer carries (names are case-sensitive).
  static int NameToLayer(std::string_view name);
  // "" for an unnamed layer or a number outside 0..31.
  static std::string LayerToName(int layer);
  // The mask with the bit of every named layer; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  template <class... Names>
  static int GetMask(Names... names) {
    return GetMask({std::string_view(names)...});
  }
};

}  // namespace engine
