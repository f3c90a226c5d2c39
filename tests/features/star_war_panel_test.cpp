// The star-war entry popup: the prize, the lottery's draws and the player's progress; the first entry is
// free, every later one costs a rewarded video. A press that enters or closes is taken once.
#include <gtest/gtest.h>

#include <string>

#include "features/star_war_panel.h"
#include "home/home_fixture.h"
#include "race/game_scene.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

using progression_test::Row;
using progression_test::SetTable;

// The tests open the star-war popup on the home fixture and press its buttons, then look at the
// scene mode, the key that marks the free entry as spent, and the number of scene reloads. A
// reload is recognised by the error it logs, so a test that enters the mode announces that error
// with ExpectEntries and counts it with Entries. GameScene::sceneMode is static and outlives a
// test, which is why it is set back to normal both before and after each one.
class StarWarPanelTest : public home_test::HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    GameScene::sceneMode = GameScene::SceneMode::normal;
  }
  void TearDown() override {
    GameScene::sceneMode = GameScene::SceneMode::normal;
    HomeFixture::TearDown();
  }
  void WriteTables() override {
    HomeFixture::WriteTables();
    SetTable<NewyearLotteryTemplate>({Row<NewyearLotteryTemplate>(
        {{"key", "ny1"}, {"motor", "m3"}, {"lotteryTimes", "12"}, {"maxChallengeTimes", "3"}, {"challengeCooldown", "3600"}})});
    SetTable<StringTemplate>({
        Row<StringTemplate>({{"key", "@15002"}, {"text", "No video"}}),
        Row<StringTemplate>({{"key", "@29004"}, {"text", "Prize within {0} draws"}}),
        Row<StringTemplate>({{"key", "@29005"}, {"text", "Draws: {0}"}}),
        Row<StringTemplate>({{"key", "@29008"}, {"text", "Star beast"}}),
        Row<StringTemplate>({{"key", "@30002"}, {"text", "Free"}}),
        Row<StringTemplate>({{"key", "@m"}, {"text", "Item"}}),
    });
  }

  // Settle runs before the lookup so the popup is ready for presses. Only expects a single live
  // panel, so an earlier one must have gone through Done first.
  StarWarPanel& Open(std::function<void()> closeCallback = nullptr) {
    StarWarPanel::Create(popupLayer, std::move(closeCallback));
    Settle();
    return Only<StarWarPanel>();
  }
  // Entering the mode reloads "GameScene", for which this world has no loading overlay.
  static void ExpectEntries() { testing_support::ExpectLog(engine::LogLevel::Error, "LoadingScene:"); }
  // Each matching line adds 1 to the sum. The log keeps growing until it is cleared, so the result
  // is a running total: two entries in one test read 1 and then 2.
  int Entries() const {
    int count = 0;
    for (const auto& line : log.Lines(engine::LogLevel::Error))
      count += line.find("the overlay scene 'LoadingScene'") != std::string::npos;
    return count;
  }
  // The frame after Destroy lets the removal take effect before another panel is opened.
  void Done(StarWarPanel& panel) {
    engine::Destroy(panel.node());
    Frames(1);
  }
};

TEST_F(StarWarPanelTest, ThePopupShowsThePrizeTheDrawsAndTheProgress) {
  GameManager::SetNewyearLotteryTimes(4);
  StarWarPanel& panel = Open();
  EXPECT_EQ(panel.node().parent(), popupLayer);
  EXPECT_EQ(TextOf(panel, "rewardTips"), "Prize within 12 draws");
  EXPECT_EQ(TextOf(panel, "lotteryTimes"), "Draws: 4");
  EXPECT_EQ(TextOf(panel, "getfreeText"), "Free");
  EXPECT_EQ(TextOf(panel, "@29008"), "Star beast");
  // The addresses are compared, so the panel must point at the table's own "m3" entry, the motor
  // named in the lottery row, and not at an equal copy.
  EXPECT_EQ(panel.mMotorData, &Motor("m3"));
  EXPECT_TRUE(Shown(panel, "icon"));
  EXPECT_FALSE(Shown(panel, "iconDiamond"));
  Done(panel);

  // Owning the motor changes the prize, and a newly opened panel has to show it.
  Motor("m3").Get("shop");
  StarWarPanel& owned = Open();
  EXPECT_FALSE(Shown(owned, "icon")) << "an owned prize shows the gems instead";
  EXPECT_TRUE(Shown(owned, "iconDiamond"));
}

