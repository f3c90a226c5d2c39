/*
 * Holds the process-wide store SDK object and keeps the anti-addiction listener for both
 * implementations. The recording version answers only when a test calls Succeed or Fail, which go
 * to the listener from the latest InitAntiAddiction.
 */
#include "engine/platform/store_sdk.h"

#include "engine/reset_registry.h"

namespace engine::platform {
namespace {

std::shared_ptr<StoreSdk>& Installed() {
  static std::shared_ptr<StoreSdk> sdk;
  return sdk;
}

}  // namespace

StoreSdk& StoreSdk::Current() {
  auto& sdk = Installed();
  if (!sdk) sdk = std::make_shared<StandaloneStoreSdk>();
  return *sdk;
}

void StoreSdk::Use(std::shared_ptr<StoreSdk> sdk) { Installed() = std::move(sdk); }

namespace {
// A test's fake goes with the engine's reset; the stand-alone implementation serves again.
const ResetRegistration kReset("platform::StoreSdk", [] { StoreSdk::Use(nullptr); });
}  // namespace

void StandaloneStoreSdk::InitAntiAddiction(const std::string&, ScreenOrientation,
                                           std::shared_ptr<AntiAddictionListener> listener) {
  // Shared ownership keeps the listener alive until this object goes or a second call replaces it.
  listener_ = std::move(listener);
}

void FakeStoreSdk::InitAntiAddiction(const std::string& gameId, ScreenOrientation orientation,
                                     std::shared_ptr<AntiAddictionListener> listener) {
  ++initCount_;
  gameId_ = gameId;
  orientation_ = orientation;
  listener_ = std::move(listener);
}

void FakeStoreSdk::Succeed(std::optional<StoreUser> user) {
  // Before InitAntiAddiction, or after one with a null listener, the answer is dropped. An empty
  // user is passed on as it is.
  if (listener_) listener_->OnSucceed(user);
}

void FakeStoreSdk::Fail(int code, const std::string& message) {
  if (listener_) listener_->OnFailed(code, message);
}

}  // namespace engine::platform
