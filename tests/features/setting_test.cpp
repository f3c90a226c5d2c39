// The settings dashboard and popup: the knob placed from the stored sensitivity, the factor a release
// stores (ends, detent, a press without a drag), the switches muting the sound player at once and
// writing their keys, everything read back after a restart, the popup's buttons per platform channel,
// the remote redeem switch, the developer entry's tap count, and closing presses taken once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/ui/rect.h"
#include "features/redeem_panel.h"
#include "features/setting_fixture.h"
#include "framework/message_box.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "support/log_watch.h"
#include "tools/cheating_box.h"

namespace halvik {
namespace {

using setting_test::SettingFixture;
using Channel = HalvikApplication::Channel;

// These tests open the settings popup through the fixture, drive it by pointer events, switch
// presses and button clicks, and then check knob positions, stored keys, the sound player and the
// popups left alive. State goes through SDKControllerBase keys and GameManager, so a test that
// needs a starting value writes it before OpenSettings. Table-driven tests reuse one world for
// their cases and therefore close the popup and call Settle before the next one opens, because
// Only and Board expect a single live instance.
class SettingTest : public SettingFixture {};

TEST_F(SettingTest, TheKnobStartsAtTheStoredFactorClampedToTheTrack) {
  struct Case {
    float stored;
    float knobX;
  };
  // The track runs from -210 to 210, so the knob stands at (factor - 0.5) * 420: a stored 0.25
  // gives -0.25 * 420 = -105. Factors outside 0 to 1 rest at the nearer end, as 1.7 does at 210.
  const std::vector<Case> cases{{-0.5f, -210}, {0, -210}, {0.25f, -105}, {0.5f, 0}, {1, 210}, {1.7f, 210}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SDKControllerBase::SetFloat("SensitivityFactor", c.stored);
    SettingPage* page = OpenSettings();
    ASSERT_NE(page, nullptr);
    EXPECT_FLOAT_EQ(KnobX(Board()), c.knobX);
    page->PressClose();
    Settle();
  }
}

// Each case presses, drags and releases with the stored factor checked in between, so a write made
// too early during the drag is told apart from the one the release makes.
TEST_F(SettingTest, AReleaseStoresTheKnobsFactorAndOnlyTheReleaseWrites) {
  struct Case {
    float downX, upX;
    float knobX, factor;
  };
  // The factor is 0.5 + x / 420 after clamping x to the track: 105 gives 0.5 + 0.25 = 0.75 and -20
  // gives 0.5 - 0.047619 = 0.452381. Near the centre the knob snaps to 0, so 15.5 on either side
  // stores 0.5 while 20 is already far enough out to keep its own value.
  const std::vector<Case> cases{
      {0, -400, -210, 0},         // dragged past the left end
      {-100, 15.5f, 0, 0.5f},     // released in the detent
      {100, -15.5f, 0, 0.5f},
      {0, 400, 210, 1},           // past the right end
      {105, 105, 105, 0.75f},     // a press and release without a drag
      {-20, -20, -20, 0.452381f},  // just outside the detent
  };
  SettingPage* page = OpenSettings();
  ASSERT_NE(page, nullptr);
  SettingBoard& board = Board();
  int changed = 0;
  // The count is compared with its value just before the press, so a release has to raise the
  // event exactly once, even where the new factor is an end or the centre.
  GameManager::sensitivityChanged.Add([&] { ++changed; });
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.downX << " -> " << c.upX);
    // 0.3 equals none of the expected factors, so the check after the drag would notice any write,
    // and the check after the release cannot pass on a value left by the previous case.
    SDKControllerBase::SetFloat("SensitivityFactor", 0.3f);
    const int before = changed;
    auto down = AtTrackX(board, c.downX);
    board.OnTouchSensitivityDown(down);
    auto drag = AtTrackX(board, c.upX);
    board.OnDragSensitivity(drag);
    EXPECT_NEAR(KnobX(board), c.knobX, 0.01f) << "the knob follows the finger";
    EXPECT_FLOAT_EQ(GameManager::sensitivityFactor(), 0.3f) << "a drag writes nothing";
    board.OnTouchSensitivityUp(drag);
    // The ends and the detent are compared without tolerance because they must be stored as
    // exactly 0, 0.5 and 1. Other positions pass through the transform from track to screen and
    // back, which may round.
    if (c.factor == 0 || c.factor == 0.5f || c.factor == 1) {
      EXPECT_EQ(GameManager::sensitivityFactor(), c.factor) << "ends and detent are exact";
    } else {
      EXPECT_NEAR(GameManager::sensitivityFactor(), c.factor, 1e-4f);
    }
    EXPECT_EQ(changed, before + 1);
  }
}

