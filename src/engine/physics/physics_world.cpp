/*
 * Keeps a Bullet world in step with the engine's bodies and colliders. Solid colliders below a
 * RigidBody become children of that body's compound shape, while static colliders and triggers get
 * collision objects of their own. Adding, removing or changing a component updates its slot and,
 * where a compound is affected, marks the body dirty and sets pending_; RebuildCompound then lays
 * out the children, centre of mass and inertia. Bullet's callbacks reach the layer and ignore
 * rules through gWorld, which is set from CreateWorld to DestroyWorld.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace engine::detail {
namespace {

// Speeds in metres and radians per second below which Bullet may put a resting body to sleep;
// AddBody hands them to each new rigid body.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// Bullet's hooks are plain functions and small filter objects that receive no world, so they find
// it here. It is null while no world exists, and they check for that.
PhysicsWorld* gWorld = nullptr;

// The user pointer leads to the info member of a BodySlot or ColliderSlot, set by AddBody and
// MakeObject. It can be null for an object made elsewhere, so callers test the result.
const ObjectInfo* InfoOf(const btCollisionObject* object) {
  return static_cast<const ObjectInfo*>(object->getUserPointer());
}

// A trigger attached to a body has info.body set but isBody false, so it does not count as dynamic
// itself. The isBody test also protects the dereference for static colliders, whose body is null.
bool IsDynamicBody(const ObjectInfo& info) { return info.isBody && !info.body->isKinematic(); }

// Tells whether some layer in a may touch some layer in b. The masks are kept symmetric by
// SetLayersCollide, so walking one side is enough.
bool BitsCollide(const PhysicsWorld& world, std::uint32_t a, std::uint32_t b) {
  while (a) {
    // The count of trailing zeros is undefined for 0, which the loop condition rules out. For a =
    // 0b1010 it gives layer 1 first and layer 3 next.
    int layer = __builtin_ctz(a);
    if (world.CollideMask(layer) & b) return true;
    // Clears the lowest set bit: 0b1010 becomes 0b1000.
    a &= a - 1;
  }
  return false;
}

// An approximate volume used to weigh colliders when RebuildCompound finds the centre of mass.
// Hulls and triangle meshes count as their bounding box.
float Volume(const ShapeData& data) {
  switch (data.kind) {
    case ShapeKind::Box: return 8.0f * data.halfExtents.x * data.halfExtents.y * data.halfExtents.z;
    case ShapeKind::Sphere: return 4.18879f * data.radius * data.radius * data.radius;
    // The two caps form one sphere and the middle is a cylinder of length 2 * halfHeight. Radius
    // 0.5 and halfHeight 0.5 give about 0.524 + 0.785 = 1.309.
    case ShapeKind::Capsule:
      return 4.18879f * data.radius * data.radius * data.radius +
             Mathf::PI * data.radius * data.radius * 2.0f * data.halfHeight;
    case ShapeKind::Triangles:
    case ShapeKind::Hull: {
      if (!data.mesh) return 0.0f;
      // A mirrored mesh has a negative scale on some axis, which is why the product below is taken
      // as an absolute value.
      Vector3 size = Vector3::Scale(data.mesh->max - data.mesh->min, data.meshScale);
      return std::fabs(size.x * size.y * size.z);
    }
  }
  return 0.0f;
}

const PhysicMaterial& DefaultMaterial() {
  static const PhysicMaterial material;
  return material;
}

// BuildShape stores the collider on the shape, which identifies the child inside a compound. A
// single triangle of a mesh carries no such pointer, so the object's own collider is used; with
// neither, or with no material set, the default applies.
const PhysicMaterial& MaterialOf(const btCollisionObjectWrapper* wrap) {
  const Collider* collider = static_cast<const Collider*>(wrap->getCollisionShape()->getUserPointer());
  if (!collider) {
    const ObjectInfo* info = InfoOf(wrap->getCollisionObject());
    collider = info ? info->collider : nullptr;
  }
  if (collider && collider->material()) return *collider->material();
  return DefaultMaterial();
}

// Bullet calls this for new contacts of objects flagged CF_CUSTOM_MATERIAL_CALLBACK, a flag that
// MakeObject and AddBody both set.
bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int part0, int index0,
                  const btCollisionObjectWrapper* wrap1, int part1, int index1) {
  // Contacts on a triangle mesh take the mesh's smooth normal at inner edges, so bodies slide and rest
  // without catching on the seams between triangles. Triangles are double-sided.
  constexpr int kDoubleSided = BT_TRIANGLE_CONVEX_DOUBLE_SIDED | BT_TRIANGLE_CONCAVE_DOUBLE_SIDED;
  // The adjusting function expects the triangle's wrapper first, so the arguments swap sides
  // depending on which shape is the triangle.
  if (wrap1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(point, wrap1, wrap0, part1, index1, kDoubleSided);
  else if (wrap0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(point, wrap0, wrap1, part0, index0, kDoubleSided);
  const PhysicMaterial& a = MaterialOf(wrap0);
  const PhysicMaterial& b = MaterialOf(wrap1);
  // Replaces the friction Bullet had combined by itself, so each material's combine mode takes
  // effect.
  point.m_combinedFriction = PhysicMaterial::Combine(a.dynamicFriction, a.frictionCombine, b.dynamicFriction, b.frictionCombine);
  point.m_combinedRestitution = PhysicMaterial::Combine(a.bounciness, a.bounceCombine, b.bounciness, b.bounceCombine);
  return true;
}

// Children of compound bodies: layers and pair ignores per collider.
bool ChildShapesMayCollide(const btCollisionShape* shape0, const btCollisionShape* shape1) {
  const Collider* a = static_cast<const Collider*>(shape0->getUserPointer());
  const Collider* b = static_cast<const Collider*>(shape1->getUserPointer());
  // Without a collider on both shapes there is nothing to look up, and the decision already made
  // for the whole objects stands.
  if (!a || !b || !gWorld) return true;
  return gWorld->CollidersMayCollide(*a, *b);
}

// Applies the filter rules again before the narrow phase, to pairs the broadphase has already let
// through and cached.
class Dispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    // Bullet's own test goes first; it drops pairs in which neither object is active.
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    return gWorld && gWorld->ObjectsMayCollide(a, b);
  }
};

// The sweep that keeps a fast body from passing through thin things in one step.
// Metres per step a swept body may close in on a surface before the sweep stops it (Bullet's own default).
constexpr btScalar kAllowedCcdPenetration = 0.04f;

class CcdSweep final : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  CcdSweep(btCollisionObject* me, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), me_(me) {}
  // Replaces the group and mask test of the base class with the same rules that ordinary contacts
  // follow.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
    // Triggers have no contact response; a fast body must pass through them instead of being
    // halted.
    if (other == me_ || !other->hasContactResponse()) return false;
    return gWorld && gWorld->ObjectsMayCollide(me_, other);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    // Returning 1 reports no obstruction, so the sweep goes on looking for other hits.
    if (result.m_hitCollisionObject == me_ || !result.m_hitCollisionObject->hasContactResponse()) return 1.0f;
    // The motion below is in world space, so the normal has to be too. Falling 0.5 m straight onto
    // a floor gives a dot product of -0.5 and counts as a hit; rolling along a road while dipping
    // 0.02 m gives -0.02 and is skipped.
    btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                          : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // Moving away, or closing in by less than the contact solver settles (a vehicle rolling along the
    // road dips into it each step; stopping it there would hold it still for good).
    if (normal.dot(m_convexToWorld - m_convexFromWorld) >= -kAllowedCcdPenetration) return 1.0f;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }

 private:
  btCollisionObject* me_;
};

// Bullet clamps the motion of fast bodies only for convex shapes; ours are compounds, so the world
// does the same clamping itself, with the body's swept sphere.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  // Moves the active dynamic bodies to their poses at the end of the step, shortening the move
  // when the sweep meets something.
  void integrateTransforms(btScalar timeStep) override {
    btTransform predicted;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      body->setHitFraction(1.0f);
      if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
      body->predictIntegratedTransform(timeStep, predicted);
      // Kept squared because the threshold it is compared with is squared as well.
      btScalar motion = (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length2();
      // ApplyBodySettings leaves the threshold at 0 for discrete and kinematic bodies, which turns
      // the sweep off for them.
      if (body->getCcdSquareMotionThreshold() > 0.0f && body->getCcdSquareMotionThreshold() < motion) {
        // The sphere sweeps from the middle of the body's shapes: a body whose origin sits on its
        // underside (a vehicle's, at road level) would otherwise drag the sphere along the ground.
        btVector3 min, max;
        // At the identity transform the bounds come out in the body's own space, so their middle
        // can be carried through both the start and the end pose.
        body->getCollisionShape()->getAabb(btTransform::getIdentity(), min, max);
        btTransform from = body->getWorldTransform();
        from.setOrigin(from * ((min + max) * 0.5f));
        btTransform to = predicted;
        // The end keeps the starting rotation, so the swept path reflects the body's travel and
        // not a swing of the off-centre middle caused by turning.
        to.setBasis(body->getWorldTransform().getBasis());
        to.setOrigin(to * ((min + max) * 0.5f));
        CcdSweep sweep(body, from.getOrigin(), to.getOrigin());
        btSphereShape sphere(body->getCcdSweptSphereRadius());
        convexSweepTest(&sphere, from, to, sweep);
        if (sweep.hasHit() && sweep.m_closestHitFraction < 1.0f) {
          body->setHitFraction(sweep.m_closestHitFraction);
          // Integrates again for the part of the step before the hit: a fraction of 0.25 in a 0.02
          // s step gives 0.005 s. The body's velocity is not cut, so the contact solver still sees
          // the impact.
          body->predictIntegratedTransform(timeStep * body->getHitFraction(), predicted);
          body->setHitFraction(0.0f);
        }
      }
      body->proceedToTransform(predicted);
    }
  }
};

// With this callback installed Bullet no longer compares collision groups, which is why objects
// are added with -1, -1 and the rules live in ObjectsMayCollide.
class OverlapFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    return gWorld && gWorld->ObjectsMayCollide(static_cast<btCollisionObject*>(proxy0->m_clientObject),
                                               static_cast<btCollisionObject*>(proxy1->m_clientObject));
  }
};

void EraseValue(std::vector<Collider*>& list, const Collider* value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

// Turns freeze bits into Bullet's per-axis factors: a set bit gives 0, which cancels impulses
// along that axis, and a clear bit gives 1.
btVector3 Factor(int constraints, int xBit, int yBit, int zBit) {
  return btVector3(constraints & xBit ? 0.0f : 1.0f, constraints & yBit ? 0.0f : 1.0f, constraints & zBit ? 0.0f : 1.0f);
}

}  // namespace

// In the collider's local units, before scaling. Mesh vertices already carry their own offset, so
// a mesh has no centre to add.
Vector3 ColliderCenter(const Collider& collider) {
  switch (collider.shape()) {
    case ColliderShape::Box: return static_cast<const BoxCollider&>(collider).center();
    case ColliderShape::Sphere: return static_cast<const SphereCollider&>(collider).center();
    case ColliderShape::Capsule: return static_cast<const CapsuleCollider&>(collider).center();
    case ColliderShape::Mesh: return Vector3::zero;
  }
  return Vector3::zero;
}

// The centre is scaled, then rotated, then added to the position: centre (0, 1, 0) at scale 2 and
// position (5, 0, 0), unrotated, ends at (5, 2, 0). Scale is absent from the result because
// BuildShape bakes it into the shape.
btTransform ShapePose(const Collider& collider, const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  Vector3 offset = rotation * Vector3::Scale(scale, ColliderCenter(collider));
  return ToBt(position + offset, rotation);
}

// Compares raw bits, so 0.0 and -0.0 count as different. Pose must stay free of padding bytes for
// this to be meaningful.
bool SamePose(const Pose& a, const Pose& b) { return std::memcmp(&a, &b, sizeof(Pose)) == 0; }

// Composes the node's pose relative to stop, or to the world when stop is null. Given a chain
// saved by ChainUnder, the same walk also reports whether the ancestors are still the same nodes
// in the same order.
Pose PoseUnder(const Node& node, const Node* stop, const std::vector<const Node*>* chain, bool* sameChain) {
  Pose pose;
  // A collider on the body's own node sits at the identity pose, and its chain has to be empty.
  if (&node == stop) {
    if (sameChain) *sameChain = !chain || chain->empty();
    return pose;
  }
  pose.position = node.localPosition();
  pose.rotation = node.localRotation();
  pose.scale = node.localScale();
  bool same = true;
  std::size_t i = 0;
  const Node* n = node.parent();
  while (n && n != stop) {
    if (chain && (i >= chain->size() || (*chain)[i] != n)) same = false;
    const Vector3 scale = n->localScale();
    const Quaternion rotation = n->localRotation();
    // Applies the parent as scale, then rotation, then translation: a child at x = 1 under a
    // parent at x = 10 with scale 2 lands at x = 12.
    pose.position = n->localPosition() + rotation * Vector3::Scale(scale, pose.position);
    pose.rotation = rotation * pose.rotation;
    // Scales multiply per axis, so shear from a rotated child under an unevenly scaled parent is
    // not represented.
    pose.scale = Vector3::Scale(scale, pose.scale);
    n = n->parent();
    ++i;
  }
  // Catches a saved chain longer than the present one, which the comparison inside the loop cannot
  // notice.
  if (chain && i != chain->size()) same = false;
  // The walk ended at the root without meeting stop, so the node has moved out from under it.
  if (stop && n != stop) same = false;
  if (sameChain) *sameChain = same;
  return pose;
}

// Lists the ancestors between node and stop, nearest first and with both ends left out, which is
// the order PoseUnder checks.
void ChainUnder(const Node& node, const Node* stop, std::vector<const Node*>& chain) {
  chain.clear();
  if (&node == stop) return;
  for (const Node* n = node.parent(); n && n != stop; n = n->parent()) chain.push_back(n);
}

// ---------------------------------------------------------------------------------------------------
// Lifetime

PhysicsWorld& PhysicsWorld::Get() {
  static PhysicsWorld* world = nullptr;
  if (!world) {
    world = new PhysicsWorld();  // lives as long as the program; Engine holds a raw pointer
    Engine::AddSystem(world, -100);
  }
  return *world;
}

// Unlike Get, this creates nothing and returns null while there is no world.
PhysicsWorld* PhysicsWorld::Existing() { return gWorld; }

PhysicsWorld::PhysicsWorld() {
  // A full mask lets each layer collide with the 32 layers until SetLayersCollide clears bits.
  std::fill(std::begin(collideMask_), std::end(collideMask_), ~0u);
  CreateWorld();
}

PhysicsWorld::~PhysicsWorld() { DestroyWorld(); }

// The world receives raw pointers to the parts made before it, so they must exist first and
// outlive it.
void PhysicsWorld::CreateWorld() {
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<Dispatcher>(configuration_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), configuration_.get());
  filter_ = std::make_unique<OverlapFilter>();
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(ToBt(gravity_));
  // Static objects keep their boxes; moved ones are updated one by one.
  world_->setForceUpdateAllAabbs(false);
  // Impacts slower than 2 m/s do not bounce, which lets bodies with some bounciness come to rest.
  world_->getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
  // These three hooks are globals of Bullet and affect every Bullet world in the process.
  gContactAddedCallback = &ContactAdded;
  gCompoundChildShapePairCallback = &ChildShapesMayCollide;
  gCompoundCompoundChildShapePairCallback = &ChildShapesMayCollide;
  gWorld = this;
}

// Takes the components out of the world and clears the slots that point into it. The components
// themselves survive, marked as unregistered, so their later removal calls return early.
void PhysicsWorld::DestroyWorld() {
  if (!world_) return;
  for (CharacterJoint* joint : joints_)
    if (joint->constraint_) {
      // A constraint may exist without being in the world. Constraints go first because they refer
      // to the rigid bodies destroyed further down.
      if (joint->constraintInWorld_) world_->removeConstraint(joint->constraint_.get());
      joint->constraintInWorld_ = false;
      joint->constraint_.reset();
      joint->builtA_ = joint->builtB_ = nullptr;
    }
  for (Collider* collider : colliders_) {
    ColliderSlot& slot = *collider->slot_;
    if (slot.object) world_->removeCollisionObject(slot.object.get());
    slot.object.reset();
    slot.body = nullptr;
    slot.childIndex = -1;
    slot.registered = false;
    UnwatchNodes(*collider);
  }
  for (RigidBody* body : bodies_) {
    BodySlot& slot = *body->slot_;
    // A kinematic body may still be waiting outside, so its presence is tested before removal.
    if (slot.rb && InWorld(*slot.rb)) world_->removeRigidBody(slot.rb.get());
    slot.rb.reset();
    slot.compound.reset();
    slot.solids.clear();
    slot.triggers.clear();
    slot.registered = false;
  }
  for (WheelCollider* wheel : wheels_) wheel->registered_ = false;
  for (CharacterJoint* joint : joints_) joint->registered_ = false;
  colliders_.clear();
  bodies_.clear();
  writeOrder_.clear();
  wheels_.clear();
  joints_.clear();
  bodiesByNode_.clear();
  pairs_.clear();
  // Released in reverse order of creation, as the world still uses the broadphase and dispatcher
  // while it is being destroyed.
  world_.reset();
  filter_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  configuration_.reset();
  gWorld = nullptr;
}

// Restores default settings and starts an empty world. Components that still exist are not added
// to it here; they stay unregistered.
void PhysicsWorld::Reset() {
  DestroyWorld();
  gravity_ = Vector3(0.0f, -9.81f, 0.0f);
  queriesHitTriggers = true;
  std::fill(std::begin(collideMask_), std::end(collideMask_), ~0u);
  ignoredPairs_.clear();
  pending_ = false;
  jointsDirty_ = false;
  stepCount_ = 0;
  staticChanges_ = 0;
  stepsSinceRebuild_ = 0;
  Node::TakeChanged(changedNodes_);  // notices of the old world's nodes
  changedNodes_.clear();
  PhysicMaterial::ClearCache();
  CreateWorld();
}

// ---------------------------------------------------------------------------------------------------
// Settings and filtering

void PhysicsWorld::SetGravity(Vector3 gravity) {
  gravity_ = gravity;
  world_->setGravity(ToBt(gravity));
  // Bullet passes new gravity just to active bodies, so sleeping ones are updated here, and bodies
  // with gravity off get zero again.
  for (RigidBody* body : bodies_) ApplyBodySettings(*body);
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  // Layers are bit positions in a 32-bit mask, so a number outside 0..31 is ignored.
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  std::uint32_t before = collideMask_[a];
  if (collide) {
    collideMask_[a] |= 1u << b;
    collideMask_[b] |= 1u << a;
  } else {
    collideMask_[a] &= ~(1u << b);
    collideMask_[b] &= ~(1u << a);
  }
  // Both masks change together, so looking at one side is enough. For layers 3 and 5, bit 5 of
  // mask 3 and bit 3 of mask 5 move in step.
  if (before == collideMask_[a]) return;
  // Pairs are cached: every object goes through the filter again.
  for (Collider* collider : colliders_)
    if (collider->slot_->object) Readd(*collider->slot_->object);
  for (RigidBody* body : bodies_)
    if (body->slot_->rb) Readd(*body->slot_->rb);
}

void PhysicsWorld::SetIgnored(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  // The key is built from serial numbers rather than addresses, and ForgetCollider later finds
  // them in its two halves.
  std::uint64_t key = PairKey(a.slot_->serial, b.slot_->serial);
  // insert and erase both report whether the set really changed, so repeating a call does not
  // refilter anything.
  bool changed = ignore ? ignoredPairs_.insert(key).second : ignoredPairs_.erase(key) > 0;
  if (!changed) return;
  for (Collider* c : {&a, &b}) {
    ColliderSlot& slot = *c->slot_;
    if (!slot.registered) continue;
    // A static collider or trigger has its own object; a solid on a body is refiltered through the
    // whole rigid body. Unregistered colliders are skipped and meet the filter when they are
    // attached.
    if (slot.object) Readd(*slot.object);
    else if (slot.body && slot.body->slot_->rb) Readd(*slot.body->slot_->rb);
  }
}

bool PhysicsWorld::Ignored(const Collider& a, const Collider& b) const {
  if (ignoredPairs_.empty()) return false;
  return ignoredPairs_.contains(PairKey(a.slot_->serial, b.slot_->serial));
}

// The fine check for one pair of colliders. ObjectsMayCollide decides first for whole objects,
// where a body stands for many colliders at once.
bool PhysicsWorld::CollidersMayCollide(const Collider& a, const Collider& b) const {
  if (!LayersCollide(a.slot_->layer, b.slot_->layer)) return false;
  return !Ignored(a, b);
}

// Coarse filter for whole objects, asked by the broadphase, the dispatcher and the fast-body
// sweep. Objects without an info record are refused.
bool PhysicsWorld::ObjectsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const {
  const ObjectInfo* ia = InfoOf(a);
  const ObjectInfo* ib = InfoOf(b);
  if (!ia || !ib) return false;
  if (ia->body && ia->body == ib->body) return false;  // one body's own parts
  if (ia->trigger || ib->trigger) {
    if (!ia->body && !ib->body) return false;  // triggers need a body on one side
  } else if (!IsDynamicBody(*ia) && !IsDynamicBody(*ib)) {
    return false;  // solid contacts need a moving body
  }
  // A body's bits are the union of its solids' layers: children on layers 0 and 8 give 0x101, and
  // one colliding layer lets the pair through to the per-child check. A body without solids has no
  // bits and passes no pair.
  if (!BitsCollide(*this, ia->layerBits, ib->layerBits)) return false;
  // A rigid body has no single collider in its info, so ignored pairs that involve its children
  // are left to ChildShapesMayCollide.
  if (ia->collider && ib->collider && Ignored(*ia->collider, *ib->collider)) return false;
  return true;
}

// Starts with the node itself and climbs, so with nested bodies the closest one owns the collider.
RigidBody* PhysicsWorld::NearestBody(const Node& node) const {
  if (bodiesByNode_.empty()) return nullptr;
  for (const Node* n = &node; n; n = n->parent()) {
    auto it = bodiesByNode_.find(n);
    if (it != bodiesByNode_.end()) return it->second;
  }
  return nullptr;
}

// For a body, childIndex selects from solids, which works because RebuildCompound adds the
// children in that same order. An index outside the list yields null.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
  const ObjectInfo* info = InfoOf(object);
  if (!info) return nullptr;
  if (!info->isBody) return info->collider;
  const auto& solids = info->body->slot_->solids;
  if (childIndex < 0 || childIndex >= static_cast<int>(solids.size())) return nullptr;
  return solids[static_cast<std::size_t>(childIndex)];
}

// Gives the pose Bullet currently uses: that of the collider's own object, or the body's combined
// with the compound child's. A collider without either is computed from its nodes.
btTransform PhysicsWorld::ShapeTransform(const Collider& collider) {
  const ColliderSlot& slot = *collider.slot_;
  if (slot.object) return slot.object->getWorldTransform();
  if (slot.body && slot.childIndex >= 0) {
    const BodySlot& body = *slot.body->slot_;
    return body.rb->getWorldTransform() * body.compound->getChildTransform(slot.childIndex);
  }
  Pose pose = PoseUnder(collider.node(), nullptr);
  return ShapePose(collider, pose.position, pose.rotation, pose.scale);
}

void PhysicsWorld::Readd(btCollisionObject& object) {
  if (!InWorld(object)) return;  // a body waiting outside is filtered when it joins
  // Removing an object drops its cached pairs and adding it back makes the broadphase filter it
  // afresh. Rigid bodies need their own calls so that the world's list of bodies stays right.
  if (btRigidBody* rb = btRigidBody::upcast(&object)) {
    world_->removeRigidBody(rb);
    world_->addRigidBody(rb, -1, -1);
  } else {
    world_->removeCollisionObject(&object);
    world_->addCollisionObject(&object, -1, -1);
  }
}

// ---------------------------------------------------------------------------------------------------
// Colliders

void PhysicsWorld::AddCollider(Collider& collider) {
  ColliderSlot& slot = *collider.slot_;
  // A second registration would put the collider in the list twice and break the index kept in its
  // slot.
  if (slot.registered) return;
  slot.registered = true;
  slot.index = colliders_.size();
  colliders_.push_back(&collider);
  Attach(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  ColliderSlot& slot = *collider.slot_;
  if (!slot.registered) return;
  // Detaching comes first, while the slot still names the body whose lists must be corrected.
  Detach(collider);
  UnwatchNodes(collider);
  DropPairs(collider);
  std::size_t index = slot.index;
  // Fills the gap with the last entry and corrects that entry's index: removing 1 of 4 moves the
  // collider at 3 to 1. It also holds when the removed collider is the last one.
  colliders_[index] = colliders_.back();
  colliders_[index]->slot_->index = index;
  colliders_.pop_back();
  slot.registered = false;
  slot.dirty = false;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
  ColliderSlot& slot = *collider.slot_;
  // Cleared even for an unregistered collider, so its next attachment builds a fresh shape. A
  // registered one is marked dirty and handled later.
  slot.built = false;
  if (!slot.registered) return;
  slot.dirty = true;
  pending_ = true;
}

void PhysicsWorld::ForgetCollider(Collider& collider) {
  if (ignoredPairs_.empty()) return;
  std::uint32_t serial = collider.slot_->serial;
  // A key holds two serials, one in each 32-bit half, so both halves are compared to find the
  // pairs naming this collider.
  std::erase_if(ignoredPairs_, [serial](std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32) == serial || static_cast<std::uint32_t>(key) == serial;
  });
}

void PhysicsWorld::DropPairs(const Collider& collider) {
  std::erase_if(pairs_, [&](const PairState& pair) {
    return pair.first.get() == &collider || pair.second.get() == &collider;
  });
}

// Makes the Bullet shape and the matching ShapeData for a given total scale. The old shape must no
// longer be in use by a compound or object, since it is freed at once.
void PhysicsWorld::BuildShape(Collider& collider, Vector3 scale) {
  ColliderSlot& slot = *collider.slot_;
  // The shape goes before the mesh because a triangle shape points into the mesh's bvh.
  slot.shape.reset();
  slot.hull.reset();
  slot.mesh.reset();
  slot.data = ShapeData{};
  slot.builtScale = scale;
  // Set even if no shape results, so a mesh collider without a mesh is not retried until
  // ColliderChanged or a different scale asks for it.
  slot.built = true;
  const Vector3 absScale(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  constexpr float kMinimumSize = 1e-4f;
  switch (collider.shape()) {
    case ColliderShape::Box: {
      const auto& box = static_cast<const BoxCollider&>(collider);
      // Half extents: size 1 at scale 3 gives 1.5. The minimum below keeps a flat or zero-sized
      // box from becoming degenerate.
      Vector3 half = Vector3::Scale(box.size(), absScale) * 0.5f;
      half = Vector3(std::max(std::fabs(half.x), kMinimumSize), std::max(std::fabs(half.y), kMinimumSize),
                     std::max(std::fabs(half.z), kMinimumSize));
      auto shape = std::make_unique<btBoxShape>(ToBt(half));
      // Bullet keeps the margin inside the box; thin boxes need a thin margin.
      shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
      slot.data.kind = ShapeKind::Box;
      slot.data.halfExtents = half;
      slot.shape = std::move(shape);
      break;
    }
    case ColliderShape::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(collider);
      // A sphere cannot be stretched, so the largest axis scale decides the radius.
      float radius = std::max(std::fabs(sphere.radius()) * std::max({absScale.x, absScale.y, absScale.z}), kMinimumSize);
      slot.data.kind = ShapeKind::Sphere;
      slot.data.radius = radius;
      slot.shape = std::make_unique<btSphereShape>(radius);
      break;
    }
    case ColliderShape::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      int axis = std::clamp(capsule.direction(), 0, 2);
      float along = absScale[axis];
      // The two axes across the capsule are found modulo 3: for axis 2 they are 0 and 1. The
      // larger of their scales widens the radius.
      float across = std::max(absScale[(axis + 1) % 3], absScale[(axis + 2) % 3]);
      float radius = std::max(std::fabs(capsule.radius()) * across, kMinimumSize);
      // The height includes the caps, so the radius comes off each half: height 2 and radius 0.5
      // leave 0.5. A height below twice the radius gives 0, which is a sphere.
      float halfHeight = std::max(0.0f, std::fabs(capsule.height()) * along * 0.5f - radius);
      slot.data.kind = ShapeKind::Capsule;
      slot.data.radius = radius;
      slot.data.halfHeight = halfHeight;
      slot.data.axis = axis;
      if (axis == 0) slot.shape = std::make_unique<btCapsuleShapeX>(radius, 2.0f * halfHeight);
      else if (axis == 2) slot.shape = std::make_unique<btCapsuleShapeZ>(radius, 2.0f * halfHeight);
      else slot.shape = std::make_unique<btCapsuleShape>(radius, 2.0f * halfHeight);
      break;
    }
    case ColliderShape::Mesh: {
      const auto& meshCollider = static_cast<const MeshCollider&>(collider);
      slot.mesh = MeshCache::For(meshCollider.mesh());
      if (!slot.mesh) break;
      slot.data.mesh = slot.mesh.get();
      // Keeps the signs of the scale, unlike the primitive shapes, so a mirrored mesh collides
      // mirrored.
      slot.data.meshScale = scale;
      // A trigger below a body has its own object outside the compound, so it may keep its
      // triangles.
      bool onBody = NearestBody(collider.node()) != nullptr && !collider.isTrigger();
      if (meshCollider.convex() || onBody) {
        if (!meshCollider.convex() && !slot.warnedHull) {
          slot.warnedHull = true;
          Log::Warning("MeshCollider on '" + collider.node().name() +
                       "' is not convex but sits on a moving body: it collides as its convex hull");
        }
        auto hull = std::make_unique<btConvexHullShape>();
        const auto& v = slot.mesh->vertices;
        // Vertices are packed three floats at a time, and the condition skips an incomplete triple
        // at the end. Passing false puts off the bounds, which are then computed once after the
        // loop.
        for (std::size_t i = 0; i + 2 < v.size(); i += 3)
          hull->addPoint(btVector3(v[i] * scale.x, v[i + 1] * scale.y, v[i + 2] * scale.z), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        slot.data.kind = ShapeKind::Hull;
        slot.shape = std::move(hull);
      } else {
        slot.data.kind = ShapeKind::Triangles;
        // The wrapper applies the scale at query time, so the mesh's bvh stays as it is and needs
        // no rebuilding for a new scale.
        slot.shape = std::make_unique<btScaledBvhTriangleMeshShape>(slot.mesh->bvh.get(), ToBt(scale));
      }
      break;
    }
  }
  // MaterialOf and ChildShapesMayCollide find the collider through this pointer.
  if (slot.shape) slot.shape->setUserPointer(&collider);
}

// Creates the separate collision object of a static collider or of a trigger. Needs a built shape
// and a lastPose in world space, both prepared by AttachShape.
void PhysicsWorld::MakeObject(Collider& collider, RigidBody* body) {
  ColliderSlot& slot = *collider.slot_;
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(slot.shape.get());
  object->setUserPointer(&slot.info);
  slot.info = ObjectInfo{};
  slot.info.collider = &collider;
  slot.info.body = body;
  slot.info.trigger = slot.trigger;
  slot.info.layerBits = 1u << (slot.layer & 31);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  // A trigger on a body follows that body and is kinematic; without a body the object is static.
  flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (slot.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  object->setWorldTransform(ShapePose(collider, slot.lastPose.position, slot.lastPose.rotation, slot.lastPose.scale));
  // A trigger on a body must stay awake to keep noticing overlaps, while a static object can sleep
  // from the start.
  object->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  world_->addCollisionObject(object.get(), -1, -1);
  if (!body) ++staticChanges_;
  slot.object = std::move(object);
  slot.body = body;
  if (body) body->slot_->triggers.push_back(&collider);
}

void PhysicsWorld::Attach(Collider& collider) {
  AttachShape(collider);
  WatchNodes(collider);
}

// Decides how a collider takes part: as a child of the nearest body's compound when it is solid,
// otherwise as an object of its own. It expects a detached collider, or the lists would name it
// twice.
void PhysicsWorld::AttachShape(Collider& collider) {
  ColliderSlot& slot = *collider.slot_;
  const Node& node = collider.node();
  RigidBody* body = NearestBody(node);
  slot.layer = node.layer();
  slot.trigger = collider.isTrigger();
  // Records which set of bodies this choice was based on; AddBody and RemoveBody raise the
  // counter.
  slot.bodiesVersion = bodiesVersion_;
  slot.childIndex = -1;
  if (collider.shape() == ColliderShape::Mesh && slot.built) {
    // A triangle mesh becomes its hull on a body, and goes back to triangles when static.
    bool hull = static_cast<const MeshCollider&>(collider).convex() || (body && !slot.trigger);
    if (slot.shape && (slot.data.kind == ShapeKind::Hull) != hull) slot.built = false;
  }
  if (body && !slot.trigger) {
    BodySlot& bodySlot = *body->slot_;
    const Node& bodyNode = body->node();
    ChainUnder(node, &bodyNode, slot.chain);
    slot.lastPose = PoseUnder(node, &bodyNode);
    // A compound child has no scale of its own in Bullet, so the body's world scale is multiplied
    // into the shape.
    Vector3 scale = Vector3::Scale(bodySlot.lastPose.scale, slot.lastPose.scale);
    if (!slot.built || slot.builtScale != scale) BuildShape(collider, scale);
    slot.body = body;
    if (!slot.shape) return;  // a mesh collider without a mesh takes no part
    // The collider is just listed here. RebuildCompound adds its shape to the compound, and until
    // then childIndex stays -1.
    bodySlot.solids.push_back(&collider);
    bodySlot.dirty = true;
    pending_ = true;
    return;
  }
  ChainUnder(node, nullptr, slot.chain);
  slot.lastPose = PoseUnder(node, nullptr);
  if (!slot.built || slot.builtScale != slot.lastPose.scale) BuildShape(collider, slot.lastPose.scale);
  if (!slot.shape) {
    // Remembers the body even without a shape, so RemoveBody can still find this collider and
    // attach it elsewhere.
    slot.body = body;
    return;
  }
  MakeObject(collider, body);
}

// Undoes AttachShape but keeps the built shape, so a following Attach can reuse it if scale and
// kind still fit.
void PhysicsWorld::Detach(Collider& collider) {
  ColliderSlot& slot = *collider.slot_;
  if (slot.object) {
    world_->removeCollisionObject(slot.object.get());
    slot.object.reset();
    if (slot.body) EraseValue(slot.body->slot_->triggers, &collider);
    else ++staticChanges_;
  } else if (slot.body) {
    BodySlot& body = *slot.body->slot_;
    // A solid whose mesh is missing names the body but was not listed, so the search may find
    // nothing.
    auto it = std::find(body.solids.begin(), body.solids.end(), &collider);
    if (it != body.solids.end()) {
      body.solids.erase(it);
      // The compound must not keep a shape that may be freed; indices are renumbered at the rebuild.
      if (body.compound && slot.shape) body.compound->removeChildShape(slot.shape.get());
      body.dirty = true;
      pending_ = true;
    }
  }
  slot.body = nullptr;
  slot.childIndex = -1;
}

// ---------------------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld::AddBody(RigidBody& body) {
  BodySlot& slot = *body.slot_;
  if (slot.registered) return;
  slot.registered = true;
  slot.index = bodies_.size();
  bodies_.push_back(&body);
  writeOrder_.push_back(&body);
  Node& node = body.node();
  // Taken before colliders are attached, because AttachShape multiplies in the scale stored here.
  slot.lastPose = PoseUnder(node, nullptr);
  slot.previousStep = slot.currentStep = slot.lastPose;
  slot.com = body.centerOfMassSet_ ? body.centerOfMass_ : Vector3::zero;
  slot.pendingForce = slot.pendingTorque = slot.pendingAcceleration = slot.pendingAngularAcceleration = Vector3::zero;
  slot.pendingVelocity = slot.pendingAngularVelocity = slot.stepVelocity = Vector3::zero;
  // Starts empty and without Bullet's inner tree over the children; the solids are added at the
  // rebuild.
  slot.compound = std::make_unique<btCompoundShape>(false);
  btRigidBody::btRigidBodyConstructionInfo info(body.isKinematic() ? 0.0f : body.mass(), nullptr, slot.compound.get(),
                                                btVector3(1, 1, 1));
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  slot.rb = std::make_unique<btRigidBody>(info);
  slot.info = ObjectInfo{};
  slot.info.body = &body;
  slot.info.isBody = true;
  slot.rb->setUserPointer(&slot.info);
  slot.rb->setCollisionFlags(slot.rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  // Bullet's body transform is that of its centre of mass, so the node's pose is shifted by com in
  // body space.
  slot.rb->setCenterOfMassTransform(ToBt(slot.lastPose.position, slot.lastPose.rotation) * btTransform(btQuaternion::getIdentity(), ToBt(slot.com)));
  ApplyBodySettings(body);
  // A kinematic body waits outside the world until the flush knows its colliders and joints.
  if (!body.isKinematic()) world_->addRigidBody(slot.rb.get(), -1, -1);
  // Must precede the loop below, since NearestBody searches this map. If the node already has a
  // body there, the earlier entry stays.
  bodiesByNode_.emplace(&node, &body);
  ++bodiesVersion_;
  // Colliders below now belong to this body if it is their nearest.
  for (Collider* collider : node.GetAllInChildren<Collider>(true)) {
    ColliderSlot& cs = *collider->slot_;
    // Skips colliders that are not registered yet, and those whose owner is unchanged, such as the
    // ones under a nested body.
    if (!cs.registered || NearestBody(collider->node()) == cs.body) continue;
    Detach(*collider);
    Attach(*collider);
  }
  slot.dirty = true;
  pending_ = true;
  jointsDirty_ = true;
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
  BodySlot& slot = *body.slot_;
  if (!slot.registered) return;
  // Joints go first, as their constraints refer to the rigid body that is freed below.
  DestroyJointsOf(body);
  auto it = bodiesByNode_.find(&body.node());
  // The entry may belong to another body on the same node, and then it must stay.
  if (it != bodiesByNode_.end() && it->second == &body) bodiesByNode_.erase(it);
  ++bodiesVersion_;
  // A copy is needed because Detach edits the slot's own lists while the loop runs.
  std::vector<Collider*> members = slot.solids;
  members.insert(members.end(), slot.triggers.begin(), slot.triggers.end());
  // Solid colliders of a mesh without a mesh have no compound child but still name the body.
  for (Collider* collider : colliders_)
    if (collider->slot_->body == &body && std::find(members.begin(), members.end(), collider) == members.end())
      members.push_back(collider);
  for (Collider* collider : members) Detach(*collider);
  if (InWorld(*slot.rb)) world_->removeRigidBody(slot.rb.get());
  slot.rb.reset();
  slot.compound.reset();
  slot.solids.clear();
  slot.triggers.clear();
  std::size_t index = slot.index;
  bodies_[index] = bodies_.back();
  bodies_[index]->slot_->index = index;
  bodies_.pop_back();
  // Erased in place rather than swapped with the last entry, which keeps the remaining bodies in
  // order.
  std::erase(writeOrder_, &body);
  slot.registered = false;
  slot.dirty = false;
  // Comes last, with this body gone from the map, so the colliders find the next body above or
  // become static.
  for (Collider* collider : members) Attach(*collider);
}

void PhysicsWorld::BodySettingsChanged(RigidBody& body) {
  if (!body.slot_->registered) return;
  BodySlot& slot = *body.slot_;
  // The rigid body still holds the old state at this point, which is how the switch is detected.
  bool wasKinematic = slot.rb->isKinematicObject();
  if (wasKinematic != body.isKinematic()) {
    bool inWorld = InWorld(*slot.rb);
    // Bullet files a body by its flags when it is added, and its cached pairs were filtered under
    // the old state, so the change is made outside the world.
    if (inWorld) world_->removeRigidBody(slot.rb.get());
    ApplyBodySettings(body);
    if (!body.isKinematic()) {
      // A body that stops being kinematic starts from rest instead of with a leftover velocity.
      slot.rb->setLinearVelocity(btVector3(0, 0, 0));
      slot.rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (inWorld) world_->addRigidBody(slot.rb.get(), -1, -1);
    UpdateMemberships();
    slot.rb->activate(true);
    return;
  }
  ApplyBodySettings(body);
}

void PhysicsWorld::BodyCenterChanged(RigidBody& body) {
  if (!body.slot_->registered) return;
  body.slot_->dirty = true;
  pending_ = true;
  // Flushes immediately rather than leaving the new centre to wait for a later flush.
  Flush();
}

// Copies the component's settings to the Bullet body. Inertia and sweep sizes come from the
// compound, so it must run again whenever the children change.
void PhysicsWorld::ApplyBodySettings(RigidBody& body) {
  BodySlot& slot = *body.slot_;
  btRigidBody& rb = *slot.rb;
  int flags = rb.getCollisionFlags();
  if (body.isKinematic()) {
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(1, 1, 1);
    float mass = body.mass();
    if (slot.compound && slot.compound->getNumChildShapes() > 0) {
      slot.compound->calculateLocalInertia(mass, inertia);
      // Thin shapes can have almost no inertia about one axis and would spin wildly, so it is
      // raised to a share of the mass: 0.001 for 10 kg.
      float floor = 1e-4f * mass;
      inertia.setMax(btVector3(floor, floor, floor));
    } else {
      // Without children there is nothing to measure, so a small inertia proportional to the mass
      // stands in.
      inertia *= mass * 0.1f;
    }
    rb.setMassProps(mass, inertia);
    // Undoes just the state a kinematic body was given, so changing a setting does not wake a
    // sleeping body.
    if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
  }
  // Bullet's own damping is held at zero, whatever drag the body has.
  rb.setDamping(0.0f, 0.0f);
  if (body.useGravity() && !body.isKinematic()) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    // Must follow setMassProps, because Bullet stores gravity as a force computed from the current
    // mass.
    rb.setGravity(ToBt(gravity_));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  int c = body.constraints();
  rb.setLinearFactor(Factor(c, RigidBodyConstraints::FreezePositionX, RigidBodyConstraints::FreezePositionY,
                            RigidBodyConstraints::FreezePositionZ));
  rb.setAngularFactor(Factor(c, RigidBodyConstraints::FreezeRotationX, RigidBodyConstraints::FreezeRotationY,
                             RigidBodyConstraints::FreezeRotationZ));
  bool continuous = body.collisionDetectionMode() != CollisionDetectionMode::Discrete && !body.isKinematic();
  if (continuous && slot.compound && slot.compound->getNumChildShapes() > 0) {
    btVector3 min, max;
    slot.compound->getAabb(btTransform::getIdentity(), min, max);
    btVector3 size = max - min;
    // The thinnest side sets the sizes, with a floor of 1 cm. A side of 0.2 m gives a threshold of
    // 0.1 m per step and a sphere of radius 0.04 m.
    float smallest = std::max(0.01f, std::min({size.x(), size.y(), size.z()}));
    rb.setCcdMotionThreshold(0.5f * smallest);
    rb.setCcdSweptSphereRadius(0.2f * smallest);
  } else {
    rb.setCcdMotionThreshold(0.0f);
    rb.setCcdSweptSphereRadius(0.0f);
  }
  // Refreshes the world-space inertia from the new mass values and the current rotation.
  rb.updateInertiaTensor();
}

// Lays out the body's solids anew and moves the rigid body's origin to the centre of mass, leaving
// the shapes where they were in the world.
void PhysicsWorld::RebuildCompound(RigidBody& body) {
  BodySlot& slot = *body.slot_;
  slot.dirty = false;
  // Emptied before the loop below, because BuildShape may free a shape the compound would still
  // point to.
  btCompoundShape& compound = *slot.compound;
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  const Node& bodyNode = body.node();
  const Vector3 bodyScale = slot.lastPose.scale;

  // Poses of the solids under the body, and the centre of mass.
  Vector3 weighted;
  float volume = 0.0f;
  for (Collider* collider : slot.solids) {
    ColliderSlot& cs = *collider->slot_;
    cs.lastPose = PoseUnder(collider->node(), &bodyNode);
    ChainUnder(collider->node(), &bodyNode, cs.chain);
    Vector3 scale = Vector3::Scale(bodyScale, cs.lastPose.scale);
    if (!cs.built || cs.builtScale != scale) BuildShape(*collider, scale);
    Vector3 position = Vector3::Scale(bodyScale, cs.lastPose.position);
    Vector3 center = position + cs.lastPose.rotation * Vector3::Scale(scale, ColliderCenter(*collider));
    // The small minimum keeps flat shapes from having no weight and the total from being zero when
    // there are solids.
    float v = std::max(Volume(cs.data), 1e-9f);
    // Sums centres by volume: volume 1 at x = 0 and volume 3 at x = 4 give 12 / 4 = 3.
    weighted += center * v;
    volume += v;
  }
  // A centre set by hand wins over the computed one; a body without solids uses its own origin.
  Vector3 com = body.centerOfMassSet_ ? body.centerOfMass_ : (volume > 0.0f ? weighted / volume : Vector3::zero);

  std::uint32_t layers = 0;
  for (std::size_t i = 0; i < slot.solids.size(); ++i) {
    Collider* collider = slot.solids[i];
    ColliderSlot& cs = *collider->slot_;
    Vector3 position = Vector3::Scale(bodyScale, cs.lastPose.position);
    // Children are placed relative to the centre of mass, since that point is the origin of a
    // Bullet body.
    btTransform child = ShapePose(*collider, position - com, cs.lastPose.rotation, cs.builtScale);
    compound.addChildShape(child, cs.shape.get());
    // Child i matches solids[i], which ColliderOf and ShapeTransform rely on.
    cs.childIndex = static_cast<int>(i);
    layers |= 1u << (cs.layer & 31);
  }
  compound.recalculateLocalAabb();
  slot.com = com;
  slot.info.layerBits = layers;
  btRigidBody& rb = *slot.rb;
  // Saved here and put back after the pose and mass change, so a rebuild does not alter the body's
  // motion.
  btVector3 linear = rb.getLinearVelocity();
  btVector3 angular = rb.getAngularVelocity();
  rb.setCenterOfMassTransform(ToBt(slot.lastPose.position, slot.lastPose.rotation) *
                              btTransform(btQuaternion::getIdentity(), ToBt(com)));
  // Runs after the children are in place, since the inertia and the sweep sizes are measured on
  // them.
  ApplyBodySettings(body);
  rb.setLinearVelocity(linear);
  rb.setAngularVelocity(angular);
  // The layer bits may have changed, so the pairs are filtered again. For a body still waiting
  // outside the world this does nothing.
  Readd(rb);
}

}  // namespace engine::detail
