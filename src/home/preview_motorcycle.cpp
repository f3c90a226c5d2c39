/*
 * Turns a preloaded race motorcycle into a still display model. Create copies the preloaded
 * template under the given parent and attaches this component, whose OnCreate strips the physics
 * parts from the copy. The template itself is not touched, so races can go on using it.
 */
#include "home/preview_motorcycle.h"

#include <memory>

#include "data/equipment_tables.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"

namespace halvik {

// Nothing is loaded here: GetMotor must already hold the model for prefabPath. Callers have to
// handle the null result.
PreviewMotorcycle* PreviewMotorcycle::Create(const MotorcycleTemplate& motorTemplate, engine::Node* parent) {
  std::shared_ptr<engine::ObjectTemplate> original = ResourceCollector::GetMotor(motorTemplate.prefabPath);
  if (!original) {
    engine::Log::Error("PreviewMotorcycle: the model '" + motorTemplate.prefabPath + "' was not preloaded");
    return nullptr;
  }
  engine::Node& model = HalvikUtils::Instantiate(*original, parent, engine::Vector3::zero, engine::Quaternion::identity,
                                                 engine::Vector3::one);
  // Attaching the component runs OnCreate, so the caller receives a model whose physics parts are
  // already gone.
  return &model.Add<PreviewMotorcycle>();
}

void PreviewMotorcycle::OnCreate() {
  // Destroyed at once, before the physics step could wake the rig: the model is scenery.
  for (engine::Collider* collider : node().GetAllInChildren<engine::Collider>()) engine::DestroyImmediate(collider);
  for (engine::WheelCollider* wheel : node().GetAllInChildren<engine::WheelCollider>()) engine::DestroyImmediate(wheel);
  // The body is looked for on the model's root alone, while the colliders are gathered through its
  // children.
  if (auto* body = node().Get<engine::RigidBody>()) engine::DestroyImmediate(body);
}

HALVIK_COMPONENT(PreviewMotorcycle, engine::fields::None());

}  // namespace halvik
