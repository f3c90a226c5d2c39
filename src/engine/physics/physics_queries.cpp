/*
 * Answers ray, sweep and overlap queries against the physics world. A query first asks the
 * broadphase which collision objects its ray or box may touch, then ForColliders unpacks each
 * object into the colliders behind it and drops those the filter refuses. An exact test for the
 * collider's shape kind decides the rest, either with the closed-form code here or with Bullet's
 * GJK and sweeps. Rays and sweeps keep the best hit in locals that the nested lambdas share, while
 * overlaps gather colliders into a list and call the visitor only after the broadphase walk has
 * ended.
 */
#include "engine/physics/physics_queries.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/node.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {
namespace {

// "Unlimited" rays stop here: far beyond any track, near enough for float arithmetic.
constexpr float kFarthest = 100000.0f;
// Rays up to this long (in the mesh's own units) search a triangle mesh by their box.
constexpr float kShortRay = 4.0f;

// One object can stand for several colliders: a body's object is a compound whose children are its
// solids, while any other object carries a single collider. The visitor gets the collider's own
// world transform either way, so the shape tests needn't know which case they are in.
template <class F>
void ForColliders(const btCollisionObject* object, const QueryFilter& filter, F&& visit) {
  // Objects without an ObjectInfo take no part in queries.
  const auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
  if (!info) return;
  if (info->isBody) {
    if (filter.skipBody && info->body == filter.skipBody) return;
    BodySlot& body = QueryAccess::Of(*info->body);
    if (!body.rb) return;
    const btTransform& bodyTransform = body.rb->getWorldTransform();
    for (Collider* collider : body.solids) {
      ColliderSlot& slot = QueryAccess::Of(*collider);
      // A negative childIndex means the solid has no child in the compound, so it has no transform
      // to look up.
      if (slot.childIndex < 0 || !filter.Accepts(*collider)) continue;
      visit(*collider, slot, bodyTransform * body.compound->getChildTransform(slot.childIndex), *object);
    }
  } else if (info->collider) {
    Collider& collider = *info->collider;
    if (!filter.Accepts(collider)) return;
    visit(collider, QueryAccess::Of(collider), object->getWorldTransform(), *object);
  }
}

// Holds the visitor by reference, so the visitor must outlive the broadphase call. Returning true
// means no candidate ends the walk; finding the nearest is left to the visitor.
template <class F>
struct RayCandidates final : btBroadphaseRayCallback {
  F& visit;
  explicit RayCandidates(F& f) : visit(f) {}
  bool process(const btBroadphaseProxy* proxy) override {
    visit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

// The optional box widens the ray into a swept box, which CastShape uses; the zero default leaves
// a plain ray.
template <class F>
void ForRayCandidates(PhysicsWorld& world, const btVector3& from, const btVector3& direction, float length, F&& visit,
                      const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) {
  RayCandidates<std::remove_reference_t<F>> candidates(visit);
  for (int i = 0; i < 3; ++i) {
    // The tree walk multiplies by these inverses to clip the ray against node boxes. An axis the
    // ray doesn't move along gets a huge value instead of a division by zero. The signs tell the
    // walk which bound of a box the ray meets first.
    candidates.m_rayDirectionInverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
    candidates.m_signs[i] = candidates.m_rayDirectionInverse[i] < 0.0f;
  }
  // The limit is measured in multiples of direction, so it equals a distance only while direction
  // is a unit vector.
  candidates.m_lambda_max = length;
  world.broadphase().rayTest(from, from + direction * length, candidates, aabbMin, aabbMax);
}

template <class F>
struct BoxCandidates final : btBroadphaseAabbCallback {
  F& visit;
  explicit BoxCandidates(F& f) : visit(f) {}
  bool process(const btBroadphaseProxy* proxy) override {
    visit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

template <class F>
void ForBoxCandidates(PhysicsWorld& world, const btVector3& min, const btVector3& max, F&& visit) {
  BoxCandidates<std::remove_reference_t<F>> candidates(visit);
  world.broadphase().aabbTest(min, max, candidates);
}

// --- Rays, in the shape's local frame ---------------------------------------------------------------

bool RayBox(const btVector3& o, const btVector3& d, const Vector3& he, float maxT, float& t, btVector3& n) {
  // Slab test: the ray is inside the box where its intervals on all three axes overlap, so it
  // enters at the largest near value. From (-5,0,0) along +x with half extents of 1, the x slab
  // gives 4 to 6 and the other two axes set no limit, so t is 4 and the normal is (-1,0,0).
  float tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to a slab either lies outside it, and misses, or is inside it for its whole
    // length, and the axis sets no limit.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -he[i] || o[i] > he[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float t1 = (-he[i] - o[i]) * inv;
    float t2 = (he[i] - o[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    // The axis that last raised the entry is the face that was hit. On an exact edge or corner tie
    // the earlier axis stays, so the normal is that of one face.
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0 || tmin < 0.0f || tmin > maxT) return false;  // behind, or starting inside
  t = tmin;
  n = btVector3(0, 0, 0);
  // The face that was hit looks back against the ray.
  n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  return true;
}

// Entry of a ray starting outside a sphere at c.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t) {
  // Solves t*t + 2*b*t + cc = 0, which holds only for a unit d. From (-5,0,0) along +x to a unit
  // sphere at the origin: b = -5, cc = 24, disc = 1, so the entry is 5 - 1 = 4.
  btVector3 oc = o - c;
  float b = oc.dot(d);
  float cc = oc.length2() - r * r;
  // Starting inside or on the surface is no hit, which also leaves the smaller root as the only
  // one needed.
  if (cc <= 0.0f) return false;
  float disc = b * b - cc;
  if (disc < 0.0f) return false;
  float entry = -b - std::sqrt(disc);
  // A negative root puts the sphere behind the start.
  if (entry < 0.0f) return false;
  t = entry;
  return true;
}

// A capsule is the union of two end spheres and a cylinder, so its surface is first met at the
// nearest of their entries. A sphere entry that lies inside the cylinder needs no special case: a
// ray starting outside has already met the side or the other sphere by then.
bool RayCapsule(const btVector3& o, const btVector3& d, int axisIndex, float h, float r, float maxT, float& t,
                btVector3& n) {
  btVector3 axis(0, 0, 0);
  axis[axisIndex] = 1.0f;
  btVector3 a = -axis * h, b = axis * h;
  // Inside: no hit.
  float along = std::clamp(o.dot(axis), -h, h);
  // Measures from the nearest point of the core segment, so one test covers the ends and the side.
  if ((o - axis * along).length2() <= r * r) return false;
  float best = BT_LARGE_FLOAT;
  btVector3 normal;
  float entry;
  if (RaySphere(o, d, a, r, entry) && entry < best) {
    best = entry;
    normal = (o + d * entry - a) / r;
  }
  if (RaySphere(o, d, b, r, entry) && entry < best) {
    best = entry;
    normal = (o + d * entry - b) / r;
  }
  // The side, as a cylinder about the axis.
  btVector3 dp = d - axis * d.dot(axis);
  // With the axis parts removed, the side becomes a circle in a plane. dp is generally shorter
  // than 1, so the quadratic keeps its leading term qa.
  btVector3 op = o - axis * o.dot(axis);
  float qa = dp.length2();
  // A ray parallel to the axis can enter only through an end sphere, and dividing by qa would blow
  // up.
  if (qa > 1e-12f) {
    float qb = op.dot(dp);
    float qc = op.length2() - r * r;
    float disc = qb * qb - qa * qc;
    if (disc >= 0.0f) {
      entry = (-qb - std::sqrt(disc)) / qa;
      float y = (o + d * entry).dot(axis);
      // The cylinder found here is infinite; an entry beyond either end belongs to the spheres.
      if (entry >= 0.0f && y >= -h && y <= h && entry < best) {
        best = entry;
        btVector3 p = o + d * entry;
        normal = (p - axis * y) / r;
      }
    }
  }
  // With no hit, best is still the huge starting value, so this rejects a miss as well as a hit
  // out of reach.
  if (best > maxT) return false;
  t = best;
  n = normal;
  return true;
}

// Closest double-sided triangle hit along a segment, in the mesh's own (unscaled) space.
struct TriangleRay final : btTriangleCallback {
  btVector3 from, delta;
  float fraction = 1.0f;
  btVector3 normal;
  int triangle = -1;
  bool hit = false;
  // Solves for the barycentric coordinates u and w and for the fraction f along the segment. The
  // sign of det isn't checked, so triangles are hit from both sides.
  void processTriangle(btVector3* v, int, int triangleIndex) override {
    btVector3 e1 = v[1] - v[0], e2 = v[2] - v[0];
    btVector3 p = delta.cross(e2);
    float det = e1.dot(p);
    // The segment is parallel to the triangle's plane, or the triangle has no area.
    if (std::fabs(det) < 1e-12f) return;
    float inv = 1.0f / det;
    btVector3 s = from - v[0];
    float u = s.dot(p) * inv;
    if (u < 0.0f || u > 1.0f) return;
    btVector3 q = s.cross(e1);
    float w = delta.dot(q) * inv;
    if (w < 0.0f || u + w > 1.0f) return;
    float f = e2.dot(q) * inv;
    // The fraction starts at 1, which rejects hits past the segment's end, and each accepted hit
    // shortens the range for later triangles. An equally near triangle replaces the earlier one.
    if (f < 0.0f || f > fraction) return;
    fraction = f;
    // Left at its raw length and winding; RayShape scales it, normalizes it and turns it to the
    // ray.
    normal = e1.cross(e2);
    triangle = triangleIndex;
    hit = true;
  }
};

bool RayShape(const ColliderSlot& slot, const btTransform& t, const btVector3& origin, const btVector3& dir, float maxT,
              const btCollisionObject& object, float& distance, btVector3& normal, int& triangle) {
  // The ray moves into the collider's frame by a rotation and a shift only, so distances found
  // there hold in the world and just the normals need turning back. The triangle index is written
  // for meshes alone; other kinds leave the caller's value.
  const btMatrix3x3& basis = t.getBasis();
  btVector3 o = t.invXform(origin);
  btVector3 d = dir * basis;  // the transpose applied
  btVector3 n;
  switch (slot.data.kind) {
    case ShapeKind::Box:
      if (!RayBox(o, d, slot.data.halfExtents, maxT, distance, n)) return false;
      normal = basis * n;
      return true;
    case ShapeKind::Sphere: {
      float r = slot.data.radius;
      // RaySphere knows no maximum distance, so the limit is applied here.
      if (!RaySphere(o, d, btVector3(0, 0, 0), r, distance) || distance > maxT) return false;
      normal = basis * ((o + d * distance) / r);
      return true;
    }
    case ShapeKind::Capsule:
      if (!RayCapsule(o, d, slot.data.axis, slot.data.halfHeight, slot.data.radius, maxT, distance, n)) return false;
      normal = basis * n;
      return true;
    case ShapeKind::Triangles: {
      if (!slot.data.mesh) return false;
      // The mesh keeps its unscaled vertices, so the ray is divided by the scale instead. A zero
      // on any axis can't be divided by, and such a collider is never hit.
      btVector3 scale = ToBt(slot.data.meshScale);
      for (int i = 0; i < 3; ++i)
        if (scale[i] == 0.0f) return false;
      TriangleRay ray;
      ray.from = o / scale;
      // Scaling both end points, rather than a unit direction, keeps the fraction valid in both
      // spaces. With maxT 10 and scale 2, a surface 4 away is met at 2 of 5 mesh units, so the
      // fraction is 0.4 and the distance 0.4 * 10 = 4.
      btVector3 to = (o + d * maxT) / scale;
      ray.delta = to - ray.from;
      // A short ray's box holds about the triangles the ray passes, and the tree's box walk compares
      // quantized bounds where the ray walk tests each node's slabs in floats: for wheels and ground
      // probes the box walk is the cheaper one. Both walk the tree in the same order, so the nearest
      // hit (the first one found on a tie) is the same.
      if (ray.delta.length2() <= kShortRay * kShortRay) {
        btVector3 min = ray.from, max = ray.from;
        min.setMin(to);
        max.setMax(to);
        slot.data.mesh->bvh->processAllTriangles(&ray, min, max);
      } else {
        slot.data.mesh->bvh->performRaycast(&ray, ray.from, to);
      }
      if (!ray.hit) return false;
      distance = ray.fraction * maxT;
      // Normals divide by the scale where points multiply by it, or they would tilt off a
      // stretched surface: with scale (2,1,1), (1,1,0) becomes (0.5,1,0) before normalizing.
      btVector3 local = (ray.normal / scale).safeNormalize();
      // Turned to face the ray, whichever side of the triangle was hit.
      if (local.dot(d) > 0.0f) local = -local;
      normal = basis * local;
      triangle = ray.triangle;
      return true;
    }
    case ShapeKind::Hull: {
      // Hulls go to Bullet's own ray test, which works in world space, so the original origin and
      // direction are used.
      btTransform from(btQuaternion::getIdentity(), origin), to(btQuaternion::getIdentity(), origin + dir * maxT);
      btCollisionWorld::ClosestRayResultCallback result(from.getOrigin(), to.getOrigin());
      btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(&object), slot.shape.get(), t, result);
      // A hit at fraction zero is dropped, in line with the other shapes' rule that a ray starting
      // inside finds nothing.
      if (!result.hasHit() || result.m_closestHitFraction <= 0.0f) return false;
      distance = result.m_closestHitFraction * maxT;
      normal = result.m_hitNormalWorld.safeNormalize();
      return true;
    }
  }
  return false;
}

// A collider that belongs to a body reports the body's node, not its own.
RaycastHit MakeHit(Collider& collider, const ColliderSlot& slot, const btVector3& point, const btVector3& normal,
                   float distance, int triangle) {
  RaycastHit hit;
  hit.point = FromBt(point);
  hit.normal = FromBt(normal);
  hit.distance = distance;
  hit.collider = &collider;
  hit.rigidBody = slot.body;
  hit.node = slot.body ? &slot.body->node() : &collider.node();
  hit.triangleIndex = triangle;
  return hit;
}

// --- Overlaps ---------------------------------------------------------------------------------------

bool ConvexOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
  // Bullet measures the distance between the shapes without their margins, so the margins are
  // added back at the end. Two shapes with margins of 0.04 overlap when their cores are 0.05
  // apart, since 0.05 <= 0.08.
  btGjkEpaSolver2::sResults results;
  btVector3 guess = tb.getOrigin() - ta.getOrigin();
  // Coinciding origins give no direction for the search to start from, so an arbitrary one is
  // used.
  if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
  if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, results)) return true;  // the cores overlap
  return results.distance <= a.getMargin() + b.getMargin();
}

// Finds which feature of the triangle is nearest: a corner, an edge or the face. For a = (0,0,0),
// b = (4,0,0), c = (0,4,0) and p = (2,-1,0), d1 is 8, d3 is -8 and vc is -64, so edge ab wins and
// the point is a + ab * (8 / 16) = (2,0,0).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  btVector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0.0f && d2 <= 0.0f) return a;
  btVector3 bp = p - b;
  float d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0.0f && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
  btVector3 cp = p - c;
  float d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0.0f && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Reached only once each corner and edge is ruled out, so p projects inside the face and the
  // three areas act as its weights.
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// The mesh-space box to search for triangles near a local-space box, and the callback's scaling.
void MeshSearchBox(const btVector3& scale, const btVector3& localMin, const btVector3& localMax, btVector3& min,
                   btVector3& max) {
  // A negative scale swaps the ends, so they are sorted again: -2 to 4 with scale -2 gives 1 and
  // -2, stored as -2 to 1. Callers must have refused a zero scale.
  for (int i = 0; i < 3; ++i) {
    float a = localMin[i] / scale[i], b = localMax[i] / scale[i];
    min[i] = std::min(a, b);
    max[i] = std::max(a, b);
  }
}

// Scales the triangles up rather than the sphere down, because under an uneven scale the sphere
// would become an ellipsoid in mesh space.
struct TriangleSphere final : btTriangleCallback {
  btVector3 scale, center;
  float radius2 = 0;
  bool hit = false;
  void processTriangle(btVector3* v, int, int) override {
    // The callback has no way to end the tree walk, so the remaining triangles are just passed
    // over.
    if (hit) return;
    btVector3 a = v[0] * scale, b = v[1] * scale, c = v[2] * scale;
    if ((ClosestOnTriangle(center, a, b, c) - center).length2() <= radius2) hit = true;
  }
};

struct TriangleConvex final : btTriangleCallback {
  btVector3 scale;
  const btConvexShape* shape = nullptr;
  btTransform transform;  // of the shape, in the collider's frame
  bool hit = false;
  void processTriangle(btVector3* v, int, int) override {
    if (hit) return;
    btTriangleShape triangle(v[0] * scale, v[1] * scale, v[2] * scale);
    // Without a margin the triangle stays exactly as thin as it is, and only the query shape's
    // margin counts.
    triangle.setMargin(0.0f);
    if (ConvexOverlap(*shape, transform, triangle, btTransform::getIdentity())) hit = true;
  }
};

bool SphereOverlaps(const ColliderSlot& slot, const btTransform& t, const btVector3& center, float radius) {
  // Touching counts as overlapping for the shapes tested here. Box and capsule compare the radius
  // with the distance to their nearest point or core, which is zero when the center is inside.
  btVector3 local = t.invXform(center);
  switch (slot.data.kind) {
    case ShapeKind::Box: {
      const Vector3& he = slot.data.halfExtents;
      btVector3 closest(std::clamp(local.x(), -he.x, he.x), std::clamp(local.y(), -he.y, he.y),
                        std::clamp(local.z(), -he.z, he.z));
      return (local - closest).length2() <= radius * radius;
    }
    case ShapeKind::Sphere: {
      float r = radius + slot.data.radius;
      return local.length2() <= r * r;
    }
    case ShapeKind::Capsule: {
      btVector3 axis(0, 0, 0);
      axis[slot.data.axis] = 1.0f;
      float along = std::clamp(local.dot(axis), -slot.data.halfHeight, slot.data.halfHeight);
      float r = radius + slot.data.radius;
      return (local - axis * along).length2() <= r * r;
    }
    case ShapeKind::Triangles: {
      if (!slot.data.mesh) return false;
      TriangleSphere search;
      search.scale = ToBt(slot.data.meshScale);
      for (int i = 0; i < 3; ++i)
        if (search.scale[i] == 0.0f) return false;
      search.center = local;
      search.radius2 = radius * radius;
      // The box only narrows the triangles to look at; the callback measures the true distance.
      btVector3 extent(radius, radius, radius), min, max;
      MeshSearchBox(search.scale, local - extent, local + extent, min, max);
      slot.data.mesh->bvh->processAllTriangles(&search, min, max);
      return search.hit;
    }
    case ShapeKind::Hull: {
      btSphereShape sphere(radius);
      return ConvexOverlap(sphere, btTransform(btQuaternion::getIdentity(), center),
                           *static_cast<const btConvexShape*>(slot.shape.get()), t);
    }
  }
  return false;
}

bool ConvexShapeOverlaps(const ColliderSlot& slot, const btTransform& t, const btConvexShape& shape,
                         const btTransform& shapeTransform) {
  // Triangle meshes aren't convex, so each nearby triangle is tested as its own small convex shape
  // in the collider's frame. Other kinds go to GJK whole, in world space.
  if (slot.data.kind == ShapeKind::Triangles) {
    if (!slot.data.mesh) return false;
    TriangleConvex search;
    search.scale = ToBt(slot.data.meshScale);
    for (int i = 0; i < 3; ++i)
      if (search.scale[i] == 0.0f) return false;
    search.shape = &shape;
    search.transform = t.inverse() * shapeTransform;
    btVector3 localMin, localMax, min, max;
    shape.getAabb(search.transform, localMin, localMax);
    MeshSearchBox(search.scale, localMin, localMax, min, max);
    slot.data.mesh->bvh->processAllTriangles(&search, min, max);
    return search.hit;
  }
  // The check guards the cast below, which is valid only for convex shapes.
  if (!slot.shape || !slot.shape->isConvex()) return false;
  return ConvexOverlap(shape, shapeTransform, *static_cast<const btConvexShape*>(slot.shape.get()), t);
}

// Collects first, then visits, so a visitor may run more queries or change the world. The first few
// stay in place: most overlaps find a handful.
class FoundList {
 public:
  // The first 16 go into the array and the rest into the vector, so index 16 reads more_[0].
  // Indexing isn't checked and must stay below size().
  void Add(Collider* collider) {
    if (count_ < kInPlace) first_[count_] = collider;
    else more_.push_back(collider);
    ++count_;
  }
  std::size_t size() const { return count_; }
  Collider& operator[](std::size_t i) const { return *(i < kInPlace ? first_[i] : more_[i - kInPlace]); }

