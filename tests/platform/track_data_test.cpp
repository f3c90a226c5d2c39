// The tracking tables.
#include "platform/track_data.h"

#include <gtest/gtest.h>

#include "platform_fixture.h"

namespace halvik {

namespace {

using Type = TrackData::TrackType;

TEST(TrackData, TablesCoverTheirTypes) {
  // The attribution tokens come from the settings, so these have to be in force before the table
  // is read.
  PlatformSettings::Use(platform_test::TestSettings());
  const auto& tokens = TrackData::AttributionDictionary();
  ASSERT_EQ(tokens.size(), 65u);
  // The test tokens run on from 100 with the type's value: the first type gives tok100 and
  // revvideo_5, whose value is 64, gives tok164.
  EXPECT_EQ(tokens.at(Type::bossChallengePeopleCount), "tok100");
  EXPECT_EQ(tokens.at(Type::revvideo_5), "tok164");

  const auto& names = TrackData::AnalyticsNameDictionary();
  // One entry fewer than the tokens, because revvideo_5 has no analytics name. The first three
  // types go by short test names, while the later ones checked here use their own.
  ASSERT_EQ(names.size(), 64u);
  EXPECT_EQ(names.at(Type::bossChallengePeopleCount), "test1");
  EXPECT_EQ(names.at(Type::bossChallengeTimes), "test2");
  EXPECT_EQ(names.at(Type::doubleRewardClaimTimes), "test3");
  EXPECT_EQ(names.at(Type::bigKnifeUserCount), "bigKnifeUserCount");
  EXPECT_EQ(names.at(Type::revenue), "revenue");
  EXPECT_EQ(names.at(Type::golfUserCount), "golfUserCount");
  EXPECT_EQ(names.count(Type::revvideo_5), 0u);

  const auto& wx = TrackData::wxTrackList();
  ASSERT_EQ(wx.size(), 89u);
  EXPECT_EQ(wx.front(), Type::onClickPause);
  // The run from onClickPause (68) to onClickTrialPanelTrail (153) makes 86 entries, at indexes 0
  // to 85. Three further types are appended after it, giving 89.
  EXPECT_EQ(wx[85], Type::onClickTrialPanelTrail);
  EXPECT_EQ(wx[86], Type::watchOverAd);
  EXPECT_EQ(wx[87], Type::startLevel);
  EXPECT_EQ(wx[88], Type::endLevel);
  PlatformSettings::Reset();
}

// The values are implied by position, so inserting a type in the middle shifts those behind it.
// These sample points catch such a shift.
TEST(TrackData, ValuesFollowTheDeclaredOrder) {
  EXPECT_EQ(static_cast<int>(Type::revenue), 8);
  EXPECT_EQ(static_cast<int>(Type::revvideo_5), 64);
  EXPECT_EQ(static_cast<int>(Type::onClickPause), 68);
  EXPECT_EQ(static_cast<int>(Type::onClickMessageBoxConfirm), 129);
  EXPECT_EQ(static_cast<int>(Type::onClickTrialPanelTrail), 153);
  EXPECT_EQ(TrackData::Name(Type::onClickTrialPanelAdTrail), "onClickTrialPanelAdTrail");
}

}  // namespace

}  // namespace halvik
