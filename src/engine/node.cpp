/*
 * Implements the scene tree: ownership, order, activation and poses of nodes. A parent, or the
 * scene for a root, owns its nodes through unique_ptr, while parent_ and scene_ are plain back
 * pointers that must be updated together with those lists. Only local poses are stored; world
 * values are computed on demand by walking up the parents, and the world setters convert back into
 * the parent's space. Changes to a watched node put that node, not its descendants, on one shared
 * list that TakeChanged empties. Creation, activation and destruction steps are left to Lifecycle.
 */
#include "engine/node.h"

#include <algorithm>

#include "engine/lifecycle.h"
#include "engine/scene.h"

namespace engine {
namespace {

// Divides axis by axis and gives 0 where the scale is 0, which keeps infinities and NaN out of
// poses: (6, 4, 2) by (2, 0, 1) gives (3, 0, 2).
Vector3 SafeInverseScale(const Vector3& v, const Vector3& scale) {
  auto divide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return Vector3(divide(v.x, scale.x), divide(v.y, scale.y), divide(v.z, scale.z));
}

std::vector<Ref<Node>>& ChangedNodes() {
  static std::vector<Ref<Node>> nodes;
  return nodes;
}

}  // namespace

Node::Node(std::string_view name, Scene* scene) : name_(name), scene_(scene) {}

// Left to the implicit order, components_ would be destroyed before children_, as it is declared
// later. Popping from the back removes the youngest sibling first.
Node::~Node() {
  // Children go first, as they were created after their parent.
  while (!children_.empty()) children_.pop_back();
  components_.clear();
}

Node& Node::Create(std::string_view name, Node* parent) {
  if (parent) {
    auto node = std::unique_ptr<Node>(new Node(name, parent->scene_));
    node->parent_ = parent;
    // Taken over without an activation call: a node made below an inactive parent simply starts
    // out inactive.
    node->activeInHierarchy_ = parent->activeInHierarchy_;
    Node& ref = *node;
    parent->children_.push_back(std::move(node));
    return ref;
  }
  Scene* scene = Scenes::CreationTarget();
  // With no scene to create in, one named "Main" is made, so a root node can be created at any
  // time.
  if (!scene) scene = &Scenes::CreateEmpty("Main");
  return CreateInScene(name, *scene);
}

Node& Node::CreateInScene(std::string_view name, Scene& scene) {
  auto node = std::unique_ptr<Node>(new Node(name, &scene));
  Node& ref = *node;
  scene.roots_.push_back(std::move(node));
  return ref;
}

// The component has its node and its place in the list before Lifecycle sees it, so its creation
// step can already look up its siblings. The reference stays valid if that step attaches more
// components, because the vector moves only the pointers.
Component& Node::Attach(std::unique_ptr<Component> component, std::uint8_t steps, bool runCreate) {
  Component& ref = *component;
  ref.node_ = this;
  components_.push_back(std::move(component));
  Lifecycle::Register(ref, steps);
  if (runCreate) Lifecycle::Create(ref);
  return ref;
}

// Reached through Changed() when the node is watched. The flag keeps the list free of duplicates:
// three moves between two TakeChanged calls leave one entry.
void Node::Notice() {
  if (noticed_) return;
  noticed_ = true;
  ChangedNodes().emplace_back(this);
}

void Node::TakeChanged(std::vector<Ref<Node>>& into) {
  into.clear();
  // The swap leaves the caller's emptied vector as the new list, so its storage is reused.
  // Clearing the flags afterwards lets the same nodes be listed again.
  into.swap(ChangedNodes());
  for (const Ref<Node>& ref : into)
    if (Node* node = ref.get()) node->noticed_ = false;
}

void Node::SetLayerRecursively(int layer) {
  layer_ = layer;
  Changed();
  for (auto& child : children_) child->SetLayerRecursively(layer);
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Changed();
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Stops where the effective state stays the same, since everything below depends on it alone. A
// child switched off itself therefore stays off, with its subtree, when the parent turns on.
void Node::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    Lifecycle::NodeActivationChanged(*this, true);
    // Parents are activated before their children and deactivated after them. Indexing, with the
    // size read again each time, stays valid if a lifecycle step adds children and the vector
    // reallocates.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(true);
  } else {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(false);
    Lifecycle::NodeActivationChanged(*this, false);
  }
}

void Node::SetSceneRecursively(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->SetSceneRecursively(scene);
}

Node& Node::root() {
  Node* node = this;
  while (node->parent_) node = node->parent_;
  return *node;
}

Node* Node::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

// "Panel/Button" first looks for "Panel" among the children, then for "Button" below it. Empty
// parts are skipped, so "/Panel/" equals "Panel" and an empty path returns this node. The first
// child of a matching name is taken without backtracking: if it lacks the next part the result is
// null, even when a later namesake has it.
Node* Node::Find(std::string_view path) const {
  const Node* node = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const Node* next = nullptr;
    for (const auto& child : node->children_) {
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    node = next;
  }
  return const_cast<Node*>(node);
}

void Node::SetParent(Node* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  for (Node* p = parent; p; p = p->parent_)
    if (p == this) return;  // a node cannot go below itself
  // The world pose has to be read while the old parent is still linked.
  Vector3 worldPosition = position();
  Quaternion worldRotation = rotation();
  Vector3 worldScale = lossyScale();

  std::unique_ptr<Node> self;
  auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; });
  if (it == siblings.end()) return;
  // Ownership is held here between the two lists; erasing the entry without this move would
  // destroy the node.
  self = std::move(*it);
  siblings.erase(it);

  parent_ = parent;
  Changed();
  if (parent) {
    // A move below a node of another scene takes the whole subtree along, as each node stores its
    // own scene pointer.
    if (parent->scene_ != scene_) SetSceneRecursively(parent->scene_);
    parent->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  if (keepWorldPose) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    // A world scale of 6 below a parent scale of 2 becomes a local scale of 3.
    localScale_ = parent ? SafeInverseScale(worldScale, parent->lossyScale()) : worldScale;
  }
  // Runs last, so that lifecycle steps see the node in its new place.
  UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

