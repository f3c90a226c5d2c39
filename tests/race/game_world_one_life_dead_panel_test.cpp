// The one-life death popup: the continues left across a run, every way a continue video can end, the
// end of the run, the progress strip with the failed level marked, the channel variants, and presses
// that come after an outcome was accepted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/one_life_fixture.h"
#include "features/one_life_levels_info.h"
#include "race/game_world_one_life_dead_panel.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

using Panel = GameWorldOneLifeDeadPanel;
using testing_support::ExpectLog;

// Opens the death popup on a run placed at a chosen level with a chosen number of continues,
// presses its buttons and ends the video by hand. Open passes two callbacks, one for continuing
// and one for tracking, and both write into the shared calls list, so a test can check what was
// reported and in which order. An accepted continue spends one of the run's tries and closes the
// popup, while giving up moves the run to its rewards and reloads the scene. Looping tests clear
// the list and remove the old popup between passes.
class OneLifeDeadPanelTest : public one_life_test::OneLifeFixture {
 protected:
  void SetUp() override {
    OneLifeFixture::SetUp();
    engine::Scenes::Register("GameScene", [](engine::Scene&) {});
  }
  Panel& Open() {
    return Panel::Create(*popupLayer, [this] { calls.push_back("continue"); },
                         [this](const std::string& behaviour) { calls.push_back("track " + behaviour); });
  }
  // A closed popup is only marked for destruction and goes away in a later frame, so the tests can
  // still ask it right after a press.
  static bool Alive(Panel& panel) { return !panel.node().destroyPending(); }
  static void ExpectReload() { ExpectLog(engine::LogLevel::Error, "overlay scene 'LoadingScene'"); }
  std::vector<std::string> calls;
};

// One run is carried through four deaths, each watched video taking one continue: 3, 2, 1, 0.
// Level index 4 is shown as "Level 5". At zero the continue part is hidden and the end button's
// parent appears in its place.
TEST_F(OneLifeDeadPanelTest, EachDeathShowsTheContinuesLeftUntilOnlyTheEndRemains) {
  ChallengeManager& run = RunAt(4, 3);
  for (int remaining : {3, 2, 1, 0}) {
    SCOPED_TRACE(remaining);
    ASSERT_EQ(run.remainingTimes(), remaining);
    Panel& panel = Open();
    EXPECT_EQ(TextOf(panel, "level"), "Level 5");
    EXPECT_EQ(TextOf(panel, "nothanks"), "No thanks");
    EXPECT_EQ(Shown(panel, "continueNode"), remaining > 0);
    EXPECT_EQ(Child(panel, "endChallenge").parent()->activeSelf(), remaining == 0);
    if (remaining > 0) {
      EXPECT_EQ(TextOf(panel, "challengeTimes"), "Tries " + std::to_string(remaining));
      Click(panel, "continue");
      FinishVideo();
      EXPECT_FALSE(Alive(panel));
    }
    // Lets the popup marked for destruction go before the next one opens.
    Frames(1);
  }
  // The game is told to continue before the ad is tracked, three times over; the fourth popup is
  // never pressed and adds nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"continue", "track ads", "continue", "track ads", "continue", "track ads"}));
}

// A video closed early, or none at all, must leave the popup open, the 2 continues untouched and
// both callbacks silent. Only the watched one takes the count to 1. The run goes on in all three
// cases.
TEST_F(OneLifeDeadPanelTest, OnlyAWatchedVideoContinues) {
  enum class Video { watched, closedEarly, none };
  for (Video video : {Video::closedEarly, Video::none, Video::watched}) {
    SCOPED_TRACE(static_cast<int>(video));
    calls.clear();
    RunAt(2, 2);
    Panel& panel = Open();
    shopApp->rewardedAvailable = video != Video::none;
    Click(panel, "continue");
    if (video == Video::watched) FinishVideo();
    if (video == Video::closedEarly) CloseVideoEarly();
    shopApp->rewardedAvailable = true;
    const bool continued = video == Video::watched;
    EXPECT_EQ(Alive(panel), !continued);
    EXPECT_EQ(ChallengeManager::instance().remainingTimes(), continued ? 1 : 2);
    EXPECT_EQ(calls, continued ? (std::vector<std::string>{"continue", "track ads"}) : std::vector<std::string>{});
    EXPECT_TRUE(ChallengeManager::instance().isChallenging());
    if (!continued) {
      EXPECT_FALSE(panel.finished()) << "its buttons stay live";
    }
    Frames(1);
    // The refused cases leave their popup open on purpose, so it is removed here before the next
    // pass.
    for (Panel* left : Live<Panel>()) engine::DestroyImmediate(&left->node());
  }
}

