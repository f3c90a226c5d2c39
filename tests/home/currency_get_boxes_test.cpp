// The free-gems and free-flags popups: each watched video pays, a video closed early pays nothing, the
// popup stays open until its close button, whose callback runs once.
#include <gtest/gtest.h>

#include <set>

#include "framework/tips.h"
#include "home/flag_get_box.h"
#include "home/gem_get_box.h"
#include "home/home_fixture.h"

namespace halvik {
namespace {

// Opens each popup on the popup layer, presses its buttons and ends the video either watched or
// cut short, then compares the gem or flag balance before and after. The balances belong to
// GameManager, not to the box, so the checks work on differences. Each test lets the popup settle
// after Create before fetching and pressing it.
class CurrencyGetBoxesTest : public home_test::HomeFixture {};

TEST_F(CurrencyGetBoxesTest, EveryWatchedVideoPaysTheGemRewardAndThePopupStays) {
  GemGetBox::Create(popupLayer, nullptr);
  Settle();
  GemGetBox& box = Only<GemGetBox>();
  EXPECT_EQ(box.node().parent(), popupLayer);
  EXPECT_EQ(TextOf(box, "gemCount"), "50");
  const int gems = GameManager::gem();
  for (int i = 0; i < 3; ++i) {
    Click(box, "get");
    FinishVideo();
  }
  Click(box, "get");
  CloseVideoEarly();
  // Three finished videos at 50 gems make 150; the fourth, cut short, adds nothing.
  EXPECT_EQ(GameManager::gem(), gems + 150);
  Frames(1);
  EXPECT_EQ(Live<GemGetBox>().size(), 1u);
}

TEST_F(CurrencyGetBoxesTest, EachFlagVideoDrawsOneToThreeAndTheToastNamesIt) {
  FlagGetBox::Create(popupLayer, nullptr);
  Settle();
  FlagGetBox& box = Only<FlagGetBox>();
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) {
    // Read afresh each round, so that paid is this one draw and not the running sum.
    const int before = GameManager::flag();
    Click(box, "get");
    FinishVideo();
    const int paid = GameManager::flag() - before;
    ASSERT_GE(paid, 1);
    ASSERT_LE(paid, 3);
    seen.insert(paid);
    Frames(2);  // the toast's layout arrives
    ASSERT_TRUE(Tips::sLastTips);
    EXPECT_EQ(Tips::sLastTips->vvText_Text()->text(), "Got " + std::to_string(paid) + " flags");
  }
  // With even odds, 40 draws would miss one of the three amounts about three times in ten million.
  EXPECT_EQ(seen.size(), 3u);
  const int flags = GameManager::flag();
  Click(box, "get");
  CloseVideoEarly();
  EXPECT_EQ(GameManager::flag(), flags);
}

TEST_F(CurrencyGetBoxesTest, TheCloseButtonClosesOnceAndStopsFurtherPresses) {
  for (bool gemBox : {true, false}) {
    SCOPED_TRACE(gemBox ? "gems" : "flags");
    int closed = 0;
    if (gemBox) GemGetBox::Create(popupLayer, [&] { ++closed; });
    else FlagGetBox::Create(popupLayer, [&] { ++closed; });
    Settle();
    PopupPanel& box = gemBox ? static_cast<PopupPanel&>(Only<GemGetBox>()) : Only<FlagGetBox>();
    Click(box, "close");
    Click(box, "close");  // the same frame
    EXPECT_EQ(closed, 1);
    const int gems = GameManager::gem(), flags = GameManager::flag();
    Click(box, "get");
    // Sent by hand, with no video played to its end: a closed box that still listened would pay
    // here.
    EventController::rewardVideoWatchOverEvent.Invoke(true);
    EXPECT_EQ(GameManager::gem(), gems);
    EXPECT_EQ(GameManager::flag(), flags);
    CloseVideoEarly();
    Frames(1);
  }
}

}  // namespace
}  // namespace halvik
