// The host's callbacks on the object "__obrinapplication__". Texts with several fields join them with
// "#%#"; every text is split and checked whole before anything is written or raised, and a malformed
// one is logged and dropped.
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/halvik_application.h"

namespace halvik {

namespace {

// Empty fields are kept, so the count tells whether the text was whole: "a#%#b" gives "a" and "b",
// "a#%#" gives "a" and an empty text, and an empty input gives one empty field, never none.
std::vector<std::string> SplitFields(const std::string& text) {
  static constexpr std::string_view kSeparator = "#%#";
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(kSeparator, start);
    if (at == std::string::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, at - start));
    start = at + kSeparator.size();
  }
}

// A decimal integer that fits 32 bits, with an optional sign and nothing else.
std::optional<int> ParseDecimal(std::string_view text) {
  // std::from_chars accepts a minus but no plus, so the plus is taken off here. The test below
  // then refuses "+-5", which would otherwise be read as -5.
  bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
  // Parsed in 64 bits and narrowed after a range check: 3000000000 parses but is refused below,
  // and a number too long for 64 bits already fails in from_chars.
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be the end of the text, which refuses "12x" and "12 " instead of reading them as
  // 12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

// The fields of a callback that carries exactly `count` of them; nothing (and a log line) otherwise.
// The texts themselves are not logged: receipts belong to the player.
std::optional<std::vector<std::string>> Fields(std::string_view method, const std::string& text, std::size_t count) {
  auto fields = SplitFields(text);
  // Too many fields is as wrong as too few: when two are expected, a value that itself contains
  // the separator makes three, and the whole text is dropped rather than cut.
  if (fields.size() != count) {
    engine::Log::Warning(std::string(method) + ": expected " + std::to_string(count) + " fields, got " +
                         std::to_string(fields.size()) + "; dropped");
    return std::nullopt;
  }
  return fields;
}

void Malformed(std::string_view method, std::string_view why) {
  engine::Log::Warning(std::string(method) + ": " + std::string(why) + "; dropped");
}

}  // namespace

void HalvikApplication::ApplyMasterVolume(float volume) {
  // The hook is optional; while it is unset, the volume is left alone.
  if (setMasterAudioVolume) setMasterAudioVolume(volume);
}

void HalvikApplication::callback_bannerWasShowed() { onBannerWasShowed.Invoke(); }

void HalvikApplication::callback_bannerWasClicked() { onBannerWasClicked.Invoke(); }

void HalvikApplication::callback_didShowAdWithTag() {
  // Clears the result of the previous advertisement. Without this, a rewarded one closed early
  // would still report the reward earned before it.
  SetHasGettedADRewards(false);
  ApplyMasterVolume(0);  // the game stays silent while a full-screen advertisement shows
  onDidShowAd.Invoke();
}

void HalvikApplication::callback_didHideAdWithTag() {
  // The volume goes back to full, not to an earlier value, and does so before the listeners run,
  // so a listener that sets its own volume has the last word.
  ApplyMasterVolume(1);
  onDidHideAd.Invoke();
}

void HalvikApplication::callback_didCompleteAdWithTag() {
  // Stored before the event, because OnRewardNotice may complete within Invoke and reads this
  // state there.
  SetHasGettedADRewards(true);
  onDidCompleteAdRewards.Invoke();
}

void HalvikApplication::callback_didFailToCompleteAdWithTag() {
  SetHasGettedADRewards(false);
  onDidCompleteAdRewardsFailed.Invoke();
}

void HalvikApplication::callback_didClickAdWithTag() { onADWasClicked.Invoke(); }

