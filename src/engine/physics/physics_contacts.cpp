/*
 * Turns Bullet's current contact points into enter, stay and exit calls on components.
 * ProcessContacts gathers the touching points in raw_, sorts them by pair key and walks them
 * alongside pairs_, the sorted pairs of the previous run, to see which pairs are new, kept or
 * gone. The resulting calls are queued and made only after pairs_ has been replaced. Receivers may
 * destroy colliders, bodies or nodes, so the queue holds Refs and copied values, which are checked
 * again before use.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <functional>

#include "engine/guard.h"
#include "engine/node.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {
namespace {

// Contact points closer than this count as touching (Bullet keeps points a little apart too).
constexpr float kTouchDistance = 0.01f;

enum class CallKind : std::uint8_t { Enter, Stay, Exit };

// One collider's part in a call, captured before any receiver runs. The velocity is filled in only
// for a non-kinematic body.
struct SideData {
  Ref<Collider> collider;
  Ref<RigidBody> body;
  Vector3 velocity;
};

// The points are a half-open index range, left empty for triggers and exits.
struct Call {
  CallKind kind;
  bool trigger;
  SideData first, second;
  std::size_t pointBegin, pointEnd;
};

// Lists the components before calling any, because a receiver may add or remove components on this
// node. One added meanwhile is not called this time.
void CallReceivers(Node& node, std::vector<Ref<Component>>& scratch, const char* step,
                   const std::function<void(Component&)>& call) {
  scratch.clear();
  for (const auto& component : node.components()) scratch.emplace_back(component.get());
  for (auto& ref : scratch) {
    Component* component = ref.get();
    // Tested just before each call, since an earlier receiver may have disabled or destroyed this
    // one.
    if (!component || component->destroyPending() || !component->isActiveAndEnabled()) continue;
    GuardedNamed([component] { return component->TypeName(); }, step, [&] { call(*component); });
  }
}

}  // namespace

void PhysicsWorld::ProcessContacts() {
  raw_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    const int count = manifold->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* object0 = manifold->getBody0();
    const btCollisionObject* object1 = manifold->getBody1();
    for (int p = 0; p < count; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      if (point.getDistance() > kTouchDistance) continue;
      // A body can carry several colliders, so the point's index goes along with the object to
      // find the one touched.
      Collider* c0 = ColliderOf(object0, point.m_index0);
      Collider* c1 = ColliderOf(object1, point.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // The lower serial goes first whichever way round Bullet lists the objects, so a pair looks
      // the same on each run. If object 0 has serial 7 and object 1 has 3, object 1's collider is
      // first and the normal is negated. The stored normal thus points from second towards first.
      bool zeroFirst = c0->slot_->serial < c1->slot_->serial;
      Vector3 normal = FromBt(point.m_normalWorldOnB);  // from object 1 towards object 0
      RawContact contact;
      contact.key = PairKey(c0->slot_->serial, c1->slot_->serial);
      contact.first = zeroFirst ? c0 : c1;
      contact.second = zeroFirst ? c1 : c0;
      contact.point = (FromBt(point.getPositionWorldOnA()) + FromBt(point.getPositionWorldOnB())) * 0.5f;
      contact.normal = zeroFirst ? normal : -normal;
      contact.separation = point.getDistance();
      raw_.push_back(contact);
    }
  }
  // Brings together the points of a pair that come from different manifolds, and puts the keys in
  // the ascending order that the walk below needs.
  std::stable_sort(raw_.begin(), raw_.end(), [](const RawContact& a, const RawContact& b) { return a.key < b.key; });

  auto side = [](Collider* collider) {
    SideData data;
    data.collider = collider;
    if (RigidBody* body = collider->slot_->body) {
      data.body = body;
      if (!body->isKinematic() && body->slot_->rb) data.velocity = body->slot_->stepVelocity;
    }
    return data;
  };

  std::vector<Call> calls;
  nextPairs_.clear();
  std::size_t previous = 0;
  // Both lists ascend, so an old pair with a key below the current one has no contact left. With
  // old keys 5, 8, 9 and new keys 5, 9, reaching 9 queues an exit for 8, and 5 and 9 are stays.
  auto exitUpTo = [&](std::uint64_t key) {
    while (previous < pairs_.size() && pairs_[previous].key < key) {
      const PairState& old = pairs_[previous++];
      Collider* a = old.first.get();
      Collider* b = old.second.get();
      // Pairs with a destroyed or unregistered collider are dropped without an exit call.
      if (!a || !b || !a->slot_->registered || !b->slot_->registered) continue;
      calls.push_back(Call{CallKind::Exit, old.trigger, side(a), side(b), 0, 0});
    }
  };
  for (std::size_t i = 0; i < raw_.size();) {
    std::size_t end = i;
    while (end < raw_.size() && raw_[end].key == raw_[i].key) ++end;
    const RawContact& contact = raw_[i];
    bool trigger = contact.first->isTrigger() || contact.second->isTrigger();
    exitUpTo(contact.key);
    // exitUpTo has passed all smaller keys, so comparing the next old pair is enough.
    bool existed = previous < pairs_.size() && pairs_[previous].key == contact.key;
    if (existed) ++previous;
    nextPairs_.push_back(PairState{contact.key, contact.first, contact.second, trigger});
    calls.push_back(Call{existed ? CallKind::Stay : CallKind::Enter, trigger, side(contact.first),
                         side(contact.second), trigger ? 0 : i, trigger ? 0 : end});
    i = end;
  }
  exitUpTo(~0ull);  // serials are 32-bit, so no real key reaches this
  // The new pairs are in place before the early return and before any receiver runs. Swapping also
  // keeps both buffers for reuse.
  pairs_.swap(nextPairs_);
  if (calls.empty()) return;

  // Exits first, then entries, then stays.
  std::stable_sort(calls.begin(), calls.end(), [](const Call& a, const Call& b) {
    auto rank = [](CallKind k) { return k == CallKind::Exit ? 0 : (k == CallKind::Enter ? 1 : 2); };
    return rank(a.kind) < rank(b.kind);
  });
  // The indices in calls refer to this copy, so they hold even if raw_ changes while receivers
  // run.
  std::vector<RawContact> points(raw_.begin(), raw_.end());
  std::vector<Ref<Component>> scratch;
  Collision collision;
  for (const Call& call : calls) {
    for (int s = 0; s < 2; ++s) {
      const SideData& self = s == 0 ? call.first : call.second;
      const SideData& other = s == 0 ? call.second : call.first;
      Collider* selfCollider = self.collider.get();
      Collider* otherCollider = other.collider.get();
      if (!selfCollider || !otherCollider) continue;
      Node& node = selfCollider->node();
      RigidBody* body = self.body.get();
      // Left null when the body sits on the collider's own node, whose components would otherwise
      // be called twice.
      Node* bodyNode = body && &body->node() != &node ? &body->node() : nullptr;
      if (call.trigger) {
        const char* step = call.kind == CallKind::Enter ? "OnTriggerEnter"
                           : call.kind == CallKind::Stay ? "OnTriggerStay" : "OnTriggerExit";
        auto fn = [&](Component& c) {
          // Looked up for each receiver, because the one before may have destroyed the other
          // collider.
          Collider* target = other.collider.get();
          if (!target) return;
          if (call.kind == CallKind::Enter) c.OnTriggerEnter(*target);
          else if (call.kind == CallKind::Stay) c.OnTriggerStay(*target);
          else c.OnTriggerExit(*target);
        };
        CallReceivers(node, scratch, step, fn);
        // bodyNode is a plain pointer, so self.body is tested again in case the calls just made
        // destroyed the body.
        if (bodyNode && self.body) CallReceivers(*bodyNode, scratch, step, fn);
        continue;
      }
      collision.collider = other.collider;
      collision.rigidBody = other.body;
      RigidBody* otherBody = other.body.get();
      collision.node = otherBody ? Ref<Node>(&otherBody->node()) : Ref<Node>(&otherCollider->node());
      // Seen from this side: with own velocity 2 and the other's -3 along an axis, it is -5, and
      // the other side gets 5.
      collision.relativeVelocity = other.velocity - self.velocity;
      collision.contacts.clear();
      for (std::size_t p = call.pointBegin; p < call.pointEnd; ++p) {
        const RawContact& raw = points[p];
        ContactPoint contact;
        contact.point = raw.point;
        // Flipped for the second collider, so each side gets a normal pointing from the other
        // collider towards itself.
        contact.normal = s == 0 ? raw.normal : -raw.normal;
        contact.separation = raw.separation;
        contact.thisCollider = self.collider;
        contact.otherCollider = other.collider;
        collision.contacts.push_back(contact);
      }
      const char* step = call.kind == CallKind::Enter ? "OnCollisionEnter"
                         : call.kind == CallKind::Stay ? "OnCollisionStay" : "OnCollisionExit";
      auto fn = [&](Component& c) {
        if (call.kind == CallKind::Enter) c.OnCollisionEnter(collision);
        else if (call.kind == CallKind::Stay) c.OnCollisionStay(collision);
        else c.OnCollisionExit(collision);
      };
      CallReceivers(node, scratch, step, fn);
      if (bodyNode && self.body) CallReceivers(*bodyNode, scratch, step, fn);
    }
  }
}

}  // namespace engine::detail
