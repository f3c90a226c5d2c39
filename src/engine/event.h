#pragma once
// Multicast events. Listeners run in the order added; a listener bound to an owner object is skipped once
// that owner is destroyed; a listener added as (object, method) has an identity, so it can be removed by
// the same pair and a second add of the pair can be refused.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/guard.h"
#include "engine/object.h"

namespace engine {

template <class... Args>
class Event {
 public:
  using Token = std::uint64_t;
  using Function = std::function<void(Args...)>;

  Token Add(Function fn) { return Push(std::move(fn), {}, nullptr, {}); }

  // Skipped (and dropped) once `owner` is destroyed.
  Token Add(const Object& owner, Function fn) {
    return Push(std::move(fn), Ref<const Object>(&owner), nullptr, {});
  }

  // Returns false and adds nothing when `refuseDuplicate` is set and the pair is already listening.
  template <class T>
  bool Add(T* object, void (T::*method)(Args...), bool refuseDuplicate = false) {
    auto identity = MethodIdentity(method);
    if (refuseDuplicate && Contains(object, identity)) return false;
    Ref<const Object> owner;
    if constexpr (std::is_base_of_v<Object, T>) owner = Ref<const Object>(object);
    Push([object, method](Args... args) { (object->*method)(args...); }, owner, object, identity);
    return true;
  }

  template <class T>
  bool Contains(T* object, void (T::*method)(Args...)) const {
    return Contains(object, MethodIdentity(method));
  }

  void Remove(Token token) {
    std::erase_if(listeners_, [token](const Listener& l) { return l.token == token; });
  }
  template <class T>
  void Remove(T* object, void (T::*method)(Args...)) {
    auto identity = MethodIdentity(method);
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (it->object == object && it->method == identity) {
        listeners_.erase(it);
        return;
      }
    }
  }
  void RemoveAll() { listeners_.clear(); }
  bool HasListeners() const {
    for (const auto& l : listeners_)
      if (!l.owned || l.owner) return true;
    return false;
  }
  std::size_t size() const { return listeners_.size(); }

  // Synchronous, in order. Listeners added while raising wait for the next raise; a throwing listener is
  // logged and the rest still run.
  void Invoke(Args... args) {
    std::vector<Listener> snapshot = listeners_;
    bool dropDead = false;
    for (const Listener& l : snapshot) {
      if (l.owned && !l.owner) {
        dropDead = true;
        continue;
      }
      if (!StillListening(l.token)) continue;
      Guarded("Event", "Invoke", [&] { l.fn(args...); });
    }
    if (dropDead) std::erase_if(listeners_, [](const Listener& l) { return l.owned && !l.owner; });
  }
  void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

 private:
  using Identity = std::array<unsigned char, 16>;
  struct Listener {
    Token token;
    Function fn;
    bool owned;
    Ref<const Object> owner;
    const void* object;
    Identity method;
  };

  template <class M>
  static Identity MethodIdentity(M method) {
    static_assert(sizeof(M) <= sizeof(Identity), "member pointer too large for an identity");
    Identity identity{};
    std::memcpy(identity.data(), &method, sizeof(M));
    return identity;
  }
  bool Contains(const void* object, const Identity& identity) const {
    for (const auto& l : listeners_)
      if (l.object == object && l.method == identity) return true;
    return false;
  }
  bool StillListening(Token token) const {
    for (const auto& l : listeners_)
      if (l.token == token) return true;
    return false;
  }
  Token Push(Function fn, Ref<const Object> owner, const void* object, Identity identity) {
    Token token = nextToken_++;
    bool owned = owner.alive();
    listeners_.push_back(Listener{token, std::move(fn), owned, owner, object, identity});
    return token;
  }

  std::vector<Listener> listeners_;
  Token nextToken_ = 1;
};

}  // namespace engine
