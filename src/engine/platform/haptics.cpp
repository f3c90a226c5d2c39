#include "engine/platform/haptics.h"

#include "engine/reset_registry.h"

namespace engine::platform {
namespace {

std::shared_ptr<Haptics>& Installed() {
  static std::shared_ptr<Haptics> haptics;
  return haptics;
}

}  // namespace

Haptics& Haptics::Current() {
  auto& haptics = Installed();
  if (!haptics) haptics = std::make_shared<StandaloneHaptics>();
  return *haptics;
}

void Haptics::Use(std::shared_ptr<Haptics> haptics) { Installed() = std::move(haptics); }

namespace {
// A test's fake goes with the engine's reset; the stand-alone implementation serves again.
const ResetRegistration kReset("platform::Haptics", [] { Haptics::Use(nullptr); });
}  // namespace

}  // namespace engine::platform
