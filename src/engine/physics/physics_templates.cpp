// Template readers and descriptions of the physics components. Fields, all optional:
//   RigidBody:       mass, drag, angularDrag, useGravity, isKinematic, interpolation ("None" |
//                    "Interpolate"), collisionDetectionMode ("Discrete" | "Continuous" |
//                    "ContinuousDynamic" | "ContinuousSpeculative"), constraints (bits), freezeRotation,
//                    centerOfMass [x, y, z]
//   every collider:  isTrigger, material (a physics material's resource path)
//   BoxCollider:     center, size;  SphereCollider: center, radius;
//   CapsuleCollider: center, radius, height, direction (0 x, 1 y, 2 z);  MeshCollider: mesh (a mesh key), convex
//   WheelCollider:   radius, suspensionDistance, center, mass, wheelDampingRate,
//                    suspensionSpring {spring, damper, targetPosition},
//                    forwardFriction / sidewaysFriction {extremumSlip, extremumValue, asymptoteSlip,
//                    asymptoteValue, stiffness}
//   CharacterJoint:  connectedBody {"node": path}, anchor, axis, swingAxis, lowTwistLimit, highTwistLimit,
//                    swing1Limit, swing2Limit, enableCollision
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/image/asset_keys.h"
#include "engine/log.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh.h"
#include "engine/templates.h"

