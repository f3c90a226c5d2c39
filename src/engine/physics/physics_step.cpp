#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/time.h"

namespace engine::detail {

void PhysicsWorld::FlushPending() {
  pending_ = false;
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    Collider* collider = colliders_[i];
    ColliderSlot& slot = *collider->slot_;
    if (!slot.dirty) continue;
    slot.dirty = false;
    Detach(*collider);
    Attach(*collider);
  }
  for (RigidBody* body : bodies_)
    if (body->slot_->dirty) RebuildCompound(*body);
  if (jointsDirty_) RebuildJoints();
  UpdateMemberships();
  pending_ = false;
}

void PhysicsWorld::SyncBodies() {
  for (RigidBody* body : bodies_) {
    BodySlot& slot = *body->slot_;
    Pose pose = PoseUnder(body->node(), nullptr);
    if (SamePose(pose, slot.lastPose)) continue;
    bool rescaled = pose.scale != slot.lastPose.scale;
    slot.lastPose = pose;
    slot.previousStep = slot.currentStep = pose;
    btRigidBody& rb = *slot.rb;
    rb.setCenterOfMassTransform(ToBt(pose.position, pose.rotation) * btTransform(btQuaternion::getIdentity(), ToBt(slot.com)));
    if (!body->isKinematic()) rb.activate(true);
    if (InWorld(rb)) world_->updateSingleAabb(&rb);
    if (rescaled) {
      for (Collider* collider : slot.solids) collider->slot_->built = false;
      slot.dirty = true;
      pending_ = true;
    }
  }
}

void PhysicsWorld::SyncColliders() {
  Node::TakeChanged(changedNodes_);
  if (syncedBodiesVersion_ != bodiesVersion_) {
    // A body came or went: any collider may belong to another body now.
    syncedBodiesVersion_ = bodiesVersion_;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
      SyncCollider(*colliders_[i]);
      WatchNodes(*colliders_[i]);
    }
  } else {
    for (const Ref<Node>& ref : changedNodes_)
      if (const Node* node = ref.get(); node && node->watched()) CollectChanged(*node);
    // In the world's order, as a pass over every collider would meet them.
    std::sort(toSync_.begin(), toSync_.end(),
              [](const Collider* a, const Collider* b) { return a->slot_->index < b->slot_->index; });
    for (Collider* collider : toSync_) {
      collider->slot_->queued = false;
      SyncCollider(*collider);
      WatchNodes(*collider);
    }
    toSync_.clear();
  }
  changedNodes_.clear();
  for (RigidBody* body : bodies_) {
    BodySlot& slot = *body->slot_;
    if (!slot.childMoved) continue;
    slot.childMoved = false;
    slot.compound->recalculateLocalAabb();
    if (InWorld(*slot.rb)) world_->updateSingleAabb(slot.rb.get());
  }
}

// The colliders on a changed node and below it. Only watched nodes lead to colliders that watch the changed
// one: every node between a collider and a node it watches is watched by it too.
void PhysicsWorld::CollectChanged(const Node& node) {
  for (const auto& component : node.components()) {
    auto* collider = dynamic_cast<Collider*>(component.get());
    if (!collider) continue;
    ColliderSlot& slot = *collider->slot_;
    if (!slot.registered || slot.queued) continue;
    slot.queued = true;
    toSync_.push_back(collider);
  }
  for (int i = 0, count = node.ChildCount(); i < count; ++i) {
    const Node& child = *node.Child(i);
    if (child.watched()) CollectChanged(child);
  }
}

// Watches the nodes that place the collider now, when they are not those it already watches (a node
// destroyed since reads false and is passed by).
void PhysicsWorld::WatchNodes(Collider& collider) {
  ColliderSlot& slot = *collider.slot_;
  const Node* stop = (slot.body && !slot.object) ? &slot.body->node() : nullptr;
  std::vector<Ref<Node>>& watching = slot.watching;
  std::size_t i = 0;
  bool same = true;
  Node* node = &collider.node();
  do {
    if (i >= watching.size() || watching[i] != node) {
      same = false;
      break;
    }
    ++i;
    node = node->parent();
  } while (node && node != stop);
  if (same && i == watching.size()) return;
  UnwatchNodes(collider);
  node = &collider.node();
  do {
    node->Watch();
    watching.emplace_back(node);
    node = node->parent();
  } while (node && node != stop);
}

void PhysicsWorld::UnwatchNodes(Collider& collider) {
  for (const Ref<Node>& ref : collider.slot_->watching)
    if (Node* node = ref.get()) node->Unwatch();
  collider.slot_->watching.clear();
}

