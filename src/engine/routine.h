#pragma once
// Resumable routines: C++20 coroutines owned by a component. StartRoutine runs the body at once up to its
// first wait; the engine resumes it when the wait is over:
//   co_await WaitSeconds(s)      scaled time (stops at time scale 0)
//   co_await WaitRealSeconds(s)  unscaled time; 0 waits for the next frame
//   co_await WaitFrame()         the next frame
//   co_await WaitPhysicsStep()   after the next physics step
//   co_await WaitEndOfFrame()    the end of this frame
//   co_await WaitUntil(pred)     checked every frame, the first time at once
//   co_await handle              an async operation (anything with done()), checked at once, then per frame
//   co_await OtherRoutine()      runs the other routine to its end
// A routine ends with its component, when its node is deactivated, or by StopRoutine.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;

enum class WaitKind : std::uint8_t { None, Frame, Seconds, RealSeconds, PhysicsStep, EndOfFrame, Until, Routine };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;
  std::function<bool()> predicate;
  std::uint64_t routine = 0;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // Awaiting another routine starts it under the same owner and waits for its end.
    struct ChildAwaiter;
    ChildAwaiter await_transform(Routine&& child);
    template <class A>
    A&& await_transform(A&& awaiter) {
      return std::forward<A>(awaiter);
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

struct Routine::promise_type::ChildAwaiter {
  Routine child;
  std::uint64_t childId = 0;
  bool await_ready();
  void await_suspend(std::coroutine_handle<promise_type> parent);
  void await_resume() {}
};
inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
  return ChildAwaiter{std::move(child)};
}

// Identifies a running routine; stays valid (and inert) after the routine ends.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
template <WaitKind K>
struct SimpleWait {
  double amount = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
}  // namespace detail

using WaitFrameAwaiter = detail::SimpleWait<WaitKind::Frame>;
inline WaitFrameAwaiter WaitFrame() { return {}; }
inline detail::SimpleWait<WaitKind::Seconds> WaitSeconds(double seconds) { return {seconds}; }
inline detail::SimpleWait<WaitKind::RealSeconds> WaitRealSeconds(double seconds) { return {seconds}; }
inline detail::SimpleWait<WaitKind::PhysicsStep> WaitPhysicsStep() { return {}; }
inline detail::SimpleWait<WaitKind::EndOfFrame> WaitEndOfFrame() { return {}; }

struct WaitUntilAwaiter {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = WaitState{WaitKind::Until, 0, std::move(predicate), 0};
  }
  void await_resume() const noexcept {}
};
inline WaitUntilAwaiter WaitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

// Awaits anything with a done() member, held by shared pointer (async loads, web requests, scene loads).
template <class Op>
struct WaitDoneAwaiter {
  std::shared_ptr<Op> op;
  bool await_ready() const { return !op || op->done(); }
  void await_suspend(Routine::Handle h) {
    auto held = op;
    h.promise().wait = WaitState{WaitKind::Until, 0, [held] { return held->done(); }, 0};
  }
  void await_resume() const noexcept {}
};
template <class Op>
  requires requires(const Op& o) { { o.done() } -> std::convertible_to<bool>; }
WaitDoneAwaiter<Op> operator co_await(std::shared_ptr<Op> op) {
  return {std::move(op)};
}

}  // namespace engine
