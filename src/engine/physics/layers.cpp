/*
 * Maps layer numbers to names and back through one fixed table, and builds bit masks from names.
 * Lookup is a linear, exact comparison, and GetMask relies on its -1 to skip unknown names.
 */
#include "engine/physics/layers.h"

#include <array>

namespace engine {
namespace {

// Filled at compile time; numbers without a line here keep an empty name.
constexpr std::array<std::string_view, Layers::Count> kNames = [] {
  std::array<std::string_view, Layers::Count> names{};
  names[Layers::Default] = "Default";
  names[Layers::IgnoreRaycast] = "Ignore Raycast";
  names[Layers::Boundary] = "Boundary";
  names[Layers::Wheel] = "Wheel";
  names[Layers::Road] = "Road";
  names[Layers::Motor] = "Motor";
  names[Layers::Gem] = "Gem";
  names[Layers::AccelerationRibbon] = "AccelerationRibbon";
  names[Layers::Walker] = "Walker";
  names[Layers::Vehicle] = "Vehicle";
  names[Layers::Rocket] = "Rocket";
  names[Layers::Grenade] = "Grenade";
  names[Layers::Obstacle] = "Obstacle";
  names[Layers::SlowZone] = "SlowZone";
  names[Layers::Fireball] = "Fireball";
  names[Layers::CustomShadowMap] = "CustomShadowMap";
  return names;
}();

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so without this check "" would match layer 1.
  if (name.empty()) return -1;
  for (int i = 0; i < Count; ++i)
    if (kNames[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= Count) return {};
  return std::string(kNames[static_cast<std::size_t>(layer)]);
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (std::string_view name : names) {
    int layer = NameToLayer(name);
    // The shift is unsigned because a layer can be as high as 31. "Wheel" and "Road" give 512 +
    // 1024 = 1536.
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

}  // namespace engine
