#pragma once
// Objects and weak handles. Every node and component is an Object with a slot in one table; a Ref<T> holds
// the slot index and the generation it saw, so it reads false once its object is gone (at the end of the
// frame in which it was destroyed) and never dangles.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Thrown by `->` on an empty or dead handle; the engine's guard logs it and the frame goes on.
class NullReference : public std::runtime_error {
 public:
  explicit NullReference(const std::string& what) : std::runtime_error(what) {}
};

class Object;

namespace detail {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

// Main thread only. Slot 0 is never used, so a zero index means "no object".
struct ObjectTable {
  static inline std::vector<Slot> slots{Slot{}};
  static inline std::vector<std::uint32_t> freeSlots;
};

std::string DemangledName(const std::type_info& type);

}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // 0 once the object is gone (its handles read false even while its memory waits for the frame's end).
  std::uint32_t slotIndex() const { return slot_; }
  std::uint32_t slotGeneration() const { return detail::ObjectTable::slots[slot_].generation; }
  // True from the moment Destroy() is called; the object stays usable until the frame ends.
  bool destroyPending() const { return destroyPending_; }
  // The class name, without namespaces, as the log names it ("Motorcycle.OnUpdate: ...").
  virtual std::string TypeName() const;

 private:
  friend class Lifecycle;
  // Every handle to this object reads false from here on.
  void ReleaseSlot();
  std::uint32_t slot_;
  bool destroyPending_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { Bind(object); }
  Ref(T& object) { Bind(&object); }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) {
    if (U* raw = other.get()) Bind(static_cast<T*>(raw));
  }

  bool alive() const {
    return ptr_ != nullptr && detail::ObjectTable::slots[index_].generation == generation_;
  }
  explicit operator bool() const { return alive(); }
  T* get() const { return alive() ? ptr_ : nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  void reset() { *this = Ref(); }

  // Identity: two handles are equal when they were made from the same object (alive or not), so a handle
  // keeps its place in a map after its object dies. Compare with nullptr to ask whether it is alive.
  friend bool operator==(const Ref& a, const Ref& b) {
    return a.ptr_ == b.ptr_ && a.index_ == b.index_ && a.generation_ == b.generation_;
  }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  std::uint32_t index() const { return index_; }
  std::uint32_t generation() const { return generation_; }

 private:
  void Bind(T* object) {
    if (!object) return;
    const Object* owner;
    if constexpr (std::is_base_of_v<Object, T>) {
      owner = object;
    } else {
      owner = dynamic_cast<const Object*>(object);
      if (!owner) return;
    }
    if (owner->slotIndex() == 0) return;  // already destroyed
    ptr_ = object;
    index_ = owner->slotIndex();
    generation_ = owner->slotGeneration();
  }
  T& Checked() const {
    if (!alive()) throw NullReference("NullReference: " + detail::DemangledName(typeid(T)) + " is missing or destroyed");
    return *ptr_;
  }

  T* ptr_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  std::size_t operator()(const engine::Ref<T>& ref) const noexcept {
    return (static_cast<std::size_t>(ref.index()) << 32) ^ ref.generation();
  }
};
