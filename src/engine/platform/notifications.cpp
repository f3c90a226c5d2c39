#include "engine/platform/notifications.h"

#include "engine/reset_registry.h"

namespace engine::platform {
namespace {

std::shared_ptr<Notifications>& Installed() {
  static std::shared_ptr<Notifications> notifications;
  return notifications;
}

}  // namespace

Notifications& Notifications::Current() {
  auto& notifications = Installed();
  if (!notifications) notifications = std::make_shared<StandaloneNotifications>();
  return *notifications;
}

void Notifications::Use(std::shared_ptr<Notifications> notifications) { Installed() = std::move(notifications); }

namespace {
// A test's fake goes with the engine's reset; the stand-alone implementation serves again.
const ResetRegistration kReset("platform::Notifications", [] { Notifications::Use(nullptr); });
}  // namespace

}  // namespace engine::platform