int Node::GetSiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

// The index is the final position, clamped to the list. Moving A to 2 in A, B, C, D first leaves
// B, C, D, and inserting at 2 gives B, C, A, D. A node missing from its list is left alone.
void Node::SetSiblingIndex(int index) {
  auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  int current = GetSiblingIndex();
  if (current < 0) return;
  int last = static_cast<int>(siblings.size()) - 1;
  index = std::clamp(index, 0, last);
  if (index == current) return;
  auto self = std::move(siblings[static_cast<std::size_t>(current)]);
  siblings.erase(siblings.begin() + current);
  siblings.insert(siblings.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
  const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  SetSiblingIndex(static_cast<int>(siblings.size()) - 1);
}

bool Node::IsChildOf(const Node& ancestor) const {
  for (const Node* node = this; node; node = node->parent_)
    if (node == &ancestor) return true;
  return false;
}

// Each SetParent call takes the child out of children_, which ends the loop. Going from the back,
// children A, B, C are appended to the scene's roots as C, B, A.
void Node::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

std::string Node::Path() const {
  std::string path = name_;
  for (const Node* node = parent_; node; node = node->parent_) path = node->name_ + "/" + path;
  return path;
}

void Node::SetLocalPose(const Vector3& position, const Quaternion& rotation) {
  localPosition_ = position;
  localRotation_ = rotation;
  Changed();
}

// Scales, rotates, then offsets, and passes the result up to the parent. With local x 1, scale 2
// and no rotation, a point at x 3 lands at 1 + 2 * 3 = 7.
Vector3 Node::TransformPoint(const Vector3& point) const {
  Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, point);
  return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint from the root downwards, so the parents' part comes off first; then (7 -
// 1) / 2 gives 3 again.
Vector3 Node::InverseTransformPoint(const Vector3& point) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(point) : point;
  return SafeInverseScale(Quaternion::Inverse(localRotation_) * (p - localPosition_), localScale_);
}

// Leaves out the positions but keeps the scale, whereas TransformDirection applies the rotation
// alone.
Vector3 Node::TransformVector(const Vector3& vector) const {
  Vector3 v = localRotation_ * Vector3::Scale(localScale_, vector);
  return parent_ ? parent_->TransformVector(v) : v;
}

Vector3 Node::InverseTransformVector(const Vector3& vector) const {
  Vector3 v = parent_ ? parent_->InverseTransformVector(vector) : vector;
  return SafeInverseScale(Quaternion::Inverse(localRotation_) * v, localScale_);
}

Vector3 Node::InverseTransformDirection(const Vector3& direction) const {
  return Quaternion::Inverse(rotation()) * direction;
}

// The local position is already in the parent's space, so this node's own rotation and scale play
// no part.
Vector3 Node::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Node::SetPosition(const Vector3& position) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
  Changed();
}

Quaternion Node::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Node::SetRotation(const Quaternion& rotation) {
  // Solves parent * local = world for the local rotation; the order matters, as quaternion
  // products do not commute.
  localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * rotation : rotation;
  Changed();
}

void Node::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

// A product per axis, exact only while no rotation sits below an uneven scale; the shear that
// would cause shows only in localToWorldMatrix.
Vector3 Node::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Node::SetForward(const Vector3& forward) { SetRotation(Quaternion::LookRotation(forward)); }
// Starts from the fixed world axis, not from the present pose, so any earlier turn about that axis
// is lost. SetRight does the same.
void Node::SetUp(const Vector3& up) { SetRotation(Quaternion::FromToRotation(Vector3::up, up)); }
void Node::SetRight(const Vector3& right) { SetRotation(Quaternion::FromToRotation(Vector3::right, right)); }

Matrix4x4 Node::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Node::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

void Node::Translate(const Vector3& offset, Space space) {
  // An offset in the node's own space is turned but not scaled: one unit forward is one world unit
  // even at scale 5.
  SetPosition(position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Node::Rotate(const Vector3& eulerAngles, Space space) {
  Quaternion delta = Quaternion::Euler(eulerAngles);
  if (space == Space::Self) {
    // Multiplying on the right turns about the node's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * delta);
  } else {
    SetRotation(delta * rotation());
  }
}

void Node::Rotate(const Vector3& axis, float angle, Space space) {
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
  } else {
    SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
  }
}

// Turns the offset from the point and the node itself by the same amount: half a turn about y
// around the origin takes (1, 0, 0) to (-1, 0, 0) and leaves it facing the opposite way.
void Node::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  Quaternion delta = Quaternion::AngleAxis(angle, axis);
  SetPosition(point + delta * (position() - point));
  SetRotation(delta * rotation());
}

void Node::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 forward = target - position();
  // Compares squared lengths, so a target closer than about 0.000001 gives no usable direction and
  // the rotation is kept.
  if (forward.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(forward, worldUp));
}

// Null is ignored, so a Ref whose object is already gone can be passed on as it is.
void Destroy(Object* object, float delay) {
  if (object) Lifecycle::MarkForDestroy(*object, delay);
}

void DestroyImmediate(Object* object) {
  if (object) Lifecycle::DestroyNow(*object);
}

}  // namespace engine
