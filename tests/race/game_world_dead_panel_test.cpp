// The continue popups of the normal and star-war races: the ten-second countdown on real time, the
// installation's one free continue, continues by rewarded video (watched, closed early, none available),
// giving up into the normal mode's home page behind an interstitial, and that the first outcome is the
// only one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/ui/rect.h"
#include "framework/loading_scene.h"
#include "race/game_scene.h"
#include "race/game_world_dead_panel.h"
#include "race/game_world_result_panel_fixture.h"

namespace halvik {
namespace {

// The fixture opens either popup through one helper and judges the outcome by two things: the
// ordered list of callbacks and the scene mode. Both survive a finished case, so tests with
// several cases clear the list and set the mode back themselves.
class GameWorldDeadPanelTest : public race_test::ResultPopupsFixture {
 protected:
  // A scene switch is taken to be under way, so the popup's reload into the home page sets the mode and
  // loads nothing; the race was a star-war one, so the mode shows the reload.
  void SetUp() override {
    ResultPopupsFixture::SetUp();
    LoadingScene::Loading = true;
    GameScene::sceneMode = GameScene::SceneMode::newyear;
  }
  // The loading flag and the scene mode are static, so they would carry over into later tests if
  // they were not put back.
  void TearDown() override {
    LoadingScene::Loading = false;
    GameScene::sceneMode = GameScene::SceneMode::normal;
    ResultPopupsFixture::TearDown();
  }

  // Opens the normal popup (or the star-war one) and records its callbacks in `calls`.
  GameWorldDeadPanel& Open(bool starWar = false, int coins = 0, bool beSlain = false) {
    // Both callbacks append to the same list, so a comparison checks their order as well: the
    // report has to come before the continue.
    auto track = [this](const std::string& b) { calls.push_back("track:" + b); };
    auto resume = [this](const std::string& b) {
      calls.push_back("continue:" + b);
      // The popup is already gone when the race revives the rider.
      destroyedBeforeContinue = Live<GameWorldDeadPanel>().empty();
    };
    // The star-war popup takes neither coins nor the slain flag, so those arguments have no effect
    // here. It is returned through its base type, which lets the tests treat both popups alike.
    if (starWar) {
      GameWorldStarWarDeadPanel::Create(*popupLayer, resume, track);
      return Only<GameWorldStarWarDeadPanel>();
    }
    return GameWorldDeadPanel::Create(*popupLayer, coins, beSlain, resume, track);
  }
  // This puts the installation in the state after its first continue, so that the next popup asks
  // for a video.
  static void TakeFreeContinue() { GameWorldDeadPanel::SetFirstContinue(false); }
  // The digits of "countDown" on show.
  static std::vector<int> DigitsShown(GameWorldDeadPanel& panel) {
    // All active digits are collected, so comparing with a single-element list also proves that no
    // other digit was left on.
    std::vector<int> shown;
    engine::Node& digits = Child(panel, "countDown");
    for (int i = 0; i < digits.ChildCount(); ++i)
      if (digits.Child(i)->activeSelf()) shown.push_back(i);
    return shown;
  }
  // The time scale is left as it is, unlike in the boss popup's helper. A test that needs a frozen
  // race has to stop the clock itself.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  // This reads true as soon as the mode is normal, so it means something only if the mode was the
  // star-war one before the popup acted. After a give-up, RaceAgain restores that starting point.
  static bool ReloadedIntoHome() { return GameScene::sceneMode == GameScene::SceneMode::normal; }
  static void RaceAgain() { GameScene::sceneMode = GameScene::SceneMode::newyear; }

