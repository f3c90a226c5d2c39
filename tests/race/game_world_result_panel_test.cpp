// The level result popup: the race's figures, each way to take the coin reward (plain, x3 by the
// next-level button, the bar's multiple by video; watched, closed early, none available), the flag, the
// closing interstitial and the one callback, the gem video of one channel, the share box and the grade
// bonus, and that the reward is taken once however the presses fall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "home/share_box.h"
#include "progression/grade_design_data.h"
#include "progression/theme_manager.h"
#include "race/game_world_result_panel.h"
#include "race/game_world_result_panel_fixture.h"
#include "world/motorcycle_host.h"

namespace halvik {
namespace {

// Opens the level result popup on a bare popup layer, presses its buttons, and compares the
// wallet, the tracked events, the advertisement requests and the callback count with tables of
// expected figures. A typical case picks a channel, calls Open, presses through Click, answers the
// video with FinishVideo or CloseVideoEarly, lets frames pass, and calls Close. The wallet carries
// over from case to case, so payments are checked as differences from a balance read just before
// the press. Settings such as the channel, the play count and the stars must be in place before
// Open, because the popup is expected to reflect them from its opening.
class GameWorldResultPanelTest : public race_test::ResultPopupsFixture {
 protected:
  // The grade tables are dropped before the base fixture is torn down, so one test's grade data
  // does not reach the next test.
  void TearDown() override {
    GradeDesignData::Unload();
    ResultPopupsFixture::TearDown();
  }

  // The race figures that vary between cases. rank is 0-based, so 0 is the winner and shows as
  // "1st"; coinMul is an added share, so 0.5 turns 30 rider coins into 45, and 0 means no factor.
  struct Figures {
    int rank = 0;
    int riders = 0;
    int vehicles = 0;
    float coinMul = 0;
  };
  // Opens the popup as the race does and waits for its layout.
  GameWorldResultPanel& Open() { return Open(Figures()); }
  // The three fixed arguments stay the same in each case: the events later report the 1 as
  // continueTimes and the 7 as leveldiamond.
  GameWorldResultPanel& Open(Figures f) {
    GameWorldResultPanel::Create(*popupLayer, 42.5f, 1, 7, f.rank, f.riders, f.vehicles, f.coinMul, HostStandIn(),
                                 [this](GameWorldResultPanel& panel) {
                                   // The callback counts instead of setting a flag, so a second
                                   // call would show up as 2. It captures the fixture, which
                                   // therefore has to outlive the popup.
                                   ++completed;
                                   completedPanel = &panel;
                                 });
    Frames(2);
    // Expects a single live popup, which is why the loops close one before they open the next.
    return Only<GameWorldResultPanel>();
  }
  // The popup reads the player's vehicle only for its bonus names: a vehicle without equipment (kept
  // inactive, so it never drives) has neither.
  MotorcycleHost& HostStandIn() {
    // Built on first use and then shared by the popups of a test. Close destroys only the popup's
    // node, so the reference handed to the next popup still holds.
    if (!host_) {
      engine::Node& node = engine::Node::Create("host");
      // The node is switched off before the component is added, so the component never sits on an
      // active node.
      node.SetActive(false);
      host_ = &node.Add<MotorcycleHost>();
    }
    return *host_;
  }
  static void SetPlayTimes(int playTimes) {
    // The count is written first and the manager is rebuilt afterwards, so that the new instance
    // starts from it. In the other order the popup could still show the previous level number.
    engine::Prefs::SetInt("gamePlayTimes", playTimes);
    ThemeManager::Reset();
    ThemeManager::Instance();
  }
  // Ends a case: the frame after Destroy lets the popup go, then the callback count and the
  // recorded events are emptied so that the next case counts from zero. The wallet and the
  // preferences are left as they are.
  void Close(GameWorldResultPanel& panel) {
    engine::Destroy(panel.node());
    Frames(1);
    completed = 0;
    events.clear();
  }
  const race_test::TrackedEvent* EndResult() const { return Last("gt_end_result_play"); }

  int completed = 0;
  // Close does not clear this pointer, so it means something only after completed has risen in the
  // same case.
  GameWorldResultPanel* completedPanel = nullptr;

