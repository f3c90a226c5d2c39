// The build's channel settings: the predicates over every channel, and the settings asset.
#include "platform/publish_setting.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app.h"
#include "engine/log.h"
#include "support/log_watch.h"
#include "support/temp_packaged_dir.h"

namespace halvik {

namespace {

// One row per channel: oversea, full-screen health notice, small health and age notices, share rewards,
// ad toggle on, full-screen ads, maker's logo ('x' true, '.' false).
struct Row {
  ChannelType channel;
  // One character per predicate, in the order PredicatesOverEveryChannel calls them. ".xxxx.x" for
  // None thus reads false for the first and sixth predicates and true for the other five. A new
  // predicate needs a new column here and a new call at the same position there.
  const char* expected;
};
constexpr Row kRows[] = {
    {ChannelType::None, ".xxxx.x"},
    {ChannelType::VivoMini, ".xx.x.x"},
    {ChannelType::OppoMini, ".xx.x.x"},
    {ChannelType::XiaomiMini, ".xx.x.x"},
    {ChannelType::Leyuan233, ".xx.x.x"},
    {ChannelType::Taptap, ".xxxxxx"},
    {ChannelType::Oppo, ".xx.x.x"},
    {ChannelType::Vivo, ".xx.x.x"},
    {ChannelType::Xiaomi, ".xx.x.x"},
    {ChannelType::GooglePlay, "x.....x"},
    {ChannelType::Weixin, ".xxx..x"},
    {ChannelType::Douyin, ".xx...x"},
    {ChannelType::ZhifubaoMini, ".xx.x.x"},
    {ChannelType::TaobaoMini, ".xx.x.x"},
    {ChannelType::KuaishouMini, "..x.x.x"},
    {ChannelType::Haoyoukuaibao, ".xx.x.x"},
    {ChannelType::Jiuyou, ".xx.x.x"},
    {ChannelType::PlovexH5, "x...x.."},
    {ChannelType::HaoyoukuaibaoMini, ".xx.x.x"},
    {ChannelType::KuaishouMiniOversea, "x...xxx"},
    {ChannelType::FacebookMini, "x..x.xx"},
    {ChannelType::XiaomiOversea, "x...xxx"},
    {ChannelType::XiaomiH5Oversea, "x...x.."},
    {ChannelType::Wexley, "......."},
    {ChannelType::Yandex, "x...x.."},
    {ChannelType::Jolibox, "x...x.x"},
    {ChannelType::QuarnelWeixinMini, ".xx...x"},
    {ChannelType::BaiduHGameH5, "....x.x"},
};

class PublishSettingTest : public ::testing::Test {
 protected:
  // Use and the first read both fill state shared by the whole process. Dropping it after each
  // test lets the tests that never call Use start from the asset again.
  void TearDown() override { PublishSettingData::Reset(); }
};

TEST_F(PublishSettingTest, PredicatesOverEveryChannel) {
  // The count has to be raised by hand together with a new row. It agrees with AssetTextForms,
  // where the number 28 is the first one refused as a channel.
  ASSERT_EQ(std::size(kRows), 28u);
  for (const Row& row : kRows) {
    // A fresh object per row keeps the other fields at their defaults, so the channel is the only
    // thing that differs between rows.
    PublishSettingSO settings;
    settings.channelType = row.channel;
    PublishSettingData::Use(settings);
    // The order of these calls is the column order of Row::expected. Swapping two of them would
    // compare a predicate with its neighbour's column.
    const bool actual[] = {
        PublishSettingData::NowChannelIsOversea(),
        PublishSettingData::NowChannelHasFullScreenHealthTip(),
        PublishSettingData::NowChannelHasSmallHealthTipAndAgeTip(),
        PublishSettingData::NowChannelHasShare(),
        PublishSettingData::NowChannelNeedAdToggle(),
        PublishSettingData::NowChannelHasFullAd(),
        PublishSettingData::NowChannelHasHalvikLogo(),
    };
    std::string text;
    // Joining the seven answers into one text lets a single failure show the whole row, for
    // example ".xx.x.x" against ".xx...x", instead of one bare boolean.
    for (bool value : actual) text += value ? 'x' : '.';
    EXPECT_EQ(text, row.expected) << EnumName(row.channel);
  }
}

TEST_F(PublishSettingTest, ShippedAssetIsABuildWithoutAChannel) {
  // The capture has to exist before the first read, because no Use was called and that read is
  // what loads the asset. An error logged while loading is then counted below.
  engine::LogCapture log;
  EXPECT_EQ(PublishSettingData::channelType(), ChannelType::None);
  EXPECT_EQ(PublishSettingData::language(), ForcedLanguage::Default);
  EXPECT_EQ(PublishSettingData::levelRepeat(), 1);
  EXPECT_FALSE(PublishSettingData::reduceAIRefresh());
  EXPECT_FALSE(PublishSettingData::forceDisableDevConsole());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Use takes a snapshot. The caller's object can change or go away afterwards without touching the
// settings in force.
TEST_F(PublishSettingTest, SettingsAreCopiedOnceAndKept) {
  PublishSettingSO settings;
  settings.channelType = ChannelType::Douyin;
  settings.levelRepeat = 3;
  PublishSettingData::Use(settings);
  EXPECT_EQ(PublishSettingData::channelType(), ChannelType::Douyin);
  settings.channelType = ChannelType::Wexley;  // a later change of the source changes nothing
  EXPECT_EQ(PublishSettingData::channelType(), ChannelType::Douyin);
  EXPECT_EQ(PublishSettingData::levelRepeat(), 3);
}

// Enumerations may be written by name or by number, and both forms must give the same kind of
// result. Parse answers with an empty result when a field is malformed, so one bad field refuses
// the whole text and not just that field.
TEST_F(PublishSettingTest, AssetTextForms) {
  auto byName = PublishSettingSO::Parse(
      R"({"channelType": "GooglePlay", "language": "Portuguese", "levelRepeat": 2, "reduceAIRefresh": true,
          "forceDisableDevConsole": true})");
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->channelType, ChannelType::GooglePlay);
  EXPECT_EQ(byName->language, ForcedLanguage::Portuguese);
  EXPECT_EQ(byName->levelRepeat, 2);
  EXPECT_TRUE(byName->reduceAIRefresh);
  EXPECT_TRUE(byName->forceDisableDevConsole);

