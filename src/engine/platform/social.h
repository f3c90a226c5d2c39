#pragma once
// The platform's social services: signing the local player in, leaderboards.
//
// Stand-alone: there are no social services; sign-in reports false at once and nothing is reported.
// FakeSocialServices answers sign-in as the test says and records scores and leaderboard views.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::platform {

class SocialServices {
 public:
  virtual ~SocialServices() = default;
  // `done` may be empty; it hears whether the player is signed in.
  virtual void Authenticate(std::function<void(bool)> done) = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual void ReportScore(std::int64_t score, const std::string& boardId) = 0;
  virtual bool ShowLeaderboard() = 0;

  static SocialServices& Current();
  static void Use(std::shared_ptr<SocialServices> services);  // null restores the stand-alone one
};

class StandaloneSocialServices : public SocialServices {
 public:
  void Authenticate(std::function<void(bool)> done) override;
  bool IsAuthenticated() const override { return false; }
  void ReportScore(std::int64_t, const std::string&) override {}
  bool ShowLeaderboard() override { return false; }
};

class FakeSocialServices : public SocialServices {
 public:
  void Authenticate(std::function<void(bool)> done) override;
  bool IsAuthenticated() const override { return authenticated_; }
  void ReportScore(std::int64_t score, const std::string& boardId) override;
  bool ShowLeaderboard() override;

  // The answer of the next sign-ins.
  void SetSignInResult(bool ok) { signInResult_ = ok; }
  int authenticateCount() const { return authenticateCount_; }
  int leaderboardShows() const { return leaderboardShows_; }
  const std::vector<std::pair<std::int64_t, std::string>>& scores() const { return scores_; }

 private:
  bool signInResult_ = true;
  bool authenticated_ = false;
  int authenticateCount_ = 0;
  int leaderboardShows_ = 0;
  std::vector<std::pair<std::int64_t, std::string>> scores_;
};

}  // namespace engine::platform
