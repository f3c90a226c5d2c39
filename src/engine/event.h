#pragma once
// Multicast events. Listeners run in the order added; a listener bound to an owner object is skipped once
// that owner is destroyed; a listener added as (object, method) has an identity, so it can be removed by
// the same pair and a second add of the pair can be refused.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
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

  // An empty function adds nothing and gets the token 0, which removes nothing.
  Token Add(Function fn) { return fn ? Push(std::move(fn), {}, nullptr, {}) : 0; }

  // Skipped (and dropped) once `owner` is destroyed.
  Token Add(const Object& owner, Function fn) {
    return fn ? Push(std::move(fn), Ref<const Object>(&owner), nullptr, {}) : 0;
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
    Drop([token](const Listener& l) { return l.token == token; }, false);
  }
  template <class T>
  void Remove(T* object, void (T::*method)(Args...)) {
    auto identity = MethodIdentity(method);
    Drop([&](const Listener& l) { return l.object == object && l.method == identity; }, true);
  }
  void RemoveAll() {
    Drop([](const Listener&) { return true; }, false);
  }
  bool HasListeners() const {
    for (const auto& l : listeners_)
      if (!l.removed && (!l.owned || l.owner)) return true;
    return false;
  }
  std::size_t size() const {
    std::size_t count = 0;
    for (const auto& l : listeners_) count += !l.removed;
    return count;
  }

  // Synchronous, in order. Listeners added while raising wait for the next raise, listeners removed while
  // raising are not called after; a throwing listener is logged and the rest still run. Removals while
  // raising only mark the listener, so the list keeps its order and nothing is copied.
  void Invoke(Args... args) {
    const std::size_t count = listeners_.size();
    ++raising_;
    for (std::size_t i = 0; i < count; ++i) {
      Listener& l = listeners_[i];
      if (l.removed) continue;
      if (l.owned && !l.owner) {
        l.removed = true;
        continue;
      }
      // Held for the call: the list may grow (and move) or drop this listener while it runs.
      std::shared_ptr<const Function> fn = l.fn;
      Guarded("Event", "Invoke", [&] { (*fn)(args...); });
    }
    if (--raising_ == 0) std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
  }
  void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

 private:
  using Identity = std::array<unsigned char, 16>;
  struct Listener {
    Token token;
    std::shared_ptr<const Function> fn;
    bool removed = false;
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
      if (!l.removed && l.object == object && l.method == identity) return true;
    return false;
  }
  // Erases the matching listeners (only the first when `first`), or marks them while raising.
  template <class Match>
  void Drop(Match match, bool first) {
    for (auto it = listeners_.begin(); it != listeners_.end();) {
      if (it->removed || !match(*it)) {
        ++it;
        continue;
      }
      if (raising_ > 0) {
        it->removed = true;
        ++it;
      } else {
        it = listeners_.erase(it);
      }
      if (first) return;
    }
  }
  Token Push(Function fn, Ref<const Object> owner, const void* object, Identity identity) {
    Token token = nextToken_++;
    bool owned = owner.alive();
    listeners_.push_back(
        Listener{token, std::make_shared<const Function>(std::move(fn)), false, owned, owner, object, identity});
    return token;
  }

  std::vector<Listener> listeners_;
  Token nextToken_ = 1;
  int raising_ = 0;  // nested raises under way
};

}  // namespace engine
