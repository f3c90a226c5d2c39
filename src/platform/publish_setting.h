#pragma once
// The build's distribution channel and build switches, from the packaged settings asset
// "PublishSettingSO", copied once at first use and fixed afterwards; and the predicates that group the
// channels into feature switches.

#include <optional>
#include <string_view>

#include "data/enum_names.h"

namespace halvik {

enum class ChannelType {
  None = 0,
  VivoMini = 1,
  OppoMini = 2,
  XiaomiMini = 3,
  Leyuan233 = 4,
  Taptap = 5,
  Oppo = 6,
  Vivo = 7,
  Xiaomi = 8,
  GooglePlay = 9,
  Weixin = 10,
  Douyin = 11,
  ZhifubaoMini = 12,
  TaobaoMini = 13,
  KuaishouMini = 14,
  Haoyoukuaibao = 15,
  Jiuyou = 16,
  PlovexH5 = 17,
  HaoyoukuaibaoMini = 18,
  KuaishouMiniOversea = 19,
  FacebookMini = 20,
  XiaomiOversea = 21,
  XiaomiH5Oversea = 22,
  Wexley = 23,
  Yandex = 24,
  Jolibox = 25,
  QuarnelWeixinMini = 26,
  BaiduHGameH5 = 27,
};

enum class ForcedLanguage { Default = 0, English = 1, Portuguese = 2 };

// The settings asset: a JSON object with these members (enumerations by value or by member name).
struct PublishSettingSO {
  ChannelType channelType = ChannelType::None;
  ForcedLanguage language = ForcedLanguage::Default;
  int levelRepeat = 1;
  bool reduceAIRefresh = false;
  bool forceDisableDevConsole = false;

  // Reads the packaged resource "PublishSettingSO"; nothing when it is missing or unreadable.
  static std::optional<PublishSettingSO> Load();
  static std::optional<PublishSettingSO> Parse(std::string_view json);
};

class PublishSettingData {
 public:
  static ChannelType channelType();
  static ForcedLanguage language();
  static int levelRepeat();
  static bool reduceAIRefresh();
  static bool forceDisableDevConsole();

  static bool NowChannelIsOversea() { return IsOversea(channelType()); }
  static bool NowChannelHasFullScreenHealthTip() { return HasFullScreenHealthTip(channelType()); }
  static bool NowChannelHasSmallHealthTipAndAgeTip() { return HasSmallHealthTipAndAgeTip(channelType()); }
  static bool NowChannelHasShare() { return HasShare(channelType()); }
  static bool NowChannelNeedAdToggle() { return NeedAdToggle(channelType()); }
  static bool NowChannelHasFullAd() { return HasFullAd(channelType()); }
  static bool NowChannelHasHalvikLogo() { return HasHalvikLogo(channelType()); }

  // The same predicates for any channel.
  static bool IsOversea(ChannelType channel);
  static bool HasFullScreenHealthTip(ChannelType channel);
  static bool HasSmallHealthTipAndAgeTip(ChannelType channel);
  static bool HasShare(ChannelType channel);
  static bool NeedAdToggle(ChannelType channel);
  static bool HasFullAd(ChannelType channel);
  static bool HasHalvikLogo(ChannelType channel);

  // Replaces the settings as if the asset had held them (tests and tools); Reset forgets them, so the
  // next use loads the asset again.
  static void Use(const PublishSettingSO& settings);
  static void Reset();
};

template <>
struct EnumMembers<ChannelType> {
  static constexpr std::array<EnumMember, 28> list{{
      {"None", 0},           {"VivoMini", 1},           {"OppoMini", 2},
      {"XiaomiMini", 3},     {"Leyuan233", 4},          {"Taptap", 5},
      {"Oppo", 6},           {"Vivo", 7},               {"Xiaomi", 8},
      {"GooglePlay", 9},     {"Weixin", 10},            {"Douyin", 11},
      {"ZhifubaoMini", 12},  {"TaobaoMini", 13},        {"KuaishouMini", 14},
      {"Haoyoukuaibao", 15}, {"Jiuyou", 16},            {"PlovexH5", 17},
      {"HaoyoukuaibaoMini", 18}, {"KuaishouMiniOversea", 19}, {"FacebookMini", 20},
      {"XiaomiOversea", 21}, {"XiaomiH5Oversea", 22},   {"Wexley", 23},
      {"Yandex", 24},        {"Jolibox", 25},           {"QuarnelWeixinMini", 26},
      {"BaiduHGameH5", 27},
  }};
};

template <>
struct EnumMembers<ForcedLanguage> {
  static constexpr std::array<EnumMember, 3> list{{{"Default", 0}, {"English", 1}, {"Portuguese", 2}}};
};

}  // namespace halvik
