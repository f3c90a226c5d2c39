/*
 * Clears the hooks on a reset, so that none set earlier is called after it.
 */
#include "progression/progression_services.h"

#include "engine/reset_registry.h"

namespace halvik {

namespace {
const engine::ResetRegistration kReset("ProgressionServices", [] {
  ProgressionServices::application = nullptr;
  ProgressionServices::showToast = nullptr;
  ProgressionServices::openRateBox = nullptr;
});
}  // namespace

}  // namespace halvik
