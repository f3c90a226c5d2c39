/*
 * Carries components from registration to destruction and runs delayed calls and coroutines, all
 * over one shared State that has no locking. Create runs OnCreate and OnEnable, the start queue
 * leads to OnStart, and the update walks skip a component until it has started. Destruction has
 * stages: MarkForDestroy queues an object, FlushDestroyed retires it, and CompactLists frees its
 * memory last, so raw pointers in the step lists stay valid during a walk. Component steps may
 * call back into this code, so loops use copies, fixed counts or ids that are looked up again.
 */
#include "engine/lifecycle.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/component.h"
#include "engine/guard.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {
namespace {

// The name is what cancelling and querying match on. Sequence numbers are unique: they order calls
// with equal due times and find a call again after the vector has changed.
struct DelayedCall {
  Ref<Component> owner;
  std::string name;
  double due;
  double interval;
  bool repeating;
  std::function<void()> fn;
  std::uint64_t sequence;
  bool cancelled = false;
};

// Owns the coroutine frame behind the handle: Finish or Reset must destroy it, exactly once.
struct RoutineState {
  std::uint64_t id;
  Ref<Component> owner;
  Routine::Handle handle;
  std::uint64_t waitingParent = 0;  // a routine awaiting this one's end
  bool running = false;
  // Set by StopRoutine; a routine that is executing at that moment is ended only once control
  // returns to Resume.
  bool stopped = false;
};

struct TimedDestroy {
  Ref<Object> object;
  double due;
};

struct State {
  std::vector<Component*> all;  // creation order; null holes are compacted at the frame's end
  std::vector<Component*> updaters, lateUpdaters, fixedUpdaters;
  std::vector<Ref<Component>> startQueue;
  std::vector<Ref<Object>> pendingDestroy;
  std::vector<TimedDestroy> timedDestroy;
  std::vector<DelayedCall> delayed;
  std::uint64_t delayedSequence = 0;
  std::unordered_map<std::uint64_t, RoutineState> routines;
  std::vector<std::uint64_t> routineOrder;
  // Counts up and is not rewound by Reset, so an old id cannot come to mean a newer routine; 0 is
  // kept for "none".
  std::uint64_t nextRoutine = 1;
  std::uint64_t currentRoutine = 0;
  // Set when a component retires: its pointer stays in the lists, marked by retired_, until
  // CompactLists removes it.
  bool holes = false;
  int live = 0;
  std::vector<std::unique_ptr<Node>> deadNodes;
  std::vector<std::unique_ptr<Component>> deadComponents;
};

// Never destroyed: objects still alive at exit are retired through this state, so it must outlast every
// other static that owns them.
State& S() {
  static State& state = *new State;
  return state;
}

template <class F>
void Step(Component& component, std::string_view step, F&& body) {
  GuardedNamed([&component] { return component.TypeName(); }, step, std::forward<F>(body));
}

void Finish(std::uint64_t id);

// Resumes one routine and ends it when its body is done, has thrown or was stopped meanwhile.
void Resume(std::uint64_t id) {
  State& s = S();
  auto it = s.routines.find(id);
  // Resuming a coroutine that is not suspended is undefined behaviour, so a nested call for a
  // running routine must stop here.
  if (it == s.routines.end() || it->second.stopped || it->second.running) return;
  RoutineState& state = it->second;
  Routine::Handle handle = state.handle;
  // The old wait is cleared before the body runs; its next await stores a new one.
  handle.promise().wait = WaitState{};
  state.running = true;
  // Resumes nest when a body starts another routine, so the outer id is put back afterwards.
  std::uint64_t outer = s.currentRoutine;
  s.currentRoutine = id;
  handle.resume();
  s.currentRoutine = outer;
  // The body may have started routines and rehashed the map, which invalidates iterators. Its own
  // entry survives StopRoutine, which does not finish a running routine.
  it = s.routines.find(id);
  it->second.running = false;
  if (auto error = handle.promise().error) {
    std::string type = it->second.owner ? it->second.owner->TypeName() : std::string("Routine");
    // Rethrown inside the guard, so an exception kept by the promise is handled there like one
    // thrown by an ordinary step.
    Guarded(type, "Routine", [&] { std::rethrow_exception(error); });
    Finish(id);
    return;
  }
  if (handle.done() || it->second.stopped) Finish(id);
}

// Destroys the frame and forgets the id before any parent goes on, so the parent already sees the
// child as not running. A routine that was stopped does not wake its parent.
void Finish(std::uint64_t id) {
  State& s = S();
  auto it = s.routines.find(id);
  if (it == s.routines.end()) return;
  std::uint64_t parent = it->second.waitingParent;
  bool completed = it->second.handle.done() && !it->second.stopped;
  it->second.handle.destroy();
  s.routines.erase(it);
  std::erase(s.routineOrder, id);
  // A parent waiting on this routine goes on in the same frame.
  if (parent != 0 && completed) {
    auto p = s.routines.find(parent);
    // A child that ends during its very first resume finds its parent still running with its wait
    // cleared, so nothing is resumed here; the parent goes on because StartChild returns 0.
    if (p != s.routines.end() && p->second.handle.promise().wait.kind == WaitKind::Routine) Resume(parent);
  }
}

// Tells whether a wait is over in the given phase. Timed and predicate waits are tested only in
// the Frame phase: a wait of 0.5 s begun at time 10 has until = 10.5 and passes in the first Frame
// phase at or after that. Routine waits never pass here, because Finish resumes the parent.
bool Due(const WaitState& wait, WaitKind phase) {
  switch (wait.kind) {
    case WaitKind::Frame: return phase == WaitKind::Frame;
    case WaitKind::Seconds: return phase == WaitKind::Frame && Time::time() >= wait.until;
    case WaitKind::RealSeconds: return phase == WaitKind::Frame && Time::unscaledTime() >= wait.until;
    case WaitKind::Until: return phase == WaitKind::Frame && wait.predicate && wait.predicate();
    case WaitKind::PhysicsStep: return phase == WaitKind::PhysicsStep;
    case WaitKind::EndOfFrame: return phase == WaitKind::EndOfFrame;
    case WaitKind::None: return phase == WaitKind::Frame;
    case WaitKind::Routine: return false;
  }
  return false;
}

// A root with children A and B, where A has a child C, gives C, A, B, root.
void CollectTree(Node& node, std::vector<Node*>& postOrder) {
  for (int i = 0; i < node.ChildCount(); ++i) CollectTree(*node.Child(i), postOrder);
  postOrder.push_back(&node);
}

}  // namespace