// Covers both ways to give up: "nothanks" while continues remain and "endChallenge" when none do.
// With level index 3 failed, the three levels before it count as completed.
TEST_F(OneLifeDeadPanelTest, EndingTheRunStopsItOnceAndLeavesForHome) {
  struct Case {
    int remaining;
    const char* button;
  };
  for (Case c : {Case{2, "nothanks"}, Case{0, "endChallenge"}}) {
    SCOPED_TRACE(c.button);
    calls.clear();
    // Each pass starts a reload of its own, so the loading flag is put back first.
    LoadingScene::Loading = false;
    ChallengeManager& run = RunAt(3, c.remaining);
    Panel& panel = Open();
    // The interstitial count runs on across passes, so the test compares against its value before
    // the press.
    const int interstitials = Interstitials();
    ExpectReload();
    Click(panel, c.button);
    Click(panel, c.button);  // the same frame
    EXPECT_EQ(Interstitials() - interstitials, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"track nothanks"});
    EXPECT_EQ(run.state(), ChallengeManager::State::rewards);
    EXPECT_EQ(run.completedLevelCount(), 3);
    EXPECT_EQ(ReloadedMode(), GameScene::SceneMode::normal);
    engine::DestroyImmediate(&panel.node());
  }
}

// The player gives up while the video is still running. Its reward then arrives for a run that has
// ended, and must neither spend a continue nor call the continue callback.
TEST_F(OneLifeDeadPanelTest, AVideoThatEndsAfterTheRunWasEndedRevivesNothing) {
  ChallengeManager& run = RunAt(3, 2);
  Panel& panel = Open();
  Click(panel, "continue");
  ExpectReload();
  Click(panel, "nothanks");
  FinishVideo();
  EXPECT_EQ(run.remainingTimes(), 2);
  EXPECT_EQ(calls, std::vector<std::string>{"track nothanks"});
}

// The strip is not there as soon as the popup is created, hence the Settle. The mark is expected
// as a child of the failed level's node, index 5, which is enlarged to 1.5.
TEST_F(OneLifeDeadPanelTest, TheStripArrivesUnderThePopupWithTheFailedLevelMarked) {
  RunAt(5, 1);
  Panel& panel = Open();
  Settle();
  auto* strip = Child(panel, "LevelsInfoNode").GetInChildren<OneLifeLevelsInfo>();
  ASSERT_NE(strip, nullptr);
  engine::Node& mark = *strip->vvdeathMark();
  EXPECT_EQ(mark.parent(), strip->levelNode(5));
  EXPECT_EQ(mark.Get<engine::ui::Text>()->text(), "X");
  EXPECT_EQ(strip->levelNode(5)->localScale(), engine::Vector3(1.5f, 1.5f, 1.5f));
}

// A press on the background acts as the continue button only when both conditions hold: the
// Kuaishou channel and at least one try left. Each of the other two cases breaks one of them.
TEST_F(OneLifeDeadPanelTest, OnKuaishouTheBackgroundContinuesOnlyWhileContinuesRemain) {
  struct Case {
    ChannelType channel;
    int remaining;
    bool continues;
  };
  for (Case c : {Case{ChannelType::KuaishouMini, 2, true}, Case{ChannelType::KuaishouMini, 0, false},
                 Case{ChannelType::None, 2, false}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.channel)) + " with " + std::to_string(c.remaining));
    calls.clear();
    UseChannel(c.channel);
    ChallengeManager& run = RunAt(1, c.remaining);
    Panel& panel = Open();
    Click(panel, "blueBg");
    // Sent in every case, even where no video should have started, so a reward nobody asked for
    // must change nothing: 2 goes to 1 only in the first case.
    FinishVideo();
    EXPECT_EQ(run.remainingTimes(), c.continues ? c.remaining - 1 : c.remaining);
    EXPECT_EQ(calls, c.continues ? (std::vector<std::string>{"continue", "track ads"}) : std::vector<std::string>{});
    EXPECT_EQ(Alive(panel), !c.continues);
    Frames(1);
    for (Panel* left : Live<Panel>()) engine::DestroyImmediate(&left->node());
  }
}

// The plain button replaces "nothanks" on this channel and has to work at 2 continues and at 0,
// since it ends the run either way.
TEST_F(OneLifeDeadPanelTest, OnWeixinThePlainGiveUpButtonEndsTheRunWithOrWithoutContinues) {
  UseChannel(ChannelType::Weixin);
  for (int remaining : {2, 0}) {
    SCOPED_TRACE(remaining);
    calls.clear();
    LoadingScene::Loading = false;
    ChallengeManager& run = RunAt(2, remaining);
    Panel& panel = Open();
    EXPECT_TRUE(Shown(panel, "nothanksBtn"));
    EXPECT_FALSE(Shown(panel, "nothanks"));
    ExpectReload();
    Click(panel, "nothanksBtn");
    EXPECT_FALSE(run.isChallenging());
    EXPECT_EQ(calls, std::vector<std::string>{"track nothanks"});
    engine::DestroyImmediate(&panel.node());
  }
}

}  // namespace
}  // namespace halvik