TEST_F(StarWarPanelTest, TheFirstEntryIsFreeAndLaterOnesCostAVideo) {
  ExpectEntries();
  StarWarPanel& first = Open();
  EXPECT_TRUE(Shown(first, "challenge"));
  EXPECT_TRUE(Shown(first, "getfree"));
  Click(first, "challenge");
  EXPECT_TRUE(SDKControllerBase::HasKey(StarWarPanel::kFirstPlayKey));
  EXPECT_EQ(GameScene::sceneMode, GameScene::SceneMode::newyear);
  EXPECT_EQ(Entries(), 1);
  Done(first);

  // The first entry left the mode at newyear. Without this reset the check after the video would
  // pass even if the second entry did nothing.
  GameScene::sceneMode = GameScene::SceneMode::normal;
  StarWarPanel& later = Open();
  EXPECT_FALSE(Shown(later, "challenge")) << "the free entry is spent on the press";
  EXPECT_TRUE(Shown(later, "getfree"));
  Click(later, "getfree");
  EXPECT_EQ(Entries(), 1) << "nothing until the video is watched";
  FinishVideo();
  EXPECT_EQ(GameScene::sceneMode, GameScene::SceneMode::newyear);
  EXPECT_EQ(Entries(), 2);
}

TEST_F(StarWarPanelTest, AVideoNotWatchedChangesNothing) {
  // In the first round a video starts and is closed before its end; in the second none can start,
  // so there is nothing to close. Both must leave the mode, the key and the panel as they were,
  // still open to a further press.
  for (bool available : {true, false}) {
    SCOPED_TRACE(available ? "closed early" : "none available");
    shopApp->rewardedAvailable = available;
    StarWarPanel& panel = Open();
    Click(panel, "getfree");
    if (available) CloseVideoEarly();
    EXPECT_EQ(GameScene::sceneMode, GameScene::SceneMode::normal);
    EXPECT_FALSE(SDKControllerBase::HasKey(StarWarPanel::kFirstPlayKey));
    EXPECT_FALSE(panel.settled());
    EXPECT_TRUE(Shown(panel, "challenge")) << "the free entry is still there";
    Done(panel);
  }
}

// Two presses in one frame: the first that enters or closes is the only one.
TEST_F(StarWarPanelTest, TwoPressesInOneFrameAreTakenOnce) {
  struct Case {
    const char* name;
    const char* first;
    const char* second;
    int entries, closes;
  };
  const Case cases[] = {
      {"free entry twice", "challenge", "challenge", 1, 0},
      {"free entry, then close", "challenge", "close", 1, 0},
      {"close twice", "close", "close", 0, 1},
      {"close, then the free entry", "close", "challenge", 0, 1},
      {"video entry, then the free entry", "getfree", "challenge", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the log makes Entries start from 0 for the case, and deleting the key below brings
    // back the free entry that an earlier case may have spent.
    log.Clear();
    if (c.entries) ExpectEntries();
    SDKControllerBase::DeleteKey(StarWarPanel::kFirstPlayKey);
    int closes = 0;
    StarWarPanel& panel = Open([&] { ++closes; });
    const bool viaVideo = std::string(c.first) == "getfree";
    Click(panel, c.first);
    // A press on "getfree" enters only once the video is finished, so the video has to end before
    // the second press for the entry to come first.
    if (viaVideo) FinishVideo();
    Click(panel, c.second);
    FinishVideo();
    EXPECT_EQ(Entries(), c.entries);
    EXPECT_EQ(closes, c.closes);
    // In the video case the second press is on the free entry. The key must stay absent there,
    // which shows that the refused press did not use up the free entry.
    EXPECT_EQ(SDKControllerBase::HasKey(StarWarPanel::kFirstPlayKey), std::string(c.first) == "challenge")
        << "the free entry is spent only by its own press";
    Frames(1);
    // Panels that entered the mode may still be alive, and their callback refers to this
    // iteration's closes, so they are removed before it goes out of scope.
    for (StarWarPanel* live : Live<StarWarPanel>()) Done(*live);
  }
}

}  // namespace
}  // namespace halvik
