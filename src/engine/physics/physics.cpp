/*
 * Checks and converts the arguments of the static Physics calls, then passes them to PhysicsWorld
 * or to the ray, sweep and overlap routines in detail. Queries reach the world through World(),
 * which flushes it first, while settings go straight to PhysicsWorld::Get(). Casts need a usable
 * direction and a finite start, and overlaps a finite centre; failing that they return an empty
 * result before the world is flushed. Overlap queries gather their results through a callback
 * whose return value says whether to go on.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// Queries have to see colliders added since the last step, so they take the world from here and
// not from Get(), which would skip the flush.
detail::PhysicsWorld& World() {
  detail::PhysicsWorld& world = detail::PhysicsWorld::Get();
  world.Flush();
  return world;
}

detail::QueryFilter Filter(int layerMask, QueryTriggerInteraction triggers) {
  detail::QueryFilter filter;
  // The cast keeps the bit pattern, so a mask of -1 selects all 32 layers and layer 31 works
  // although it is the sign bit.
  filter.layerMask = static_cast<std::uint32_t>(layerMask);
  // UseGlobal is resolved now, at the time of the query, so a later change of the setting affects
  // only later queries.
  filter.triggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers == QueryTriggerInteraction::UseGlobal && detail::PhysicsWorld::Get().queriesHitTriggers);
  return filter;
}

// Makes the direction unit length, so maxDistance is measured in world units: (0, 0, 5) becomes
// (0, 0, 1) and does not stretch the ray. On false, out is not written.
bool Direction(Vector3 direction, btVector3& out) {
  float length = direction.magnitude();
  // The comparison is negated so that a NaN length fails it too; an infinite length is caught by
  // the second test.
  if (!(length > 1e-12f) || !std::isfinite(length)) return false;
  out = detail::ToBt(direction / length);
  return true;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Drops signs and gives each side a minimum, so a flat box still has volume to sweep: (-0.5, 0, 2)
// becomes (0.5, 0.0001, 2).
btVector3 HalfExtents(Vector3 halfExtents) {
  return btVector3(std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
                   std::max(std::fabs(halfExtents.z), 1e-4f));
}

// Bullet keeps a box's margin inside it; a thin box needs a thin margin.
void FitMargin(btBoxShape& box, const btVector3& half) {
  // The margin is a fifth of the thinnest half extent, at most 0.04. A half extent of 0.05 gives
  // 0.01, while 0.5 would give 0.1 and is capped.
  box.setMargin(std::min(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()})));
}

}  // namespace

Vector3 Physics::gravity() { return detail::PhysicsWorld::Get().gravity(); }
void Physics::SetGravity(Vector3 gravity) { detail::PhysicsWorld::Get().SetGravity(gravity); }
bool Physics::queriesHitTriggers() { return detail::PhysicsWorld::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { detail::PhysicsWorld::Get().queriesHitTriggers = hit; }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  // The world stores which layers do collide, hence the negation here and in the getter below.
  detail::PhysicsWorld::Get().SetLayersCollide(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  // Layers are bit positions 0 to 31; a pair outside that range is reported as not ignored, and
  // the world is not asked.
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return !detail::PhysicsWorld::Get().LayersCollide(layerA, layerB);
}

int Physics::GetLayerCollisionMask(int layer) {
  if (layer < 0 || layer > 31) return 0;
  // A mask that includes layer 31 comes out negative. It can still be passed as a layerMask,
  // because Filter casts it back to unsigned.
  return static_cast<int>(detail::PhysicsWorld::Get().CollideMask(layer));
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) { detail::PhysicsWorld::Get().SetIgnored(a, b, ignore); }

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) { return detail::PhysicsWorld::Get().Ignored(a, b); }

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  btVector3 dir;
  if (!Direction(direction, dir) || !Finite(origin)) return false;
  return detail::CastRay(World(), detail::ToBt(origin), dir, maxDistance, Filter(layerMask, triggers), &hit);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  btVector3 dir;
  if (!Direction(direction, dir) || !Finite(origin)) return hits;
  // The null stands in for the single nearest hit; passing the vector instead asks for all hits.
  detail::CastRay(World(), detail::ToBt(origin), dir, maxDistance, Filter(layerMask, triggers), nullptr, &hits);
  return hits;
}

bool Physics::Linecast(Vector3 start, Vector3 end, int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Linecast(start, end, hit, layerMask, triggers);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask, QueryTriggerInteraction triggers) {
  Vector3 delta = end - start;
  // Raycast normalises delta itself, so the length is passed separately as the range: from (0, 0,
  // 0) to (0, 3, 4) it is 5. When start equals end the direction is zero and the result is false.
  return Raycast(start, delta, hit, delta.magnitude(), layerMask, triggers);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
  btVector3 dir;
  if (!Direction(direction, dir) || !Finite(origin)) return false;
  // A negative radius counts as its absolute value, and zero is raised to 0.0001 so that the
  // sphere has a size.
  btSphereShape sphere(std::max(std::fabs(radius), 1e-4f));
  btTransform start(btQuaternion::getIdentity(), detail::ToBt(origin));
  return detail::CastShape(World(), sphere, start, dir, maxDistance, Filter(layerMask, triggers), &hit);
}

bool Physics::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit, Quaternion orientation,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  btVector3 dir;
  if (!Direction(direction, dir) || !Finite(center)) return false;
  btVector3 half = HalfExtents(halfExtents);
  btBoxShape box(half);
  // The margin depends on the final half extents, so it is set once the box exists and before the
  // sweep uses it.
  FitMargin(box, half);
  btTransform start(detail::ToBt(orientation.normalized()), detail::ToBt(center));
  return detail::CastShape(World(), box, start, dir, maxDistance, Filter(layerMask, triggers), &hit);
}

bool Physics::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return BoxCast(center, halfExtents, direction, hit, orientation, maxDistance, layerMask, triggers);
}

bool Physics::CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                       QueryTriggerInteraction triggers) {
  if (!Finite(center)) return false;
  bool any = false;
  detail::OverlapBox(World(), detail::ToBt(center), detail::ToBt(halfExtents), detail::ToBt(orientation.normalized()),
                     Filter(layerMask, triggers), [&](Collider&) {
                       any = true;
                       // One collider settles the answer, so returning false ends the search.
                       return false;
                     });
  return any;
}

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask, QueryTriggerInteraction triggers) {
  if (!Finite(position)) return false;
  bool any = false;
  // The radius loses its sign but has no minimum here, unlike in SphereCast, so zero is passed on
  // as zero.
  detail::OverlapSphere(World(), detail::ToBt(position), std::fabs(radius), Filter(layerMask, triggers),
                        [&](Collider&) {
                          any = true;
                          return false;
                        });
  return any;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> result;
  if (!Finite(position)) return result;
  detail::OverlapSphere(World(), detail::ToBt(position), std::fabs(radius), Filter(layerMask, triggers),
                        [&](Collider& collider) {
                          result.push_back(&collider);
                          return true;
                        });
  return result;
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results, int layerMask,
                                   QueryTriggerInteraction triggers) {
  // The empty test is needed because the callback writes before it checks for room, so it must
  // have at least one slot.
  if (results.empty() || !Finite(position)) return 0;
  std::size_t count = 0;
  detail::OverlapSphere(World(), detail::ToBt(position), std::fabs(radius), Filter(layerMask, triggers),
                        [&](Collider& collider) {
                          results[count++] = &collider;
                          // Stops as soon as the span is full: with four slots, the fourth write
                          // makes count 4 and ends the search. Colliders beyond that are not
                          // counted.
                          return count < results.size();
                        });
  return static_cast<int>(count);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
  std::vector<Collider*> result;
  if (!Finite(center)) return result;
  detail::OverlapBox(World(), detail::ToBt(center), detail::ToBt(halfExtents), detail::ToBt(orientation.normalized()),
                     Filter(layerMask, triggers), [&](Collider& collider) {
                       result.push_back(&collider);
                       return true;
                     });
  return result;
}

}  // namespace engine