// Switch animations and the slider's colour fade run on unscaled time, so they play at time scale 0.
TEST_F(SettingTest, AnimationsPlayWhileTheGameIsPaused) {
  SettingPage* page = OpenSettings();
  ASSERT_NE(page, nullptr);
  SettingBoard& board = Board();
  // The scale is set to 0 after the popup has opened, so from here on only animations on unscaled
  // time can move the knob or fade a colour.
  engine::Time::SetScale(0);
  SettingBoard::FuncSwitch& music = Switch(board, "musicNode");
  ASSERT_TRUE(music.IsOpened());
  EXPECT_FLOAT_EQ(music.dot->node().localPosition().x, 40) << "an open switch rests on the right";
  music.PressSwitch();
  // The state flips within the press itself, before a frame has run; the knob and the background
  // colour reach their closed look during the following frames.
  EXPECT_FALSE(music.IsOpened());
  Frames(30);
  EXPECT_FLOAT_EQ(music.dot->node().localPosition().x, -40);
  EXPECT_FLOAT_EQ(music.dot->node().localScale().x, 1) << "squashed and back";
  const engine::Color closed = music.closeColor;
  EXPECT_NEAR(music.switchBackground->color().g, closed.g, 1e-4f);

  // Pressing the track fades its image to 0.65 and releasing fades it back to 0.5. The 30 frames
  // after each step let the fade finish before the colour is read.
  auto down = AtTrackX(board, 0);
  board.OnTouchSensitivityDown(down);
  Frames(30);
  EXPECT_NEAR(board.vvsensitivity_Image()->color().r, 0.65f, 1e-4f);
  board.OnTouchSensitivityUp(down);
  Frames(30);
  EXPECT_NEAR(board.vvsensitivity_Image()->color().r, 0.5f, 1e-4f);
}

TEST_F(SettingTest, SwitchesMuteThePlayingSoundAtOnceAndWriteTheirKeys) {
  // Both clips start before the popup opens, so the test shows that a switch reaches sources that
  // are already playing and not just sounds started later. The ids come from the clip list the
  // fixture registers in SetUp.
  SampleSound2D::PlayBackground("2001", 0, 0);
  SampleSound2D::PlayEffect("1012", true, 0, 1);
  SettingPage* page = OpenSettings();
  ASSERT_NE(page, nullptr);
  SettingBoard& board = Board();
  ASSERT_NE(Sound2D::musicSource(), nullptr);
  engine::AudioSource* effect = SampleSound2D::QueryEffect("1012");
  ASSERT_NE(effect, nullptr);
  ASSERT_FALSE(Sound2D::musicSource()->mute());

  Switch(board, "musicNode").PressSwitch();
  EXPECT_TRUE(Sound2D::musicSource()->mute()) << "the music is muted through the sound player";
  EXPECT_EQ(SDKControllerBase::GetInt("IsBackgroundMute"), 1);
  // Music and effects are muted separately: the effect keeps sounding after the music switch and
  // falls silent only with its own switch.
  EXPECT_FALSE(effect->mute());
  Switch(board, "soundNode").PressSwitch();
  EXPECT_TRUE(effect->mute());
  EXPECT_EQ(SDKControllerBase::GetInt("IsSoundEffectMute"), 1);

  EXPECT_FALSE(Child(board, "vibrationNode").activeSelf()) << "the vibration switch is hidden";
  ASSERT_TRUE(Switch(board, "vibrationNode").IsOpened());
  // PressSwitch is called on the component directly, so it works although the node is inactive and
  // a player could not tap it.
  Switch(board, "vibrationNode").PressSwitch();
  EXPECT_FALSE(app->IsTapticImpactOpened());
  // This key has the opposite sense to the two mute keys: 0 means switched off. The default of 1
  // makes a missing key read as on, so the check passes only if the press really wrote 0.
  EXPECT_EQ(SDKControllerBase::GetInt("IsTapticImpactOpened", 1), 0);

  Switch(board, "musicNode").PressSwitch();
  EXPECT_FALSE(Sound2D::musicSource()->mute());
  EXPECT_EQ(SDKControllerBase::GetInt("IsBackgroundMute"), 0);
}