void HalvikApplication::callback_completeTransaction(const std::string& receipt) {
  // The stored identifier is the only record of a pending purchase. It is cleared below, so a
  // repeated notice for the same purchase ends here unless a new one has begun.
  if (LastIapProductIdentifier().empty()) {
    engine::Log::Warning("callback_completeTransaction: no purchase is pending; ignored");
    return;
  }
  // Copied because the stored identifier is cleared before the listeners are told which product it
  // was.
  std::string product = LastIapProductIdentifier();
  // The purchase is recorded and saved before the event, so a listener that looks it up finds it,
  // and a failure in a listener cannot lose it.
  engine::Prefs::SetInt(product, 1);
  engine::Prefs::Save();
  // Cleared before Invoke: a listener may start the next purchase, and clearing afterwards would
  // wipe out that purchase's identifier.
  SetLastIapProductIdentifier({});
  onIapPurchased.Invoke(true, product, receipt);
}

// Raised even when no purchase is pending, then with an empty product id; listeners must accept
// that.
void HalvikApplication::callback_failedTransaction() {
  std::string product = LastIapProductIdentifier();
  SetLastIapProductIdentifier({});
  onIapPurchased.Invoke(false, product, std::string());
}

void HalvikApplication::callback_restoreTransaction(const std::string& text) {
  auto fields = Fields("callback_restoreTransaction", text, 2);
  if (!fields) return;
  const std::string& product = (*fields)[0];
  // The id becomes the key of the saved record, so an empty one is refused before anything is
  // written. The second field may be empty and is handed on as it came.
  if (product.empty()) return Malformed("callback_restoreTransaction", "empty product id");
  engine::Prefs::SetInt(product, 1);
  engine::Prefs::Save();
  onIapRestored.Invoke(product, (*fields)[1]);
}

void HalvikApplication::callback_restoreFailed() { onIapRestoreFailed.Invoke(); }

void HalvikApplication::callback_restoreFinished() { onIapRestoreFinished.Invoke(); }

void HalvikApplication::callback_completeFacebookLogin(const std::string& userId) { onFacebookLogin.Invoke(true, userId); }

void HalvikApplication::callback_failedFacebookLogin() { onFacebookLogin.Invoke(false, std::string()); }

void HalvikApplication::callback_realNameVerified(const std::string& text) {
  auto result = ParseDecimal(text);
  if (!result) return Malformed("callback_realNameVerified", "the result is not a decimal integer");
  // The number is cast without comparing it to the named values, so a listener's switch needs a
  // branch for the rest.
  onRealNameVerified.Invoke(static_cast<RealNameVerifiedResult>(*result));
}

void HalvikApplication::callback_realNameVerifiedInfoGetted(const std::string& text) {
  // With nobody listening, the text is not even split, so a malformed one leaves no log line in
  // that case.
  if (!onRealNameVerifiedInfoGetted.HasListeners()) return;
  auto fields = Fields("callback_realNameVerifiedInfoGetted", text, 2);
  if (!fields) return;
  RealNameVerifiedModel model;
  // Only the exact text "1" counts as yes; "true", "01" and an empty field all read as no.
  model.isRealNameVerified = (*fields)[0] == "1";
  model.isAdult = (*fields)[1] == "1";
  onRealNameVerifiedInfoGetted.Invoke(model);
}

void HalvikApplication::callback_antiAddictionNotified(const std::string& text) {
  if (!onAntiAddictionNotified.HasListeners()) return;
  auto fields = Fields("callback_antiAddictionNotified", text, 3);
  if (!fields) return;
  // Wire order: remaining time, policy, limit type.
  auto remaining = ParseDecimal((*fields)[0]);
  auto policy = ParseDecimal((*fields)[1]);
  auto limit = ParseDecimal((*fields)[2]);
  // All three numbers are checked before the model is filled, so listeners never see a half-read
  // one. Example: "3600#%#1#%#2" gives remaining time 3600, policy 1 and limit type 2.
  if (!remaining || !policy || !limit)
    return Malformed("callback_antiAddictionNotified", "a field is not a decimal integer");
  AntiAddictionResultModel model;
  model.remainingTime = *remaining;
  model.antiAddictionPolicy = static_cast<AntiAddictionPolicy>(*policy);
  model.limitType = static_cast<AntiAddictionLimitType>(*limit);
  onAntiAddictionNotified.Invoke(model);
}

}  // namespace halvik
