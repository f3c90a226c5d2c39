// The gem result popup of bonus and boss levels: its title, each way to take the gems (plain, x3 by the
// next-level button, the bar's multiple by video; watched, closed early, none available), the
// interstitial and the one callback, the treasure gems already paid at the hit, and that the gems are
// taken once however the presses fall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "race/game_world_gem_result_panel.h"
#include "race/game_world_result_panel_fixture.h"

namespace halvik {
namespace {

// Opens the gem result popup on a bonus or boss level, presses its controls by node name and
// follows the flow to its end. A press pays at once or after its video has been watched; payment
// sends the analytics event, and about a second later come the interstitial and the completion
// callback. Open counts that callback and remembers the panel it was given, and Close clears the
// count and the events so that cases in a loop stay independent. The arithmetic of the payment is
// also tested on its own, without a popup.
class GameWorldGemResultPanelTest : public race_test::ResultPopupsFixture {
 protected:
  GameWorldGemResultPanel& Open(const std::string& level = "Lbonus", int gems = 30) {
    // The 2 passed here is the number of continues, which the analytics check later expects back
    // as "continueTimes".
    GameWorldGemResultPanel::Create(*popupLayer, Level(level), 2, 61.0f, gems, [this](GameWorldGemResultPanel& panel) {
      ++completed;
      completedPanel = &panel;
    });
    Frames(2);
    return Only<GameWorldGemResultPanel>();
  }
  void Close(GameWorldGemResultPanel& panel) {
    engine::Destroy(panel.node());
    Frames(1);
    // Reset after the frame in which the popup goes, so nothing that happens during its
    // destruction counts towards the next case.
    completed = 0;
    events.clear();
  }

