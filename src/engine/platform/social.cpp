/*
 * Holds the process-wide social services object and implements sign-in for the stand-alone and
 * recording versions. Both answer before Authenticate returns, so a caller must be ready for its
 * callback to run inside the call.
 */
#include "engine/platform/social.h"

#include "engine/reset_registry.h"

namespace engine::platform {
namespace {

std::shared_ptr<SocialServices>& Installed() {
  static std::shared_ptr<SocialServices> services;
  return services;
}

}  // namespace

SocialServices& SocialServices::Current() {
  auto& services = Installed();
  if (!services) services = std::make_shared<StandaloneSocialServices>();
  return *services;
}

void SocialServices::Use(std::shared_ptr<SocialServices> services) { Installed() = std::move(services); }

namespace {
// A test's fake goes with the engine's reset; the stand-alone implementation serves again.
const ResetRegistration kReset("platform::SocialServices", [] { SocialServices::Use(nullptr); });
}  // namespace

void StandaloneSocialServices::Authenticate(std::function<void(bool)> done) {
  if (done) done(false);
}

void FakeSocialServices::Authenticate(std::function<void(bool)> done) {
  ++authenticateCount_;
  // Set before the callback, so IsAuthenticated already agrees inside it. A later sign-in with a
  // false result signs the player out again.
  authenticated_ = signInResult_;
  if (done) done(signInResult_);
}

void FakeSocialServices::ReportScore(std::int64_t score, const std::string& boardId) {
  scores_.emplace_back(score, boardId);
}

bool FakeSocialServices::ShowLeaderboard() {
  // Counted even when nobody is signed in and the answer is false.
  ++leaderboardShows_;
  return authenticated_;
}

}  // namespace engine::platform
