/*
 * Holds the process-wide bridge to the host and implements the recording version. A test installs
 * that one with Use and fills its table with SetResult; each call is then logged and answered from
 * the table. Static and instance calls share the table, and only the log tells them apart.
 */
#include "engine/platform/native_bridge.h"

#include "engine/reset_registry.h"

namespace engine::platform {
namespace {

std::shared_ptr<NativeBridge>& Installed() {
  static std::shared_ptr<NativeBridge> bridge;
  return bridge;
}

}  // namespace

NativeBridge& NativeBridge::Current() {
  auto& bridge = Installed();
  // Runs again after Use(nullptr), so callers always get an object.
  if (!bridge) bridge = std::make_shared<StandaloneNativeBridge>();
  return *bridge;
}

void NativeBridge::Use(std::shared_ptr<NativeBridge> bridge) { Installed() = std::move(bridge); }

namespace {
// A test's fake goes with the engine's reset; the stand-alone implementation serves again.
const ResetRegistration kReset("platform::NativeBridge", [] { NativeBridge::Use(nullptr); });
}  // namespace

std::optional<std::string> FakeNativeBridge::CallStatic(const std::string& className, const std::string& method,
                                                        const std::vector<std::string>& args) {
  // Logged before the lookup, so calls without a prepared result are listed too.
  calls_.push_back(Call{true, className, method, args});
  return Answer(className, method);
}

std::optional<std::string> FakeNativeBridge::CallInstance(const std::string& className, const std::string& method,
                                                          const std::vector<std::string>& args) {
  calls_.push_back(Call{false, className, method, args});
  return Answer(className, method);
}

void FakeNativeBridge::SetResult(const std::string& className, const std::string& method, std::string result) {
  // Setting the same class and method again replaces the earlier result.
  results_[{className, method}] = std::move(result);
}

std::optional<std::string> FakeNativeBridge::Answer(const std::string& className, const std::string& method) const {
  auto it = results_.find({className, method});
  // No entry gives nullopt, which a caller can tell from a prepared empty text.
  if (it == results_.end()) return std::nullopt;
  return it->second;
}

}  // namespace engine::platform