// Two restarts separate the two ways of saving. The first follows a slider release with no
// explicit save; the second follows three switch presses, which need Prefs::Save before Reopen.
// After each restart the sound player is started again and the popup is opened anew, since the
// earlier pointers belong to the old world.
TEST_F(SettingTest, SettingsSurviveARestartAndShowOnTheNextOpening) {
  SettingPage* page = OpenSettings();
  ASSERT_NE(page, nullptr);
  Slide(Board(), 0, 400);
  page->PressClose();
  Settle();
  // The sensitivity setter saves by itself.
  Reopen();
  EXPECT_EQ(GameManager::sensitivityFactor(), 1.0f);

  StartSoundPlayer();
  page = OpenSettings();
  ASSERT_NE(page, nullptr);
  SettingBoard& board = Board();
  EXPECT_FLOAT_EQ(KnobX(board), 210);
  Switch(board, "musicNode").PressSwitch();
  Switch(board, "soundNode").PressSwitch();
  Switch(board, "vibrationNode").PressSwitch();
  page->PressClose();
  // The switches write without a save; the application saves when it loses focus or quits.
  engine::Prefs::Save();
  Reopen();
  StartSoundPlayer();

  // The stored state is read from the sound player and the application before the popup opens, so
  // it is shown to be restored without the dashboard's help.
  EXPECT_TRUE(SampleSound2D::IsBackgroundMute());
  EXPECT_TRUE(SampleSound2D::IsSoundEffectMute());
  EXPECT_FALSE(app->IsTapticImpactOpened());
  page = OpenSettings();
  ASSERT_NE(page, nullptr);
  SettingBoard& again = Board();
  EXPECT_FALSE(Switch(again, "musicNode").IsOpened());
  EXPECT_FALSE(Switch(again, "soundNode").IsOpened());
  EXPECT_FALSE(Switch(again, "vibrationNode").IsOpened());
  EXPECT_FLOAT_EQ(Switch(again, "musicNode").dot->node().localPosition().x, -40);
  EXPECT_FLOAT_EQ(KnobX(again), 210);
}

TEST_F(SettingTest, TheDashboardSitsNinetyUnitsUpAndTheLabelsAreWritten) {
  SettingPage* page = OpenSettings();
  ASSERT_NE(page, nullptr);
  SettingBoard& board = Board();
  EXPECT_EQ(board.node().parent(), page->vvDashboardNode().get());
  EXPECT_FLOAT_EQ(board.node().Get<engine::ui::Rect>()->anchoredPosition().y, 90);
  EXPECT_EQ(TextOf(*page, "user"), "Terms");
  EXPECT_EQ(TextOf(*page, "privacy"), "Policy");
  // rfind with start position 0 can match only at the beginning, so this tests for the prefix and
  // leaves the version number itself open.
  EXPECT_EQ(TextOf(*page, "version").rfind("Version (v", 0), 0u) << TextOf(*page, "version");
  EXPECT_FALSE(Shown(*page, "agreement"));
}

TEST_F(SettingTest, ButtonsFollowThePlatformChannelAndTheRemovedAds) {
  struct Case {
    Channel channel;
    bool adsRemoved;
    bool noads, restore, support;
  };
  // The "noads" button needs both a channel that sells the removal and ads not yet removed, which
  // the two ios_appstore rows show by differing in that flag alone. "restore" stays in both of
  // them, as it depends on the channel and not on the purchase.
  const std::vector<Case> cases{
      {Channel::ios_appstore, false, true, true, false},
      {Channel::ios_appstore, true, false, true, false},
      {Channel::android_googleplay, false, true, false, false},
      {Channel::android_huawei, true, false, false, false},
      {Channel::brackfen_h5, false, false, false, false},
      {Channel::android_vivo, false, false, false, true},
      {Channel::android_topon, true, false, false, true},
      {Channel::android_xiaomi, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ChannelName(c.channel)) + (c.adsRemoved ? " without ads" : ""));
    // Channel and ads flag are set before the popup opens, so each case checks what a freshly
    // built popup shows.
    shopApp->channelValue = c.channel;
    shopApp->SetAdsDisable(c.adsRemoved);
    SettingPage* page = OpenSettings();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Shown(*page, "noads"), c.noads);
    EXPECT_EQ(Shown(*page, "restore"), c.restore);
    EXPECT_EQ(Shown(*page, "support"), c.support);
    if (c.support) {
      EXPECT_EQ(TextOf(*page, "support"), "Support");
    }
    EXPECT_FALSE(Shown(*page, "redeem")) << "no remote parameters: no redeem button";
    page->PressClose();
    Settle();
  }
}

