#pragma once
// The platform layer: the game's one gateway to advertisements, purchases and their catalogue,
// analytics, real-name verification and anti-addiction notices, local notifications, haptics, sharing,
// rating, leaderboards and sign-in, the distribution channel, and the remote parameters. This abstract
// component implements the parts that do not depend on the platform (creation, remote parameters,
// catalogue, notification schedule, native callbacks) and leaves the rest to an implementation: the
// stand-alone one runs in the game; the Android one waits for the host's callbacks.
//
// It lives on the application root's object, named "__obrinapplication__", which survives scene loads;
// the host's callbacks arrive there by method name (NativeCallbacks). Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/platform/native_callbacks.h"
#include "data/enum_names.h"
#include "engine/routine.h"

namespace engine {
class Texture2D;
}

namespace halvik {

class HalvikApplication : public engine::Component, public engine::platform::NativeReceiver {
 public:
  enum class Channel {
    none = 0,
    ios_appstore = 1,
    ios_inland = 2,
    ios_stelvar = 3,
    ios_kelvox = 4,
    android_googleplay = 5,
    android_corvane = 6,
    android_stelvar = 7,
    android_pure = 8,
    android_huawei = 9,
    android_kelvox = 10,
    android_vivo = 11,
    android_oppo = 12,
    android_xiaomi = 13,
    android_csj = 14,
    android_topon = 15,
    android_middleeast = 16,
    android_official = 17,
    android_pelmora = 18,
    brackfen_h5 = 19,
  };
  enum class AdsType {
    OBRIN_HEYZAP_ADS = 0,
    OBRIN_VELMAST_ADS = 1,
    OBRIN_IRONSOURCE_ADS = 2,
    OBRIN_BYTEDANCEUNION_ADS = 3,
    OBRIN_KXGAMING_ADS = 4,
    OBRIN_GDTMOB_ADS = 5,
    OBRIN_LIGHTGAME_ADS = 6,
    OBRIN_APPLOVING_ADS = 7,
  };
  enum class TapticImpactType { Light = 0, Medium = 1, Heavy = 2 };
  enum class GAProgressionStatus { Start = 1, Complete = 2, Fail = 3 };
  enum class RealNameVerifiedResult {
    SuccForAdult = 1,
    SuccForMinorAdult = 2,
    AlreadyVerified = -1,
    FailCommon = -2,
    FailNet = -3,
    FailInvalidCardID = -4,
    FailInvalidLoginToken = -5,
    FailNotMatch = -6,
    FailUserCancle = -7,
    FailForNotLogin = -8,
  };
  enum class AntiAddictionPolicy { Adult = 1, NotAdult = 2, UserGuest = 3, DeviceGuest = 4 };
  enum class AntiAddictionLimitType {
    None = 0,
    TimeUsed = 1,
    InLimitDuration = 2,
    GuestRecreate = 3,
    GuestExperenceTimeUsed = 4,
    PreReminder = 5,
  };
  struct RealNameVerifiedModel {
    bool isRealNameVerified = false;
    bool isAdult = false;
  };
  struct AntiAddictionResultModel {
    int remainingTime = 0;
    AntiAddictionLimitType limitType = AntiAddictionLimitType::None;
    AntiAddictionPolicy antiAddictionPolicy = AntiAddictionPolicy::Adult;
  };
  class IapProduct;  // iap_product.h
  using IapProductList = std::vector<std::shared_ptr<const IapProduct>>;
  using IapProductMap = std::map<std::string, std::shared_ptr<const IapProduct>>;

  using Completed = std::function<void()>;
  using RewardCompleted = std::function<void(bool)>;
  using PurchaseCompleted = std::function<void(bool ok, const std::string& productIdentifier, const std::string& receipt)>;
  // Lists of restored product ids and receipts; null when nothing was restored.
  using RestoreCompleted = std::function<void(const std::vector<std::string>*, const std::vector<std::string>*)>;
  using RealNameCompleted = std::function<void(RealNameVerifiedResult)>;
  using FacebookCompleted = std::function<void(bool ok, const std::string& userId)>;

  static constexpr std::string_view kObjectName = "__obrinapplication__";