// Retired components leave the step lists here, and destroyed objects' memory goes, once no step list
// is being walked (the frame's end, or a reset).
void Lifecycle::CompactLists() {
  State& s = S();
  if (s.holes) {
    // Reads the components themselves, so this must come before the loop below frees them.
    auto retired = [](Component* c) { return c->retired_; };
    for (auto* list : {&s.all, &s.updaters, &s.lateUpdaters, &s.fixedUpdaters}) std::erase_if(*list, retired);
    s.holes = false;
  }
  // Freeing may run destructors that retire nothing new; loop in case a destructor queued more.
  while (!s.deadNodes.empty() || !s.deadComponents.empty()) {
    // The locals free their contents at the end of each round, while anything a destructor queues
    // lands in the emptied lists for the next round.
    auto nodes = std::move(s.deadNodes);
    auto components = std::move(s.deadComponents);
    s.deadNodes.clear();
    s.deadComponents.clear();
  }
}

// Pairs each OnDisable with an earlier OnEnable. The flag is cleared first, so disabling again
// from inside OnDisable does nothing.
void Lifecycle::RunDisable(Component& component) {
  if (!component.enableCalled_) return;
  component.enableCalled_ = false;
  Step(component, "OnDisable", [&] { component.OnDisable(); });
}

// OnEnable, and a place in the start queue if the component has not started yet.
void Lifecycle::Enable(Component& component) {
  // Set before the step runs, so a component that disables itself in OnEnable still gets its
  // OnDisable.
  component.enableCalled_ = true;
  Step(component, "OnEnable", [&] { component.OnEnable(); });
  // startQueued_ prevents a second entry when a component is disabled and enabled again before it
  // has started.
  if (!component.started_ && !component.startQueued_) {
    component.startQueued_ = true;
    S().startQueue.emplace_back(&component);
  }
}

