/*
 * Declares the static entry points through which the engine moves components, destruction, delayed
 * calls and routines forward; they share one state, so there is nothing to construct. Nothing here
 * runs by itself: the caller invokes the steps each frame, and flushes destroyed objects only when
 * no step is running.
 */
#pragma once
// The engine's bookkeeping of components, destruction, delayed calls and routines. Internal to the
// engine: game code uses Node, Component, Destroy and the routine waits.

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/routine.h"

namespace engine {

class Component;
class Node;
class Object;

class Lifecycle {
 public:
  // Components.
  static void Register(Component& component, std::uint8_t steps);
  static void Create(Component& component);
  static void SetEnabled(Component& component, bool enabled);
  static void NodeActivationChanged(Node& node, bool active);

  // Destruction.
  static void MarkForDestroy(Object& object, float delay);
  // Runs the destruction steps immediately, while MarkForDestroy leaves them to FlushDestroyed.
  static void DestroyNow(Object& object);
  static void FlushDestroyed();
  static void DestroyDueTimed();

  // Steps, in frame order.
  static void RunFixedUpdates();
  static void RunStarts();
  static void RunUpdates();
  static void RunLateUpdates();
  static void RunDelayedCalls();
  // Called once per phase with Frame, PhysicsStep or EndOfFrame; other kinds are not phases and
  // resume nothing.
  static void ResumeRoutines(WaitKind phase);
  static void Broadcast(const std::function<void(Component&)>& call);

  // Delayed calls.
  static void AddDelayedCall(Component& owner, std::string_view name, double delay, double interval,
                             bool repeating, std::function<void()> fn);
  // The name is a pointer so that null can mean every call of the owner.
  static void CancelDelayedCalls(const Component& owner, const std::string_view* name);
  static bool HasDelayedCall(const Component& owner, const std::string_view* name);

  // Routines.
  static RoutineHandle StartRoutine(Component& owner, Routine routine);
  static std::uint64_t StartChild(std::uint64_t parent, Routine routine);
  static bool IsRunning(std::uint64_t id);
  static void StopRoutine(std::uint64_t id);
  static void StopRoutines(const Component& owner);
  static std::uint64_t CurrentRoutine();

  // Counts registered components that are not yet retired, including inactive ones.
  static int ComponentCount();
  static void Reset();

 private:
  static void CompactLists();
  static void Enable(Component& component);
  static void RunDisable(Component& component);
  static void Retire(Component& component);
};

}  // namespace engine
