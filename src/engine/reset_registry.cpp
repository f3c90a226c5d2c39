#include "engine/reset_registry.h"

#include <map>

namespace engine {
namespace {

// Built on first use: registrations run during static initialisation, in any translation unit's order.
std::map<std::string, std::function<void()>>& Resets() {
  static std::map<std::string, std::function<void()>> resets;
  return resets;
}

}  // namespace

void RegisterReset(std::string name, std::function<void()> reset) { Resets()[std::move(name)] = std::move(reset); }

void RunRegisteredResets() {
  for (const auto& [name, reset] : Resets()) reset();
}

}  // namespace engine
