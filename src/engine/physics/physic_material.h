#pragma once
// Surface properties of a collider: friction, bounciness and how two surfaces combine them. Materials
// are shared: colliders hold a shared_ptr, and a change to a material applies to contacts made after it.
//
// Packaged materials are JSON files in assets/physics/, named after the last part of the resource path
// ("Physic Material/slippy" is assets/physics/slippy.json):
//   {"dynamicFriction": 0.0, "staticFriction": 0.0, "bounciness": 0.0,
//    "frictionCombine": "Minimum", "bounceCombine": "Average"}

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// When two surfaces use different rules, the one later in this list wins.
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

class PhysicMaterial {
 public:
  PhysicMaterial() = default;
  explicit PhysicMaterial(std::string materialName) : name(std::move(materialName)) {}

  std::string name;
  float dynamicFriction = 0.6f;  // the friction the solver uses; Bullet has one coefficient
  float staticFriction = 0.6f;
  float bounciness = 0.0f;       // 0..1
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  // The packaged material by resource path, loaded once and shared; null (and an error logged) when the
  // file is missing or malformed.
  static std::shared_ptr<PhysicMaterial> Load(std::string_view path);
  // Forgets loaded materials (tests).
  static void ClearCache();

  static float Combine(float a, PhysicMaterialCombine ruleA, float b, PhysicMaterialCombine ruleB);
};

}  // namespace engine