namespace engine {
namespace {

Json VectorJson(Vector3 v) { return Json::array({v.x, v.y, v.z}); }

constexpr std::array<std::string_view, 4> kDetection{"Discrete", "Continuous", "ContinuousDynamic",
                                                     "ContinuousSpeculative"};

template <class E, std::size_t N>
void ReadEnum(const Json& j, std::string_view key, E& out, const std::array<std::string_view, N>& names) {
  const Json& f = fields::Field(j, key);
  if (f.is_string()) {
    auto it = std::find(names.begin(), names.end(), f.get<std::string>());
    if (it != names.end()) out = static_cast<E>(it - names.begin());
    else Log::Warning("Unknown value '" + f.get<std::string>() + "' for '" + std::string(key) + "'");
  } else if (f.is_number_integer()) {
    int v = f.get<int>();
    if (v >= 0 && v < static_cast<int>(N)) out = static_cast<E>(v);
  }
}

void ReadRigidBody(RigidBody& body, const Json& j, TemplateContext&) {
  float mass = body.mass(), drag = body.drag(), angularDrag = body.angularDrag();
  bool gravity = body.useGravity(), kinematic = body.isKinematic();
  int constraints = body.constraints();
  CollisionDetectionMode detection = body.collisionDetectionMode();
  fields::Read(j, "mass", mass);
  fields::Read(j, "drag", drag);
  fields::Read(j, "angularDrag", angularDrag);
  fields::Read(j, "useGravity", gravity);
  fields::Read(j, "isKinematic", kinematic);
  fields::Read(j, "constraints", constraints);
  ReadEnum(j, "collisionDetectionMode", detection, kDetection);
  body.SetMass(mass);
  body.SetDrag(drag);
  body.SetAngularDrag(angularDrag);
  body.SetUseGravity(gravity);
  body.SetIsKinematic(kinematic);
  body.SetConstraints(constraints);
  body.SetCollisionDetectionMode(detection);
  const Json& freeze = fields::Field(j, "freezeRotation");
  if (freeze.is_boolean()) body.SetFreezeRotation(freeze.get<bool>());
  const Json& interpolation = fields::Field(j, "interpolation");
  if (interpolation.is_string() || interpolation.is_boolean()) {
    bool on = interpolation.is_boolean() ? interpolation.get<bool>() : interpolation.get<std::string>() == "Interpolate";
    body.SetInterpolation(on ? RigidBodyInterpolation::Interpolate : RigidBodyInterpolation::Off);
  }
  const Json& center = fields::Field(j, "centerOfMass");
  if (!center.is_null()) body.SetCenterOfMass(fields::ToVector3(center));
}

void ReadCollider(Collider& collider, const Json& j) {
  bool trigger = collider.isTrigger();
  fields::Read(j, "isTrigger", trigger);
  collider.SetIsTrigger(trigger);
  std::string material;
  fields::Read(j, "material", material);
  if (!material.empty()) collider.SetMaterial(PhysicMaterial::Load(material));
}

void ReadBox(BoxCollider& box, const Json& j, TemplateContext&) {
  ReadCollider(box, j);
  Vector3 center = box.center(), size = box.size();
  fields::Read(j, "center", center);
  fields::Read(j, "size", size);
  if (!fields::Field(j, "center").is_null()) box.SetCenter(center);
  if (!fields::Field(j, "size").is_null()) box.SetSize(size);
}

void ReadSphere(SphereCollider& sphere, const Json& j, TemplateContext&) {
  ReadCollider(sphere, j);
  Vector3 center = sphere.center();
  float radius = sphere.radius();
  fields::Read(j, "center", center);
  fields::Read(j, "radius", radius);
  if (!fields::Field(j, "center").is_null()) sphere.SetCenter(center);
  if (!fields::Field(j, "radius").is_null()) sphere.SetRadius(radius);
}

void ReadCapsule(CapsuleCollider& capsule, const Json& j, TemplateContext&) {
  ReadCollider(capsule, j);
  Vector3 center = capsule.center();
  float radius = capsule.radius(), height = capsule.height();
  int direction = capsule.direction();
  fields::Read(j, "center", center);
  fields::Read(j, "radius", radius);
  fields::Read(j, "height", height);
  fields::Read(j, "direction", direction);
  bool any = false;
  for (const char* key : {"center", "radius", "height", "direction"}) any = any || !fields::Field(j, key).is_null();
  if (!any) return;
  capsule.SetCenter(center);
  capsule.SetRadius(radius);
  capsule.SetHeight(height);
  capsule.SetDirection(direction);
}

void ReadMesh(MeshCollider& collider, const Json& j, TemplateContext&) {
  ReadCollider(collider, j);
  bool convex = collider.convex();
  fields::Read(j, "convex", convex);
  collider.SetConvex(convex);
  std::string key;
  fields::Read(j, "mesh", key);
  if (!key.empty()) collider.SetSharedMesh(LoadMesh(key));
}

void ReadCurve(const Json& j, std::string_view key, WheelFrictionCurve& curve) {
  const Json& f = fields::Field(j, key);
  if (!f.is_object()) return;
  fields::Read(f, "extremumSlip", curve.extremumSlip);
  fields::Read(f, "extremumValue", curve.extremumValue);
  fields::Read(f, "asymptoteSlip", curve.asymptoteSlip);
  fields::Read(f, "asymptoteValue", curve.asymptoteValue);
  fields::Read(f, "stiffness", curve.stiffness);
}

Json CurveJson(const WheelFrictionCurve& c) {
  return Json{{"extremumSlip", c.extremumSlip}, {"extremumValue", c.extremumValue}, {"asymptoteSlip", c.asymptoteSlip},
              {"asymptoteValue", c.asymptoteValue}, {"stiffness", c.stiffness}};
}

void ReadWheel(WheelCollider& wheel, const Json& j, TemplateContext&) {
  float radius = wheel.radius(), distance = wheel.suspensionDistance(), mass = wheel.mass(),
        damping = wheel.wheelDampingRate();
  Vector3 center = wheel.center();
  fields::Read(j, "radius", radius);
  fields::Read(j, "suspensionDistance", distance);
  fields::Read(j, "mass", mass);
  fields::Read(j, "wheelDampingRate", damping);
  fields::Read(j, "center", center);
  wheel.SetRadius(radius);
  wheel.SetSuspensionDistance(distance);
  wheel.SetMass(mass);
  wheel.SetWheelDampingRate(damping);
  wheel.SetCenter(center);
  const Json& spring = fields::Field(j, "suspensionSpring");
  if (spring.is_object()) {
    JointSpring s = wheel.suspensionSpring();
    fields::Read(spring, "spring", s.spring);
    fields::Read(spring, "damper", s.damper);
    fields::Read(spring, "targetPosition", s.targetPosition);
    wheel.SetSuspensionSpring(s);
  }
  WheelFrictionCurve forward = wheel.forwardFriction(), sideways = wheel.sidewaysFriction();
  ReadCurve(j, "forwardFriction", forward);
  ReadCurve(j, "sidewaysFriction", sideways);
  wheel.SetForwardFriction(forward);
  wheel.SetSidewaysFriction(sideways);
}

void ReadJoint(CharacterJoint& joint, const Json& j, TemplateContext& context) {
  Vector3 anchor = joint.anchor(), axis = joint.axis(), swing = joint.swingAxis();
  float low = joint.lowTwistLimit(), high = joint.highTwistLimit(), swing1 = joint.swing1Limit(),
        swing2 = joint.swing2Limit();
  bool collision = joint.enableCollision();
  fields::Read(j, "anchor", anchor);
  fields::Read(j, "axis", axis);
  fields::Read(j, "swingAxis", swing);
  fields::Read(j, "lowTwistLimit", low);
  fields::Read(j, "highTwistLimit", high);
  fields::Read(j, "swing1Limit", swing1);
  fields::Read(j, "swing2Limit", swing2);
  fields::Read(j, "enableCollision", collision);
  joint.SetAnchor(anchor);
  joint.SetAxis(axis);
  joint.SetSwingAxis(swing);
  joint.SetTwistLimits(low, high);
  joint.SetSwingLimits(swing1, swing2);
  joint.SetEnableCollision(collision);
  context.ResolveComponent<RigidBody>(fields::Field(j, "connectedBody"),
                                      [&joint](RigidBody* body) { joint.SetConnectedBody(body); });
}

HALVIK_COMPONENT(RigidBody, ReadRigidBody);
HALVIK_COMPONENT(BoxCollider, ReadBox);
HALVIK_COMPONENT(SphereCollider, ReadSphere);
HALVIK_COMPONENT(CapsuleCollider, ReadCapsule);
HALVIK_COMPONENT(MeshCollider, ReadMesh);
HALVIK_COMPONENT(WheelCollider, ReadWheel);
HALVIK_COMPONENT(CharacterJoint, ReadJoint);

}  // namespace

Json RigidBody::Describe(const Node&) const {
  Json j{{"mass", mass_},
         {"drag", drag_},
         {"angularDrag", angularDrag_},
         {"useGravity", useGravity_},
         {"isKinematic", isKinematic_},
         {"interpolation", interpolation_ == RigidBodyInterpolation::Interpolate ? "Interpolate" : "None"},
         {"collisionDetectionMode", std::string(kDetection[static_cast<std::size_t>(collisionDetection_)])},
         {"constraints", constraints_}};
  if (centerOfMassSet_) j["centerOfMass"] = VectorJson(centerOfMass_);
  return j;
}

Json Collider::Describe(const Node&) const {
  Json j{{"isTrigger", isTrigger_}};
  if (material_ && !material_->name.empty()) j["material"] = material_->name;
  switch (shape_) {
    case ColliderShape::Box: {
      const auto& box = static_cast<const BoxCollider&>(*this);
      j["center"] = VectorJson(box.center());
      j["size"] = VectorJson(box.size());
      break;
    }
    case ColliderShape::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(*this);
      j["center"] = VectorJson(sphere.center());
      j["radius"] = sphere.radius();
      break;
    }
    case ColliderShape::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(*this);
      j["center"] = VectorJson(capsule.center());
      j["radius"] = capsule.radius();
      j["height"] = capsule.height();
      j["direction"] = capsule.direction();
      break;
    }
    case ColliderShape::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(*this);
      j["convex"] = mesh.convex();
      if (mesh.sharedMesh()) j["mesh"] = KeyOf(mesh.sharedMesh());
      break;
    }
  }
  return j;
}

Json WheelCollider::Describe(const Node&) const {
  return Json{{"radius", radius_},
              {"suspensionDistance", suspensionDistance_},
              {"center", VectorJson(center_)},
              {"mass", mass_},
              {"wheelDampingRate", dampingRate_},
              {"suspensionSpring", {{"spring", spring_.spring}, {"damper", spring_.damper},
                                    {"targetPosition", spring_.targetPosition}}},
              {"forwardFriction", CurveJson(forwardFriction_)},
              {"sidewaysFriction", CurveJson(sidewaysFriction_)}};
}

Json CharacterJoint::Describe(const Node& root) const {
  return Json{{"connectedBody", fields::ComponentRef(root, connectedBody_.get())},
              {"anchor", VectorJson(anchor_)},
              {"axis", VectorJson(axis_)},
              {"swingAxis", VectorJson(swingAxis_)},
              {"lowTwistLimit", lowTwist_},
              {"highTwistLimit", highTwist_},
              {"swing1Limit", swing1_},
              {"swing2Limit", swing2_},
              {"enableCollision", enableCollision_}};
}

}  // namespace engine