// A bought removal of ads hides "noads" on the open popup at once.
TEST_F(SettingTest, BuyingTheRemovalOfAdsHidesItsButton) {
  // Only the stand-alone channel's catalogue is shipped; the purchase goes through all the same.
  testing_support::ExpectLog(engine::LogLevel::Error, "ChannelProfile");
  shopApp->channelValue = Channel::android_googleplay;
  SettingPage* page = OpenSettings();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Shown(*page, "noads"));
  Click(*page, "noads");
  // No frame runs between the click and these checks: the purchase completes inside the click, and
  // the open popup has to hide the button in the same call.
  EXPECT_TRUE(GameManager::hasRemoveAds());
  EXPECT_FALSE(Shown(*page, "noads"));
}

TEST_F(SettingTest, TheRedeemButtonFollowsTheRemoteSwitch) {
  struct Case {
    const char* document;
    bool shown;
  };
  // Only a JSON boolean true turns the button on. The string "true" and a document without the key
  // both count as off, though ReadRemoteParams accepts all four documents.
  const std::vector<Case> cases{
      {R"({"redeem": true})", true},
      {R"({"redeem": false})", false},
      {R"({"redeem": "true"})", false},
      {R"({"other": true})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    ASSERT_TRUE(shopApp->ReadRemoteParams(c.document));
    EXPECT_EQ(RedeemPanel::canRedeem(), c.shown);
    SettingPage* page = OpenSettings();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Shown(*page, "redeem"), c.shown);
    page->PressClose();
    Settle();
  }
}

TEST_F(SettingTest, RedeemClosesThePopupAndOpensTheRedeemPopup) {
  ASSERT_TRUE(shopApp->ReadRemoteParams(R"({"redeem": true})"));
  int closed = 0;
  SettingPage* page = OpenSettings([&] { ++closed; });
  ASSERT_NE(page, nullptr);
  Click(*page, "redeem");
  Settle();
  // The close callback runs on this path too, so whoever opened the settings learns that they are
  // gone even though another popup takes their place.
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(Live<SettingPage>().empty());
  EXPECT_EQ(Live<RedeemPanel>().size(), 1u);
  ASSERT_NE(Last("gt_all_button_click"), nullptr);
  EXPECT_EQ(Last("gt_all_button_click")->Param("button_name"), "redeemcode");
}

