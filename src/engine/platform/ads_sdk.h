#pragma once
// The advertising mediation SDK: an auto-loading rewarded video and an auto-loading interstitial.
// Listener callbacks may arrive on any thread; whoever listens hands them to the main thread.
//
// Stand-alone (no SDK on the machine): a registered rewarded video pays at once (reward, then close, on
// the calling thread); an unregistered one reports a play failure; interstitials show nothing.
// FakeAdsSdk lets a test choose each outcome and records every call.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::platform {

struct RewardedListener {
  std::function<void(const std::string& placement)> loaded;
  std::function<void(const std::string& placement, const std::string& error)> loadFailed;
  std::function<void(const std::string& placement)> videoStarted;
  std::function<void(const std::string& placement)> videoEnded;
  std::function<void(const std::string& placement, const std::string& error)> playFailed;
  std::function<void(const std::string& placement)> clicked;
  std::function<void(const std::string& placement)> rewarded;
  std::function<void(const std::string& placement)> closed;
};

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;
  virtual void SetDebugLogging(bool enabled) = 0;
  virtual void Initialize(const std::string& appId, const std::string& appKey) = 0;
  virtual void SetRewardedListener(RewardedListener listener) = 0;
  virtual void AutoLoadRewarded(const std::string& placementId) = 0;
  virtual void ShowRewarded(const std::string& placementId) = 0;
  virtual void AutoLoadInterstitial(const std::string& placementId) = 0;
  virtual void ShowInterstitial(const std::string& placementId) = 0;

  // The SDK in use: the stand-alone one unless a test or host installed another (null restores it).
  static AdsSdk& Current();
  static void Use(std::shared_ptr<AdsSdk> sdk);
};

class StandaloneAdsSdk : public AdsSdk {
 public:
  void SetDebugLogging(bool enabled) override;
  void Initialize(const std::string& appId, const std::string& appKey) override;
  void SetRewardedListener(RewardedListener listener) override;
  void AutoLoadRewarded(const std::string& placementId) override;
  void ShowRewarded(const std::string& placementId) override;
  void AutoLoadInterstitial(const std::string& placementId) override;
  void ShowInterstitial(const std::string& placementId) override;

 private:
  bool debug_ = false;
  RewardedListener listener_;
  std::vector<std::string> rewarded_;
};

class FakeAdsSdk : public AdsSdk {
 public:
  enum class Outcome { RewardThenClose, CloseOnly, NoAnswer };
  struct Call {
    std::string name;
    std::vector<std::string> args;
  };

  void SetDebugLogging(bool enabled) override;
  void Initialize(const std::string& appId, const std::string& appKey) override;
  void SetRewardedListener(RewardedListener listener) override;
  void AutoLoadRewarded(const std::string& placementId) override;
  void ShowRewarded(const std::string& placementId) override;
  void AutoLoadInterstitial(const std::string& placementId) override;
  void ShowInterstitial(const std::string& placementId) override;

  // What the next ShowRewarded calls answer, on the calling thread (NoAnswer: nothing).
  void SetOutcome(Outcome outcome) { outcome_ = outcome; }
  // Fire one listener callback now, on the calling thread (any thread).
  void FireRewarded(const std::string& placement = {});
  void FireClosed(const std::string& placement = {});
  void FireLoaded(const std::string& placement = {});

  std::vector<Call> calls() const;
  int CountOf(const std::string& name) const;
  bool debugLogging() const { return debug_; }

 private:
  void Record(std::string name, std::vector<std::string> args);

  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  RewardedListener listener_;
  Outcome outcome_ = Outcome::RewardThenClose;
  bool debug_ = false;
};

}  // namespace engine::platform
