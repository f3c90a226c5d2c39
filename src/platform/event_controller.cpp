#include "platform/event_controller.h"

#include "engine/reset_registry.h"

namespace {
const engine::ResetRegistration kReset("EventController", &EventController::RemoveAllListeners);
}  // namespace
