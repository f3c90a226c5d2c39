#pragma once
// Query internals shared by Physics and WheelCollider: the broadphase finds candidate objects, and exact
// tests of our own (rays, sphere overlaps) or Bullet's (convex sweeps, GJK) decide. Internal.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"

namespace engine {
class Collider;
class RigidBody;

namespace detail {

struct QueryAccess {
  static ColliderSlot& Of(const Collider& collider);
  static BodySlot& Of(const RigidBody& body);
};

struct QueryFilter {
  std::uint32_t layerMask = ~0u;
  bool triggers = true;
  const RigidBody* skipBody = nullptr;  // a wheel never sees its own body

  bool Accepts(const Collider& collider) const;
};

// `direction` must be a unit vector. Nearest hit into `hit`; every hit (one per collider) into `all`.
bool CastRay(PhysicsWorld& world, const btVector3& origin, const btVector3& direction, float maxDistance,
             const QueryFilter& filter, RaycastHit* hit, std::vector<RaycastHit>* all = nullptr);

// Sweeps a convex shape from `start` along the unit `direction`; colliders the shape overlaps at its
// start are skipped.
bool CastShape(PhysicsWorld& world, const btConvexShape& shape, const btTransform& start, const btVector3& direction,
               float maxDistance, const QueryFilter& filter, RaycastHit* hit);

// Calls `found` for each collider overlapping the sphere or box; stops when it returns false.
template <class F>
void OverlapSphere(PhysicsWorld& world, const btVector3& center, float radius, const QueryFilter& filter, F&& found);
template <class F>
void OverlapBox(PhysicsWorld& world, const btVector3& center, const btVector3& halfExtents, const btQuaternion& rotation,
                const QueryFilter& filter, F&& found);

// Non-template cores behind the overlap templates.
using OverlapVisitor = bool (*)(Collider&, void*);
void OverlapSphereCore(PhysicsWorld& world, const btVector3& center, float radius, const QueryFilter& filter,
                       OverlapVisitor visit, void* context);
void OverlapBoxCore(PhysicsWorld& world, const btVector3& center, const btVector3& halfExtents,
                    const btQuaternion& rotation, const QueryFilter& filter, OverlapVisitor visit, void* context);

template <class F>
void OverlapSphere(PhysicsWorld& world, const btVector3& center, float radius, const QueryFilter& filter, F&& found) {
  OverlapSphereCore(world, center, radius, filter,
                    [](Collider& c, void* f) -> bool { return (*static_cast<std::remove_reference_t<F>*>(f))(c); },
                    &found);
}

template <class F>
void OverlapBox(PhysicsWorld& world, const btVector3& center, const btVector3& halfExtents, const btQuaternion& rotation,
                const QueryFilter& filter, F&& found) {
  OverlapBoxCore(world, center, halfExtents, rotation, filter,
                 [](Collider& c, void* f) -> bool { return (*static_cast<std::remove_reference_t<F>*>(f))(c); },
                 &found);
}

}  // namespace detail
}  // namespace engine