  // Slots for components that other subsystems supply, filled by them before the root is created: the
  // cross-promotion client (given its API key and the channel's name) and the sound player. An empty slot
  // adds nothing.
  static inline std::function<void(engine::Node&, const std::string& apiKey, const std::string& channelName)>
      addCrossPromotionClient;
  static inline std::function<void(engine::Node&)> addSoundPlayer;
  // Sets the engine's master audio volume (0 while a full-screen advertisement shows, then 1); the audio
  // layer fills it.
  static inline std::function<void(float)> setMasterAudioVolume;

  HalvikApplication();
  ~HalvikApplication() override;

  // Creation step: names the object, reads the haptics switch, adds the cross-promotion client, the sound
  // player and the online-time counter, resets the remote switches, asks for the product list and keeps
  // the object across scene loads.
  void OnCreate() override;

  // Shared operations.
  virtual void DisableAds();
  virtual bool leaderboardSupported();
  virtual void LoginLeaderboard() {}
  virtual void ReportScoreToLeaderboard(std::int64_t score, const std::string& boardId);
  virtual bool ShowLeaderboard();
  virtual void Login();
  virtual bool appTrackingTransparencyEnable() { return true; }
  virtual void GotoAppSettings() {}

  // Platform operations.
  virtual void ManuallyInitializeAds(AdsType adsType) = 0;
  virtual void ShowBanner(bool isTop, const std::string& tag) = 0;
  virtual void ShowBanner(bool isTop) = 0;
  virtual void HideBanner() = 0;
  virtual bool IsBannerVisible() = 0;
  virtual int GetBannerHeight() = 0;
  virtual void ShowInterstitialAd(Completed completed) = 0;
  virtual void ShowInterstitialAd() = 0;
  virtual void ShowInterstitialAdForTag(const std::string& tag, Completed completed) = 0;
  virtual void ShowInterstitialAdForTag(const std::string& tag) = 0;
  virtual bool IsInterstitialAdAvailable() = 0;
  virtual bool IsInterstitialAdAvailableForTag(const std::string& tag) = 0;
  virtual void ShowIncentivizedAd(RewardCompleted completed, float maxWaitingtimeForRewards) = 0;
  virtual void ShowIncentivizedAd(RewardCompleted completed) = 0;
  virtual void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed,
                                        float maxWaitingtimeForRewards) = 0;
  virtual void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed) = 0;
  virtual bool IsIncentivizedAdAvailable() = 0;
  virtual bool IsIncentivizedAdAvailableForTag(const std::string& tag) = 0;
  virtual bool IsNativeAdReady() = 0;
  virtual void ShowNativeAd(int pixelY) = 0;
  virtual void HideNativeAd() = 0;
  virtual void SendEmail(const std::string& subject, const std::string& recipients, const std::string& emailBody) = 0;
  virtual void SetKeyValue2NativeCode(const std::string& key, const std::string& value) = 0;
  virtual void QuitApp() = 0;
  virtual void RateByUrl() = 0;
  virtual void RateInGame() = 0;
  virtual bool CanRateInGame() = 0;
  virtual void TapticImpact(TapticImpactType tapticImpactType) = 0;
  virtual void Share(const std::string& text, const std::string& imagePath) = 0;
  virtual bool IapCanBuy() = 0;
  virtual void SyncNetIapProducts() = 0;
  virtual void IapBuy(const std::string& productIdentifier, PurchaseCompleted callback) = 0;
  virtual void IapRestore(RestoreCompleted callback) = 0;
  virtual void AnalyticsCustomWithEventToken(const std::string& eventName, const std::string& eventToken) = 0;
  virtual void AnalyticsCustomSingleParam(const std::string& eventName, const nlohmann::json& parameter) = 0;
  // `parameters` is a JSON object of name to value, or null.
  virtual void AnalyticsCustom(const std::string& eventName, const nlohmann::json& parameters) = 0;
  virtual void AnalyticsCustom(const std::string& eventName, const std::string& key, const nlohmann::json& value) = 0;
  virtual void AnalyticsCustom(const std::string& eventName) = 0;
  virtual void GA_ProgressEvent(GAProgressionStatus progressionStatus, const std::string& progression01,
                                const std::string& progression02, const std::string& progression03) = 0;
  virtual void InitStelvarAdConfigWithGameAccountId(const std::string& gameAccountId, bool completeTask, int isPaid,
                                                    Completed callback) = 0;
  virtual std::map<std::string, std::string> GetStelvarAdConfigWithPlacementID(const std::string& placementID) = 0;
  virtual void DealRealNameVerified(RealNameCompleted callback) = 0;
  virtual void GetRealNameVerifiedInfo() = 0;
  virtual void RegisterAntiAddictionService() = 0;
  virtual void RegisterLocalNotification() = 0;
  virtual void AddLocalNotification(const std::string& notifiText, float waitSecond) = 0;
  virtual void ClearAllLocalNotifications() = 0;
  virtual Channel channel() = 0;
  virtual std::string appTag() = 0;
  virtual std::string udid() = 0;
  virtual bool FacebookHasAuthorized() = 0;
  virtual std::string FacebookUserId() = 0;
  virtual void FacebookLogin(FacebookCompleted callback) = 0;
  virtual void FacebookLogout() = 0;

  // Shared non-virtual operations.
  bool AdsDisable() const;
  void SetAdsDisable(bool disabled);
  bool IsTapticImpactOpened() const { return mIsTapticImpactOpened; }
  void SetIsTapticImpactOpened(bool opened);
  float TotalOnlineTime() const;
  void ShowNativeAd() { ShowNativeAd(0); }
  void Share(const std::string& imagePath) { Share(std::string(), imagePath); }
  void Share(const engine::Texture2D& image) { Share(std::string(), image); }
  // Writes the image as PNG to the persistent folder's "temp_share_image.png", then shares that file.
  void Share(const std::string& text, const engine::Texture2D& image);
  bool IapHasPurchased(const std::string& productIdentifier) const;

  bool HasGettedADRewards() const { return hasGettedADRewards_; }
  bool CanIapByRemote() const { return canIapByRemote_; }
  bool CanAdsByRemote() const { return canAdsByRemote_; }
  // The purchase in progress; empty when none.
  const std::string& LastIapProductIdentifier() const { return lastIapProductIdentifier_; }

  // Remote parameters: the value when the document holds the key with exactly the getter's JSON type,
  // else the caller's default.
  float GetRemoteFloat(const std::string& key, float defaultValue) const;
  bool GetRemoteBool(const std::string& key, bool defaultValue) const;
  int GetRemoteInt(const std::string& key, int defaultValue) const;
  std::string GetRemoteString(const std::string& key, const std::string& defaultValue) const;
  // Takes a fetched document and the switches it holds; false, and no document, when it is not a JSON
  // object.
  bool ReadRemoteParams(std::string_view body);
  // The document, or null while none has arrived.
  const nlohmann::json* GetRemoteOriginalJsonData() const { return mRemoteJsonData.get(); }
  // Nothing in the game starts the fetch; the retry schedules this by name and it does nothing.
  void RequestRemoteParams() {}
  // The fetch routine, not started.
  engine::Routine DoRequestRemoteParams();
  void LaunchRemoteParamsServices();
  int nextRequestRemoteParamsTime() const { return mNextRequestRemoteParamsTime; }
  void SetRemoteParamsCountryCode(std::string code) { mRemoteParamsCountryCode = std::move(code); }

  // Purchase catalogue.
  const IapProductList& IapProdcuts();
  const IapProductMap& IapProdcutsMap();
  std::string ChannelProfilePath() const;
  std::string netIapProductInfoFilePath() const;
  // The channel's packaged catalogue, or nothing when missing or empty.
  std::optional<std::string> localIapProductInfoJson();

  // Local notification schedule, from the local time now.
  void AddCommonLocalNotifications(const std::string& morrowMsg, const std::string& day357Msg,
                                   const std::string& day468Msg);
  static std::string getRandomString(const std::string& str);

  // Native callbacks of the host.
  void callback_bannerWasShowed();
  void callback_bannerWasClicked();
  void callback_didShowAdWithTag();
  void callback_didHideAdWithTag();
  void callback_didCompleteAdWithTag();
  void callback_didFailToCompleteAdWithTag();
  void callback_didClickAdWithTag();
  void callback_completeTransaction(const std::string& receipt);
  void callback_failedTransaction();
  void callback_restoreTransaction(const std::string& text);
  void callback_restoreFailed();
  void callback_restoreFinished();
  void callback_updateProductIdentifiers(const std::string& remoteIapProductInfoJson);
  void callback_completeFacebookLogin(const std::string& userId);
  void callback_failedFacebookLogin();
  void callback_realNameVerified(const std::string& text);
  void callback_realNameVerifiedInfoGetted(const std::string& text);
  void callback_antiAddictionNotified(const std::string& text);
  bool OnNativeCall(std::string_view method, const std::optional<std::string>& argument) override;

  // Events, raised on the main thread.
  engine::Event<> onBannerWasShowed;
  engine::Event<> onBannerWasClicked;
  engine::Event<> onADWasClicked;
  engine::Event<> onDidShowAd;
  engine::Event<> onDidHideAd;
  engine::Event<> onDidCompleteAdRewards;
  engine::Event<> onDidCompleteAdRewardsFailed;
  engine::Event<bool, std::string, std::string> onIapPurchased;
  engine::Event<std::string, std::string> onIapRestored;
  engine::Event<> onIapRestoreFailed;
  engine::Event<> onIapRestoreFinished;
  engine::Event<> onIapProductUpdated;
  engine::Event<bool, std::string> onFacebookLogin;
  engine::Event<> onGetRemoteParamsFailed;
  engine::Event<> onGetRemoteParamsCompleted;
  engine::Event<> onGetRemoteParamsError;
  engine::Event<RealNameVerifiedResult> onRealNameVerified;
  engine::Event<RealNameVerifiedModel> onRealNameVerifiedInfoGetted;
  engine::Event<AntiAddictionResultModel> onAntiAddictionNotified;

  // The haptics switch as read at creation (the settings board reads it).
  bool mIsTapticImpactOpened = true;

  // The longest wait before a retry of the remote fetch, in seconds.
  static constexpr int kMaxRemoteRetrySeconds = 3600;

 protected:
  void SetHasGettedADRewards(bool value) { hasGettedADRewards_ = value; }
  void SetLastIapProductIdentifier(std::string id) { lastIapProductIdentifier_ = std::move(id); }

 private:
  void ValidateNetIapProductInfo();
  void ApplyMasterVolume(float volume);

  bool hasGettedADRewards_ = false;
  bool canIapByRemote_ = true;
  bool canAdsByRemote_ = true;
  std::string lastIapProductIdentifier_;
  int mNextRequestRemoteParamsTime = 2;
  std::string mRemoteParamsCountryCode;
  std::unique_ptr<nlohmann::json> mRemoteJsonData;
  bool mIapProdcutDirty = true;
  bool mIapProdcutMapDirty = true;
  IapProductList mIapProdcuts;
  IapProductMap mIapProdcutsMap;
};

