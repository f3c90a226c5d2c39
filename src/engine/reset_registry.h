#pragma once
// Static state that Engine::Reset drops. A service with mutable statics registers one reset beside them,
// at static initialisation, so a test's fresh engine (or the end of a run) finds it without a list:
//   const engine::ResetRegistration kReset("GameManager", [] { ... });
// A reset drops only its own service's state and calls no other service, so the order between resets
// does not matter; they still run in name order, so a run never depends on the link order.

#include <functional>
#include <string>
#include <utility>

namespace engine {

// Registers `reset` under `name`; registering a name again replaces the earlier reset.
void RegisterReset(std::string name, std::function<void()> reset);
// Runs every registered reset (Engine::Reset calls this after the scenes are gone).
void RunRegisteredResets();

// Registers a reset while a static of a translation unit is initialised.
struct ResetRegistration {
  ResetRegistration(std::string name, std::function<void()> reset) { RegisterReset(std::move(name), std::move(reset)); }
};

}  // namespace engine
