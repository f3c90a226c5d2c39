/*
 * Runs callbacks for named states and hands over from one state to the next. SetNextState normally
 * just records a name; a later Update looks it up in the owned map, exits the old state and enters
 * the new one. Requesting kNone is the exception: the exit runs inside SetNextState and leaves no
 * current state. StateLocked blocks new requests but not one already recorded.
 */
#include "framework/lite_fsm.h"

#include <stdexcept>

namespace halvik {

void LiteFSMState::OnNotifyUpdate() {
  // Counted before the callback, so the first OnUpdate after an enter sees LoopTimes 1.
  LoopTimes += 1;
  if (OnUpdate) OnUpdate(*this);
}

void LiteFSMState::OnNotifyEnter() {
  LoopTimes = 0;
  if (OnEnter) OnEnter(*this);
}

void LiteFSMState::OnNotifyExit() {
  if (OnExit) OnExit(*this);
}

LiteFSMState& LiteFSM::Add(std::string_view name, std::unique_ptr<LiteFSMState> state) {
  if (states_.contains(name)) throw std::invalid_argument("LiteFSM: a state named '" + std::string(name) + "' exists");
  state->Name = std::string(name);
  state->Performer = this;
  LiteFSMState& ref = *state;
  states_.emplace(std::string(name), std::move(state));
  return ref;
}

LiteFSMState& LiteFSM::Add(std::string_view name, LiteFSMState::Callback onEnter, LiteFSMState::Callback onUpdate,
                           LiteFSMState::Callback onExit) {
  auto state = std::make_unique<LiteFSMState>();
  state->OnEnter = std::move(onEnter);
  state->OnUpdate = std::move(onUpdate);
  state->OnExit = std::move(onExit);
  return Add(name, std::move(state));
}

void LiteFSM::SetNextState(std::string_view name) {
  if (StateLocked) return;
  if (current_ && current_->Name == name) {
    pending_ = std::string(kNone);  // asking for the running state cancels an earlier request
    return;
  }
  pending_ = std::string(name);
  if (name == kNone && current_) {
    LiteFSMState* leaving = current_;
    leaving->OnNotifyExit();
    // Cleared after the exit callback, so CurState still gives the leaving state there. A name
    // requested in that callback stays pending, unlike in Update.
    current_ = nullptr;
  }
}

void LiteFSM::Update(float deltaTime) {
  if (pending_ != kNone) {
    auto it = states_.find(pending_);
    // pending_ keeps the unknown name, so later Updates throw again until another request replaces
    // it.
    if (it == states_.end()) throw std::out_of_range("LiteFSM: no state named '" + pending_ + "'");
    LiteFSMState* next = it->second.get();
    next->LastState = current_ ? current_->Name : std::string(kNone);
    next->TickTime = 0;
    if (current_) current_->OnNotifyExit();
    // A request made inside the exit callback is dropped here.
    pending_ = std::string(kNone);
    current_ = next;
    // pending_ is already reset here, so a request made by the enter callback survives until the
    // next Update.
    next->OnNotifyEnter();
    return;
  }
  if (!current_) return;
  current_->TickTime += deltaTime;
  current_->DeltaTime = deltaTime;
  current_->OnNotifyUpdate();
}

void LiteFSM::Clear() {
  current_ = nullptr;
  states_.clear();
}

engine::Node* LiteFSM::SetNodeParam(std::string_view name, engine::Node* v) {
  nodes_.insert_or_assign(std::string(name), engine::Ref<engine::Node>(v));
  return v;
}

engine::Node* LiteFSM::GetNodeParam(std::string_view name, engine::Node* fallback) const {
  auto it = nodes_.find(name);
  // A stored entry wins over the fallback even when its Ref yields null.
  return it == nodes_.end() ? fallback : it->second.get();
}

}  // namespace halvik