void PhysicsWorld::SyncCollider(Collider& collider) {
  ColliderSlot& slot = *collider.slot_;
  const Node& node = collider.node();
  // Hierarchy: re-parented, or a body appeared or went above it.
  const Node* stop = (slot.body && !slot.object) ? &slot.body->node() : nullptr;
  bool sameChain = true;
  Pose pose = PoseUnder(node, stop, &slot.chain, &sameChain);
  if (!sameChain || slot.bodiesVersion != bodiesVersion_) {
    slot.bodiesVersion = bodiesVersion_;
    if (!sameChain || NearestBody(node) != slot.body) {
      Detach(collider);
      Attach(collider);
      return;
    }
  }
  if (node.layer() != slot.layer) {
    slot.layer = node.layer();
    if (slot.object) {
      slot.info.layerBits = 1u << (slot.layer & 31);
      Readd(*slot.object);
    } else if (slot.body) {
      slot.body->slot_->dirty = true;
      pending_ = true;
    }
  }
  if (SamePose(pose, slot.lastPose)) return;
  if (slot.object) {
    if (pose.scale != slot.builtScale) {
      Detach(collider);
      slot.built = false;
      Attach(collider);
      return;
    }
    slot.lastPose = pose;
    slot.object->setWorldTransform(ShapePose(collider, pose.position, pose.rotation, pose.scale));
    world_->updateSingleAabb(slot.object.get());
    if (!slot.body) ++staticChanges_;
  } else if (slot.body && slot.childIndex >= 0) {
    BodySlot& body = *slot.body->slot_;
    Vector3 scale = Vector3::Scale(body.lastPose.scale, pose.scale);
    slot.lastPose = pose;
    if (scale != slot.builtScale) {
      slot.built = false;
      body.dirty = true;
      pending_ = true;
      return;
    }
    Vector3 position = Vector3::Scale(body.lastPose.scale, pose.position);
    body.compound->updateChildTransform(slot.childIndex,
                                        ShapePose(collider, position - body.com, pose.rotation, slot.builtScale), false);
    body.childMoved = true;
  } else {
    slot.lastPose = pose;
  }
}

// What the world's pass over every object does, for the only objects that can be awake: bodies and the
// triggers riding on them (statics sleep), in the world's order so the broadphase sees the same updates.
void PhysicsWorld::UpdateMovingAabbs() {
  std::vector<btCollisionObject*>& moving = movingObjects_;
  moving.clear();
  for (RigidBody* body : bodies_) {
    BodySlot& slot = *body->slot_;
    if (InWorld(*slot.rb)) moving.push_back(slot.rb.get());
    for (Collider* collider : slot.triggers) moving.push_back(collider->slot_->object.get());
  }
  std::sort(moving.begin(), moving.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
  });
  for (btCollisionObject* object : moving)
    if (object->isActive()) world_->updateSingleAabb(object);
}

void PhysicsWorld::PlaceRidingTriggers() {
  for (RigidBody* body : bodies_) {
    for (Collider* collider : body->slot_->triggers) {
      ColliderSlot& slot = *collider->slot_;
      Pose pose = PoseUnder(collider->node(), nullptr);
      if (SamePose(pose, slot.lastPose)) continue;
      slot.lastPose = pose;
      slot.object->setWorldTransform(ShapePose(*collider, pose.position, pose.rotation, slot.builtScale));
    }
  }
}

void PhysicsWorld::ApplyForces(float dt) {
  for (RigidBody* body : bodies_) {
    BodySlot& slot = *body->slot_;
    btRigidBody& rb = *slot.rb;
    if (body->isKinematic()) {
      slot.pendingForce = slot.pendingTorque = slot.pendingAcceleration = slot.pendingAngularAcceleration = Vector3::zero;
      slot.pendingVelocity = slot.pendingAngularVelocity = Vector3::zero;
      slot.stepVelocity = Vector3::zero;
      continue;
    }
    bool pushed = slot.pendingVelocity != Vector3::zero || slot.pendingAngularVelocity != Vector3::zero ||
                  slot.pendingAcceleration != Vector3::zero || slot.pendingAngularAcceleration != Vector3::zero ||
                  slot.pendingForce != Vector3::zero || slot.pendingTorque != Vector3::zero;
    if (pushed) rb.activate(true);
    if (!rb.isActive()) {
      slot.stepVelocity = FromBt(rb.getLinearVelocity());
      continue;
    }
    btVector3 v = rb.getLinearVelocity() + ToBt(slot.pendingVelocity + slot.pendingAcceleration * dt);
    btVector3 w = rb.getAngularVelocity() + ToBt(slot.pendingAngularVelocity + slot.pendingAngularAcceleration * dt);
    v *= 1.0f / (1.0f + std::max(0.0f, body->drag()) * dt);
    w *= 1.0f / (1.0f + std::max(0.0f, body->angularDrag()) * dt);
    v *= rb.getLinearFactor();
    w *= rb.getAngularFactor();
    float limit = body->maxAngularVelocity();
    float speed = w.length();
    if (speed > limit && speed > 0.0f) w *= limit / speed;
    rb.setLinearVelocity(v);
    rb.setAngularVelocity(w);
    if (slot.pendingForce != Vector3::zero) rb.applyCentralForce(ToBt(slot.pendingForce));
    if (slot.pendingTorque != Vector3::zero) rb.applyTorque(ToBt(slot.pendingTorque));
    slot.pendingForce = slot.pendingTorque = slot.pendingAcceleration = slot.pendingAngularAcceleration = Vector3::zero;
    slot.pendingVelocity = slot.pendingAngularVelocity = Vector3::zero;
    slot.stepVelocity = FromBt(v);
  }
}