  std::vector<std::string> calls;
  // The flag is written when the continue callback runs and not reset afterwards, so it describes
  // the latest continue.
  bool destroyedBeforeContinue = false;
};

TEST_F(GameWorldDeadPanelTest, TheCountdownRunsOnRealTimeAndGivesUpIntoTheHomePage) {
  struct Case {
    bool starWar;
    const char* interstitial;
  } cases[] = {{false, "inter_end"}, {true, "inter_newyear_end"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.starWar ? "star war" : "normal");
    calls.clear();
    RaceAgain();
    // The race is frozen while the popup waits.
    engine::Time::SetScale(0);
    GameWorldDeadPanel& panel = Open(c.starWar);
    EXPECT_EQ(DigitsShown(panel), std::vector<int>{10});
    // The digit is the remaining time rounded down. At 0.5 seconds 9.5 remain and 9 shows, at 4.5
    // seconds 5 shows, at 9.5 seconds 0 shows with nothing reported yet, and at 10.5 seconds the
    // popup has given up.
    Seconds(0.5f);
    EXPECT_EQ(DigitsShown(panel), std::vector<int>{9});
    Seconds(4);
    EXPECT_EQ(DigitsShown(panel), std::vector<int>{5});
    Seconds(5);
    EXPECT_EQ(DigitsShown(panel), std::vector<int>{0}) << "the last second shows 0";
    EXPECT_TRUE(calls.empty());
    Seconds(1);
    EXPECT_EQ(calls, std::vector<std::string>{"track:autoskip"});
    EXPECT_EQ(InterstitialsOffered(c.interstitial), 1);
    EXPECT_TRUE(ReloadedIntoHome()) << "star war gives up into the normal mode too";
    EXPECT_EQ(Live<GameWorldDeadPanel>().size(), 1u) << "the popup stays until the scene reloads";
    EXPECT_TRUE(GameWorldDeadPanel::firstContinue()) << "giving up keeps the free continue";
    // No scene is really loaded here, so the popup that waits for the reload has to be removed by
    // hand before the next case opens its own.
    engine::Destroy(panel.node());
    Frames(1);
    engine::Time::SetScale(1);
  }
}

TEST_F(GameWorldDeadPanelTest, TheInstallationsFirstContinueIsFreeOnceThenEveryContinueNeedsAVideo) {
  GameWorldDeadPanel& free = Open();
  EXPECT_FALSE(Shown(free, "adsIcon"));
  EXPECT_EQ(Child(free, "continueText").Get<engine::ui::Rect>()->anchoredPosition(), engine::Vector2(0, 0));
  // Three seconds is past the delay after which a paid popup shows its way out, so a scale of 0
  // here means that it is held back and not merely late.
  Seconds(3);
  EXPECT_EQ(Child(free, "nothanks").localScale().x, 0.0f) << "no way out is offered with the free continue";
  Click(free, "continue");
  EXPECT_EQ(calls, (std::vector<std::string>{"track:noads", "continue:noads"}));
  EXPECT_TRUE(destroyedBeforeContinue);
  // The default passed here is 1, so reading 0 proves that the used continue was written to the
  // preferences and not just kept in memory.
  EXPECT_EQ(engine::Prefs::GetInt("__firstContinue", 1), 0);
  EXPECT_FALSE(GameWorldDeadPanel::firstContinue());
  Frames(1);

  // Either mode's next death asks for a video.
  for (bool starWar : {false, true}) {
    SCOPED_TRACE(starWar ? "star war" : "normal");
    calls.clear();
    GameWorldDeadPanel& paid = Open(starWar);
    EXPECT_TRUE(Shown(paid, "adsIcon"));
    // The way out is still at scale 0 after 1.9 seconds and at full scale after 2.4, so both its
    // delay and its scaling fit between these two checks.
    Seconds(1.9f);
    EXPECT_EQ(Child(paid, "nothanks").localScale().x, 0.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Child(paid, "nothanks").localScale().x, 1.0f) << "the way out scales in after its delay";
    Click(paid, "continue");
    EXPECT_TRUE(calls.empty()) << "the continue waits for the video";
    FinishVideo();
    EXPECT_EQ(calls, (std::vector<std::string>{"track:ads", "continue:ads"}));
    Frames(1);
  }
}

TEST_F(GameWorldDeadPanelTest, AVideoNotWatchedResumesTheCountdownWhereItStopped) {
  TakeFreeContinue();
  enum class End { watched, closedEarly, noneAvailable };
  struct Case {
    const char* name;
    End end;
  } cases[] = {{"watched", End::watched}, {"closed early", End::closedEarly}, {"none available", End::noneAvailable}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    // Availability is set for every case before the popup opens, so no case depends on what the
    // one before it left.
    app->rewardedAvailable = c.end != End::noneAvailable;
    GameWorldDeadPanel& panel = Open();
    Seconds(3.5f);
    ASSERT_EQ(DigitsShown(panel), std::vector<int>{6});
    Click(panel, "continue");
    // With no video to wait for, the press costs no time: 3.5 seconds plus 1 leave 5.5, and 5
    // shows. This popup has no outcome, so the test destroys it itself.
    if (c.end == End::noneAvailable) {
      // Answered at once: the countdown goes on.
      Seconds(1);
      EXPECT_EQ(DigitsShown(panel), std::vector<int>{5});
      EXPECT_TRUE(calls.empty());
      engine::Destroy(panel.node());
      Frames(1);
      continue;
    }
    // Five seconds of video would bring the digit down to 1 if they counted.
    Seconds(5);
    EXPECT_EQ(DigitsShown(panel), std::vector<int>{6}) << "the video's seconds do not count";
    if (c.end == End::watched) {
      FinishVideo();
      EXPECT_EQ(calls, (std::vector<std::string>{"track:ads", "continue:ads"}));
      // A watched video removes the popup, so this branch destroys nothing and just lets a frame
      // pass.
      Frames(1);
      continue;
    }
    CloseVideoEarly();
    EXPECT_TRUE(calls.empty());
    // The countdown goes on from 6.5 seconds: one second later 5.5 remain and 5 shows, and six
    // more pass the end, which is reported as a skip and not as a decline.
    Seconds(1);
    EXPECT_EQ(DigitsShown(panel), std::vector<int>{5});
    Seconds(6);
    EXPECT_EQ(calls, std::vector<std::string>{"track:autoskip"});
    EXPECT_TRUE(ReloadedIntoHome());
    // The give-up has set the mode to normal, and the next case needs it away from there again.
    RaceAgain();
    engine::Destroy(panel.node());
    Frames(1);
  }
}

TEST_F(GameWorldDeadPanelTest, TheFirstAcceptedPressIsTheOnlyOutcome) {
  // Presses in one frame, in order; what the race hears.
  struct Case {
    const char* name;
    bool freeContinue;
    std::vector<const char*> presses;
    std::vector<std::string> heard;
  } cases[] = {
      {"free continue twice", true, {"continue", "continue"}, {"track:noads", "continue:noads"}},
      {"free continue, then give up", true, {"continue", "nothanks", "back"}, {"track:noads", "continue:noads"}},
      {"give up twice", false, {"nothanks", "back", "nothanks"}, {"track:nothanks"}},
      {"give up, then continue", false, {"nothanks", "continue"}, {"track:nothanks"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    RaceAgain();
    // A free continue uses up the flag, so each case sets it anew.
    GameWorldDeadPanel::SetFirstContinue(c.freeContinue);
    GameWorldDeadPanel& panel = Open();
    // "back" is live only where the toggle is off; the test presses it regardless.
    for (const char* press : c.presses) Click(panel, press);
    EXPECT_EQ(calls, c.heard);
    // In this table the cases with a free continue start with the continue and the others start
    // with a way out. The flag therefore also tells whether a reload is expected, and a new row
    // has to keep to that.
    EXPECT_EQ(ReloadedIntoHome(), !c.freeContinue);
    if (!c.freeContinue) {
      EXPECT_EQ(InterstitialsOffered("inter_end"), 1);
      events.clear();
      // A video that was asked for before the give-up still pays nothing.
      FinishVideo();
      EXPECT_EQ(calls, c.heard);
    }
    // The flag is false either way: a free case has just used it, and a give-up case started with
    // it false and left it so.
    EXPECT_EQ(GameWorldDeadPanel::firstContinue(), false);
    // Eleven seconds are longer than a whole countdown, so one that was still running would add
    // its skip to the list.
    Seconds(11);
    EXPECT_EQ(calls, c.heard) << "the countdown ended with the outcome";
    // After a continue the popup is already gone and the reference must not be used. After a
    // give-up it is still there and has to be removed.
    if (!Live<GameWorldDeadPanel>().empty()) engine::Destroy(panel.node());
    Frames(1);
  }

  // Two watched videos answering two presses of one frame revive once.
  calls.clear();
  // The flag is still false from the last case, so neither press can take a free continue.
  GameWorldDeadPanel& panel = Open();
  Click(panel, "continue");
  Click(panel, "continue");
  FinishVideo();
  FinishVideo();
  EXPECT_EQ(calls, (std::vector<std::string>{"track:ads", "continue:ads"}));
  Frames(1);
}

TEST_F(GameWorldDeadPanelTest, TheCoinLineAndTheLabelFollowTheDeath) {
  struct Case {
    int coins;
    bool beSlain;
    bool coinLine;
    const char* coinText;
    const char* label;
  } cases[] = {
      {0, false, false, nullptr, "Keep going?"},
      {1, true, true, "+1", "Taken down by a rival!"},
      {1500, false, true, "+1.5K", "Keep going?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    GameWorldDeadPanel& panel = Open(false, c.coins, c.beSlain);
    // The coin line depends on the count being above zero, and the label depends on the slain flag
    // alone. Large counts are shortened, so 1500 reads +1.5K.
    EXPECT_EQ(Shown(panel, "coinCollect"), c.coinLine);
    if (c.coinText) {
      EXPECT_EQ(TextOf(panel, "coinCount"), c.coinText);
    }
    EXPECT_EQ(TextOf(panel, "continueText"), c.label);
    EXPECT_EQ(TextOf(panel, "nothanks"), "No thanks");
    engine::Destroy(panel.node());
    Frames(1);
  }
  Open(true);
  EXPECT_FALSE(Shown(Only<GameWorldStarWarDeadPanel>(), "coinCollect")) << "star war shows no coins";
}

TEST_F(GameWorldDeadPanelTest, ChannelsDecideTheSecondWayOutAndTheBackgroundTap) {
  // The rows cover the differences between channels: a second way out shown from the start, the
  // toggle replaced by a second revive button, and a background tap that counts as a continue.
  struct Case {
    ChannelType channel;
    bool back;
    bool toggleShown;
    bool relive;
    bool backgroundContinues;
  } cases[] = {
      {ChannelType::None, false, true, false, false},
      {ChannelType::GooglePlay, true, true, false, false},
      {ChannelType::QuarnelWeixinMini, true, false, true, false},
      {ChannelType::KuaishouMini, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.channel));
    UseChannel(c.channel);
    calls.clear();
    // A free continue answers within the click, so the outcome can be read at once without a
    // video. It is restored for every channel because the rows that continue use it up.
    GameWorldDeadPanel::SetFirstContinue(true);
    GameWorldDeadPanel& panel = Open();
    EXPECT_EQ(Shown(panel, "back"), c.back);
    EXPECT_EQ(Shown(panel, "cancelAdsToggle"), c.toggleShown);
    EXPECT_EQ(Shown(panel, "reliveTrans"), c.relive);
    if (c.relive) {
      EXPECT_FLOAT_EQ(Child(panel, "continueTrans").localPosition().x, 160.0f);
    }
    Click(panel, "blueBg");
    // An accepted tap leaves two entries, the report and the continue. In the row with the second
    // revive button the tap must leave none, so the two entries checked next come from that
    // button.
    EXPECT_EQ(calls.size(), c.backgroundContinues ? 2u : 0u);
    if (c.relive) {
      Click(panel, "relive");
      EXPECT_EQ(calls, (std::vector<std::string>{"track:noads", "continue:noads"}));
    }
    // The rows that continued have lost their popup already, so it is destroyed only if one is
    // still alive.
    if (!Live<GameWorldDeadPanel>().empty()) engine::Destroy(panel.node());
    Frames(1);
  }
}

TEST_F(GameWorldDeadPanelTest, TheToggleShowsTheSecondWayOutWhileItIsOff) {
  GameWorldDeadPanel& panel = Open();
  auto& toggle = *Child(panel, "cancelAdsToggle").Get<engine::ui::Toggle>();
  EXPECT_TRUE(toggle.isOn());
  // With no channel chosen the second way out starts hidden, and switching the toggle off brings
  // it up. Pressing it gives the same report as the ordinary decline, so the race cannot tell the
  // two apart.
  toggle.SetIsOn(false);
  EXPECT_TRUE(Shown(panel, "back"));
  Click(panel, "back");
  EXPECT_EQ(calls, std::vector<std::string>{"track:nothanks"});
  EXPECT_TRUE(ReloadedIntoHome());
}

}  // namespace
}  // namespace halvik
