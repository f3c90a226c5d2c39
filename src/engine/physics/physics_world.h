#pragma once
// The physics world behind RigidBody, the colliders, WheelCollider, CharacterJoint and Physics: one
// Bullet world, joined to the frame as an engine system on first use and emptied by Engine::Reset.
// Internal to src/engine/physics.
//
// One physics step:
//   1. pending changes: compounds rebuilt, joints made;
//   2. node poses to the world: moved static colliders, kinematic bodies, teleported dynamic bodies,
//      re-parented or re-layered colliders, triggers riding on bodies (colliders only under nodes that
//      sent a change notice, or all of them when a body came or went);
//   3. drag, queued forces and velocity changes, then the wheels' suspension and tyre forces;
//   4. Bullet steps once;
//   5. dynamic bodies write their poses to their nodes, parents first;
//   6. contact pairs are compared with the last step's and the contact calls are delivered.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <utility>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/engine.h"
#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object.h"

namespace engine {

class CharacterJoint;
class Collider;
class Node;
class RigidBody;
class WheelCollider;
struct TriangleMesh;

namespace detail {

struct Pose {
  Vector3 position;
  Quaternion rotation = Quaternion::identity;
  Vector3 scale = Vector3::one;
};

// Exact comparison: a pose recomputed from unchanged nodes is bit for bit the same.
bool SamePose(const Pose& a, const Pose& b);
// The pose of `node` in the space of its ancestor `stop` (the world when null; identity when node is
// stop), walking up once. When `chain` is given, also tells whether the ancestors walked through are
// exactly those listed (the hierarchy did not change).
Pose PoseUnder(const Node& node, const Node* stop, const std::vector<const Node*>* chain = nullptr,
               bool* sameChain = nullptr);
void ChainUnder(const Node& node, const Node* stop, std::vector<const Node*>& chain);

// A key for an unordered pair of colliders, by their serial numbers.
inline std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

// A collider's centre setting (zero for meshes), in its node's space.
Vector3 ColliderCenter(const Collider& collider);
// The shape's transform given its node's pose (world, or under the body with the body's scale folded
// in) and the scale the shape was built with.
btTransform ShapePose(const Collider& collider, const Vector3& position, const Quaternion& rotation, const Vector3& scale);

// What every Bullet object of ours carries as its user pointer.
struct ObjectInfo {
  Collider* collider = nullptr;  // an object for one collider (static, or a trigger riding on a body)
  RigidBody* body = nullptr;     // the body this object is, or the body a trigger rides on
  std::uint32_t layerBits = 0;   // layers of the colliders in it
  bool isBody = false;
  bool trigger = false;
};

// One triangle mesh's search tree, shared by every collider using the mesh.
struct MeshCache {
  std::vector<float> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btTriangleInfoMap> edges;  // smooths contacts across the mesh's inner edges
  std::unique_ptr<btBvhTriangleMeshShape> bvh;
  Vector3 min, max;  // local bounds
  static std::shared_ptr<MeshCache> For(const std::shared_ptr<const TriangleMesh>& mesh);
};

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Triangles, Hull };

// A collider's shape as built, in world units (scale applied).
struct ShapeData {
  ShapeKind kind = ShapeKind::Box;
  Vector3 halfExtents;   // box
  float radius = 0;      // sphere, capsule
  float halfHeight = 0;  // capsule: half the straight part
  int axis = 1;          // capsule
  Vector3 meshScale = Vector3::one;
  MeshCache* mesh = nullptr;
};

struct ColliderSlot {
  std::uint32_t serial = 0;
  ObjectInfo info;
  std::unique_ptr<btCollisionShape> shape;        // ours alone; its user pointer is the collider
  std::unique_ptr<btConvexHullShape> hull;        // convex mesh colliders
  std::shared_ptr<MeshCache> mesh;
  std::unique_ptr<btCollisionObject> object;      // static colliders and triggers riding on a body
  ShapeData data;
  Vector3 builtScale = Vector3::one;
  bool built = false;
  RigidBody* body = nullptr;
  int childIndex = -1;                            // in the body's compound
  Pose lastPose;                                  // world pose, or pose under the body's node
  std::vector<const Node*> chain;
  // The nodes this collider watches for change notices: its own node and those above it, up to the body's
  // node for a compound child, else to the top. A step syncs only colliders under nodes that changed.
  std::vector<Ref<Node>> watching;
  bool queued = false;  // on this step's list of colliders to sync
  std::uint64_t bodiesVersion = 0;
  int layer = 0;
  bool trigger = false;
  bool registered = false;
  bool dirty = false;
  bool warnedHull = false;
  std::size_t index = 0;                          // in PhysicsWorld::colliders_
};

struct BodySlot {
  ObjectInfo info;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<Collider*> solids;    // compound children, by child index
  std::vector<Collider*> triggers;  // riding on the body with objects of their own
  Vector3 com;                      // in the node's space, unscaled
  Pose lastPose;                    // the node's world pose when last synced or written
  Pose previousStep, currentStep;   // node poses after the last two steps, for interpolation
  Vector3 pendingForce, pendingTorque, pendingAcceleration, pendingAngularAcceleration;
  Vector3 pendingVelocity, pendingAngularVelocity;
  Vector3 stepVelocity;             // linear velocity at the start of the last step
  int depth = 0;
  bool registered = false;
  bool dirty = false;
  bool childMoved = false;
  bool held = false;                // kinematic, but a joint ties it to a dynamic body
  std::size_t index = 0;
};

// Whether a body's Bullet object is in the Bullet world. A kinematic body without colliders that no joint
// ties to a dynamic body can touch nothing and move nothing: it waits outside, still posed every step.
inline bool InWorld(const btCollisionObject& object) { return object.getBroadphaseHandle() != nullptr; }

class PhysicsWorld final : public EngineSystem {
 public:
  // The world, made and joined to the frame on first use.
  static PhysicsWorld& Get();
  static PhysicsWorld* Existing();