 private:
  static constexpr std::size_t kInPlace = 16;
  std::array<Collider*, kInPlace> first_;
  std::vector<Collider*> more_;
  std::size_t count_ = 0;
};

}  // namespace

// The slot comes back mutable even from a const collider.
ColliderSlot& QueryAccess::Of(const Collider& collider) { return *collider.slot_; }
BodySlot& QueryAccess::Of(const RigidBody& body) { return *body.slot_; }

bool QueryFilter::Accepts(const Collider& collider) const {
  // The layer is wrapped to 0..31 so the shift stays defined; layer 33 would test bit 1.
  if (!((layerMask >> (static_cast<unsigned>(collider.node().layer()) & 31u)) & 1u)) return false;
  if (!triggers && collider.isTrigger()) return false;
  // ForColliders skips the body's own object, but a collider of that body with a separate object,
  // such as a trigger, is caught only here.
  if (skipBody && QueryAccess::Of(collider).body == skipBody) return false;
  return true;
}

bool CastRay(PhysicsWorld& world, const btVector3& origin, const btVector3& direction, float maxDistance,
             const QueryFilter& filter, RaycastHit* hit, std::vector<RaycastHit>* all) {
  float length = std::min(maxDistance, kFarthest);
  // Written as a negation so that a NaN distance is refused along with zero and negative ones.
  if (!(length > 0.0f)) return false;
  float best = length;
  Collider* bestCollider = nullptr;
  const ColliderSlot* bestSlot = nullptr;
  btVector3 bestNormal;
  int bestTriangle = -1;
  // The caller's list may already hold hits; only those added from here on are sorted.
  std::size_t before = all ? all->size() : 0;
  auto onObject = [&](const btCollisionObject* object) {
    ForColliders(object, filter, [&](Collider& collider, const ColliderSlot& slot, const btTransform& t,
                                     const btCollisionObject& owner) {
      float distance;
      btVector3 normal;
      int triangle = -1;
      // For a nearest-hit query each hit shortens the reach of the tests that follow. When
      // collecting all hits the full length must stay, or farther colliders would be lost.
      if (!RayShape(slot, t, origin, direction, all ? length : best, owner, distance, normal, triangle)) return;
      if (all) all->push_back(MakeHit(collider, slot, origin + direction * distance, normal, distance, triangle));
      // At equal distance the collider visited later wins.
      if (distance <= best) {
        best = distance;
        bestCollider = &collider;
        bestSlot = &slot;
        bestNormal = normal;
        bestTriangle = triangle;
      }
    });
  };
  ForRayCandidates(world, origin, direction, length, onObject);
  if (all)
    std::sort(all->begin() + static_cast<std::ptrdiff_t>(before), all->end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  if (!bestCollider) return false;
  if (hit) *hit = MakeHit(*bestCollider, *bestSlot, origin + direction * best, bestNormal, best, bestTriangle);
  return true;
}

bool CastShape(PhysicsWorld& world, const btConvexShape& shape, const btTransform& start, const btVector3& direction,
               float maxDistance, const QueryFilter& filter, RaycastHit* hit) {
  float length = std::min(maxDistance, kFarthest);
  // Unlike a ray, a sweep of length zero is let through; negative and NaN lengths are refused.
  if (!(length >= 0.0f)) return false;
  btTransform end = start;
  end.setOrigin(start.getOrigin() + direction * length);
  btVector3 aabbMin, aabbMax;
  // The bounds are taken with the shape's rotation but about the origin, because the broadphase
  // adds them to a ray that already starts at the shape's position.
  shape.getAabb(btTransform(start.getRotation(), btVector3(0, 0, 0)), aabbMin, aabbMax);
  float bestFraction = 1.0f;
  Collider* bestCollider = nullptr;
  const ColliderSlot* bestSlot = nullptr;
  btVector3 bestNormal, bestPoint;
  bool any = false;
  auto onObject = [&](const btCollisionObject* object) {
    ForColliders(object, filter, [&](Collider& collider, const ColliderSlot& slot, const btTransform& t,
                                     const btCollisionObject& owner) {
      if (!slot.shape) return;
      if (ConvexShapeOverlaps(slot, t, shape, start)) return;  // already overlapping: not a hit
      btCollisionWorld::ClosestConvexResultCallback result(start.getOrigin(), end.getOrigin());
      // Starting from the best fraction so far lets Bullet discard farther contacts early.
      result.m_closestHitFraction = any ? bestFraction : 1.0f;
      const btCollisionShape* target = slot.shape.get();
      // At unit scale the mesh's own tree gives the same surface, so the scaling wrapper is
      // bypassed.
      if (slot.data.kind == ShapeKind::Triangles && slot.data.meshScale == Vector3::one) target = slot.data.mesh->bvh.get();
      btCollisionWorld::objectQuerySingle(&shape, start, end, const_cast<btCollisionObject*>(&owner), target, t, result,
                                          0.0f);
      if (!result.hasHit()) return;
      // Here an equal fraction keeps the earlier collider.
      if (any && result.m_closestHitFraction >= bestFraction) return;
      any = true;
      bestFraction = result.m_closestHitFraction;
      bestCollider = &collider;
      bestSlot = &slot;
      bestNormal = result.m_hitNormalWorld;
      bestPoint = result.m_hitPointWorld;
    });
  };
  // The tiny minimum keeps the broadphase ray from having zero length; the sweep itself still uses
  // length.
  ForRayCandidates(world, start.getOrigin(), direction, std::max(length, 1e-6f), onObject, aabbMin, aabbMax);
  if (!bestCollider) return false;
  if (hit) {
    // The normal is turned against the sweep, and no triangle is reported, hence the -1.
    btVector3 normal = bestNormal.safeNormalize();
    if (normal.dot(direction) > 0.0f) normal = -normal;
    *hit = MakeHit(*bestCollider, *bestSlot, bestPoint, normal, bestFraction * length, -1);
  }
  return true;
}

void OverlapSphereCore(PhysicsWorld& world, const btVector3& center, float radius, const QueryFilter& filter,
                       OverlapVisitor visit, void* context) {
  // Visiting waits until the walk is over, since a visitor that changed the world during it would
  // alter the tree being walked.
  FoundList found;
  btVector3 extent(radius, radius, radius);
  ForBoxCandidates(world, center - extent, center + extent, [&](const btCollisionObject* object) {
    ForColliders(object, filter, [&](Collider& collider, const ColliderSlot& slot, const btTransform& t,
                                     const btCollisionObject&) {
      if (SphereOverlaps(slot, t, center, radius)) found.Add(&collider);
    });
  });
  for (std::size_t i = 0; i < found.size(); ++i)
    if (!visit(found[i], context)) return;
}

void OverlapBoxCore(PhysicsWorld& world, const btVector3& center, const btVector3& halfExtents,
                    const btQuaternion& rotation, const QueryFilter& filter, OverlapVisitor visit, void* context) {
  // Negative extents count by their size, and a flat box gets a sliver of thickness so it still
  // has a volume.
  btVector3 half(std::max(std::fabs(halfExtents.x()), 1e-4f), std::max(std::fabs(halfExtents.y()), 1e-4f),
                 std::max(std::fabs(halfExtents.z()), 1e-4f));
  btBoxShape box(half);
  // Bullet keeps the margin inside the box's size, so it must stay smaller than the thinnest side.
  // A smallest half extent of 0.1 gives 0.02, while 1 gives the cap of 0.04.
  box.setMargin(std::min(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()})));
  btTransform transform(rotation, center);
  btVector3 min, max;
  // The broadphase knows only axis-aligned boxes, so it is asked with the bounds of the rotated
  // one, and the exact test then removes the extras at the corners.
  box.getAabb(transform, min, max);
  FoundList found;
  ForBoxCandidates(world, min, max, [&](const btCollisionObject* object) {
    ForColliders(object, filter, [&](Collider& collider, const ColliderSlot& slot, const btTransform& t,
                                     const btCollisionObject&) {
      if (ConvexShapeOverlaps(slot, t, box, transform)) found.Add(&collider);
    });
  });
  for (std::size_t i = 0; i < found.size(); ++i)
    if (!visit(found[i], context)) return;
}

}  // namespace engine::detail
