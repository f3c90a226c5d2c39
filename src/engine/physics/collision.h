#pragma once
// Records handed to game code by contact calls and queries. They hold handles, so a record kept past
// the frame reads "gone" instead of dangling.

#include <vector>

#include "engine/math/vector.h"
#include "engine/node.h"
#include "engine/object.h"

namespace engine {

class Collider;
class RigidBody;

struct ContactPoint {
  Vector3 point;           // halfway between the two surfaces
  Vector3 normal;          // unit, from the other collider towards this one
  float separation = 0.0f; // negative while the surfaces overlap
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

// A contact call's view of the other side of a contact.
struct Collision {
  Ref<Collider> collider;    // the other collider
  Ref<RigidBody> rigidBody;  // the other collider's body; none for a static collider
  Ref<Node> node;            // the other body's node, else the other collider's node
  // The other side's velocity minus this side's, both taken at the start of the step that made the
  // contact (a body falling onto static ground sees an upward relative velocity).
  Vector3 relativeVelocity;
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  // Throws std::out_of_range outside 0..contactCount()-1.
  const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
};

struct RaycastHit {
  Vector3 point;             // where the ray or sweep touched the collider, world space
  Vector3 normal;            // surface normal there, facing the query
  float distance = 0.0f;     // along the query's direction from its origin
  Ref<Collider> collider;
  Ref<RigidBody> rigidBody;  // the collider's body, if any
  Ref<Node> node;            // the body's node, else the collider's node
  int triangleIndex = -1;    // for mesh colliders
};

}  // namespace engine
