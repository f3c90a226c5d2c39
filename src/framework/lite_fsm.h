#pragma once
// A string-keyed state machine. A switch requested through NextState takes effect at the start of the
// owner's next Update: the old state's exit runs, then the new state's enter, and no update that tick.
// The owner calls Update once per frame with its delta; the machine has no clock of its own.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/math.h"
#include "engine/node.h"
#include "engine/object.h"

namespace halvik {

class LiteFSM;

class LiteFSMState {
 public:
  using Callback = std::function<void(LiteFSMState&)>;

  virtual ~LiteFSMState() = default;

  std::string Name = "None";
  std::string LastState = "None";  // the state that was current when this one was last entered
  float TickTime = 0;              // seconds since it was entered
  float DeltaTime = 0;             // delta of the latest update tick
  int LoopTimes = 0;               // update ticks since it was entered
  LiteFSM* Performer = nullptr;
  Callback OnUpdate, OnEnter, OnExit;

  virtual void OnNotifyUpdate();
  virtual void OnNotifyEnter();
  virtual void OnNotifyExit();
};

class LiteFSM {
 public:
  // "None" names no state, as a pending name and as a LastState.
  static constexpr std::string_view kNone = "None";

  // Registers `state` under `name`; a name that is already registered throws std::invalid_argument.
  LiteFSMState& Add(std::string_view name, std::unique_ptr<LiteFSMState> state);
  LiteFSMState& Add(std::string_view name, LiteFSMState::Callback onEnter, LiteFSMState::Callback onUpdate,
                    LiteFSMState::Callback onExit);

  const std::string& NextState() const { return pending_; }
  void SetNextState(std::string_view name);
  // Applies a pending switch, or ticks the current state. A pending name that was never added throws
  // std::out_of_range before anything changes.
  void Update(float deltaTime);
  LiteFSMState* CurState() const { return current_; }
  bool StateLocked = false;
  // Forgets the current state (without its exit) and every state; the pending name stays.
  void Clear();

  int SetIntParam(std::string_view name, int v) { return Set(ints_, name, v); }
  float SetFloatParam(std::string_view name, float v) { return Set(floats_, name, v); }
  long long SetLongParam(std::string_view name, long long v) { return Set(longs_, name, v); }
  bool SetBoolParam(std::string_view name, bool v) { return Set(bools_, name, v); }
  std::string SetStringParam(std::string_view name, std::string v) { return Set(strings_, name, std::move(v)); }
  engine::Vector3 SetVec3Param(std::string_view name, engine::Vector3 v) { return Set(vectors_, name, v); }
  engine::Node* SetNodeParam(std::string_view name, engine::Node* v);

  int GetIntParam(std::string_view name, int fallback) const { return Get(ints_, name, fallback); }
  float GetFloatParam(std::string_view name, float fallback) const { return Get(floats_, name, fallback); }
  long long GetLongParam(std::string_view name, long long fallback) const { return Get(longs_, name, fallback); }
  bool GetBoolParam(std::string_view name, bool fallback) const { return Get(bools_, name, fallback); }
  std::string GetStringParam(std::string_view name, std::string fallback) const {
    return Get(strings_, name, std::move(fallback));
  }
  engine::Vector3 GetVec3Param(std::string_view name, engine::Vector3 fallback = engine::Vector3::zero) const {
    return Get(vectors_, name, fallback);
  }
  engine::Node* GetNodeParam(std::string_view name, engine::Node* fallback = nullptr) const;

 private:
  template <class T>
  using Params = std::map<std::string, T, std::less<>>;
  template <class T>
  static T Set(Params<T>& map, std::string_view name, T v) {
    map.insert_or_assign(std::string(name), v);
    return v;
  }
  template <class T>
  static T Get(const Params<T>& map, std::string_view name, T fallback) {
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
  }

  std::map<std::string, std::unique_ptr<LiteFSMState>, std::less<>> states_;
  LiteFSMState* current_ = nullptr;
  std::string pending_ = std::string(kNone);
  Params<int> ints_;
  Params<float> floats_;
  Params<long long> longs_;
  Params<bool> bools_;
  Params<std::string> strings_;
  Params<engine::Vector3> vectors_;
  Params<engine::Ref<engine::Node>> nodes_;
};

}  // namespace halvik