// Runs the destruction steps of a component and forgets it; the caller frees it.
void Lifecycle::Retire(Component& component) {
  RunDisable(component);
  StopRoutines(component);
  CancelDelayedCalls(component, nullptr);
  // OnDestroy runs only for a component whose OnCreate was called.
  if (component.created_) Step(component, "OnDestroy", [&] { component.OnDestroy(); });
  component.retired_ = true;
  static_cast<Object&>(component).ReleaseSlot();
  S().holes = true;
  --S().live;
}

// The step bits choose the lists. Each list is only appended to, so steps run in creation order.
void Lifecycle::Register(Component& component, std::uint8_t steps) {
  State& s = S();
  component.steps_ = steps;
  s.all.push_back(&component);
  if (steps & detail::kUpdate) s.updaters.push_back(&component);
  if (steps & detail::kLateUpdate) s.lateUpdaters.push_back(&component);
  if (steps & detail::kFixedUpdate) s.fixedUpdaters.push_back(&component);
  ++s.live;
}

// The flag is set first, so a second call does nothing. OnCreate may disable or destroy the
// component, which is why its state is read afterwards.
void Lifecycle::Create(Component& component) {
  if (component.created_) return;
  component.created_ = true;
  Step(component, "OnCreate", [&] { component.OnCreate(); });
  if (component.isActiveAndEnabled() && !component.destroyPending()) Enable(component);
}

// The flag is recorded even when no step can run yet; Create or NodeActivationChanged then acts on
// it later. Unlike deactivating the node, disabling a component leaves its routines running.
void Lifecycle::SetEnabled(Component& component, bool enabled) {
  if (component.enabled_ == enabled) return;
  component.enabled_ = enabled;
  if (!component.created_ || !component.node().activeInHierarchy()) return;
  if (enabled) {
    Enable(component);
  } else {
    RunDisable(component);
  }
}

// Handles the node's own components only, not those of its children.
void Lifecycle::NodeActivationChanged(Node& node, bool active) {
  // Copy: a step may add components to the node.
  std::vector<Ref<Component>> components;
  for (const auto& c : node.components()) components.emplace_back(c.get());
  for (auto& ref : components) {
    Component* c = ref.get();
    if (!c || !c->created_ || !c->enabled_) continue;
    if (active) {
      // An earlier step in this loop may already have enabled this component.
      if (!c->enableCalled_) Enable(*c);
    } else {
      RunDisable(*c);
      StopRoutines(*c);
    }
  }
}

// A positive delay only books a time, and the object does not count as pending until then: with
// delay 2 at time 5 it is marked by the first DestroyDueTimed at time 7 or later. Without a delay,
// destroyPending_ keeps repeated requests from queueing it twice.
void Lifecycle::MarkForDestroy(Object& object, float delay) {
  State& s = S();
  if (delay > 0) {
    s.timedDestroy.push_back({Ref<Object>(&object), Time::time() + delay});
    return;
  }
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  s.pendingDestroy.emplace_back(&object);
}

// Only marks the objects that are due; they are destroyed at the next FlushDestroyed. Entries
// whose object has already gone are dropped.
void Lifecycle::DestroyDueTimed() {
  State& s = S();
  double now = Time::time();
  std::vector<Ref<Object>> due;
  std::erase_if(s.timedDestroy, [&](const TimedDestroy& entry) {
    if (!entry.object) return true;
    if (entry.due > now) return false;
    due.push_back(entry.object);
    return true;
  });
  for (auto& ref : due)
    if (Object* object = ref.get()) MarkForDestroy(*object, 0);
}

