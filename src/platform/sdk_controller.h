#pragma once
// The game's second, thinner route to platform services. SDKControllerBase is the key-value store
// pass-through (it never saves: callers that need a value on disk save the store themselves) and a set of
// mini-game platform hooks that do nothing in this build. SDKController replaces four of them with the
// live advertising SDK (auto-loading rewarded video and interstitial) and the store SDK's anti-addiction
// service, and its per-frame step turns the advertising SDK's callbacks into application events on the
// main thread. Scenes that can show a rewarded video need an SDKController in them (the application
// root's object carries one across scenes).

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/platform/store_sdk.h"
#include "platform/track_data.h"

namespace halvik {

class SDKControllerBase : public engine::Component {
 public:
  static int GetInt(std::string_view key, int value);
  static int GetInt(std::string_view key);
  static void SetInt(std::string_view key, int value);
  static std::string GetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key);
  static void SetString(std::string_view key, std::string_view value);
  static float GetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key);
  static void SetFloat(std::string_view key, float value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  static void InitSDK() {}
  // Raises sdkLoginResultEvent with true at once.
  static void Login();
  // Raises rewardVideoWatchOverEvent with true at once.
  static void CreateRewardAd();
  static void ShowFullPageAd(float /*probability*/) {}
  static void HideAllAds() {}
  static void ShowBannerAd(bool /*isTop*/) {}
  static void HideBannerAd(bool /*isTop*/) {}
  static void ShowNativeAd(int /*type*/) {}
  static void HideNativeAd(int /*type*/) {}
  static void Share() {}
  static void Track(TrackData::TrackType) {}
  // Takes a GameManager::eAdsTag.
  template <class Tag>
  static void TrackAd(Tag) {}
  static void TrackLevel(int /*level*/, bool /*isStart*/) {}
  static void CreateShortCut() {}
  static bool HasShortCut() { return false; }
  static void PlayWithFriend() {}
  static void UpdateToPlatfrom(int /*score*/) {}
  static void NavigateToSideBar() {}
  static bool GetIsOpenFromSideBar() { return false; }
  static bool IsSupportChannel() { return false; }
  static void ChannelSpecialFunc(const std::string& /*name*/) {}
  static void ExitGame() {}
  static void GetUserInfo() {}
  static float GetWindowSafeAreaHeight() { return 0; }
  static float GetMenuButtonBoundingLeft() { return 0; }
  static float GetMenuButtonBoundingHeight() { return 0; }
};

class SDKController : public SDKControllerBase {
 public:
  // The auto-loading placements, from the platform settings.
  static const std::string& rvId();
  static const std::string& intId();

  // Set by the advertising SDK's callbacks on its own thread; taken with exchange by the per-frame step,
  // so a callback that lands while the step reads is seen on this frame or the next, never lost.
  static inline std::atomic<bool> canGetReward{false};
  static inline std::atomic<bool> watchOver{false};

  // Once per process, by the application root: the anti-addiction service, then the advertising SDK
  // with its two auto-loading placements.
  static void InitSDK();
  static void Login();
  // Shows the auto-loaded rewarded video; the outcome arrives through the two flags.
  static void CreateRewardAd();
  // Asks for the auto-loaded interstitial; the probability takes no part.
  static void ShowFullPageAd(float probability);

  // A reward gives, on the next frame, rewardVideoWatchOverEvent(true) and then adsVideoCloseEvent; an
  // early close only the close event; several callbacks between two frames one event of each kind.
  void OnUpdate() override;
};

// The store SDK's anti-addiction listener. It may be called on any thread: the login result and the
// quit on a blocking code are posted to the main thread.
class AntiAddictionListenerProxy : public engine::platform::AntiAddictionListener {
 public:
  void OnSucceed(const std::optional<engine::platform::StoreUser>& user) override;
  // Codes 2003 and 2005 quit the application; every other code logs the message.
  void OnFailed(int code, const std::string& message) override;
};

}  // namespace halvik