  // Numbers count from None as 0, which is also the order of kRows, so 14 lands on KuaishouMini.
  // The keys left out here do not make the parse fail.
  auto byValue = PublishSettingSO::Parse(R"({"channelType": 14, "language": 1})");
  ASSERT_TRUE(byValue);
  EXPECT_EQ(byValue->channelType, ChannelType::KuaishouMini);
  EXPECT_EQ(byValue->language, ForcedLanguage::English);

  // In turn: a number one past the last channel, an unknown name, text where a number belongs, a
  // number where a boolean belongs, a root that is not an object, and text that is not JSON.
  for (const char* bad : {R"({"channelType": 28})", R"({"channelType": "Steam"})", R"({"levelRepeat": "2"})",
                          R"({"reduceAIRefresh": 1})", "[]", "not json"})
    EXPECT_FALSE(PublishSettingSO::Parse(bad)) << bad;
}

TEST_F(PublishSettingTest, AMissingAssetLogsAndBuildsWithoutAChannel) {
  testing_support::ExpectLog(engine::LogLevel::Error, "PublishSettingSO: missing or unreadable; building without a ch");
  // The empty directory must be in place before channelType() is read, since that first read looks
  // for the asset. Created later, it would leave the shipped asset to be found and no error to be
  // logged.
  testing_support::TempPackagedDir empty;
  engine::LogCapture log;
  EXPECT_EQ(PublishSettingData::channelType(), ChannelType::None);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PublishSettingSO"));
}

}  // namespace

}  // namespace halvik