// The agreement and privacy texts are the maker's own on its own channels.
TEST_F(SettingTest, AgreementAndPrivacyShowTheChannelsTexts) {
  struct Case {
    Channel channel;
    const char* user;
    const char* privacy;
  };
  // The expected strings come from the fixture's table: @3017 and @3018 on brackfen_h5, @3006 and
  // @3007 on android_googleplay. The button labels "Terms" and "Policy" are separate texts.
  const std::vector<Case> cases{{Channel::brackfen_h5, "Own agreement", "Own privacy"},
                                {Channel::android_googleplay, "Agreement", "Privacy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ChannelName(c.channel));
    shopApp->channelValue = c.channel;
    SettingPage* page = OpenSettings();
    ASSERT_NE(page, nullptr);
    for (const char* button : {"user", "privacy"}) {
      Click(*page, button);
      Settle();
      MessageBox& box = Only<MessageBox>();
      EXPECT_EQ(TextOf(box, "Text"), std::string(button) == "user" ? c.user : c.privacy);
      EXPECT_FALSE(Child(box, "cancel").activeSelf());
      // The settings popup stays open under the message box. The box is destroyed here so that
      // Only finds a single one after the next button.
      engine::DestroyImmediate(&box.node());
    }
    page->PressClose();
    Settle();
  }
}

// The developer entry opens the cheat panel only when the taps stop at exactly the set count and 2 s
// pass without another tap.
TEST_F(SettingTest, TheDeveloperEntryNeedsExactlyTheTapCount) {
  struct Case {
    int taps;
    bool opens;
  };
  const int n = SettingPage::kCheatEntryTaps;
  // The counts lie on both sides of n, so a check for "at least n" would fail at n + 1 and n + 4.
  const std::vector<Case> cases{{n - 1, false}, {n, true}, {n + 1, false}, {n + 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps);
    int closed = 0;
    SettingPage* page = OpenSettings([&] { ++closed; });
    ASSERT_NE(page, nullptr);
    // The taps come without frames between them, so the 2 s wait is measured from the last one.
    // The 60 frames below end before it is over; the further 70 carry the total past it.
    for (int i = 0; i < c.taps; ++i) Click(*page, "version");
    Frames(60);
    EXPECT_TRUE(Live<CheatingBox>().empty()) << "not before 2 s";
    Frames(70);
    EXPECT_EQ(Live<CheatingBox>().size(), c.opens ? 1u : 0u);
    EXPECT_EQ(closed, c.opens ? 1 : 0);
    for (CheatingBox* box : Live<CheatingBox>()) engine::DestroyImmediate(&box->node());
    // A popup is still open here when the panel did not appear. It has to close within this
    // iteration, because its callback refers to the local variable closed.
    for (SettingPage* open : Live<SettingPage>()) open->PressClose();
    Settle();
  }
}

// One tap too many within the 2 s cancels the entry for the life of this popup.
TEST_F(SettingTest, ATapTooManyDisarmsTheEntryForThisPopup) {
  SettingPage* page = OpenSettings();
  ASSERT_NE(page, nullptr);
  for (int i = 0; i < SettingPage::kCheatEntryTaps; ++i) Click(*page, "version");
  Frames(30);
  Click(*page, "version");
  Frames(200);
  EXPECT_TRUE(Live<CheatingBox>().empty());
  // A second full series of n taps on the same popup must not open the panel either, so the extra
  // tap has disarmed the entry for good and not merely reset its count.
  for (int i = 0; i < SettingPage::kCheatEntryTaps; ++i) Click(*page, "version");
  Frames(200);
  EXPECT_TRUE(Live<CheatingBox>().empty());
  page->PressClose();
  Settle();
  page = OpenSettings();
  ASSERT_NE(page, nullptr);
  for (int i = 0; i < SettingPage::kCheatEntryTaps; ++i) Click(*page, "version");
  Frames(130);
  EXPECT_EQ(Live<CheatingBox>().size(), 1u) << "a new popup counts from 0";
}

// A press that closes the popup is taken once: the close callback runs once and a later closing press
// in the same frame opens nothing.
TEST_F(SettingTest, OnlyTheFirstClosingPressCounts) {
  // Without this document the popup has no redeem button to press.
  ASSERT_TRUE(shopApp->ReadRemoteParams(R"({"redeem": true})"));
  struct Case {
    const char* first;
    const char* second;
    std::size_t redeemPopups;
  };
  // The first press alone decides the outcome: a redeem popup appears exactly in the rows that
  // start with "redeem", and twice "redeem" still gives one, not two.
  const std::vector<Case> cases{{"close", "redeem", 0}, {"redeem", "close", 1}, {"close", "close", 0},
                                {"redeem", "redeem", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    int closed = 0;
    SettingPage* page = OpenSettings([&] { ++closed; });
    ASSERT_NE(page, nullptr);
    Click(*page, c.first);
    // No frame passes after the first click, so the popup's node still exists and the second click
    // reaches it. The popup itself has to refuse the press.
    Click(*page, c.second);
    Settle();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Live<RedeemPanel>().size(), c.redeemPopups);
    // Redeem popups left over would be counted in the next case, so they are removed here.
    for (RedeemPanel* open : Live<RedeemPanel>()) engine::DestroyImmediate(&open->node());
  }
}

}  // namespace
}  // namespace halvik