 private:
  MotorcycleHost* host_ = nullptr;
};

// Checks the text of each line against the total. The rank line pays 100 for the winner and 5 less
// per place, down to 0 from rank 20. With rank 2, three riders, two vehicles and a factor of 0.5,
// the lines are 90, 45 and 23, which add up to 158. The last case makes 100 + 990 = 1090, which
// the total shows shortened as "+1K" while the rider line keeps its full 990.
TEST_F(GameWorldResultPanelTest, TheFiguresOfTheRaceAndTheirCoins) {
  // DefeatPlayerCoinReward is 10.
  struct Case {
    const char* name;
    Figures f;
    const char* total;
    const char* rankInfo;
    const char* rankReward;
    const char* riderReward;
    const char* vehicleReward;
    bool killArrow, vehicleArrow;
  } cases[] = {
      {"first, nothing defeated", {0, 0, 0, 0}, "+100", "1st", "100", "0", "0", false, false},
      {"rank 20", {20, 0, 0, 0}, "+0", "21th", "0", "0", "0", false, false},
      {"rank 21", {21, 0, 0, 0}, "+0", "22th", "0", "0", "0", false, false},
      {"riders and vehicles with a factor", {2, 3, 2, 0.5f}, "+158", "3rd", "90", "45", "23", true, true},
      {"riders without a factor", {1, 2, 0, 0}, "+115", "2nd", "95", "20", "0", false, false},
      {"a thousand and more", {0, 99, 0, 0}, "+1K", "1st", "100", "990", "0", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorldResultPanel& panel = Open(c.f);
    EXPECT_EQ(TextOf(panel, "coinCount"), c.total);
    EXPECT_EQ(TextOf(panel, "rankInfo"), c.rankInfo);
    EXPECT_EQ(TextOf(panel, "rankReward"), c.rankReward);
    EXPECT_EQ(TextOf(panel, "defeatReward"), c.riderReward);
    EXPECT_EQ(TextOf(panel, "defeatVehicleReward"), c.vehicleReward);
    EXPECT_EQ(TextOf(panel, "defeatCount"), "x " + std::to_string(c.f.riders));
    EXPECT_EQ(TextOf(panel, "defeatVehicleCount"), "x " + std::to_string(c.f.vehicles));
    // The arrows mark a line raised by the factor: with a factor of 0 they stay hidden even when
    // riders were defeated.
    EXPECT_EQ(Shown(panel, "killArrow"), c.killArrow);
    EXPECT_EQ(Shown(panel, "vehicleArrow"), c.vehicleArrow);
    // Without the vehicle's rob or luck the bonus name is empty on a line with a count.
    if (c.f.riders > 0) {
      EXPECT_EQ(TextOf(panel, "killText"), "");
    }
    EXPECT_EQ(TextOf(panel, "title"), "Level 1 complete!");
    Close(panel);
  }
}

// Calls the static helper directly, so no popup is opened. With both factors the two names share
// one pair of parentheses with a space between them; with neither the label is empty, not an empty
// pair.
TEST_F(GameWorldResultPanelTest, TheBonusNamesTheVehiclesCoinFactorsInFullWidthParentheses) {
  struct Case {
    bool rob, luck;
    const char* label;
  } cases[] = {
      {false, false, ""},
      {true, false, "\uFF08Plunder\uFF09"},
      {false, true, "\uFF08Lucky\uFF09"},
      {true, true, "\uFF08Plunder Lucky\uFF09"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameWorldResultPanel::BonusLabel(c.rob, c.luck), c.label) << c.rob << c.luck;
}

// Runs one press per case with 120 coins at stake (100 for the win, 2 x 10 for the riders). A
// press that pays must add 120 times its multiple, one flag and one set of end events; a press
// that does not pay must leave the popup usable, which the plain button then proves.
TEST_F(GameWorldResultPanelTest, EachWayToTakeTheRewardPaysItsMultipleThenTheInterstitialAndOneCallback) {
  // How the video asked for by the press ends. Only unavailable has to be set up before the popup
  // opens; watched and closedEarly are played out after the press.
  enum class Video { none, watched, closedEarly, unavailable };
  struct Case {
    const char* name;
    ChannelType channel;
    bool toggleOn;
    const char* press;
    Video video;
    int multiple;  // 0: nothing paid; -1: the bar's multiple
    const char* reason;
    const char* placement;  // of the video asked for
  } cases[] = {
      {"no thanks", ChannelType::None, true, "nothanks", Video::none, 1, "normal_result", "<none>"},
      {"next level, video watched", ChannelType::None, true, "nextLevel", Video::watched, 3, "normal_result_ad",
       "reward_game_result_getfree"},
      {"next level, video closed early", ChannelType::None, true, "nextLevel", Video::closedEarly, 0, nullptr,
       "reward_game_result_getfree"},
      {"next level, no video", ChannelType::None, true, "nextLevel", Video::unavailable, 0, nullptr,
       "reward_game_result_getfree"},
      {"next level, toggle off", ChannelType::None, false, "nextLevel", Video::none, 1, "normal_result", "<none>"},
      {"multiply, video watched", ChannelType::None, true, "getfree", Video::watched, -1, "normal_result_ad",
       "reward_game_result_getfree"},
      {"multiply, video closed early", ChannelType::None, true, "getfree", Video::closedEarly, 0, nullptr,
       "reward_game_result_getfree"},
      {"multiply, no video", ChannelType::None, true, "getfree", Video::unavailable, 0, nullptr,
       "reward_game_result_getfree"},
      {"background tap", ChannelType::None, true, "blueBg", Video::none, 0, nullptr, "<none>"},
      {"background tap on the video channel", ChannelType::KuaishouMini, true, "blueBg", Video::watched, 3,
       "normal_result_ad", "reward_game_result_getfree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseChannel(c.channel);
    app->rewardedAvailable = c.video != Video::unavailable;
    GameWorldResultPanel& panel = Open({0, 2, 0, 0});  // 120 coins
    ASSERT_EQ(panel.coinRewardsCount, 120);
    // Set explicitly because the starting state of the toggle depends on the channel.
    Child(panel, "cancelAdsToggle").Get<engine::ui::Toggle>()->SetIsOn(c.toggleOn);
    // Half a second at 60 frames per second, so the bar is already running when the button is
    // pressed.
    Frames(30);
    // Read after the opening and just before the press, so the differences below contain nothing
    // but what the press paid.
    const int coins = GameManager::coin(), flags = GameManager::flag();
    Click(panel, c.press);
    EXPECT_EQ(LastVideoAsked(), c.placement);
    // Taken between the press and the end of the video: the bar's reward is the multiple shown at
    // the press, and the -1 cases are measured against it.
    const int barMultiple = panel.multiple;
    if (c.video == Video::watched) FinishVideo();
    if (c.video == Video::closedEarly) CloseVideoEarly();
    if (std::string(c.press) == "getfree" && c.multiple == 0) {
      // Read once the video attempt is over and compared half a second later; a bar that had
      // started again would have moved by then.
      const float frozen = Child(panel, "MultipleSlider").Get<engine::ui::Slider>()->value();
      Frames(30);
      EXPECT_EQ(Child(panel, "MultipleSlider").Get<engine::ui::Slider>()->value(), frozen)
          << "the bar stays frozen after its button, whatever the video did";
    }
    const int multiple = c.multiple < 0 ? barMultiple : c.multiple;
    EXPECT_EQ(GameManager::coin(), coins + 120 * multiple);
    EXPECT_EQ(panel.rewarded(), multiple > 0);
    if (multiple == 0) {
      // Everything still works: the plain reward is taken afterwards.
      app->rewardedAvailable = true;
      Click(panel, "nothanks");
      // A single 120 on top of the starting balance shows both that the failed video paid nothing
      // and that it did not use up the reward.
      EXPECT_EQ(GameManager::coin(), coins + 120);
      Close(panel);
      continue;
    }
    // The flag does not follow the coin multiple: a tripled reward still brings exactly one.
    EXPECT_EQ(GameManager::flag(), flags + 1);
    EXPECT_EQ(LastGainReason("flag"), "complete_level");
    EXPECT_EQ(LastGainReason("coin"), c.reason);
    const race_test::TrackedEvent* end = EndResult();
    ASSERT_NE(end, nullptr);
    // The event carries the multiple and the base amount separately, so levelEndCoin stays 120
    // even when 360 coins were paid.
    EXPECT_EQ(end->Param("multipleCoin"), std::to_string(multiple));
    EXPECT_EQ(end->Param("levelEndCoin"), "120");
    EXPECT_EQ(end->Param("leveldiamond"), "7");
    EXPECT_EQ(end->Param("continueTimes"), "1");
    const race_test::TrackedEvent* play = Last("gt_end_play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->Param("result"), "success");
    EXPECT_EQ(play->Param("kill_num"), "2");
    EXPECT_EQ(play->Param("rank"), "1") << "the winner's 0-based rank, counted from 1";
    // After a payment all three ways to claim are switched off, including the ones that were not
    // pressed.
    for (const char* button : {"getfree", "nothanks", "nextLevel"})
      EXPECT_FALSE(Child(panel, button).Get<CustomButton>()->enabled()) << button;
    // One second of game time, then the interstitial, then the race takes over.
    Frames(55);
    // 55 frames are about 0.92 seconds, still short of the one-second wait; the 10 further frames
    // bring it to about 1.08 and past it.
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(InterstitialsOffered("inter_end"), 0);
    Frames(10);
    EXPECT_EQ(InterstitialsOffered("inter_end"), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(completedPanel, &panel);
    // Two more seconds, in which a repeated callback would raise the count to 2.
    Frames(120);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Live<GameWorldResultPanel>().size(), 1u) << "the popup never closes itself";
    Close(panel);
  }
}

TEST_F(GameWorldResultPanelTest, TheFullPageAdvertisementFollowsTheChannel) {
  // Full-page advertisements shown at the opening and after a plain reward.
  struct Case {
    ChannelType channel;
    // Both numbers count from the same point before the opening, so they are running totals: 1 and
    // 1 means that the press added nothing, 0 and 1 that the advertisement came with the press.
    int atOpening, afterNoThanks;
  } cases[] = {
      {ChannelType::None, 1, 1},
      {ChannelType::GooglePlay, 1, 1},
      {ChannelType::QuarnelWeixinMini, 1, 1},
      {ChannelType::FacebookMini, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.channel));
    UseChannel(c.channel);
    const int before = ads->CountOf("ShowInterstitial");
    GameWorldResultPanel& panel = Open();
    EXPECT_EQ(ads->CountOf("ShowInterstitial") - before, c.atOpening);
    Click(panel, "nothanks");
    EXPECT_EQ(ads->CountOf("ShowInterstitial") - before, c.afterNoThanks);
    Close(panel);
  }
}

// The presses fall with no frame between them, and only then are the videos answered. A plain
// claim pays at once, so a video still pending when it lands pays nothing more. For multiply
// followed by next level the reward is the button's x3, not the bar's multiple, and the second
// finished video adds nothing.
TEST_F(GameWorldResultPanelTest, TwoPressesInOneFramePayOnce) {
  struct Case {
    const char* name;
    std::vector<const char*> presses;
    int videos;  // watched videos answering the presses
    int multiple;
  } cases[] = {
      {"no thanks twice", {"nothanks", "nothanks"}, 0, 1},
      {"no thanks and next level", {"nothanks", "nextLevel"}, 1, 1},
      {"next level twice", {"nextLevel", "nextLevel"}, 2, 3},
      {"next level and no thanks", {"nextLevel", "nothanks"}, 1, 1},
      {"multiply and next level", {"getfree", "nextLevel"}, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorldResultPanel& panel = Open({0, 2, 0, 0});
    const int coins = GameManager::coin(), flags = GameManager::flag();
    for (const char* press : c.presses) Click(panel, press);
    for (int i = 0; i < c.videos; ++i) FinishVideo();
    EXPECT_EQ(GameManager::coin(), coins + 120 * c.multiple);
    EXPECT_EQ(GameManager::flag(), flags + 1);
    EXPECT_EQ(Count("gt_end_result_play"), 1);
    // Long enough to pass the one-second wait, so a second payment path would show as a second
    // callback or interstitial.
    Frames(70);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(InterstitialsOffered("inter_end"), 1);
    Close(panel);
  }
}

// The gem button appears from three levels played and takes the place of the next-level button
// until its video has paid. Closing the video early pays nothing and keeps the button.
TEST_F(GameWorldResultPanelTest, TheGemVideoOfTheVideoChannelPaysOnceBesideTheCoinReward) {
  UseChannel(ChannelType::KuaishouMini);
  struct Case {
    int playTimes;
    bool gemButton;
  } cases[] = {{2, false}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playTimes);
    SetPlayTimes(c.playTimes);
    GameWorldResultPanel& panel = Open();
    EXPECT_EQ(Shown(panel, "getGem"), c.gemButton);
    EXPECT_EQ(Shown(panel, "nextLevel"), !c.gemButton);
    if (c.gemButton) {
      const int gems = GameManager::gem();
      Click(panel, "getGem");
      EXPECT_EQ(LastVideoAsked(), "reward_gem_getfree");
      CloseVideoEarly();
      EXPECT_EQ(GameManager::gem(), gems);
      EXPECT_TRUE(Shown(panel, "getGem"));
      // Seeded right before the presses, with no frames run until the payment, so that the amount
      // can be compared with a draw repeated from the same seed below.
      engine::Random::Seed(99);
      Click(panel, "getGem");
      // Two presses and two finished videos in one go must still give one payment.
      Click(panel, "getGem");
      FinishVideo();
      FinishVideo();
      const int paid = GameManager::gem() - gems;
      EXPECT_GE(paid, 50);
      // The upper bound of the integer range is exclusive, so Range(50, 100) gives at most 99.
      EXPECT_LE(paid, 99);
      EXPECT_EQ(LastGainReason("diamond"), "ad");
      engine::Random::Seed(99);
      EXPECT_EQ(paid, engine::Random::Range(50, 100)) << "one draw of the seeded stream";
      EXPECT_FALSE(Shown(panel, "getGem"));
      EXPECT_TRUE(Shown(panel, "nextLevel"));
      EXPECT_FALSE(panel.rewarded()) << "the coin reward is still to take";
    }
    Close(panel);
  }
}

TEST_F(GameWorldResultPanelTest, TheNoThanksDelayGrowsWithTheLevelsPlayed) {
  struct Case {
    int playTimes;
    // Seconds since the opening: at hiddenAt the button must still have scale 0, at shownAt it
    // must have reached full size. With two levels played that is 0.9 and 1.4 seconds, checked
    // after 54 frames and then 30 more.
    float hiddenAt, shownAt;
  } cases[] = {{0, 0, 0.4f}, {2, 0.9f, 1.4f}, {9, 1.9f, 2.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playTimes);
    SetPlayTimes(c.playTimes);
    // The callback may be null here because the popup is closed before a reward is taken.
    GameWorldResultPanel::Create(*popupLayer, 1, 0, 0, 0, 0, 0, 0, HostStandIn(), nullptr);
    Frames(2);
    GameWorldResultPanel& panel = Only<GameWorldResultPanel>();
    Frames(static_cast<int>(c.hiddenAt * 60));
    // With no levels played the button may start growing at once, so there is no hidden moment to
    // check.
    if (c.hiddenAt > 0) {
      EXPECT_EQ(Child(panel, "nothanks").localScale().x, 0.0f);
    }
    Frames(static_cast<int>((c.shownAt - c.hiddenAt) * 60));
    EXPECT_FLOAT_EQ(Child(panel, "nothanks").localScale().x, 1.0f);
    EXPECT_EQ(TextOf(panel, "title"), "Level " + std::to_string(c.playTimes + 1) + " complete!");
    Close(panel);
  }
}

TEST_F(GameWorldResultPanelTest, TheToggleMovesTheLabelAndHidesTheVideoMarks) {
  struct Case {
    ChannelType channel;
    bool on;
  } cases[] = {{ChannelType::None, true}, {ChannelType::GooglePlay, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.channel));
    UseChannel(c.channel);
    GameWorldResultPanel& panel = Open();
    // The starting state comes from the channel, and the three video marks on the next-level
    // button have to agree with it.
    EXPECT_EQ(panel.cancelAdTogIsOn, c.on);
    for (const char* mark : {"nextLevelMASK", "nextLevelAd", "nextLevelMulti"}) EXPECT_EQ(Shown(panel, mark), c.on) << mark;
    engine::Node& label = Child(panel, "@26033");
    auto& toggle = *Child(panel, "cancelAdsToggle").Get<engine::ui::Toggle>();
    // Switched off and then on whatever the starting state, so both directions are covered for a
    // popup that opened with the toggle off too.
    toggle.SetIsOn(false);
    EXPECT_EQ(label.localPosition().x, 0.0f);
    toggle.SetIsOn(true);
    EXPECT_NE(label.localPosition().x, 0.0f) << "back where the layout placed it";
    EXPECT_TRUE(Shown(panel, "nextLevelAd"));
    Close(panel);
  }
}

// The share offer is 30 per cent of the race's coins with the fraction dropped: 95 gives 28.5 and
// shows 28, 5 gives 1.5 and shows 1, 100 gives 30.
TEST_F(GameWorldResultPanelTest, TheShareBoxOffersThirtyPerCentAndTheGradeBonusShowsFromItsGrade) {
  struct Case {
    const char* name;
    Figures f;
    int stars;
    const char* share;
    const char* grade;  // null: hidden
  } cases[] = {
      {"95 coins, first grade", {1, 0, 0, 0}, 0, "+28", nullptr},
      {"5 coins", {19, 0, 0, 0}, 0, "+1", nullptr},
      {"a grade with a bonus", {0, 0, 0, 0}, 3, "+30", "+2%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written before Open, so that the popup finds the star count when it works out the grade.
    engine::Prefs::SetInt("GradeCurrStarCount", c.stars);
    GameWorldResultPanel& panel = Open(c.f);
    ShareBox* box = panel.node().GetInChildren<ShareBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->sharePlace, SharePlace::NormalOver);
    EXPECT_EQ(box->updateToPlatformCount, panel.coinRewardsCount);
    EXPECT_EQ(box->rewardText->text(), c.share);
    engine::Node& grade = Child(panel, "ShowGradePercentage");
    EXPECT_EQ(grade.activeSelf(), c.grade != nullptr);
    if (c.grade) {
      EXPECT_EQ(TextOf(panel, "info"), c.grade);
      // The badge is awaited for two more frames before its sprite is examined.
      Frames(2);
      auto* icon = Child(panel, "gradeIcon").Get<engine::ui::Image>();
      ASSERT_TRUE(icon->sprite());
      EXPECT_NE(icon->sprite()->source().find("textures/grade/"), std::string::npos)
          << "the grade's badge arrived, not " << icon->sprite()->source();
    }
    Close(panel);
  }
  // A channel without sharing hides the box.
  UseChannel(ChannelType::GooglePlay);
  GameWorldResultPanel& panel = Open();
  // The search is told to include inactive nodes, since the box is expected to be switched off.
  EXPECT_FALSE(panel.node().GetInChildren<ShareBox>(true)->node().activeSelf());
}

TEST_F(GameWorldResultPanelTest, TheBarSetsTheMultipleAndTheFigureOnTheButton) {
  GameWorldResultPanel& panel = Open({0, 2, 0, 0});
  auto& bar = *Child(panel, "MultipleSlider").Get<engine::ui::Slider>();
  struct Case {
    float value;
    int multiple;
    const char* figure;
  } cases[] = {{0.5f, 8, "960"}, {0.4f, 5, "600"}, {0.1f, 2, "240"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    bar.SetValue(c.value);
    // Freezing the bar keeps the value just set through the next frame, which still works out the
    // zone and the texts. The figure is the multiple times 120 coins: 0.5 lies in the x8 zone and
    // gives 960.
    panel.slider.sliderCantMove = true;
    Frames(1);
    EXPECT_EQ(panel.multiple, c.multiple);
    EXPECT_EQ(TextOf(panel, "multiple"), "x" + std::to_string(c.multiple));
    EXPECT_EQ(TextOf(panel, "getfreeCount"), c.figure);
  }
  panel.slider.sliderCantMove = false;
  bar.SetValue(1);
  // One second at the base speed of 0.5 per second takes the bar from 1 to about 0.5, and the
  // faster middle zones take it lower, so 0.75 leaves a wide margin.
  Frames(60);
  EXPECT_LT(bar.value(), 0.75f) << "the bar falls from its start";
}

}  // namespace
}  // namespace halvik