  ~PhysicsWorld() override;

  // Settings.
  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 gravity);
  bool queriesHitTriggers = true;
  bool LayersCollide(int a, int b) const { return (collideMask_[a & 31] >> (b & 31)) & 1u; }
  void SetLayersCollide(int a, int b, bool collide);
  std::uint32_t CollideMask(int layer) const { return collideMask_[layer & 31]; }
  void SetIgnored(Collider& a, Collider& b, bool ignore);
  bool Ignored(const Collider& a, const Collider& b) const;

  // Membership, from the components' enable and disable steps.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  void ForgetCollider(Collider& collider);  // destroyed: drop its pair ignores
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);
  void BodySettingsChanged(RigidBody& body);
  void BodyCenterChanged(RigidBody& body);
  void AddWheel(WheelCollider& wheel);
  void RemoveWheel(WheelCollider& wheel);
  void AddJoint(CharacterJoint& joint);
  void RemoveJoint(CharacterJoint& joint);
  void JointChanged(CharacterJoint& joint);

  // Applies pending structural changes; queries call it first.
  void Flush() {
    if (pending_) FlushPending();
  }

  void PhysicsStep(float dt) override;
  void Animate() override;
  void Reset() override;

  // For queries and wheels.
  btBroadphaseInterface& broadphase() { return *broadphase_; }
  btCollisionWorld& collisionWorld() { return *world_; }
  btDiscreteDynamicsWorld& dynamicsWorld() { return *world_; }
  // The collider a contact or hit on `object` refers to (a compound child by index).
  static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
  // World transform of a collider's shape as the physics world has it.
  static btTransform ShapeTransform(const Collider& collider);
  // Whether two colliders may touch: layers and pair ignores (not body kinds).
  bool CollidersMayCollide(const Collider& a, const Collider& b) const;
  bool ObjectsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const;
  RigidBody* NearestBody(const Node& node) const;
  std::uint64_t stepCount() const { return stepCount_; }

 private:
  PhysicsWorld();
  void CreateWorld();
  void DestroyWorld();
  void FlushPending();

  void Attach(Collider& collider);
  void AttachShape(Collider& collider);
  void Detach(Collider& collider);
  void BuildShape(Collider& collider, Vector3 scale);
  void MakeObject(Collider& collider, RigidBody* body);
  void RebuildCompound(RigidBody& body);
  void ApplyBodySettings(RigidBody& body);
  void Readd(btCollisionObject& object);
  void DropPairs(const Collider& collider);
  void RebuildJoints();
  void UpdateMemberships();
  void DestroyJointsOf(RigidBody& body);

  void SyncBodies();
  void SyncColliders();
  void CollectChanged(const Node& node);
  void SyncCollider(Collider& collider);
  void WatchNodes(Collider& collider);
  void UnwatchNodes(Collider& collider);
  void ApplyForces(float dt);
  void StepWheels(float dt);
  void WriteBack();
  void PlaceRidingTriggers();
  void UpdateMovingAabbs();
  void ProcessContacts();

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  std::uint32_t collideMask_[32];
  std::unordered_set<std::uint64_t> ignoredPairs_;

  std::vector<Collider*> colliders_;
  std::vector<RigidBody*> bodies_;
  std::vector<RigidBody*> writeOrder_;
  std::vector<WheelCollider*> wheels_;
  std::vector<std::pair<RigidBody*, int>> wheelCounts_;  // wheels per body, kept between steps
  std::vector<btCollisionObject*> movingObjects_;
  std::vector<CharacterJoint*> joints_;
  std::unordered_map<const Node*, RigidBody*> bodiesByNode_;
  std::uint64_t bodiesVersion_ = 1;
  std::uint64_t syncedBodiesVersion_ = 0;  // as of the last collider sync
  std::vector<Ref<Node>> changedNodes_;
  std::vector<Collider*> toSync_;
  std::uint32_t nextSerial_ = 1;
  bool pending_ = false;
  bool jointsDirty_ = false;
  // Static objects added, moved or removed since the broadphase's trees were last rebuilt.
  int staticChanges_ = 0;
  int stepsSinceRebuild_ = 0;
  std::uint64_t stepCount_ = 0;

  // Contact pairs of the last step, sorted by key.
  struct PairState {
    std::uint64_t key;
    Ref<Collider> first, second;  // first has the lower serial
    bool trigger;
  };
  std::vector<PairState> pairs_;
  struct RawContact {
    std::uint64_t key;
    Collider* first;
    Collider* second;
    Vector3 point;
    Vector3 normal;  // towards `first`
    float separation;
  };
  std::vector<RawContact> raw_;
  std::vector<PairState> nextPairs_;
};

}  // namespace detail
}  // namespace engine