// Runs the destruction steps at once but only parks the memory in the dead lists, since a step
// list may still point at the component. An object that is neither a component nor a node is left
// alone.
void Lifecycle::DestroyNow(Object& object) {
  if (auto* component = dynamic_cast<Component*>(&object)) {
    Node& node = component->node();
    Retire(*component);
    auto& list = node.components_;
    // Searched after Retire, because OnDisable or OnDestroy may have changed the list.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
    if (it != list.end()) {
      S().deadComponents.push_back(std::move(*it));
      list.erase(it);
    }
    return;
  }
  auto* node = dynamic_cast<Node*>(&object);
  if (!node) return;
  // Children first: each node's components are disabled and destroyed before its parent's.
  std::vector<Node*> postOrder;
  CollectTree(*node, postOrder);
  for (Node* n : postOrder) {
    // Copied because the steps run by Retire may add components and so invalidate iterators into
    // the node's list.
    std::vector<Component*> components;
    for (const auto& c : n->components_) components.push_back(c.get());
    for (Component* c : components) Retire(*c);
  }
  for (Node* n : postOrder) static_cast<Object*>(n)->ReleaseSlot();
  std::unique_ptr<Node> owned;
  if (Node* parent = node->parent_) {
    auto& siblings = parent->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == node; });
    if (it != siblings.end()) {
      // Taking the node out of its owner takes the whole subtree along, since each node owns its
      // children.
      owned = std::move(*it);
      siblings.erase(it);
    }
  } else if (Scene* scene = node->scene_) {
    auto& roots = scene->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& p) { return p.get() == node; });
    if (it != roots.end()) {
      owned = std::move(*it);
      roots.erase(it);
    }
  }
  if (owned) S().deadNodes.push_back(std::move(owned));
}

// Takes the pending objects in batches, so what a destruction step queues falls into the next
// round. After 64 rounds the rest waits for the next call, which keeps an endless chain from
// hanging the frame. Must not be called from inside a step walk, because CompactLists shrinks the
// lists.
void Lifecycle::FlushDestroyed() {
  State& s = S();
  // Destruction steps may destroy more objects; keep going until nothing is pending.
  for (int round = 0; round < 64 && !s.pendingDestroy.empty(); ++round) {
    std::vector<Ref<Object>> batch;
    batch.swap(s.pendingDestroy);
    for (auto& ref : batch)
      if (Object* object = ref.get()) DestroyNow(*object);
  }
  CompactLists();
}

void Lifecycle::RunFixedUpdates() {
  State& s = S();
  // The count is fixed up front, so components added during the walk wait for the next one.
  // Indexing survives the reallocation that such an addition can cause.
  std::size_t count = s.fixedUpdaters.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = s.fixedUpdaters[i];
    if (c->retired_ || !c->started_ || !c->isActiveAndEnabled()) continue;
    Step(*c, "OnFixedUpdate", [c] { c->OnFixedUpdate(); });
  }
}

void Lifecycle::RunStarts() {
  State& s = S();
  std::vector<Ref<Component>> queue;
  // Components queued by an OnStart go into the fresh queue and start at the next call.
  queue.swap(s.startQueue);
  for (auto& ref : queue) {
    Component* c = ref.get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_) continue;
    if (!c->isActiveAndEnabled()) continue;  // queued again when it is enabled
    // Set before the step, so OnStart is not run again even if it fails.
    c->started_ = true;
    Step(*c, "OnStart", [c] { c->OnStart(); });
  }
}

// Walks like RunFixedUpdates. The started_ test guarantees that OnStart comes before the first
// OnUpdate.
void Lifecycle::RunUpdates() {
  State& s = S();
  std::size_t count = s.updaters.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = s.updaters[i];
    if (c->retired_ || !c->started_ || !c->isActiveAndEnabled()) continue;
    Step(*c, "OnUpdate", [c] { c->OnUpdate(); });
  }
}

void Lifecycle::RunLateUpdates() {
  State& s = S();
  std::size_t count = s.lateUpdaters.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = s.lateUpdaters[i];
    if (c->retired_ || !c->started_ || !c->isActiveAndEnabled()) continue;
    Step(*c, "OnLateUpdate", [c] { c->OnLateUpdate(); });
  }
}

// Reaches inactive and unstarted components too. The call runs without a guard here, so an
// exception ends the broadcast; the references allow a call to destroy later receivers.
void Lifecycle::Broadcast(const std::function<void(Component&)>& call) {
  State& s = S();
  std::vector<Ref<Component>> all;
  all.reserve(s.all.size());
  for (Component* c : s.all)
    if (!c->retired_) all.emplace_back(c);
  for (auto& ref : all)
    if (Component* c = ref.get()) call(*c);
}

