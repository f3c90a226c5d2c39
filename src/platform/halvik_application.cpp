/*
 * Implements the platform-neutral side of the application object: startup, switches kept in the
 * preference store, image sharing, leaderboard access and the entry point for host callbacks. Work
 * that needs the platform goes through virtual methods that an implementation supplies. Host calls
 * enter at OnNativeCall, which looks the method name up in a fixed table and runs the matching
 * member function.
 */
#include "platform/halvik_application.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "data/enum_names.h"
#include "engine/app.h"
#include "engine/image/texture2d.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/platform/social.h"
#include "engine/prefs.h"
#include "engine/reset_registry.h"
#include "engine/scene.h"
#include "platform/iap_product.h"
#include "platform/online_time.h"
#include "platform/platform_settings.h"

namespace halvik {

std::string_view ChannelName(HalvikApplication::Channel channel) { return EnumName(channel); }

std::string_view AdsTypeName(HalvikApplication::AdsType adsType) { return EnumName(adsType); }

// Tries the member names first and then a decimal number. "android_corvane", "6" and "+6" all give
// the same channel, while "20" parses but names no member and gives nothing.
std::optional<HalvikApplication::Channel> ParseChannel(std::string_view text) {
  for (const EnumMember& member : MembersOf<HalvikApplication::Channel>())
    if (member.name == text) return static_cast<HalvikApplication::Channel>(member.value);
  std::string_view digits = text;
  // The sign is stripped from a copy only to check that a digit follows it. Without this, "+-5"
  // would lose its plus below and be read as -5.
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  int value = 0;
  // from_chars accepts a leading minus but not a plus, so the plus is skipped by hand.
  const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
  auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  // The number must use up the whole text, so "6x" is refused, as is a value too large for int.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  auto channel = static_cast<HalvikApplication::Channel>(value);
  if (!IsEnumMember(channel)) return std::nullopt;
  return channel;
}

namespace {
// The slots are static and outlive the application object, so a reset has to empty them
// explicitly.
const engine::ResetRegistration kReset("HalvikApplication", [] {
  HalvikApplication::addCrossPromotionClient = nullptr;
  HalvikApplication::addSoundPlayer = nullptr;
  HalvikApplication::setMasterAudioVolume = nullptr;
});
}  // namespace
HalvikApplication::HalvikApplication() = default;
HalvikApplication::~HalvikApplication() = default;

// Calls channel() and SyncNetIapProducts(), which are pure virtual in this class, so this work
// cannot move into the constructor, where the implementation's overrides are not yet in effect.
void HalvikApplication::OnCreate() {
  node().SetName(kObjectName);
  // Haptics are on until the player turns them off, since a missing key reads as 1.
  mIsTapticImpactOpened = engine::Prefs::GetInt("IsTapticImpactOpened", 1) == 1;
  if (addCrossPromotionClient)
    addCrossPromotionClient(node(), PlatformSettings::Get().moreGameApiKey, std::string(ChannelName(channel())));
  if (addSoundPlayer) addSoundPlayer(node());
  node().Add<OnlineTime>();
  canIapByRemote_ = true;
  canAdsByRemote_ = true;
  mRemoteParamsCountryCode.clear();
  SyncNetIapProducts();
  engine::Scenes::KeepAcrossLoads(node());
}

void HalvikApplication::DisableAds() {
  SetAdsDisable(true);
  // Setting the switch only writes a preference, so a banner already on screen has to be hidden
  // separately.
  HideBanner();
}

bool HalvikApplication::AdsDisable() const { return engine::Prefs::GetInt("[AdsDisable]", 0) != 0; }

void HalvikApplication::SetAdsDisable(bool disabled) {
  engine::Prefs::SetInt("[AdsDisable]", disabled ? 1 : 0);
  engine::Prefs::Save();
}

void HalvikApplication::SetIsTapticImpactOpened(bool opened) {
  // Written without a save, like the other switches of the settings board.
  engine::Prefs::SetInt("IsTapticImpactOpened", opened ? 1 : 0);
  // Keeps the cached copy in step, because IsTapticImpactOpened reads it and not the store.
  mIsTapticImpactOpened = opened;
}

float HalvikApplication::TotalOnlineTime() const {
  auto* counter = node().Get<OnlineTime>();
  return counter ? counter->TotalOnlineTime() : 0.0f;
}

// A purchase is recorded under the bare product identifier as its key, with the value 1.
bool HalvikApplication::IapHasPurchased(const std::string& productIdentifier) const {
  return engine::Prefs::GetInt(productIdentifier, 0) == 1;
}

void HalvikApplication::Share(const std::string& text, const engine::Texture2D& image) {
  // The name is fixed, so each share overwrites the image of the one before.
  auto file = engine::App::DataDir() / "temp_share_image.png";
  std::vector<std::uint8_t> png = image.EncodeToPNG();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closed before the check because buffered data may only be written now, and a full disk would
  // otherwise go unnoticed. Closing also completes the file before its path is handed on.
  out.close();
  if (!out) {
    engine::Log::Error("Share: could not write the image to share");
    return;
  }
  Share(text, file.string());
}

// Both leaderboard methods below ask this first, so they do nothing until an implementation
// overrides it.
bool HalvikApplication::leaderboardSupported() { return false; }

// A score is dropped silently when leaderboards are unsupported or the player is not signed in.
void HalvikApplication::ReportScoreToLeaderboard(std::int64_t score, const std::string& boardId) {
  auto& social = engine::platform::SocialServices::Current();
  if (leaderboardSupported() && social.IsAuthenticated()) social.ReportScore(score, boardId);
}

// The result tells the caller whether the board was asked to open.
bool HalvikApplication::ShowLeaderboard() {
  auto& social = engine::platform::SocialServices::Current();
  if (!leaderboardSupported() || !social.IsAuthenticated()) return false;
  social.ShowLeaderboard();
  return true;
}

void HalvikApplication::Login() { engine::platform::SocialServices::Current().Authenticate(nullptr); }

std::string HalvikApplication::ChannelProfilePath() const {
  auto folder = engine::App::DataDir() / "ChannelProfile";
  std::error_code error;
  // The error code overload keeps a failure from throwing; the path is returned whether or not the
  // folder could be made.
  std::filesystem::create_directories(folder, error);
  return folder.string();
}

std::string HalvikApplication::netIapProductInfoFilePath() const { return ChannelProfilePath() + "/productInfo.json"; }

// Puts both remote switches back to allowed and clears the country code; it sends no request
// itself.
void HalvikApplication::LaunchRemoteParamsServices() {
  mRemoteParamsCountryCode.clear();
  canAdsByRemote_ = true;
  canIapByRemote_ = true;
}

// Runs the callback with the given name and returns whether there was one. A callback that takes
// text gets an empty string when the host sent no argument, and one that takes none ignores
// whatever was sent.
bool HalvikApplication::OnNativeCall(std::string_view method, const std::optional<std::string>& argument) {
  using NoArgument = void (HalvikApplication::*)();
  using WithArgument = void (HalvikApplication::*)(const std::string&);
  struct Entry {
    std::string_view name;
    NoArgument plain;
    WithArgument withText;
  };
  // Each row fills exactly one of the two pointers. The dispatch below relies on that: with plain
  // empty it calls withText unchecked. A new callback needs a row here, with the name spelled
  // exactly as the host sends it.
  static const Entry kCallbacks[] = {
      {"callback_bannerWasShowed", &HalvikApplication::callback_bannerWasShowed, nullptr},
      {"callback_bannerWasClicked", &HalvikApplication::callback_bannerWasClicked, nullptr},
      {"callback_didShowAdWithTag", &HalvikApplication::callback_didShowAdWithTag, nullptr},
      {"callback_didHideAdWithTag", &HalvikApplication::callback_didHideAdWithTag, nullptr},
      {"callback_didCompleteAdWithTag", &HalvikApplication::callback_didCompleteAdWithTag, nullptr},
      {"callback_didFailToCompleteAdWithTag", &HalvikApplication::callback_didFailToCompleteAdWithTag, nullptr},
      {"callback_didClickAdWithTag", &HalvikApplication::callback_didClickAdWithTag, nullptr},
      {"callback_completeTransaction", nullptr, &HalvikApplication::callback_completeTransaction},
      {"callback_failedTransaction", &HalvikApplication::callback_failedTransaction, nullptr},
      {"callback_restoreTransaction", nullptr, &HalvikApplication::callback_restoreTransaction},
      {"callback_restoreFailed", &HalvikApplication::callback_restoreFailed, nullptr},
      {"callback_restoreFinished", &HalvikApplication::callback_restoreFinished, nullptr},
      {"callback_updateProductIdentifiers", nullptr, &HalvikApplication::callback_updateProductIdentifiers},
      {"callback_completeFacebookLogin", nullptr, &HalvikApplication::callback_completeFacebookLogin},
      {"callback_failedFacebookLogin", &HalvikApplication::callback_failedFacebookLogin, nullptr},
      {"callback_realNameVerified", nullptr, &HalvikApplication::callback_realNameVerified},
      {"callback_realNameVerifiedInfoGetted", nullptr, &HalvikApplication::callback_realNameVerifiedInfoGetted},
      {"callback_antiAddictionNotified", nullptr, &HalvikApplication::callback_antiAddictionNotified},
  };
  for (const Entry& entry : kCallbacks) {
    if (entry.name != method) continue;
    if (entry.plain)
      (this->*entry.plain)();
    else
      (this->*entry.withText)(argument.value_or(std::string()));
    return true;
  }
  return false;
}

}  // namespace halvik
