// The boss race's victory popup: the boss row's reward, paid once (times one, or times three for a
// watched video) with the weapon when not owned yet; a second later the win is recorded and the home
// page loads. After the payment no button, video or second press pays or leaves again.
#include <gtest/gtest.h>

#include <string>

#include "engine/node.h"
#include "engine/ui/rect.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "framework/panex_atlas.h"
#include "home/share_box.h"
#include "home/shop_tag.h"
#include "platform/publish_setting.h"
#include "race/boss_challenge_fixture.h"
#include "race/game_world_defeat_boss_panel.h"

namespace halvik {
namespace {

// Opens the boss race's victory popup, claims its reward through the buttons and checks what
// reaches the wallet, the stored boss progress and the scene loader. Win unlocks and chooses a
// boss level before it creates the popup, Press fires a button's click, and FinishVideo or
// CloseVideoEarly settles a video that the press started. Payment is checked at once against a
// wallet snapshot taken before the press, while the recorded win and the home page are checked
// only after enough frames for the one-second wait. Looping tests destroy the popup and run a
// frame between cases, so that each case starts with a fresh one.
class DefeatBossPanelTest : public race_test::BossChallengeFixture {
 protected:
  void TearDown() override {
    // Tests install their own channel settings through static calls, so these are dropped here or
    // the next test would open its popup under the wrong channel.
    PublishSettingData::Reset();
    BossChallengeFixture::TearDown();
  }
  // The victory over the boss level `level` of "tX", unlocked that far.
  GameWorldDefeatBossPanel& Win(int level) {
    // The unlock leaves the stored progress at `level`, and a recorded win moves it one up: Win(0)
    // ends at 1 and Win(1) at 2.
    ChallengeBossPanel::UnlockBoss("tX", level);
    ChooseBossRace("tX", level);
    return GameWorldDefeatBossPanel::Create(*popupLayer);
  }
  struct Wallet {
    int coin, gem, flag;
    // Comparing all three currencies together means that a payment into the wrong one fails the
    // same check as a wrong amount.
    bool operator==(const Wallet&) const = default;
  };
  static Wallet Now() { return {GameManager::coin(), GameManager::gem(), GameManager::flag()}; }
  // Builds the expected balance from a snapshot; an argument of 0 states that this currency must
  // not move.
  static Wallet Plus(Wallet w, int coin, int gem, int flag) { return {w.coin + coin, w.gem + gem, w.flag + flag}; }
  // The reasons of the currency grants so far.
  std::vector<std::string> Reasons() const {
    std::vector<std::string> out;
    // Events pile up over a test, so a test that compares the whole list has to clear `events`
    // before its claim.
    for (const auto& e : events)
      if (e.name == "gt_get_coins") out.push_back(e.Param("method"));
    return out;
  }
  // Invokes the click event directly instead of simulating a pointer, so a repeated press is tried
  // even on a button that the payment has disabled.
  static void Press(CustomButton* button) { button->onClick.Invoke(); }
};

// What each boss row shows: the reward line, the video's figure, the big picture and the share box.
TEST_F(DefeatBossPanelTest, TheRewardOfEachBossRow) {
  struct Case {
    const char* name;
    int level;
    const char* reward;  // null: hidden
    const char* icon;
    // Three times the reward line, as a watched video pays: 20 gives 60, 5 gives 15 and 4 gives
    // 12.
    const char* getfree;
    int share;  // -1: the share box is not set up
    const char* shareText;
    bool weapon;
    const char* big;  // the big picture's sprite
    float bigScale;
  };
  const Case cases[] = {
      {"coins", 0, "+20", "game_coin", "60", 6, "+6", false, "game_coin5", 1.3f},
      {"gems and a weapon", 1, "+5", "game_diamond", "15", 1, "+1", true, "weapon_bat", 1},
      {"flags", 2, "+4", "home_flag", "12", -1, "", false, "home_flag2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorldDefeatBossPanel& panel = Win(c.level);
    ASSERT_TRUE(panel.reward);
    EXPECT_TRUE(panel.reward->activeSelf());
    EXPECT_EQ(panel.reward->Child(0)->Get<engine::ui::Text>()->text(), c.reward);
    EXPECT_EQ(panel.rewardIcon->sprite(), PanexAtlas::GetSprite(c.icon));
    EXPECT_EQ(TextOf(*panel.getfree, "getfreeCount"), c.getfree);
    EXPECT_EQ(Child(*panel.getfree, "reward").Get<engine::ui::Image>()->sprite(), PanexAtlas::GetSprite(c.icon));
    // The search must find inactive nodes too, since the flags row keeps its share box but hides
    // it.
    ShareBox* share = panel.node().GetInChildren<ShareBox>(true);
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->node().activeSelf(), c.share >= 0);
    if (c.share >= 0) {
      EXPECT_EQ(share->rewardCount, c.share);
      EXPECT_EQ(share->sharePlace, SharePlace::DefeatBoss);
      EXPECT_EQ(share->rewardText->text(), c.shareText);
    }
    EXPECT_EQ(panel.bigReward->sprite(), PanexAtlas::GetSprite(c.big));
    EXPECT_FLOAT_EQ(panel.bigReward->node().localScale().x, c.bigScale);
    if (c.weapon) {
      EXPECT_EQ(panel.bigReward->node().Get<engine::ui::Rect>()->sizeDelta(), engine::Vector2(64, 64))
          << "the weapon's icon at its own size";
    }
    // Compares addresses, so the panel must hold the shop's own row and not an equal copy.
    EXPECT_EQ(panel.mShopDataWeapon, c.weapon ? &Weapon("w2") : nullptr);
    EXPECT_EQ(Child(panel, "tag").GetInChildren<ShopTag>(true) != nullptr, c.weapon);
    if (c.weapon) {
      EXPECT_EQ(TextOf(panel, "weaponName"), "Item");
    }
    // Destruction needs a frame to complete; without it the old popup would still be on the layer
    // when the next case opens.
    engine::Destroy(panel.node());
    Frames(1);
  }
}

TEST_F(DefeatBossPanelTest, TheTitleNamesTheBossLevelAndDropsIn) {
  GameWorldDefeatBossPanel& panel = Win(1);
  engine::Node& title = Child(panel, "title");
  EXPECT_EQ(title.Child(0)->Get<engine::ui::Text>()->text(), "Boss challenge");
  EXPECT_EQ(title.Child(1)->Get<engine::ui::Text>()->text(), "[Reaper-Lv.20]");
  EXPECT_EQ(title.localScale().x, 0);
  // The title starts at scale 0, so both the drop of the circle and the growth of the title must
  // have finished within these frames.
  Frames(60);
  EXPECT_FLOAT_EQ(Child(panel, "circle").Get<engine::ui::Rect>()->anchoredPosition().y, 560);
  EXPECT_FLOAT_EQ(title.localScale().x, 1);
}

TEST_F(DefeatBossPanelTest, ABossRowWithoutARewardPaysNoCurrency) {
  ExpectSceneLoads();
  // Win is tied to "tX", so the row without a reward is unlocked and chosen by hand, in the same
  // order.
  ChallengeBossPanel::UnlockBoss("tY", 0);
  ChooseBossRace("tY", 0);
  GameWorldDefeatBossPanel& panel = GameWorldDefeatBossPanel::Create(*popupLayer);
  EXPECT_FALSE(panel.reward->activeSelf());
  EXPECT_EQ(panel.mShopDataWeapon, nullptr) << "a weapon key without a row gives nothing";
  const Wallet before = Now();
  Press(panel.nothanks.get());
  Frames(70);
  EXPECT_EQ(Now(), before);
  EXPECT_EQ(Stored("tY"), 1) << "the win is recorded all the same";
}

// Every way to claim: the plain buttons pay once, a watched video three times, an unwatched one nothing.
TEST_F(DefeatBossPanelTest, EachClaimPathPaysItsMultipleOnce) {
  struct Case {
    const char* name;
    bool video;
    bool available;
    bool watched;
    bool nextLevel;  // the channel's toggle is off: the next-level button stands in for the video
    int multiple;    // 0: nothing paid
    const char* reason;
  };
  const Case cases[] = {
      {"no thanks", false, true, false, false, 1, "boss_result"},
      {"next level", false, true, false, true, 1, "boss_result"},
      {"video watched", true, true, true, false, 3, "boss_result_ad"},
      {"video closed early", true, true, false, false, 0, ""},
      {"no video available", true, false, false, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    if (c.multiple) ExpectSceneLoads();
    events.clear();
    PublishSettingSO settings;
    // The channel decides which button is offered: GooglePlay shows the next-level button in place
    // of the video, None shows the video button.
    settings.channelType = c.nextLevel ? ChannelType::GooglePlay : ChannelType::None;
    PublishSettingData::Use(settings);
    shopApp->rewardedAvailable = c.available;
    GameWorldDefeatBossPanel& panel = Win(0);
    EXPECT_EQ(panel.getfree->node().activeSelf(), !c.nextLevel);
    EXPECT_EQ(panel.nextLevelBtn->node().activeSelf(), c.nextLevel);
    // Taken after the popup opens and before the press, so the difference is the claim alone.
    const Wallet before = Now();
    if (c.video) {
      Press(panel.getfree.get());
      // With no video available the press starts nothing, so there is nothing to finish or close.
      if (c.available) {
        if (c.watched) FinishVideo();
        else CloseVideoEarly();
      }
    } else {
      Press(c.nextLevel ? panel.nextLevelBtn.get() : panel.nothanks.get());
    }
    // Boss level 0 pays 20 coins: a plain claim adds 20, a watched video 60, and a refused or
    // unfinished one 0.
    EXPECT_EQ(Now(), Plus(before, 20 * c.multiple, 0, 0));
    EXPECT_EQ(panel.rewarded(), c.multiple > 0);
    if (c.multiple) {
      EXPECT_EQ(Reasons(), std::vector<std::string>{c.reason});
    }
    // The two waits bracket the second: after 30 frames nothing may have happened, after 65 the
    // win is stored and the page has loaded.
    Frames(30);
    EXPECT_EQ(EnterCount(), 0) << "the way home waits a second";
    EXPECT_EQ(Stored("tX"), 0);
    Frames(35);
    EXPECT_EQ(EnterCount(), c.multiple ? 1 : 0);
    EXPECT_EQ(Stored("tX"), c.multiple ? 1 : 0);
    if (c.multiple) {
      EXPECT_EQ(GameScene::sceneMode, GameScene::SceneMode::normal);
      EXPECT_TRUE(ChallengeBossPanel::enterNormalOpen);
    }
    shopApp->rewardedAvailable = true;
    // The next case expects a stored value of 0 while it waits, so a win recorded by this one must
    // be erased.
    SDKControllerBase::DeleteKey("boss_tX");
    engine::Destroy(panel.node());
    Frames(1);
  }
}

TEST_F(DefeatBossPanelTest, AfterThePaymentEveryButtonIsDisabledAndNothingPaysAgain) {
  ExpectSceneLoads();
  GameWorldDefeatBossPanel& panel = Win(0);
  const Wallet before = Now();
  Press(panel.nothanks.get());
  for (CustomButton* button : {panel.getfree.get(), panel.nothanks.get(), panel.nothanksBtn.get(), panel.nextLevelBtn.get()})
    EXPECT_FALSE(button->enabled());
  Press(panel.nothanksBtn.get());
  Press(panel.nextLevelBtn.get());
  Press(panel.getfree.get());
  // Had the late press on the video button started a video, finishing it would add 60 coins to the
  // 20 already paid.
  FinishVideo();
  Frames(65);
  EXPECT_EQ(Now(), Plus(before, 20, 0, 0));
  EXPECT_EQ(EnterCount(), 1);
  EXPECT_EQ(Stored("tX"), 1);
}

// Two presses in one frame, in every pairing, pay once and leave once.
TEST_F(DefeatBossPanelTest, TwoPressesInOneFramePayOnce) {
  struct Case {
    const char* name;
    // Indexes into `buttons` below, whose order must stay the same as this list.
    int first, second;  // 0 get free, 1 no thanks, 2 the second no thanks, 3 next level
    int multiple;
  };
  // A video pays only when it finishes, so a plain press in the same frame wins over it: get free,
  // then no thanks pays times one.
  const Case cases[] = {
      {"get free twice", 0, 0, 3},          {"get free, then no thanks", 0, 1, 1},
      {"no thanks, then get free", 1, 0, 1}, {"both no thanks", 1, 2, 1},
      {"no thanks and next level", 2, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    ExpectSceneLoads();
    GameWorldDefeatBossPanel& panel = Win(1);
    CustomButton* buttons[] = {panel.getfree.get(), panel.nothanks.get(), panel.nothanksBtn.get(),
                               panel.nextLevelBtn.get()};
    const Wallet before = Now();
    Press(buttons[c.first]);
    Press(buttons[c.second]);
    // Finished twice in case each press opened a video; for get free twice the total must still be
    // 5 x 3 = 15 gems, not 30.
    FinishVideo();
    FinishVideo();
    EXPECT_EQ(Now(), Plus(before, 0, 5 * c.multiple, 0));
    EXPECT_TRUE(Weapon("w2").getted) << "the boss's weapon is given";
    Frames(65);
    EXPECT_EQ(EnterCount(), 1);
    EXPECT_EQ(Stored("tX"), 2) << "one win recorded";
    SDKControllerBase::DeleteKey("boss_tX");
    engine::Destroy(panel.node());
    Frames(1);
  }
}

// The interstitial: at the opening, except on FacebookMini, where the plain claim shows it instead.
TEST_F(DefeatBossPanelTest, TheInterstitialDependsOnTheChannel) {
  struct Case {
    ChannelType channel;
    bool video;
    // Both counts run from before the opening, so {1, 1} means that the claim added none and {0,
    // 1} that the claim itself showed it.
    int atOpening, afterClaim;
  };
  const Case cases[] = {
      {ChannelType::None, false, 1, 1},         {ChannelType::None, true, 1, 1},
      {ChannelType::FacebookMini, false, 0, 1}, {ChannelType::FacebookMini, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.channel)) + (c.video ? ", video" : ", no thanks"));
    PublishSettingSO settings;
    settings.channelType = c.channel;
    PublishSettingData::Use(settings);
    const int before = ads->CountOf("ShowInterstitial");
    GameWorldDefeatBossPanel& panel = Win(0);
    EXPECT_EQ(ads->CountOf("ShowInterstitial") - before, c.atOpening);
    if (c.video) {
      Press(panel.getfree.get());
      FinishVideo();
    } else {
      Press(panel.nothanks.get());
    }
    EXPECT_TRUE(panel.rewarded());
    EXPECT_EQ(ads->CountOf("ShowInterstitial") - before, c.afterClaim);
    SDKControllerBase::DeleteKey("boss_tX");
    engine::Destroy(panel.node());
    Frames(1);
  }
}

TEST_F(DefeatBossPanelTest, AnOwnedWeaponIsNotGivenAgain) {
  ExpectSceneLoads();
  Weapon("w2").Get("shop");
  // Getting the weapon beforehand may leave events of its own; clearing them makes the count below
  // cover the claim only.
  events.clear();
  GameWorldDefeatBossPanel& panel = Win(1);
  Press(panel.nothanks.get());
  EXPECT_EQ(Count("gt_get_equ"), 0);
  // Lets the second run out so that the scene load announced at the top takes place inside this
  // test.
  Frames(65);
}

}  // namespace
}  // namespace halvik