// A negative delay counts as 0. The call still waits for the next RunDelayedCalls, even when it is
// added by a call that is running now. The interval matters only for repeating calls.
void Lifecycle::AddDelayedCall(Component& owner, std::string_view name, double delay, double interval,
                               bool repeating, std::function<void()> fn) {
  State& s = S();
  s.delayed.push_back(DelayedCall{Ref<Component>(&owner), std::string(name), Time::time() + std::max(0.0, delay),
                                  interval, repeating, std::move(fn), s.delayedSequence++});
}

// A null name cancels every call of the owner. Entries are only flagged, since RunDelayedCalls may
// be going through them; it erases them at its end.
void Lifecycle::CancelDelayedCalls(const Component& owner, const std::string_view* name) {
  for (auto& call : S().delayed) {
    if (call.owner.get() != &owner) continue;
    if (name && call.name != *name) continue;
    call.cancelled = true;
  }
}

bool Lifecycle::HasDelayedCall(const Component& owner, const std::string_view* name) {
  for (const auto& call : S().delayed) {
    if (call.cancelled || call.owner.get() != &owner) continue;
    if (!name || call.name == *name) return true;
  }
  return false;
}

void Lifecycle::RunDelayedCalls() {
  State& s = S();
  double now = Time::time();
  std::vector<std::size_t> due;
  for (std::size_t i = 0; i < s.delayed.size(); ++i) {
    const DelayedCall& call = s.delayed[i];
    if (!call.cancelled && call.owner && call.due <= now) due.push_back(i);
  }
  // At time 1.2, calls due at 1.0 (sequence 3), 1.0 (sequence 5) and 0.8 (sequence 7) run in the
  // order 7, 3, 5.
  std::sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) {
    const auto& x = s.delayed[a];
    const auto& y = s.delayed[b];
    return x.due != y.due ? x.due < y.due : x.sequence < y.sequence;
  });
  // Calls added while these run are appended; indexes stay valid because we only append.
  std::vector<std::uint64_t> sequences;
  for (std::size_t i : due) sequences.push_back(s.delayed[i].sequence);
  for (std::uint64_t sequence : sequences) {
    auto it = std::find_if(s.delayed.begin(), s.delayed.end(),
                           [&](const DelayedCall& c) { return c.sequence == sequence; });
    if (it == s.delayed.end() || it->cancelled || !it->owner) continue;
    Component* owner = it->owner.get();
    // Copied because the function may add calls, and a growing vector would move the stored one
    // while it runs.
    std::function<void()> fn = it->fn;
    if (it->repeating) {
      // Advances from the due time, not from now, and runs once per pass: due 1.0 with interval
      // 0.5 at time 2.2 runs once and becomes 1.5, so missed runs are caught up in later passes.
      // The minimum keeps a zero interval moving.
      it->due += std::max(it->interval, 1e-6);
    } else {
      // Marked before it runs, so HasDelayedCall no longer counts a one-shot call from inside its
      // own function.
      it->cancelled = true;
    }
    std::string step = "Invoke(" + it->name + ")";
    GuardedNamed([owner] { return owner->TypeName(); }, step, fn);
  }
  std::erase_if(s.delayed, [](const DelayedCall& c) { return c.cancelled || !c.owner; });
}

// Takes over the coroutine and runs it to its first suspension before returning, so the returned
// id may already be finished. Only the node's activity is checked, not whether the component is
// enabled.
RoutineHandle Lifecycle::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  if (!owner.node().activeInHierarchy()) {
    handle.destroy();
    Log::Warning("Routine couldn't be started because the node '" + owner.node().name() + "' is inactive");
    return {};
  }
  State& s = S();
  std::uint64_t id = s.nextRoutine++;
  s.routines.emplace(id, RoutineState{id, Ref<Component>(&owner), handle});
  s.routineOrder.push_back(id);
  Resume(id);
  return RoutineHandle{id};
}