void PhysicsWorld::StepWheels(float dt) {
  if (wheels_.empty()) return;
  // Each wheel carries an equal share of its body's weight.
  std::vector<std::pair<RigidBody*, int>>& counts = wheelCounts_;
  counts.clear();
  for (WheelCollider* wheel : wheels_) {
    RigidBody* body = wheel->isActiveAndEnabled() ? NearestBody(wheel->node()) : nullptr;
    wheel->body_ = body;
    if (!body) continue;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& e) { return e.first == body; });
    if (it == counts.end()) counts.emplace_back(body, 1);
    else ++it->second;
  }
  for (std::size_t i = 0; i < wheels_.size(); ++i) {
    WheelCollider* wheel = wheels_[i];
    RigidBody* body = wheel->body_.get();
    int count = 1;
    for (const auto& e : counts)
      if (e.first == body) count = e.second;
    wheel->Step(*this, dt, count);
  }
}

void PhysicsWorld::WriteBack() {
  // Parents before children, so a child body's own pose is written last.
  for (RigidBody* body : writeOrder_) {
    int depth = 0;
    for (const Node* n = body->node().parent(); n; n = n->parent()) ++depth;
    body->slot_->depth = depth;
  }
  std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                   [](const RigidBody* a, const RigidBody* b) { return a->slot_->depth < b->slot_->depth; });
  for (RigidBody* body : writeOrder_) {
    BodySlot& slot = *body->slot_;
    if (body->isKinematic() || !slot.rb->isActive()) continue;
    const btTransform& t = slot.rb->getCenterOfMassTransform();
    Quaternion rotation = FromBt(t.getRotation());
    Vector3 position = FromBt(t.getOrigin()) - rotation * slot.com;
    body->node().SetPositionAndRotation(position, rotation);
  }
  for (RigidBody* body : writeOrder_) {
    BodySlot& slot = *body->slot_;
    if (body->isKinematic()) continue;
    Pose pose = PoseUnder(body->node(), nullptr);
    slot.previousStep = slot.currentStep;
    slot.currentStep = pose;
    slot.lastPose = pose;
  }
}

void PhysicsWorld::PhysicsStep(float dt) {
  Flush();
  SyncBodies();
  SyncColliders();
  Flush();
  PlaceRidingTriggers();
  ApplyForces(dt);
  StepWheels(dt);
  world_->stepSimulation(dt, 0, dt);
  ++stepCount_;
  // Static objects settle into the broadphase's fixed tree one by one, which leaves it lopsided for a
  // road laid out in a line (rays then walk most of it); rebuild the trees, at most twice a second.
  // Top-down all the way to small groups: Bullet's default pairs up the last 128 leaves of a branch
  // bottom-up, which costs the cube of their count.
  ++stepsSinceRebuild_;
  if (staticChanges_ > 0 && stepsSinceRebuild_ >= 25) {
    constexpr int kBottomUpLeaves = 8;
    auto& broadphase = static_cast<btDbvtBroadphase&>(*broadphase_);
    broadphase.m_sets[0].optimizeTopDown(kBottomUpLeaves);
    broadphase.m_sets[1].optimizeTopDown(kBottomUpLeaves);
    staticChanges_ = 0;
    stepsSinceRebuild_ = 0;
  }
  // Limit spin after the solver too, and keep frozen axes frozen.
  for (RigidBody* body : bodies_) {
    if (body->isKinematic()) continue;
    btRigidBody& rb = *body->slot_->rb;
    btVector3 w = rb.getAngularVelocity() * rb.getAngularFactor();
    float speed = w.length();
    if (speed > body->maxAngularVelocity() && speed > 0.0f) w *= body->maxAngularVelocity() / speed;
    rb.setAngularVelocity(w);
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
  }
  WriteBack();
  PlaceRidingTriggers();
  UpdateMovingAabbs();
  ProcessContacts();
}

void PhysicsWorld::Animate() {
  if (bodies_.empty()) return;
  float alpha = static_cast<float>((Time::time() - Time::fixedTime()) / Time::fixedDelta());
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  for (RigidBody* body : writeOrder_) {
    if (body->interpolation() != RigidBodyInterpolation::Interpolate || body->isKinematic()) continue;
    BodySlot& slot = *body->slot_;
    Node& node = body->node();
    // A node moved by game code since the step keeps that pose; the next step takes it as a teleport.
    if (!SamePose(PoseUnder(node, nullptr), slot.lastPose)) continue;
    if (SamePose(slot.previousStep, slot.currentStep)) continue;
    Vector3 position = Vector3::LerpUnclamped(slot.previousStep.position, slot.currentStep.position, alpha);
    Quaternion rotation = Quaternion::Slerp(slot.previousStep.rotation, slot.currentStep.rotation, alpha);
    node.SetPositionAndRotation(position, rotation);
    slot.lastPose = PoseUnder(node, nullptr);
  }
}

}  // namespace engine::detail