  // A count rather than a flag, so that a second callback shows up as 2.
  int completed = 0;
  GameWorldGemResultPanel* completedPanel = nullptr;
};

TEST(GemResultTreasure, TheResultPaysTheMultipleOfTheCountLessWhatTheHitsPaid) {
  struct Case {
    // The multiple applies to every counted gem before the treasure gems are taken off: 3 x 30 -
    // 10 = 80, where subtracting first would give 60. A negative result becomes 0, as in 5 - 10.
    int multiple, counted, alreadyPaid, paid;
  } cases[] = {
      {1, 30, 0, 30},   // nothing paid at the hit
      {1, 30, 10, 20},  // the treasure gems are not paid twice
      {3, 30, 10, 80},  // the player ends with 3 x 30
      {4, 25, 25, 75},
      {1, 30, 30, 0},   // every gem came from treasure
      {1, 5, 10, 0},    // never below nothing
      {2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.multiple << " x " << c.counted << " - " << c.alreadyPaid);
    EXPECT_EQ(GameWorldGemResultPanel::GemsToPay(c.multiple, c.counted, c.alreadyPaid), c.paid);
  }
}

TEST_F(GameWorldGemResultPanelTest, TheTitleAndTheCountFollowTheLevel) {
  struct Case {
    const char* level;
    int gems;
    const char* title;
    // Large counts are shortened, so 1500 reads "+1.5K" while 30 is written out.
    const char* count;
  } cases[] = {{"Lbonus", 30, "Bonus level complete!", "+30"}, {"Lboss", 1500, "Boss defeated!", "+1.5K"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GameWorldGemResultPanel& panel = Open(c.level, c.gems);
    EXPECT_EQ(TextOf(panel, "title"), c.title);
    EXPECT_EQ(TextOf(panel, "gemCount"), c.count);
    EXPECT_EQ(TextOf(panel, "nothanks"), "No thanks");
    EXPECT_EQ(panel.treasureGemsPaid, 0) << "no race scene: nothing was paid at the hit";
    // "nothanks" waits for the usual delay whatever the level count.
    EXPECT_EQ(Child(panel, "nothanks").localScale().x, 0.0f);
    Frames(150);
    EXPECT_FLOAT_EQ(Child(panel, "nothanks").localScale().x, 1.0f);
    Close(panel);
  }
}

TEST_F(GameWorldGemResultPanelTest, EachWayToTakeTheGemsPaysItsMultipleThenTheInterstitialAndOneCallback) {
  enum class Video { none, watched, closedEarly, unavailable };
  struct Case {
    const char* name;
    const char* level;
    ChannelType channel;
    // With the toggle off the next-level button asks for no video and pays the plain multiple of
    // 1.
    bool toggleOn;
    const char* press;
    Video video;
    int treasure;  // paid at the hit
    int multiple;  // 0: nothing paid; -1: the bar's multiple
    const char* reason;
  } cases[] = {
      {"no thanks", "Lbonus", ChannelType::None, true, "nothanks", Video::none, 0, 1, "bonus_result"},
      {"no thanks after treasure", "Lbonus", ChannelType::None, true, "nothanks", Video::none, 12, 1, "bonus_result"},
      {"next level, video watched", "Lboss", ChannelType::None, true, "nextLevel", Video::watched, 0, 3, "boss_result_ad"},
      {"next level after treasure", "Lbonus", ChannelType::None, true, "nextLevel", Video::watched, 12, 3,
       "bonus_result_ad"},
      {"next level, closed early", "Lbonus", ChannelType::None, true, "nextLevel", Video::closedEarly, 0, 0, nullptr},
      {"next level, no video", "Lbonus", ChannelType::None, true, "nextLevel", Video::unavailable, 0, 0, nullptr},
      {"next level, toggle off", "Lboss", ChannelType::None, false, "nextLevel", Video::none, 0, 1, "boss_result"},
      {"multiply, watched", "Lbonus", ChannelType::None, true, "getfree", Video::watched, 5, -1, "bonus_result_ad"},
      {"multiply, closed early", "Lbonus", ChannelType::None, true, "getfree", Video::closedEarly, 0, 0, nullptr},
      {"background tap", "Lbonus", ChannelType::None, true, "blueBg", Video::none, 0, 0, nullptr},
      {"background tap on the video channel", "Lbonus", ChannelType::KuaishouMini, true, "blueBg", Video::watched, 0, 3,
       "bonus_result_ad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseChannel(c.channel);
    app->rewardedAvailable = c.video != Video::unavailable;
    GameWorldGemResultPanel& panel = Open(c.level, 30);
    // Without a race scene the popup reads 0 at its opening, so the amount is set by hand; it has
    // to be in place before the press.
    panel.treasureGemsPaid = c.treasure;
    Child(panel, "cancelAdsToggle").Get<engine::ui::Toggle>()->SetIsOn(c.toggleOn);
    Frames(30);
    const int gems = GameManager::gem();
    Click(panel, c.press);
    // Read between the press and the end of the video, because the press freezes the bar and the
    // payment must use the multiple it stopped at.
    const int barMultiple = panel.multiple;
    if (c.video == Video::watched) FinishVideo();
    if (c.video == Video::closedEarly) CloseVideoEarly();
    const int multiple = c.multiple < 0 ? barMultiple : c.multiple;
    // Nothing may be paid or locked on this path: a video closed early or missing, or a tap on the
    // background, leaves the popup open for another try.
    if (multiple == 0) {
      EXPECT_EQ(GameManager::gem(), gems);
      EXPECT_FALSE(panel.rewarded());
      if (std::string(c.press) == "getfree") {
        const float frozen = Child(panel, "MultipleSlider").Get<engine::ui::Slider>()->value();
        Frames(30);
        EXPECT_EQ(Child(panel, "MultipleSlider").Get<engine::ui::Slider>()->value(), frozen)
            << "the bar stays frozen after its button";
      }
      app->rewardedAvailable = true;
      // The plain claim after the failed attempt must pay exactly the 30 gems; the rows that reach
      // this point have no treasure to take off.
      Click(panel, "nothanks");
      EXPECT_EQ(GameManager::gem(), gems + 30) << "every button still works";
      Close(panel);
      continue;
    }
    // For the next-level button after 12 treasure gems this is 30 x 3 - 12 = 78 more gems, which
    // with those 12 makes 90 for the race.
    EXPECT_EQ(GameManager::gem(), gems + 30 * multiple - c.treasure);
    EXPECT_EQ(LastGainReason("diamond"), c.reason);
    const race_test::TrackedEvent* end = Last("gt_end_result_play");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->Param("leveldiamond"), "30") << "analytics count every gem of the race";
    EXPECT_EQ(end->Param("multipleCoin"), std::to_string(multiple));
    EXPECT_EQ(end->Param("levelEndCoin"), "0");
    EXPECT_EQ(end->Param("continueTimes"), "2");
    // 55 frames fall just short of the one-second wait and 10 more pass it, which pins the
    // callback between the two.
    Frames(55);
    EXPECT_EQ(completed, 0);
    Frames(10);
    EXPECT_EQ(InterstitialsOffered("inter_end"), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(completedPanel, &panel);
    // Two more seconds would reveal a callback that repeats.
    Frames(120);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Live<GameWorldGemResultPanel>().size(), 1u) << "the popup never closes itself";
    Close(panel);
  }
}

TEST_F(GameWorldGemResultPanelTest, NoGemsGrantNothingButTheFlowRunsOn) {
  // A count of 0 still marks the popup as rewarded and still reaches the callback, so a race
  // without gems cannot leave the player stuck here.
  GameWorldGemResultPanel& panel = Open("Lbonus", 0);
  const int gems = GameManager::gem();
  Click(panel, "getfree");
  FinishVideo();
  EXPECT_EQ(GameManager::gem(), gems);
  EXPECT_TRUE(panel.rewarded());
  Frames(65);
  EXPECT_EQ(completed, 1);
}

TEST_F(GameWorldGemResultPanelTest, TwoPressesInOneFramePayOnce) {
  struct Case {
    const char* name;
    std::vector<const char*> presses;
    // Videos finished after the presses, one for each press on a video button, so that a second
    // payment would have its chance.
    int videos;
    // No thanks pays at once while the next-level video is still running, so that pair ends at
    // times one and the finished video adds nothing.
    int multiple;
  } cases[] = {
      {"no thanks twice", {"nothanks", "nothanks"}, 0, 1},
      {"next level twice", {"nextLevel", "nextLevel"}, 2, 3},
      {"next level and no thanks", {"nextLevel", "nothanks"}, 1, 1},
      {"multiply and next level", {"getfree", "nextLevel"}, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorldGemResultPanel& panel = Open("Lbonus", 30);
    const int gems = GameManager::gem();
    for (const char* press : c.presses) Click(panel, press);
    for (int i = 0; i < c.videos; ++i) FinishVideo();
    EXPECT_EQ(GameManager::gem(), gems + 30 * c.multiple);
    EXPECT_EQ(Count("gt_end_result_play"), 1);
    Frames(70);
    EXPECT_EQ(completed, 1);
    Close(panel);
  }
}

TEST_F(GameWorldGemResultPanelTest, TheBarAndTheToggle) {
  GameWorldGemResultPanel& panel = Open("Lbonus", 30);
  auto& bar = *Child(panel, "MultipleSlider").Get<engine::ui::Slider>();
  struct Case {
    float value;
    int multiple;
    const char* figure;
  } cases[] = {{0.5f, 4, "120"}, {0.4f, 3, "90"}, {0.35f, 2, "60"}, {0.65f, 3, "90"}};
  // Stops the bar's own movement, which would otherwise carry it away from the value set for the
  // case.
  panel.slider.sliderCantMove = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    bar.SetValue(c.value);
    // The panel takes its multiple and texts from the bar during the frame, not when the value is
    // set.
    Frames(1);
    EXPECT_EQ(panel.multiple, c.multiple);
    EXPECT_EQ(TextOf(panel, "multiple"), "x" + std::to_string(c.multiple));
    EXPECT_EQ(TextOf(panel, "getfreeCount"), c.figure);
  }
  auto& toggle = *Child(panel, "cancelAdsToggle").Get<engine::ui::Toggle>();
  toggle.SetIsOn(false);
  EXPECT_FALSE(panel.cancelAdTogIsOn);
  // The caption is centred while the video marks are hidden and moves aside when they return.
  EXPECT_EQ(Child(panel, "@26033").localPosition().x, 0.0f);
  for (const char* mark : {"nextLevelMASK", "nextLevelAd", "nextLevelMulti"}) EXPECT_FALSE(Shown(panel, mark)) << mark;
  toggle.SetIsOn(true);
  EXPECT_NE(Child(panel, "@26033").localPosition().x, 0.0f);
}

}  // namespace
}  // namespace halvik
