#pragma once
// Components: behaviour attached to a node. The lifecycle of one component:
//   1. constructed, then attached to its node by Node::Add<T>() or by a template (fields read first);
//   2. OnCreate, inside the attaching call; then OnEnable if the node is active in the hierarchy and the
//      component enabled;
//   3. OnStart once, at the start step of the first frame after it was enabled (never in the frame it
//      was added in), before its first OnUpdate;
//   4. any sequence of OnFixedUpdate (physics step), OnUpdate (per frame), OnLateUpdate (after every
//      frame), contact calls, OnDisable/OnEnable as it or its node is switched, OnFocus/OnPause/OnQuit;
//   5. Destroy() marks it; at the end of the frame it gets OnDisable (if enabled and active), then
//      OnDestroy, children before parents, and only then do its handles read false.
// Nothing may rely on the creation order between objects beyond "creation order" of the steps: every
// step runs over all components in the order they were created. A throw inside any step is logged and
// the next component still runs.

#include <functional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class Node;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  Node& node() const { return *node_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on a node that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* Get() const;

  // Calls delayed by name, on scaled time; several pending calls under one name each run, and cancelling
  // the name ends them all. They end with the component.
  void DelayCall(std::string_view name, float seconds, std::function<void()> fn);
  void DelayCallRepeating(std::string_view name, float seconds, float interval, std::function<void()> fn);
  void CancelDelayedCall(std::string_view name);
  void CancelDelayedCalls();
  bool IsDelayedCallPending(std::string_view name) const;
  bool IsDelayedCallPending() const;

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnIK(int /*layer*/) {}
  virtual void OnFocus(bool /*focused*/) {}
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnQuit() {}

 private:
  friend class Node;
  friend class Lifecycle;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool retired_ = false;       // destroyed; memory freed at the frame's end
  std::uint8_t steps_ = 0;     // which per-frame steps the class overrides (see Lifecycle)
};

}  // namespace engine
