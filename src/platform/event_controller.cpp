/*
 * Registers the removal of all listeners with the engine's reset registry.
 */
#include "platform/event_controller.h"

#include "engine/reset_registry.h"

namespace halvik {

namespace {
const engine::ResetRegistration kReset("EventController", &EventController::RemoveAllListeners);
}  // namespace

}  // namespace halvik
