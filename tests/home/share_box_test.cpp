// The share-for-reward box inside the feature tip's layout: once a day per place, by the local date,
// the daily mark saved together with the reward, and hidden where the channel has no sharing.
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/prefs.h"
#include "home/home_fixture.h"
#include "home/share_box.h"
#include "platform/publish_setting.h"

namespace halvik {
namespace {

class ShareBoxTest : public home_test::HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    tip = &HalvikUtils::Instantiate("UI/Prefabs/TipFeaturesPanel", popupLayer);
    box = HalvikUtils::FindComponent<ShareBox>(tip, "shareBox");
    ASSERT_NE(box, nullptr);
  }
  void TearDown() override {
    PublishSettingData::Reset();
    HomeFixture::TearDown();
  }
  static void At(int day, int hour, int minute) {
    engine::Clock::SetFixed(engine::DateTime::FromParts(2026, 3, day, hour, minute, 0).ticks);
  }
  void Press() { box->shareBtn->onClick.Invoke(); }
  std::string Label() const { return box->rewardText->text(); }

  engine::Node* tip = nullptr;
  ShareBox* box = nullptr;
};

TEST_F(ShareBoxTest, APlaceIsClaimedOncePerLocalDayAcrossMidnight) {
  At(10, 23, 59);
  box->Init(true, 40, SharePlace::NormalOver, 0);
  EXPECT_EQ(Label(), "+40");
  const int coins = GameManager::coin();
  Press();
  Press();  // the same frame: already claimed
  EXPECT_EQ(GameManager::coin(), coins + 40);
  EXPECT_EQ(Label(), "Shared");
  EXPECT_FALSE(box->rewardIcon->node().activeSelf());

  box->Init(true, 40, SharePlace::NormalOver, 0);  // set up again the same day
  Press();
  EXPECT_EQ(GameManager::coin(), coins + 40);

  At(11, 0, 1);
  box->Init(true, 40, SharePlace::NormalOver, 0);
  EXPECT_EQ(Label(), "+40");
  Press();
  EXPECT_EQ(GameManager::coin(), coins + 80);
}

TEST_F(ShareBoxTest, PlacesAreIndependentAndEachPaysItsCurrency) {
  struct Case {
    SharePlace place;
    bool isCoin;
  };
  const Case cases[] = {{SharePlace::NormalOver, true}, {SharePlace::DefeatBoss, false},
                        {SharePlace::WeaponUnlockNewFeature, true}, {SharePlace::MotorUnlockNewFeature, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ShareBox::MarkKey(c.place));
    const int coins = GameManager::coin(), gems = GameManager::gem();
    box->Init(c.isCoin, 7, c.place, 0);
    EXPECT_EQ(Label(), "+7") << "an earlier place's claim does not count here";
    EXPECT_EQ(box->rewardIcon->sprite(), box->rewardSpr[c.isCoin ? 0 : 1]);
    Press();
    EXPECT_EQ(GameManager::coin(), coins + (c.isCoin ? 7 : 0));
    EXPECT_EQ(GameManager::gem(), gems + (c.isCoin ? 0 : 7));
  }
}

TEST_F(ShareBoxTest, AMarkOfAnotherDayCountsAsUnclaimed) {
  engine::Prefs::SetString("DefeatBoss", engine::Clock::DateText(engine::Clock::Now().AddDays(-1)));
  box->Init(false, 5, SharePlace::DefeatBoss, 0);
  EXPECT_EQ(Label(), "+5");
}

TEST_F(ShareBoxTest, ALaterSetUpDecidesAmountAndCurrency) {
  const int coins = GameManager::coin(), gems = GameManager::gem();
  box->Init(true, 30, SharePlace::StarWarPrize, 0);
  box->Init(false, 12, SharePlace::StarWarPrize, 0);
  Press();
  EXPECT_EQ(GameManager::coin(), coins);
  EXPECT_EQ(GameManager::gem(), gems + 12);
}

// The grant saves the store: the daily mark, written first, is saved with it, so after a kill the reward
// and its mark are both there and the place cannot be claimed again.
TEST_F(ShareBoxTest, TheDailyMarkSurvivesAKillRightAfterTheGrant) {
  box->Init(true, 25, SharePlace::ChallengePrize, 0);
  const int coins = GameManager::coin();
  Press();
  engine::Prefs::Close();  // unsaved changes are lost, as in a kill
  EXPECT_EQ(GameManager::coin(), coins + 25);
  EXPECT_TRUE(ShareBox::ClaimedToday(SharePlace::ChallengePrize));
}

TEST_F(ShareBoxTest, AChannelWithoutSharingHidesTheBox) {
  PublishSettingSO settings;
  settings.channelType = ChannelType::GooglePlay;
  PublishSettingData::Use(settings);
  box->Init(true, 25, SharePlace::NormalOver, 0);
  EXPECT_FALSE(box->node().activeSelf());
  EXPECT_FALSE(ShareBox::ClaimedToday(SharePlace::NormalOver));
}

}  // namespace
}  // namespace halvik
