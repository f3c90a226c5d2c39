/*
 * Turns the packaged JSON asset into one process-wide settings value and answers channel
 * questions. The first accessor call goes through Settings, which loads and parses the asset and
 * keeps the result for later calls. Use overwrites that stored value and Reset empties it, so the
 * next accessor loads again. The channel predicates work only on their argument and never touch
 * the stored settings.
 */
#include "platform/publish_setting.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/reset_registry.h"
#include "engine/resources.h"

namespace halvik {

namespace {

// An empty optional means "not loaded yet". The function-local static is built on first call, so
// it is ready even when another file's static initialisation gets here first.
std::optional<PublishSettingSO>& Loaded() {
  static std::optional<PublishSettingSO> settings;
  return settings;
}

// The fallback is stored like a real result, so a failed load is logged once and not retried until
// Reset. The reference points into the stored optional; the accessors copy a member out at once
// and never keep it.
const PublishSettingSO& Settings() {
  auto& settings = Loaded();
  if (!settings) {
    settings = PublishSettingSO::Load();
    if (!settings) {
      engine::Log::Error("PublishSettingSO: missing or unreadable; building without a channel");
      settings = PublishSettingSO{};
    }
  }
  return *settings;
}

// For ChannelType, the number 9 and the string "GooglePlay" give the same result. Other JSON
// types, including null and 9.0, leave the result empty, which Parse treats as an error.
template <class E>
std::optional<E> ReadEnum(const nlohmann::json& value) {
  std::optional<E> read;
  if (value.is_number_integer()) read = static_cast<E>(value.get<int>());
  if (value.is_string()) read = TryParseEnum<E>(value.get<std::string>());
  // The cast above accepts any integer, so 28 would become a ChannelType without a name; this test
  // turns it into a failure.
  if (read && !IsEnumMember(*read)) return std::nullopt;
  return read;
}

}  // namespace

// All or nothing: an absent member keeps its default from the struct and an unknown member is
// ignored, but a present member of the wrong type rejects the whole document.
std::optional<PublishSettingSO> PublishSettingSO::Parse(std::string_view json) {
  // The third argument switches exceptions off. Malformed text then yields a discarded value,
  // which is not an object, so the next test covers both cases.
  auto document = nlohmann::json::parse(json, nullptr, false);
  if (!document.is_object()) return std::nullopt;
  PublishSettingSO settings;
  if (auto it = document.find("channelType"); it != document.end()) {
    auto channel = ReadEnum<ChannelType>(*it);
    if (!channel) return std::nullopt;
    settings.channelType = *channel;
  }
  if (auto it = document.find("language"); it != document.end()) {
    auto language = ReadEnum<ForcedLanguage>(*it);
    if (!language) return std::nullopt;
    settings.language = *language;
  }
  if (auto it = document.find("levelRepeat"); it != document.end()) {
    if (!it->is_number_integer()) return std::nullopt;
    settings.levelRepeat = it->get<int>();
  }
  if (auto it = document.find("reduceAIRefresh"); it != document.end()) {
    if (!it->is_boolean()) return std::nullopt;
    settings.reduceAIRefresh = it->get<bool>();
  }
  if (auto it = document.find("forceDisableDevConsole"); it != document.end()) {
    if (!it->is_boolean()) return std::nullopt;
    settings.forceDisableDevConsole = it->get<bool>();
  }
  return settings;
}

std::optional<PublishSettingSO> PublishSettingSO::Load() {
  auto text = engine::Resources::LoadText("PublishSettingSO");
  if (!text) return std::nullopt;
  return Parse(*text);
}

ChannelType PublishSettingData::channelType() { return Settings().channelType; }
ForcedLanguage PublishSettingData::language() { return Settings().language; }
int PublishSettingData::levelRepeat() { return Settings().levelRepeat; }
bool PublishSettingData::reduceAIRefresh() { return Settings().reduceAIRefresh; }
bool PublishSettingData::forceDisableDevConsole() { return Settings().forceDisableDevConsole; }

void PublishSettingData::Use(const PublishSettingSO& settings) { Loaded() = settings; }
void PublishSettingData::Reset() { Loaded().reset(); }

namespace {
const engine::ResetRegistration kReset("PublishSettingData", &PublishSettingData::Reset);
}  // namespace

// Channels not listed, None among them, count as domestic. Both health-tip predicates build on
// this one, so adding a channel here also removes its tips.
bool PublishSettingData::IsOversea(ChannelType channel) {
  switch (channel) {
    case ChannelType::GooglePlay:
    case ChannelType::PlovexH5:
    case ChannelType::KuaishouMiniOversea:
    case ChannelType::FacebookMini:
    case ChannelType::XiaomiOversea:
    case ChannelType::XiaomiH5Oversea:
    case ChannelType::Yandex:
    case ChannelType::Jolibox:
      return true;
    default:
      return false;
  }
}

// KuaishouMini is the one channel on which this differs from HasSmallHealthTipAndAgeTip: false
// here, true there.
bool PublishSettingData::HasFullScreenHealthTip(ChannelType channel) {
  return !IsOversea(channel) && channel != ChannelType::KuaishouMini && channel != ChannelType::Wexley &&
         channel != ChannelType::BaiduHGameH5;
}

bool PublishSettingData::HasSmallHealthTipAndAgeTip(ChannelType channel) {
  return !IsOversea(channel) && channel != ChannelType::Wexley && channel != ChannelType::BaiduHGameH5;
}

bool PublishSettingData::HasShare(ChannelType channel) {
  return channel == ChannelType::None || channel == ChannelType::Taptap || channel == ChannelType::FacebookMini ||
         channel == ChannelType::Weixin;
}

// Lists the exceptions, so a channel added to the enumeration gets the toggle unless it is named
// here; HasShare and HasFullAd work the other way round.
bool PublishSettingData::NeedAdToggle(ChannelType channel) {
  switch (channel) {
    case ChannelType::GooglePlay:
    case ChannelType::Weixin:
    case ChannelType::Douyin:
    case ChannelType::FacebookMini:
    case ChannelType::Wexley:
    case ChannelType::QuarnelWeixinMini:
      return false;
    default:
      return true;
  }
}

bool PublishSettingData::HasFullAd(ChannelType channel) {
  return channel == ChannelType::Taptap || channel == ChannelType::KuaishouMiniOversea ||
         channel == ChannelType::FacebookMini || channel == ChannelType::XiaomiOversea;
}

bool PublishSettingData::HasHalvikLogo(ChannelType channel) {
  return channel != ChannelType::PlovexH5 && channel != ChannelType::XiaomiH5Oversea &&
         channel != ChannelType::Wexley && channel != ChannelType::Yandex;
}

}  // namespace halvik