// Names of the layer's enumerations, as the log, the catalogue folders and the store use them.
std::string_view ChannelName(HalvikApplication::Channel channel);
// A channel's exact, case-sensitive value name, or a decimal number naming a member; nothing otherwise.
std::optional<HalvikApplication::Channel> ParseChannel(std::string_view text);
std::string_view AdsTypeName(HalvikApplication::AdsType adsType);

template <>
struct EnumMembers<HalvikApplication::Channel> {
  static constexpr std::array<EnumMember, 20> list{{
      {"none", 0},
      {"ios_appstore", 1},
      {"ios_inland", 2},
      {"ios_stelvar", 3},
      {"ios_kelvox", 4},
      {"android_googleplay", 5},
      {"android_corvane", 6},
      {"android_stelvar", 7},
      {"android_pure", 8},
      {"android_huawei", 9},
      {"android_kelvox", 10},
      {"android_vivo", 11},
      {"android_oppo", 12},
      {"android_xiaomi", 13},
      {"android_csj", 14},
      {"android_topon", 15},
      {"android_middleeast", 16},
      {"android_official", 17},
      {"android_pelmora", 18},
      {"brackfen_h5", 19},
  }};
};

template <>
struct EnumMembers<HalvikApplication::AdsType> {
  static constexpr std::array<EnumMember, 8> list{{
      {"OBRIN_HEYZAP_ADS", 0},
      {"OBRIN_VELMAST_ADS", 1},
      {"OBRIN_IRONSOURCE_ADS", 2},
      {"OBRIN_BYTEDANCEUNION_ADS", 3},
      {"OBRIN_KXGAMING_ADS", 4},
      {"OBRIN_GDTMOB_ADS", 5},
      {"OBRIN_LIGHTGAME_ADS", 6},
      {"OBRIN_APPLOVING_ADS", 7},
  }};
};

}  // namespace halvik
