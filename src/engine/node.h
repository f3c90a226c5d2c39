#pragma once
// A node is one object of a scene and its place in the hierarchy: name, layer, active flag, pose,
// ordered children, and its components. Poses are left-handed, y up, z forward, angles in degrees.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/math/math.h"
#include "engine/object.h"

namespace engine {

class Scene;

enum class Space { World, Self };

class Node final : public Object {
 public:
  // A new node at the top of `scene` (the active scene when null), or under `parent` with an identity
  // local pose.
  static Node& Create(std::string_view name, Node* parent = nullptr);
  static Node& CreateInScene(std::string_view name, Scene& scene);
  ~Node() override;

  std::string TypeName() const override { return "Node"; }

  const std::string& name() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }
  int layer() const { return layer_; }
  void SetLayer(int layer) {
    layer_ = layer;
    Changed();
  }
  void SetLayerRecursively(int layer);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string_view tag) { tag_ = tag; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Hierarchy.
  Node* parent() const { return parent_; }
  Node& root();
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Node* Child(int index) const;
  // A direct child by name, or a path of names ("Panel/Button").
  Node* Find(std::string_view path) const;
  void SetParent(Node* parent, bool keepWorldPose = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Node& ancestor) const;  // true for the node itself too
  void DetachChildren();
  // "Root/Child/Leaf".
  std::string Path() const;

  // Local pose.
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    Changed();
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& rotation) {
    localRotation_ = rotation;
    Changed();
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& angles) { SetLocalRotation(Quaternion::Euler(angles)); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    Changed();
  }
  void SetLocalPose(const Vector3& position, const Quaternion& rotation);

  // World pose.
  Vector3 position() const;
  void SetPosition(const Vector3& position);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& rotation);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& angles) { SetRotation(Quaternion::Euler(angles)); }
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  Vector3 lossyScale() const;
  Vector3 forward() const { return rotation() * Vector3::forward; }
  Vector3 up() const { return rotation() * Vector3::up; }
  Vector3 right() const { return rotation() * Vector3::right; }
  void SetForward(const Vector3& forward);
  void SetUp(const Vector3& up);
  void SetRight(const Vector3& right);

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& point) const;
  Vector3 InverseTransformPoint(const Vector3& point) const;
  Vector3 TransformDirection(const Vector3& direction) const { return rotation() * direction; }
  Vector3 InverseTransformDirection(const Vector3& direction) const;
  Vector3 TransformVector(const Vector3& vector) const;
  Vector3 InverseTransformVector(const Vector3& vector) const;

  void Translate(const Vector3& offset, Space space = Space::Self);
  void Rotate(const Vector3& eulerAngles, Space space = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);
  void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::up);
  void LookAt(const Node& target, const Vector3& worldUp = Vector3::up) { LookAt(target.position(), worldUp); }

  // Change notices, for a system that mirrors node poses (the physics world). A watched node (more Watch
  // than Unwatch calls) whose local pose, parent, active flag or layer changes goes onto a list once, until
  // TakeChanged hands the list over; an unwatched node pays one test per change.
  void Watch() { ++watchers_; }
  void Unwatch() {
    if (watchers_ > 0) --watchers_;
  }
  bool watched() const { return watchers_ != 0; }
  // Moves the changed nodes into `into` (emptied first); a node destroyed since reads false there.
  static void TakeChanged(std::vector<Ref<Node>>& into);

  // Components. Add<T> runs T's creation step inside the call, and its enable step when the node is
  // active.
  template <class T, class... A>
  T& Add(A&&... args);
  template <class T>
  T* Get() const;
  template <class T>
  std::vector<T*> GetAll() const;
  template <class T>
  T* GetInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetAllInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }

  // Attaches an already constructed component; with runCreate false the caller runs
  // Lifecycle::Create later (templates read fields first).
  Component& Attach(std::unique_ptr<Component> component, std::uint8_t steps, bool runCreate = true);

 private:
  friend class Lifecycle;
  friend class Scene;
  friend class Scenes;
  Node(std::string_view name, Scene* scene);
  void UpdateActiveInHierarchy(bool parentActive);
  void SetSceneRecursively(Scene* scene);
  void Changed() {
    if (watchers_) Notice();
  }
  void Notice();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool noticed_ = false;  // on the changed list
  std::uint32_t watchers_ = 0;
  Scene* scene_ = nullptr;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vector3 localPosition_;
  Quaternion localRotation_ = Quaternion::identity;
  Vector3 localScale_ = Vector3::one;
};

// Which per-frame steps a class overrides: the engine steps only those, so an idle component costs nothing.
namespace detail {
enum StepBits : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };
template <class T>
constexpr std::uint8_t StepsOf() {
  std::uint8_t steps = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) steps |= kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>) steps |= kLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), void (Component::*)()>) steps |= kFixedUpdate;
  return steps;
}
}  // namespace detail

template <class T, class... A>
T& Node::Add(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "Add<T> takes a component type");
  auto component = std::make_unique<T>(std::forward<A>(args)...);
  T& ref = *component;
  Attach(std::move(component), detail::StepsOf<T>());
  return ref;
}

template <class T>
T* Node::Get() const {
  for (const auto& component : components_)
    if (auto* found = dynamic_cast<T*>(component.get())) return found;
  return nullptr;
}

template <class T>
std::vector<T*> Node::GetAll() const {
  std::vector<T*> out;
  for (const auto& component : components_)
    if (auto* found = dynamic_cast<T*>(component.get())) out.push_back(found);
  return out;
}

template <class T>
void Node::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& component : components_) {
    if (auto* found = dynamic_cast<T*>(component.get())) {
      out.push_back(found);
      if (firstOnly) return;
    }
  }
  for (const auto& child : children_) {
    child->CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* Node::GetInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Node::GetAllInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <class T>
T* Node::GetInParent() const {
  for (const Node* node = this; node; node = node->parent_)
    if (T* found = node->Get<T>()) return found;
  return nullptr;
}

template <class T>
T* Component::Get() const {
  return node_->Get<T>();
}

// Marks an object for destruction at the end of this frame, or after `delay` seconds of scaled time.
void Destroy(Object* object, float delay = 0.0f);
inline void Destroy(Object& object, float delay = 0.0f) { Destroy(&object, delay); }
template <class T>
void Destroy(const Ref<T>& ref, float delay = 0.0f) {
  T* object = ref.get();
  if constexpr (std::is_base_of_v<Object, T>) {
    Destroy(static_cast<Object*>(object), delay);
  } else {
    Destroy(dynamic_cast<Object*>(object), delay);
  }
}
// Destroys at once (the destruction steps run inside the call).
void DestroyImmediate(Object* object);

}  // namespace engine