// The child shares its parent's owner. Returns 0 when it could not start or ended during its first
// resume, which tells the awaiter not to suspend.
std::uint64_t Lifecycle::StartChild(std::uint64_t parent, Routine routine) {
  State& s = S();
  auto p = s.routines.find(parent);
  Routine::Handle handle = routine.Release();
  if (!handle || p == s.routines.end()) {
    if (handle) handle.destroy();
    return 0;
  }
  std::uint64_t id = s.nextRoutine++;
  RoutineState state{id, p->second.owner, handle};
  state.waitingParent = parent;
  s.routines.emplace(id, std::move(state));
  s.routineOrder.push_back(id);
  Resume(id);
  return IsRunning(id) ? id : 0;
}

// Also true while the routine is suspended; it turns false once Finish removes the entry.
bool Lifecycle::IsRunning(std::uint64_t id) { return S().routines.contains(id); }

void Lifecycle::StopRoutine(std::uint64_t id) {
  State& s = S();
  auto it = s.routines.find(id);
  if (it == s.routines.end()) return;
  it->second.stopped = true;
  // A frame must not be destroyed while its body executes, so a running routine is finished by
  // Resume instead.
  if (!it->second.running) Finish(id);
}

void Lifecycle::StopRoutines(const Component& owner) {
  // Ids are gathered first because finishing a routine erases it from the map. Routines whose
  // owner has gone are swept up too.
  std::vector<std::uint64_t> ids;
  for (const auto& [id, state] : S().routines)
    if (state.owner.get() == &owner || !state.owner) ids.push_back(id);
  for (std::uint64_t id : ids) StopRoutine(id);
}

std::uint64_t Lifecycle::CurrentRoutine() { return S().currentRoutine; }

void Lifecycle::ResumeRoutines(WaitKind phase) {
  State& s = S();
  // A snapshot in starting order: routines started during this pass are not visited until the
  // next, and ended ones fail the lookup.
  std::vector<std::uint64_t> order = s.routineOrder;
  for (std::uint64_t id : order) {
    auto it = s.routines.find(id);
    if (it == s.routines.end() || it->second.running) continue;
    if (!it->second.owner) {
      StopRoutine(id);
      continue;
    }
    if (Due(it->second.handle.promise().wait, phase)) Resume(id);
  }
}

int Lifecycle::ComponentCount() { return S().live; }

// Destroys the frames directly, so no parent is resumed, and calls no component steps.
void Lifecycle::Reset() {
  State& s = S();
  for (auto& [id, state] : s.routines) state.handle.destroy();
  s.routines.clear();
  s.routineOrder.clear();
  s.delayed.clear();
  s.startQueue.clear();
  s.pendingDestroy.clear();
  s.timedDestroy.clear();
  CompactLists();
}

// Awaiter bodies that need the engine's clock or the routine table.

template <WaitKind K>
void detail::SimpleWait<K>::await_suspend(Routine::Handle h) const {
  // Suspending only records the wait in the promise; ResumeRoutines polls it. Times are stored as
  // absolute moments on the scaled or the unscaled clock.
  WaitState wait;
  wait.kind = K;
  if constexpr (K == WaitKind::Seconds) wait.until = Time::time() + amount;
  if constexpr (K == WaitKind::RealSeconds) wait.until = Time::unscaledTime() + amount;
  h.promise().wait = std::move(wait);
}
// The template body lives in this source file, so each kind used elsewhere needs its instantiation
// here.
template struct detail::SimpleWait<WaitKind::Frame>;
template struct detail::SimpleWait<WaitKind::Seconds>;
template struct detail::SimpleWait<WaitKind::RealSeconds>;
template struct detail::SimpleWait<WaitKind::PhysicsStep>;
template struct detail::SimpleWait<WaitKind::EndOfFrame>;

bool Routine::promise_type::ChildAwaiter::await_ready() {
  // The parent is still running at this point, so CurrentRoutine is the parent's id.
  childId = Lifecycle::StartChild(Lifecycle::CurrentRoutine(), std::move(child));
  return childId == 0;  // finished at once (or could not start): go on without suspending
}

void Routine::promise_type::ChildAwaiter::await_suspend(std::coroutine_handle<promise_type> parent) {
  parent.promise().wait = WaitState{WaitKind::Routine, 0, {}, childId};
}

}  // namespace engine
