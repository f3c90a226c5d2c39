/*
 * Thin front of Lifecycle: switching, delayed calls and routines are all handed on with the
 * component itself as the owner they belong to. Only isActiveAndEnabled is answered here, from the
 * component's own fields and its node.
 */
#include "engine/component.h"

#include "engine/lifecycle.h"
#include "engine/node.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) { Lifecycle::SetEnabled(*this, enabled); }

// node_ is null until the component is attached, so it is tested before use and a detached
// component reads as inactive.
bool Component::isActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy(); }

void Component::DelayCall(std::string_view name, float seconds, std::function<void()> fn) {
  // Interval 0 with the repeat flag false makes this a one-shot call.
  Lifecycle::AddDelayedCall(*this, name, seconds, 0, false, std::move(fn));
}

void Component::DelayCallRepeating(std::string_view name, float seconds, float interval, std::function<void()> fn) {
  Lifecycle::AddDelayedCall(*this, name, seconds, interval, true, std::move(fn));
}

// The name travels by pointer so that null can mean "whatever the name", as the overloads without
// a name use it.
void Component::CancelDelayedCall(std::string_view name) { Lifecycle::CancelDelayedCalls(*this, &name); }
void Component::CancelDelayedCalls() { Lifecycle::CancelDelayedCalls(*this, nullptr); }
bool Component::IsDelayedCallPending(std::string_view name) const { return Lifecycle::HasDelayedCall(*this, &name); }
bool Component::IsDelayedCallPending() const { return Lifecycle::HasDelayedCall(*this, nullptr); }

RoutineHandle Component::StartRoutine(Routine routine) { return Lifecycle::StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) {
  // An empty handle is ignored, so callers may stop a routine they never started.
  if (handle) Lifecycle::StopRoutine(handle.id);
}
void Component::StopAllRoutines() { Lifecycle::StopRoutines(*this); }

}  // namespace engine
