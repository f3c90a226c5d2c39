/*
 * Runs tweens: Create puts a Core in a slot of the shared gManager, and Manager::Animate steps the
 * top-level ones once per pass through delay, start, Render, update callback and completion. A
 * Tween is just an index and a generation, which Live resolves to a Core or null, so stale handles
 * do nothing. A sequence is a tween whose body is a timeline; it moves its nested tweens itself,
 * and Animate skips those. Retire ends a tween at once, but its body and slot are released only at
 * the end of Animate, because a callback may end the very tween that is running it. Sequences are
 * built before they start; later additions are ignored.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/guard.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/time.h"
#include "engine/tween/tween_internal.h"

namespace engine {
namespace tweening {
namespace {

// Float frame deltas never quite add up to a round duration; anything this close counts as there.
constexpr double kEpsilon = 1e-6;
// No position reaches infinity, so an endless top-level tween never counts as being at its end.
constexpr double kEndless = std::numeric_limits<double>::infinity();

class SequenceBody;

// State of one slot, reused by later tweens. `generation` is the one field that survives reuse,
// which is how old handles are told from new ones.
struct Core {
  std::uint32_t index = 0;
  std::uint32_t generation = 1;
  bool alive = false;
  bool started = false;
  bool paused = false;
  bool unscaled = false;
  bool relative = false;
  bool nested = false;
  bool completeReported = false;  // nested tweens report their end once per pass
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  float easeParam = -1.0f;
  float easePeriod = 0.0f;
  int loops = 1;
  float duration = 0.0f;
  float delay = 0.0f;
  double delayLeft = 0.0;
  double position = 0.0;  // seconds since the start, over all loops, delay excluded
  std::int64_t createdFrame = 0;
  Ref<const Object> target;
  const Node* targetNode = nullptr;  // the target's node (the node itself, or a component's)
  bool hasTarget = false;
  std::string id;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
  std::unique_ptr<Body> body;
  SequenceBody* sequence = nullptr;

  // Length over all loops, without the delay: 2 seconds with 3 loops give 6. Inside a sequence an
  // endless tween counts as a single loop, since the timeline needs a finite span.
  double FullDuration(bool asNested) const {
    if (loops < 0) return asNested ? duration : kEndless;
    return static_cast<double>(duration) * loops;
  }
};

// The bare pointer is usable because cores do not move; Current tells whether the slot still holds
// the tween this entry was made for.
struct Entry {
  Core* core;
  std::uint32_t generation;
  bool Current() const { return core->alive && core->generation == generation; }
};

// Slots in chunks of 256: a core stays put while callbacks make new tweens, and neighbours in
// creation order sit together in memory. Slot 0 is never used.
class Slots {
 public:
  static constexpr std::uint32_t kChunk = 256;
  Core& operator[](std::uint32_t index) { return (*chunks_[index / kChunk])[index % kChunk]; }
  std::uint32_t size() const { return size_; }
  // A new chunk is needed when the size is a multiple of 256, so index 256 opens the second one.
  // Existing chunks are not touched.
  std::uint32_t Add() {
    if (size_ % kChunk == 0) chunks_.push_back(std::make_unique<std::array<Core, kChunk>>());
    return size_++;
  }
  void Clear() {
    chunks_.clear();
    size_ = 0;
  }

 private:
  std::vector<std::unique_ptr<std::array<Core, kChunk>>> chunks_;
  std::uint32_t size_ = 0;
};

struct Manager final : EngineSystem {
  Slots cores;
  std::vector<std::uint32_t> freeSlots;
  std::vector<Entry> active;  // top-level tweens in creation order
  std::vector<std::uint32_t> retired;
  bool registered = false;

  // Takes up slot 0, so that index 0 can stand for "no tween" in Live and for a callback in a
  // sequence's items. Reset has to do this again after clearing.
  Manager() { cores.Add(); }
  void Animate() override;
  void Reset() override {
    cores.Clear();
    cores.Add();
    freeSlots.clear();
    active.clear();
    retired.clear();
  }
};

Manager gManager;

inline Manager& M() { return gManager; }

// Every access through a handle goes through here; null means the tween has ended or the slot has
// passed to another.
Core* Live(std::uint32_t index, std::uint32_t generation) {
  Manager& m = gManager;
  if (index == 0 || index >= m.cores.size()) return nullptr;
  Core* c = &m.cores[index];
  return c->alive && c->generation == generation ? c : nullptr;
}

Core* Live(const Tween& tween) { return Live(tween.index(), tween.generation()); }

// True when the target is destroyed or will be at the end of this frame, itself or with an ancestor.
bool TargetGone(const Core& c) {
  // The target is checked first, and the raw `targetNode` is walked only once the target is known
  // to exist.
  const Object* target = c.target.get();
  if (!target || target->destroyPending()) return true;
  for (const Node* node = c.targetNode; node; node = node->parent())
    if (node->destroyPending()) return true;
  return false;
}

void Retire(std::uint32_t index);
bool Render(Core& c, bool atEnd);
void Finish(std::uint32_t index);

void RunUpdateCallback(Core& c) {
  if (c.onUpdate) Guarded("Tween", "OnUpdate", c.onUpdate);
}

// A timeline of nested tweens and callbacks.
class SequenceBody final : public Body {
 public:
  // Either a nested tween or a callback; `index` tells which. The tween is held by index and
  // generation, so it may end on its own while the item stays.
  struct Item {
    double at;
    double span;        // 0 for callbacks
    std::uint32_t index;  // 0 for callbacks
    std::uint32_t generation;
    std::function<void()> callback;
  };

  std::uint32_t self = 0;
  std::uint32_t selfGeneration = 0;
  std::vector<Item> items;  // by start time, insertion order among equals
  double duration = 0.0;
  double lastInsert = 0.0;
  double last = -1.0;  // the timeline position of the last pass; -1 before the first
  int loop = 0;

  void Begin(bool) override {}
  bool Apply(float, float) override { return true; }

  // An item past the end lengthens the timeline, even a callback: one at 5 on a 3 second timeline
  // makes it 5. upper_bound places it after items with the same start.
  void Add(Item item) {
    duration = std::max(duration, item.at + item.span);
    auto at = std::upper_bound(items.begin(), items.end(), item.at,
                               [](double t, const Item& i) { return t < i.at; });
    items.insert(at, std::move(item));
  }

  bool SelfAlive() const { return Live(self, selfGeneration) != nullptr; }

  // Plays loop `loopIndex` at timeline position `to`, finishing the loops in between.
  bool Render(int loopIndex, double to, LoopType type) {
    // A large step may pass whole loops, so each one is played to its end first. With Yoyo, odd
    // loops run backwards and end at 0; the other types end at `duration`.
    while (loop < loopIndex) {
      bool backwards = type == LoopType::Yoyo && (loop & 1);
      if (!Goto(backwards ? 0.0 : duration, true)) return false;
      ++loop;
      if (type != LoopType::Yoyo) {
        // Puts the nested tweens back to their start values silently. Setting `last` to -1 then
        // lets callbacks at time 0 fire again, since a callback must lie strictly after `last`.
        Goto(0.0, false);
        last = -1.0;
      }
    }
    return Goto(to, true);
  }

  // Back to the start of the first loop, without callbacks.
  void Rewind() {
    if (last > 0.0) Goto(0.0, false);
    last = -1.0;
    loop = 0;
    // Without this the nested tweens would not report their completion on the next run.
    for (auto& item : items)
      if (Core* child = Live(item.index, item.generation)) child->completeReported = false;
  }

  // Moves the timeline from `last` to `to`. Going forward, callbacks in (from, to] fire, so one at
  // 1.0 fires on the step from 0.9 to 1.0 and not again on the step from 1.0 to 1.1. Going back
  // the range is [to, from). Returns false once a callback or a setter has ended the sequence.
  bool Goto(double to, bool fire) {
    double from = last;
    last = to;
    if (to >= from) {
      for (std::size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        if (item.index == 0) {
          if (fire && item.callback && from < item.at && item.at <= to) {
            Guarded("Tween", "Callback", item.callback);
            if (!SelfAlive()) return false;
          }
        } else if (to >= item.at && from <= item.at + item.span) {
          // The clamp makes a tween that was jumped over land on its end: start 1, span 2, going
          // from 0.5 to 4 gives 2, not 3.
          GotoChild(item, std::clamp(to - item.at, 0.0, item.span));
          if (!SelfAlive()) return false;
        }
      }
    } else {
      // Backwards the items run in reverse, so when two tweens drive the same value, the earlier
      // one writes last and its start value remains.
      for (std::size_t i = items.size(); i-- > 0;) {
        Item& item = items[i];
        if (item.index == 0) {
          if (fire && item.callback && to <= item.at && item.at < from) {
            Guarded("Tween", "Callback", item.callback);
            if (!SelfAlive()) return false;
          }
        } else if (from >= item.at && to <= item.at + item.span) {
          GotoChild(item, std::clamp(to - item.at, 0.0, item.span));
          if (!SelfAlive()) return false;
        }
      }
    }
    return true;
  }

 private:
  void GotoChild(const Item& item, double local) {
    Core* child = Live(item.index, item.generation);
    if (!child) return;
    // A nested tween whose target is gone ends alone; the rest of the sequence plays on.
    if (child->hasTarget && TargetGone(*child)) {
      Retire(item.index);
      return;
    }
    // The delay is part of the item's span. With a delay of 0.5, a local time of 0.2 gives -0.3,
    // still waiting; a tween that had already moved is then put back to its start.
    double into = local - child->delay;
    if (into < 0.0) {
      child->completeReported = false;
      if (child->started && child->position > 0.0) {
        child->position = 0.0;
        if (!tweening::Render(*child, false)) Retire(item.index);
      }
      return;
    }
    // Begin waits until the timeline first reaches the tween, and it runs once, however many loops
    // the sequence plays.
    if (!child->started) {
      child->started = true;
      child->body->Begin(child->relative);
    }
    double full = child->FullDuration(true);
    bool atEnd = into >= full - kEpsilon;
    child->position = atEnd ? full : into;
    if (!tweening::Render(*child, atEnd)) {
      Retire(item.index);
      return;
    }
    // This callback may end the tween, hence the Live check before completion is reported below.
    RunUpdateCallback(*child);
    if (!atEnd) {
      child->completeReported = false;
    } else if (!child->completeReported && Live(item.index, item.generation)) {
      child->completeReported = true;
      // Unlike in Finish, the callback is kept and the tween stays alive, because a later loop of
      // the sequence may play it again.
      if (child->onComplete) Guarded("Tween", "OnComplete", child->onComplete);
    }
  }
};

// Writes the value for the tween's position; the last loop's end when atEnd.
bool Render(Core& c, bool atEnd) {
  int loopIndex = 0;
  double local = c.duration;
  if (atEnd || c.duration <= 0.0f) {
    // At the very end, division would start a loop too many: 2 seconds, 3 loops and position 6
    // give loop 3 at time 0. The last loop at its full length is used instead. Position 5 takes
    // the other branch: loop 2, local time 1.
    loopIndex = c.loops > 0 ? c.loops - 1 : 0;
  } else {
    loopIndex = static_cast<int>(std::floor(c.position / c.duration));
    local = c.position - static_cast<double>(loopIndex) * c.duration;
  }
  bool backwards = c.loopType == LoopType::Yoyo && (loopIndex & 1);
  // A tween without duration goes straight to its end value.
  float t = c.duration > 0.0f ? static_cast<float>(local / c.duration) : 1.0f;
  // Time is reversed before easing, so the way back retraces the same curve.
  if (backwards) t = 1.0f - t;
  float f = EaseValue(c.ease, t, c.easeParam, c.easePeriod);
  // For a sequence the eased fraction becomes a timeline position in seconds, so its ease bends
  // the playback of everything inside.
  if (c.sequence) return c.sequence->Render(loopIndex, static_cast<double>(f) * c.duration, c.loopType);
  // The number of finished loops, which the body receives as an extra argument; 0 for the other
  // loop types.
  float increments = c.loopType == LoopType::Incremental ? static_cast<float>(loopIndex) : 0.0f;
  return c.body->Apply(f, increments);
}

// The new generation makes handles and entries stale immediately. Body and callbacks stay in place
// until Animate clears them, as one of them may be running now. A sequence takes its live nested
// tweens with it.
void Retire(std::uint32_t index) {
  Manager& m = M();
  Core& c = m.cores[index];
  if (!c.alive) return;
  c.alive = false;
  ++c.generation;
  m.retired.push_back(index);
  if (c.sequence)
    for (const auto& item : c.sequence->items)
      if (item.index != 0 && Live(item.index, item.generation)) Retire(item.index);
}

// Calls the completion of a tween that reached its end, and ends it.
void Finish(std::uint32_t index) {
  Core& c = M().cores[index];
  // The callback is moved out and the tween retired before the call, so inside OnComplete the
  // tween is already inactive.
  auto fn = std::move(c.onComplete);
  Retire(index);
  if (fn) Guarded("Tween", "OnComplete", fn);
}

void Start(Core& c) {
  if (c.started) return;
  c.started = true;
  c.body->Begin(c.relative);
}

// Jumps to the end and fires OnComplete, but not OnUpdate. Nested and endless tweens are left as
// they are. Start comes before Render because the body must have begun before it is applied, even
// when the delay has not run out.
void CompleteCore(std::uint32_t index) {
  Core& c = M().cores[index];
  if (!c.alive || c.nested || c.loops < 0) return;
  Start(c);
  c.delayLeft = 0.0;
  c.position = c.FullDuration(false);
  if (!Render(c, true)) {
    Retire(index);
    return;
  }
  // A setter or a callback inside a sequence may have ended the tween during Render; it then gets
  // no completion.
  if (!c.alive) return;
  Finish(index);
}

// `started` stays set, so Begin does not run again and the tween replays from the start it first
// had. The delay counts down anew, with the start value already written.
void RestartCore(Core& c) {
  c.paused = false;
  c.delayLeft = c.delay;
  c.completeReported = false;
  if (c.started) {
    c.position = 0.0;
    if (c.sequence) {
      c.sequence->Rewind();
    } else {
      Render(c, false);
    }
  }
}

void Step(Core& c, float dt) {
  std::uint32_t index = c.index;
  // Kept to recognise, after each outside call, that the core is still the same live tween.
  std::uint32_t generation = c.generation;
  if (c.paused) return;
  if (c.hasTarget && TargetGone(c)) {
    Retire(index);
    return;
  }
  if (c.delayLeft > 0.0) {
    c.delayLeft -= dt;
    if (c.delayLeft > kEpsilon) return;
    // The part of the step beyond the delay goes into the tween: 0.010 left and a step of 0.016
    // carry over 0.006.
    dt = static_cast<float>(std::max(0.0, -c.delayLeft));
    c.delayLeft = 0.0;
  }
  Start(c);
  c.position += dt;
  double full = c.FullDuration(false);
  bool atEnd = c.position >= full - kEpsilon;
  if (atEnd) c.position = full;
  // False from the body ends the tween without OnComplete.
  if (!Render(c, atEnd)) {
    Retire(index);
    return;
  }
  if (!c.alive || c.generation != generation) return;
  if (c.onUpdate) {
    RunUpdateCallback(c);
    if (!c.alive || c.generation != generation) return;
  }
  if (atEnd) Finish(index);
}

void Manager::Animate() {
  float scaled = Time::delta();
  float unscaled = Time::unscaledDelta();
  std::int64_t frame = Time::frame();
  // Tweens made during this pass are appended and wait for the next frame.
  std::size_t count = active.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, because a callback that creates tweens may reallocate `active`.
    Entry entry = active[i];
    Core& c = *entry.core;
    // The frame check also holds back tweens made earlier in this frame, before the pass, so they
    // too first move in the next frame.
    if (!entry.Current() || c.nested || c.createdFrame == frame) continue;
    Step(c, c.unscaled ? unscaled : scaled);
  }
  std::erase_if(active, [](const Entry& e) { return !e.Current() || e.core->nested; });
  // Slots become reusable only here, after the loop, so a Core reference held during the pass
  // cannot come to mean another tween.
  for (std::uint32_t index : retired) {
    Core& c = cores[index];
    c.body.reset();
    c.sequence = nullptr;
    c.onComplete = nullptr;
    c.onUpdate = nullptr;
    c.id.clear();
    c.target.reset();
    c.targetNode = nullptr;
    freeSlots.push_back(index);
  }
  retired.clear();
}

void SetTargetCore(Core& c, const Object& target) {
  c.target = Ref<const Object>(&target);
  c.hasTarget = true;
  if (const auto* node = dynamic_cast<const Node*>(&target)) {
    c.targetNode = node;
  } else if (const auto* component = dynamic_cast<const Component*>(&target)) {
    c.targetNode = &component->node();
  } else {
    // For other objects only their own destruction ends the tween; there is no ancestor to watch.
    c.targetNode = nullptr;
  }
}

// Matches are gathered before acting, since `act` may run callbacks that change `active`. Each hit
// is checked again because an earlier one may have ended it. Nested tweens are passed over, and
// the result counts those acted on.
template <class F>
int ForMatching(F&& match, const std::function<void(std::uint32_t)>& act) {
  Manager& m = M();
  std::vector<Entry> hits;
  for (const Entry& e : m.active)
    if (e.Current() && !e.core->nested && match(*e.core)) hits.push_back(e);
  int touched = 0;
  for (const Entry& e : hits) {
    if (!e.Current()) continue;
    act(e.core->index);
    ++touched;
  }
  return touched;
}

auto ByTarget(const Object& target) {
  return [&target](const Core& c) { return c.hasTarget && c.target.get() == &target; };
}
auto ById(std::string_view id) {
  // Tweens without an id match nothing, not even an empty id.
  return [id](const Core& c) { return !c.id.empty() && c.id == id; };
}

class NullBody final : public Body {
 public:
  void Begin(bool) override {}
  bool Apply(float, float) override { return true; }
};

}  // namespace

Tween Create(std::unique_ptr<Body> body, float duration, const Object* target) {
  Manager& m = M();
  // The first tween hooks the manager into the engine. Reset leaves `registered` set, so this
  // happens once.
  if (!m.registered) {
    Engine::AddSystem(&m, 100);
    m.registered = true;
  }
  std::uint32_t index;
  if (!m.freeSlots.empty()) {
    index = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    index = m.cores.Add();
  }
  Core& c = m.cores[index];
  // Saved over the wipe below; starting again at 1 could revive handles to the slot's earlier
  // tweens.
  std::uint32_t generation = c.generation;
  c = Core{};
  c.index = index;
  c.generation = generation;
  c.alive = true;
  c.createdFrame = Time::frame();
  // Negative, infinite and NaN durations all become 0.
  c.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  c.body = std::move(body);
  if (target) SetTargetCore(c, *target);
  m.active.push_back({&c, generation});
  return Tween(index, generation);
}

}  // namespace tweening

using tweening::Core;
using tweening::Live;

namespace detail {
template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T to, float duration) {
  return tweening::MakeValue<T>(std::move(getter), std::move(setter), to, duration, nullptr);
}
// The template is defined in this source file, so other files can link only against the types
// listed here; a new type needs its own line.
template Tween MakeValueTween<float>(std::function<float()>, std::function<void(float)>, float, float);
template Tween MakeValueTween<Vector2>(std::function<Vector2()>, std::function<void(Vector2)>, Vector2, float);
template Tween MakeValueTween<Vector3>(std::function<Vector3()>, std::function<void(Vector3)>, Vector3, float);
template Tween MakeValueTween<Vector4>(std::function<Vector4()>, std::function<void(Vector4)>, Vector4, float);
template Tween MakeValueTween<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);
template Tween MakeValueTween<Rect>(std::function<Rect()>, std::function<void(Rect)>, Rect, float);
}  // namespace detail

// An empty tween of zero length: it completes on the step in which its delay runs out, at the
// earliest in the frame after its creation.
Tween Tween::DelayedCall(float delay, std::function<void()> fn) {
  Tween tween = tweening::Create(std::make_unique<tweening::NullBody>(), 0.0f, nullptr);
  tween.SetDelay(delay).OnComplete(std::move(fn));
  return tween;
}

Sequence Tween::Sequence() {
  auto body = std::make_unique<tweening::SequenceBody>();
  tweening::SequenceBody* raw = body.get();
  Tween tween = tweening::Create(std::move(body), 0.0f, nullptr);
  Core& c = tweening::M().cores[tween.index()];
  // The core owns the body; this pointer is a typed view of it and is cleared together with it.
  c.sequence = raw;
  // The general default would speed up and slow down the whole timeline.
  c.ease = Ease::Linear;
  raw->self = tween.index();
  raw->selfGeneration = tween.generation();
  return engine::Sequence(tween);
}

Tween& Tween::SetEase(Ease ease) {
  if (Core* c = Live(*this)) {
    c->ease = ease;
    // Drops parameters from an earlier call, so they do not leak into the new ease.
    c->easeParam = -1.0f;
    c->easePeriod = 0.0f;
  }
  return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  if (Core* c = Live(*this)) {
    c->ease = ease;
    c->easeParam = overshootOrAmplitude;
    c->easePeriod = period;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (Core* c = Live(*this)) {
    // Once the tween has started, its delay is fixed and the call does nothing.
    if (!c->started) {
      c->delay = std::max(0.0f, seconds);
      c->delayLeft = c->delay;
    }
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (Core* c = Live(*this)) {
    // 0 becomes 1, and each negative count becomes -1 for endless.
    c->loops = loops < 0 ? -1 : std::max(loops, 1);
    c->loopType = type;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
  if (Core* c = Live(*this)) c->unscaled = unscaled;
  return *this;
}

Tween& Tween::SetId(std::string id) {
  if (Core* c = Live(*this)) c->id = std::move(id);
  return *this;
}

Tween& Tween::SetTarget(const Object& target) {
  if (Core* c = Live(*this)) tweening::SetTargetCore(*c, target);
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (Core* c = Live(*this)) {
    if (!c->started) c->relative = relative;
  }
  return *this;
}

Tween& Tween::From() {
  if (Core* c = Live(*this)) {
    // The relative flag is passed as it stands now; a SetRelative after this reaches only Begin.
    if (!c->started && !c->sequence) c->body->MakeFrom(c->relative);
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (Core* c = Live(*this)) c->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (Core* c = Live(*this)) c->onUpdate = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) {
  Core* c = Live(*this);
  if (!c) return;
  if (complete && !c->nested) tweening::CompleteCore(index_);
  // Still live here are tweens killed without completion, and endless or nested ones, which
  // CompleteCore leaves alone. A sequence skips a nested tween that was killed.
  if (Live(*this)) tweening::Retire(index_);
}

void Tween::Complete() {
  if (Live(*this)) tweening::CompleteCore(index_);
}

void Tween::Pause() {
  if (Core* c = Live(*this)) c->paused = true;
}

void Tween::Play() {
  if (Core* c = Live(*this)) c->paused = false;
}

void Tween::Restart() {
  if (Core* c = Live(*this)) {
    if (!c->nested) tweening::RestartCore(*c);
  }
}

bool Tween::IsActive() const { return Live(*this) != nullptr; }

bool Tween::IsPlaying() const {
  const Core* c = Live(*this);
  // False while the delay is still running, as the tween starts only after it.
  return c && !c->paused && c->started;
}

float Tween::Duration(bool includeLoops) const {
  const Core* c = Live(*this);
  if (!c) return 0.0f;
  if (!includeLoops) return c->duration;
  // -1 stands for endless; the delay is not included.
  return c->loops < 0 ? -1.0f : c->duration * static_cast<float>(c->loops);
}

float Tween::Elapsed(bool includeLoops) const {
  const Core* c = Live(*this);
  if (!c) return 0.0f;
  if (includeLoops || c->duration <= 0.0f) return static_cast<float>(c->position);
  // Time within the current loop: position 5 with 2 second loops gives 1, and position 4 gives 0.
  return static_cast<float>(std::fmod(c->position, static_cast<double>(c->duration)));
}

int Tween::CompletedLoops() const {
  const Core* c = Live(*this);
  if (!c || c->duration <= 0.0f) return 0;
  // The small margin counts a loop that rounding left just short of its end.
  int done = static_cast<int>(std::floor(c->position / c->duration + tweening::kEpsilon));
  return c->loops < 0 ? done : std::min(done, c->loops);
}

int Tween::Kill(const Object& target, bool complete) {
  return tweening::ForMatching(tweening::ByTarget(target), [complete](std::uint32_t index) {
    if (complete) tweening::CompleteCore(index);
    // Needed for endless tweens, which CompleteCore passes over; for one that has just completed,
    // Retire returns at once.
    tweening::Retire(index);
  });
}

int Tween::KillById(std::string_view id, bool complete) {
  return tweening::ForMatching(tweening::ById(id), [complete](std::uint32_t index) {
    if (complete) tweening::CompleteCore(index);
    tweening::Retire(index);
  });
}

int Tween::KillAll(bool complete) {
  return tweening::ForMatching([](const Core&) { return true; }, [complete](std::uint32_t index) {
    if (complete) tweening::CompleteCore(index);
    tweening::Retire(index);
  });
}

// Endless tweens are filtered out beforehand, so they keep running and are not counted.
int Tween::Complete(const Object& target) {
  return tweening::ForMatching(
      [&target](const Core& c) { return c.hasTarget && c.target.get() == &target && c.loops >= 0; },
      [](std::uint32_t index) { tweening::CompleteCore(index); });
}

int Tween::CompleteById(std::string_view id) {
  return tweening::ForMatching([id](const Core& c) { return c.id == id && !id.empty() && c.loops >= 0; },
                               [](std::uint32_t index) { tweening::CompleteCore(index); });
}

int Tween::Pause(const Object& target) {
  return tweening::ForMatching(tweening::ByTarget(target),
                               [](std::uint32_t index) { tweening::M().cores[index].paused = true; });
}

int Tween::Play(const Object& target) {
  return tweening::ForMatching(tweening::ByTarget(target),
                               [](std::uint32_t index) { tweening::M().cores[index].paused = false; });
}

int Tween::PauseById(std::string_view id) {
  return tweening::ForMatching(tweening::ById(id),
                               [](std::uint32_t index) { tweening::M().cores[index].paused = true; });
}

int Tween::PlayById(std::string_view id) {
  return tweening::ForMatching(tweening::ById(id),
                               [](std::uint32_t index) { tweening::M().cores[index].paused = false; });
}

// Paused and delayed tweens count too; those inside a sequence do not.
bool Tween::IsTweening(const Object& target) {
  for (const auto& e : tweening::M().active)
    if (e.Current() && !e.core->nested && e.core->hasTarget && e.core->target.get() == &target) return true;
  return false;
}

int Tween::ActiveCount() {
  int count = 0;
  for (const auto& e : tweening::M().active)
    if (e.Current() && !e.core->nested) ++count;
  return count;
}

// Sequence

namespace {

tweening::SequenceBody* SequenceOf(const Tween& tween) {
  Core* c = Live(tween);
  // A started sequence gives null, which turns the building calls into no-ops.
  if (!c || !c->sequence || c->started) return nullptr;
  return c->sequence;
}

// Takes `tween` out of the top level into a sequence; false when it cannot go in.
bool Adopt(const Tween& sequence, const Tween& tween, tweening::SequenceBody::Item& item) {
  Core* child = Live(tween);
  if (!child) return false;
  if (child->nested || tween == sequence) {
    Log::Warning("Tween: a tween can be in one sequence only, once");
    return false;
  }
  // From now on Animate skips the tween and drops it from `active` at the end of its next pass.
  child->nested = true;
  item.index = tween.index();
  item.generation = tween.generation();
  double full = child->FullDuration(true);
  // The span is fixed here, so set delay and loops before adding the tween: delay 0.5, 1 second
  // and 2 loops take 2.5.
  item.span = static_cast<double>(child->delay) + full;
  return true;
}

// Step and Render read the length from the core, so it has to follow the body's whenever the
// timeline grows.
void Refresh(const Tween& sequence) {
  Core* c = Live(sequence);
  c->duration = static_cast<float>(c->sequence->duration);
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
  if (auto* body = SequenceOf(*this)) {
    // Starts at the current end of the timeline, trailing intervals included.
    tweening::SequenceBody::Item item{body->duration, 0.0, 0, 0, nullptr};
    if (Adopt(*this, tween, item)) {
      body->lastInsert = item.at;
      body->Add(std::move(item));
      Refresh(*this);
    }
  }
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  if (auto* body = SequenceOf(*this)) {
    // Starts together with the tween last appended or inserted. After appending 2 seconds and then
    // another tween, a joined one starts at 2. `lastInsert` does not move, so several joins line
    // up.
    tweening::SequenceBody::Item item{body->lastInsert, 0.0, 0, 0, nullptr};
    if (Adopt(*this, tween, item)) {
      body->Add(std::move(item));
      Refresh(*this);
    }
  }
  return *this;
}

Sequence& Sequence::Insert(float at, Tween tween) {
  if (auto* body = SequenceOf(*this)) {
    // A negative time becomes 0. The tween may overlap others, and a later Join lines up with it.
    tweening::SequenceBody::Item item{std::max(0.0, static_cast<double>(at)), 0.0, 0, 0, nullptr};
    if (Adopt(*this, tween, item)) {
      body->lastInsert = item.at;
      body->Add(std::move(item));
      Refresh(*this);
    }
  }
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* body = SequenceOf(*this)) {
    // Only the end moves, so a Join after an interval still lines up with the tween before it.
    body->duration += std::max(0.0f, seconds);
    Refresh(*this);
  }
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // Placed exactly at the end, the callback adds no length, so no Refresh is needed.
  if (auto* body = SequenceOf(*this)) body->Add({body->duration, 0.0, 0, 0, std::move(fn)});
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
  if (auto* body = SequenceOf(*this)) {
    body->Add({std::max(0.0, static_cast<double>(at)), 0.0, 0, 0, std::move(fn)});
    // A callback beyond the end has lengthened the timeline.
    Refresh(*this);
  }
  return *this;
}

}  // namespace engine
