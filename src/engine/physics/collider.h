#pragma once
// Colliders give a node a shape in the physics world. A collider belongs to the nearest rigid body on
// its node or above it (all of a body's solid colliders form one compound); without one it is static,
// and moving its node moves it before the next physics step. A trigger reports overlaps and is passed
// through. Colliders take part while they are enabled on an active node.
//
// Sizes are in the node's local units: the node's world scale scales the shape.

#include <memory>
#include <optional>

#include "engine/component.h"
#include "engine/math/bounds.h"
#include "engine/math/vector.h"
#include "engine/physics/physic_material.h"
#include "engine/templates.h"

namespace engine {

class RigidBody;
namespace detail {
struct ColliderSlot;
class PhysicsWorld;
struct QueryAccess;
}  // namespace detail

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component, public Describable {
 public:
  ~Collider() override;

  ColliderShape shape() const { return shape_; }
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Null means the default surface (friction 0.6, no bounce, averaged).
  const std::shared_ptr<PhysicMaterial>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<PhysicMaterial> material);
  // The body this collider belongs to while it is in the physics world; null when static or disabled.
  RigidBody* attachedRigidBody() const;
  // World-space box around the shape at the node's current pose, whether or not the collider is enabled.
  virtual Bounds bounds() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  Json Describe(const Node& root) const override;

 protected:
  explicit Collider(ColliderShape shape);
  // Subclasses call this after a size or shape setting changes.
  void ShapeChanged();
  // The local bounds of the mesh the node draws (its MeshFilter's, else its skinned mesh's): box,
  // sphere and capsule colliders added at run time are fitted to them.
  std::optional<Bounds> DrawnBounds() const;

 private:
  friend class detail::PhysicsWorld;
  friend struct detail::QueryAccess;
  ColliderShape shape_;
  bool isTrigger_ = false;
  std::shared_ptr<PhysicMaterial> material_;
  std::unique_ptr<detail::ColliderSlot> slot_;
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size);
  Bounds bounds() const override;
  void OnCreate() override;

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one;
  bool authored_ = false;  // set before creation (a template): keep it, do not fit
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  Bounds bounds() const override;
  void OnCreate() override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  bool authored_ = false;
};

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderShape::Capsule) {}
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  // End to end, caps included; never less than twice the radius in effect.
  float height() const { return height_; }
  void SetHeight(float height);
  // The local axis the capsule runs along: 0 x, 1 y, 2 z.
  int direction() const { return direction_; }
  void SetDirection(int direction);
  Bounds bounds() const override;
  void OnCreate() override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
  bool authored_ = false;
};

}  // namespace engine
