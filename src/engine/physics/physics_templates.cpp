// Template fields of the physics components; every field is optional. Enumerations go by name
// (RigidBody's interpolation "None" | "Interpolate", collisionDetectionMode "Discrete" | "Continuous" |
// "ContinuousDynamic" | "ContinuousSpeculative"), references by {"node": path}.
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
#include "engine/template_fields.h"
#include "engine/templates.h"

namespace engine {
namespace {

// Position in this array is the enumerator's value: ReadEnum casts an index to the enum and the
// writer of collisionDetectionMode indexes with it. The order must therefore match
// CollisionDetectionMode, so "ContinuousDynamic" at index 2 stands for the value 2.
constexpr std::array<std::string_view, 4> kDetection{"Discrete", "Continuous", "ContinuousDynamic",
                                                     "ContinuousSpeculative"};

// Accepts a name or an integer. When the key is absent, the name unknown or the number out of
// range, out keeps the value the caller put in it, so callers load the current setting first.
template <class E, std::size_t N>
void ReadEnum(const Json& j, std::string_view key, E& out, const std::array<std::string_view, N>& names) {
  const Json& f = fields::Field(j, key);
  if (f.is_string()) {
    auto it = std::find(names.begin(), names.end(), f.get<std::string>());
    // The distance from the start of the array becomes the enum value: "Continuous" is found at
    // index 1 and gives 1.
    if (it != names.end()) out = static_cast<E>(it - names.begin());
    else Log::Warning("Unknown value '" + f.get<std::string>() + "' for '" + std::string(key) + "'");
  } else if (f.is_number_integer()) {
    // With four names, 0 to 3 are taken and -1 or 4 is ignored without the warning an unknown name
    // gets.
    int v = f.get<int>();
    if (v >= 0 && v < static_cast<int>(N)) out = static_cast<E>(v);
  }
}

// A field set through its setter only when the template gives it.
template <class T, class Get, class Set>
TemplateField WhenGiven(std::string key, Get get, Set set) {
  // Property supplies the whole field and just its reader is replaced below, so writing works as
  // for a plain property. The key is moved into the lambda after this call because Property still
  // needs it.
  TemplateField field = fields::Property<T>(key, get, set);
  field.read = [name = std::move(key), get, set](Component& c, const Json& j, TemplateContext&) {
    // A missing key and an explicit null are treated alike: the setter does not run at all.
    if (fields::Field(j, name).is_null()) return;
    // The cast is unchecked, so the field belongs in lists used for components of type T.
    T& self = static_cast<T&>(c);
    // decay_t makes this a copy even if the getter returns a const reference. It starts from the
    // current value, so whatever Read leaves alone goes back to the setter unchanged.
    std::decay_t<decltype((self.*get)())> value = (self.*get)();
    fields::Read(j, name, value);
    (self.*set)(value);
  };
  return field;
}

// The part shared by the box, sphere, capsule and mesh lists. It is built on the first call, so
// those lists can join it whatever order static initialisation runs in.
const FieldList& ColliderFields() {
  static const FieldList list{
      fields::Property<Collider>("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger),
      fields::Custom<Collider>(
          "material",
          [](Collider& collider, const Json& j, const std::string& key, TemplateContext&) {
            // Stays empty when the template names no material, and then the collider keeps the one
            // it has.
            std::string material;
            fields::Read(j, key, material);
            if (!material.empty()) collider.SetMaterial(PhysicMaterial::Load(material));
          },
          [](const Collider& collider, const Node&) {
            // A material without a name cannot be referred to from a template, so it is written as
            // null, just like no material.
            const auto& material = collider.material();
            return material && !material->name.empty() ? Json(material->name) : Json();
          }),
  };
  return list;
}

// The shared collider fields plus the box's own. Both own fields use WhenGiven, so a template that
// leaves out size does not call SetSize with the current size.
const FieldList& BoxFields() {
  static const FieldList list = fields::Join(ColliderFields(), {
      WhenGiven<BoxCollider>("center", &BoxCollider::center, &BoxCollider::SetCenter),
      WhenGiven<BoxCollider>("size", &BoxCollider::size, &BoxCollider::SetSize),
  });
  return list;
}

const FieldList& SphereFields() {
  static const FieldList list = fields::Join(ColliderFields(), {
      WhenGiven<SphereCollider>("center", &SphereCollider::center, &SphereCollider::SetCenter),
      WhenGiven<SphereCollider>("radius", &SphereCollider::radius, &SphereCollider::SetRadius),
  });
  return list;
}

// direction: 0 x, 1 y, 2 z.
const FieldList& CapsuleFields() {
  // BuildShape clamps direction into 0..2 when it makes the capsule, so a larger number acts as z
  // there.
  static const FieldList list = fields::Join(ColliderFields(), {
      WhenGiven<CapsuleCollider>("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter),
      WhenGiven<CapsuleCollider>("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius),
      WhenGiven<CapsuleCollider>("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight),
      WhenGiven<CapsuleCollider>("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection),
  });
  return list;
}

const FieldList& MeshFields() {
  static const FieldList list = fields::Join(ColliderFields(), {
      fields::Property<MeshCollider>("convex", &MeshCollider::convex, &MeshCollider::SetConvex),
      fields::Custom<MeshCollider>(
          "mesh",
          [](MeshCollider& collider, const Json& j, const std::string& name, TemplateContext&) {
            // An empty or missing key leaves the present mesh in place; a template cannot clear
            // the mesh through this field.
            std::string key;
            fields::Read(j, name, key);
            if (!key.empty()) collider.SetSharedMesh(LoadMesh(key));
          },
          [](const MeshCollider& collider, const Node&) {
            // The mesh is written as the key that KeyOf gives for it, the counterpart of the
            // LoadMesh call in the reader.
            return collider.sharedMesh() ? Json(KeyOf(collider.sharedMesh())) : Json();
          }),
  });
  return list;
}

// Lets Collider::Describe find the right list from the shape tag alone. A new ColliderShape needs
// a case here, or just its shared fields are written.
const FieldList& ShapeFields(ColliderShape shape) {
  switch (shape) {
    case ColliderShape::Box: return BoxFields();
    case ColliderShape::Sphere: return SphereFields();
    case ColliderShape::Capsule: return CapsuleFields();
    case ColliderShape::Mesh: return MeshFields();
  }
  // Reached for a value outside the four enumerators; the shared fields still apply to it.
  return ColliderFields();
}

// A friction curve: {extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffness}.
TemplateField Curve(std::string key, const WheelFrictionCurve& (WheelCollider::*get)() const,
                    void (WheelCollider::*set)(const WheelFrictionCurve&)) {
  // The accessor pair is captured, so one reader and one writer serve both forwardFriction and
  // sidewaysFriction.
  return fields::Custom<WheelCollider>(
      std::move(key),
      [get, set](WheelCollider& wheel, const Json& j, const std::string& name, TemplateContext&) {
        // Starting from the wheel's current curve allows partial objects: {"stiffness": 2} changes
        // the stiffness and keeps the other four numbers.
        WheelFrictionCurve curve = (wheel.*get)();
        // Anything but an object skips the reads, and the setter then receives the curve it
        // already had.
        if (const Json& f = fields::Field(j, name); f.is_object()) {
          fields::Read(f, "extremumSlip", curve.extremumSlip);
          fields::Read(f, "extremumValue", curve.extremumValue);
          fields::Read(f, "asymptoteSlip", curve.asymptoteSlip);
          fields::Read(f, "asymptoteValue", curve.asymptoteValue);
          fields::Read(f, "stiffness", curve.stiffness);
        }
        (wheel.*set)(curve);
      },
      [get](const WheelCollider& wheel, const Node&) {
        const WheelFrictionCurve& c = (wheel.*get)();
        return Json{{"extremumSlip", c.extremumSlip}, {"extremumValue", c.extremumValue},
                    {"asymptoteSlip", c.asymptoteSlip}, {"asymptoteValue", c.asymptoteValue},
                    {"stiffness", c.stiffness}};
      });
}

// Stands apart from ColliderFields: isTrigger and material are not among a wheel's template
// fields.
const FieldList& WheelFields() {
  using W = WheelCollider;
  static const FieldList list{
      fields::Property<W>("radius", &W::radius, &W::SetRadius),
      fields::Property<W>("suspensionDistance", &W::suspensionDistance, &W::SetSuspensionDistance),
      fields::Property<W>("mass", &W::mass, &W::SetMass),
      fields::Property<W>("wheelDampingRate", &W::wheelDampingRate, &W::SetWheelDampingRate),
      fields::Property<W>("center", &W::center, &W::SetCenter),
      fields::Custom<W>(
          "suspensionSpring",
          [](W& wheel, const Json& j, const std::string& key, TemplateContext&) {
            const Json& spring = fields::Field(j, key);
            // Unlike a friction curve, a missing spring returns before the setter is reached.
            if (!spring.is_object()) return;
            // Copies the current spring so that a template may give, say, damper alone.
            JointSpring s = wheel.suspensionSpring();
            fields::Read(spring, "spring", s.spring);
            fields::Read(spring, "damper", s.damper);
            fields::Read(spring, "targetPosition", s.targetPosition);
            wheel.SetSuspensionSpring(s);
          },
          [](const W& wheel, const Node&) {
            const JointSpring& s = wheel.suspensionSpring();
            return Json{{"spring", s.spring}, {"damper", s.damper}, {"targetPosition", s.targetPosition}};
          }),
      Curve("forwardFriction", &W::forwardFriction, &W::SetForwardFriction),
      Curve("sidewaysFriction", &W::sidewaysFriction, &W::SetSidewaysFriction),
  };
  return list;
}

const FieldList& JointFields() {
  using J = CharacterJoint;
  static const FieldList list{
      fields::Custom<J>(
          "connectedBody",
          [](J& joint, const Json& j, const std::string& key, TemplateContext& context) {
            // The callback holds the joint by reference, so the joint must still exist when the
            // context runs it with the body it found.
            context.ResolveComponent<RigidBody>(fields::Field(j, key),
                                                [&joint](RigidBody* body) { joint.SetConnectedBody(body); });
          },
          [](const J& joint, const Node& root) { return fields::ComponentRef(root, joint.connectedBody()); }),
      fields::Property<J>("anchor", &J::anchor, &J::SetAnchor),
      fields::Property<J>("axis", &J::axis, &J::SetAxis),
      fields::Property<J>("swingAxis", &J::swingAxis, &J::SetSwingAxis),
      // Each pair of limits is set at once, by the first key of the pair.
      fields::Custom<J>(
          "lowTwistLimit",
          [](J& joint, const Json& j, const std::string& key, TemplateContext&) {
            // Both limits start from the joint's current values, so the one the template leaves
            // out survives the joint setter call.
            float low = joint.lowTwistLimit(), high = joint.highTwistLimit();
            fields::Read(j, key, low);
            // Read here because SetTwistLimits takes both numbers. With low -20 and high 70 it is
            // called once with (-20, 70); the highTwistLimit field below has an empty reader and
            // exists for writing.
            fields::Read(j, "highTwistLimit", high);
            joint.SetTwistLimits(low, high);
          },
          [](const J& joint, const Node&) -> Json { return joint.lowTwistLimit(); }),
      fields::Custom<J>(
          "highTwistLimit", [](J&, const Json&, const std::string&, TemplateContext&) {},
          [](const J& joint, const Node&) -> Json { return joint.highTwistLimit(); }),
      fields::Custom<J>(
          "swing1Limit",
          [](J& joint, const Json& j, const std::string& key, TemplateContext&) {
            // The same arrangement as the twist pair: this reader handles both swing keys, and
            // swing2Limit below is write-out only.
            float swing1 = joint.swing1Limit(), swing2 = joint.swing2Limit();
            fields::Read(j, key, swing1);
            fields::Read(j, "swing2Limit", swing2);
            joint.SetSwingLimits(swing1, swing2);
          },
          [](const J& joint, const Node&) -> Json { return joint.swing1Limit(); }),
      fields::Custom<J>(
          "swing2Limit", [](J&, const Json&, const std::string&, TemplateContext&) {},
          [](const J& joint, const Node&) -> Json { return joint.swing2Limit(); }),
      fields::Property<J>("enableCollision", &J::enableCollision, &J::SetEnableCollision),
  };
  return list;
}

// The field lists are functions rather than globals, so they can be requested here before other
// static objects have been constructed.
HALVIK_COMPONENT(RigidBody, RigidBody::TemplateFields());
HALVIK_COMPONENT(BoxCollider, BoxFields());
HALVIK_COMPONENT(SphereCollider, SphereFields());
HALVIK_COMPONENT(CapsuleCollider, CapsuleFields());
HALVIK_COMPONENT(MeshCollider, MeshFields());
HALVIK_COMPONENT(WheelCollider, WheelFields());
HALVIK_COMPONENT(CharacterJoint, JointFields());

}  // namespace

// interpolation and collisionDetectionMode by name; centerOfMass only once it was set.
const FieldList& RigidBody::TemplateFields() {
  static const FieldList list{
      fields::Property<RigidBody>("mass", &RigidBody::mass, &RigidBody::SetMass),
      fields::Property<RigidBody>("drag", &RigidBody::drag, &RigidBody::SetDrag),
      fields::Property<RigidBody>("angularDrag", &RigidBody::angularDrag, &RigidBody::SetAngularDrag),
      fields::Property<RigidBody>("useGravity", &RigidBody::useGravity, &RigidBody::SetUseGravity),
      fields::Property<RigidBody>("isKinematic", &RigidBody::isKinematic, &RigidBody::SetIsKinematic),
      fields::Property<RigidBody>("constraints", &RigidBody::constraints, &RigidBody::SetConstraints),
      fields::Custom<RigidBody>(
          "collisionDetectionMode",
          [](RigidBody& body, const Json& j, const std::string& key, TemplateContext&) {
            // Loaded first because ReadEnum may leave it untouched; the setter then gets the mode
            // the body already had.
            CollisionDetectionMode detection = body.collisionDetectionMode();
            ReadEnum(j, key, detection, kDetection);
            body.SetCollisionDetectionMode(detection);
          },
          [](const RigidBody& body, const Node&) -> Json {
            // Indexes without a range check, so the stored mode must be one of the four that
            // kDetection names.
            return std::string(kDetection[static_cast<std::size_t>(body.collisionDetection_)]);
          }),
      fields::Custom<RigidBody>("freezeRotation",
                                [](RigidBody& body, const Json& j, const std::string& key, TemplateContext&) {
                                  const Json& freeze = fields::Field(j, key);
                                  // A value that is not a boolean is ignored. This field has a
                                  // reader and no writer function.
                                  if (freeze.is_boolean()) body.SetFreezeRotation(freeze.get<bool>());
                                }),
      fields::Custom<RigidBody>(
          "interpolation",
          [](RigidBody& body, const Json& j, const std::string& key, TemplateContext&) {
            const Json& interpolation = fields::Field(j, key);
            if (!interpolation.is_string() && !interpolation.is_boolean()) return;
            // Booleans are accepted next to names. Among strings just the exact "Interpolate"
            // switches it on, and "None" or another word switches it off.
            bool on = interpolation.is_boolean() ? interpolation.get<bool>()
                                                 : interpolation.get<std::string>() == "Interpolate";
            body.SetInterpolation(on ? RigidBodyInterpolation::Interpolate : RigidBodyInterpolation::Off);
          },
          [](const RigidBody& body, const Node&) -> Json {
            return body.interpolation_ == RigidBodyInterpolation::Interpolate ? "Interpolate" : "None";
          }),
      fields::Custom<RigidBody>(
          "centerOfMass",
          [](RigidBody& body, const Json& j, const std::string& key, TemplateContext&) {
            const Json& center = fields::Field(j, key);
            if (!center.is_null()) body.SetCenterOfMass(fields::ToVector3(center));
          },
          [](const RigidBody& body, const Node&) {
            // A centre that RebuildCompound worked out from the shapes is written as null, so it
            // is not mistaken for one set by hand.
            return body.centerOfMassSet_ ? fields::ToJson(body.centerOfMass_) : Json();
          }),
  };
  return list;
}

Json RigidBody::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

// Picks the list by shape_, so one Describe covers the box, sphere, capsule and mesh shapes.
Json Collider::Describe(const Node& root) const { return DescribeFields(*this, ShapeFields(shape_), root); }

// A separate override is needed because ShapeFields has no case for wheels.
Json WheelCollider::Describe(const Node& root) const { return DescribeFields(*this, WheelFields(), root); }

Json CharacterJoint::Describe(const Node& root) const { return DescribeFields(*this, JointFields(), root); }

}  // namespace engine
