// The daily-task popup: tasks completed by a race's reports are claimed by the popup once each, a task
// under way is completed by a watched video only, all claimed shows the countdown to midnight and a
// refresh for a video or at midnight, and a popup is opened after a race only when something waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daily_fixture.h"
#include "features/task_box.h"
#include "platform/publish_setting.h"

namespace halvik {
namespace {

using daily_test::DailyFixture;

class TaskBoxTest : public DailyFixture {
 protected:
  // The popup opened under the popup layer once its layout has arrived.
  TaskBox& Open(std::function<void()> onClose = nullptr) {
    TaskBox::Create(popupLayer, std::move(onClose));
    Settle();
    return Only<TaskBox>();
  }
  static std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (auto& node : TaskManager::Instance().taskNodes) keys.push_back(node->template_->key);
    return keys;
  }
  static std::vector<TaskNode::State> States() {
    std::vector<TaskNode::State> states;
    for (auto& node : TaskManager::Instance().taskNodes) states.push_back(node->state);
    return states;
  }
  static void ClaimAll() {
    TaskManager& tm = TaskManager::Instance();
    for (auto& node : tm.taskNodes) {
      node->CompleteImmediate();
      node->Get();
    }
    tm.ResetRefreshTime();
    tm.Save();
  }
  static bool CloseEnabled(TaskBox& box) { return Child(box, "close").Get<CustomButton>()->enabled(); }
  int Paid(const std::string& method) const {
    int n = 0;
    for (const auto& e : events) n += e.name == "gt_get_coins" && e.Param("method") == method;
    return n;
  }

  using State = TaskNode::State;
};

// One race reports a win, 500 coins and two beaten rivals: the win and coin tasks complete, the beat task
// stands at 2 of 5. The popup claims the two, once, and the claims survive a restart.
TEST_F(TaskBoxTest, TasksCompletedInARaceAreClaimedOnceEach) {
  TaskManager& tm = TaskManager::Instance();
  ASSERT_EQ(Keys(), (std::vector<std::string>{"t0", "t1", "t2"}));
  tm.Win();
  tm.GetCoin(200);
  tm.GetCoin(300);
  tm.BeatPlayer();
  tm.BeatPlayer();
  const int gems = GameManager::gem();
  int closed = 0;
  TaskBox::CreateWhenHasCompletedTask(popupLayer, [&] { ++closed; });
  Settle();
  TaskBox& box = Only<TaskBox>();
  EXPECT_EQ(box.node().parent(), popupLayer);
  EXPECT_EQ(closed, 0);
  ASSERT_EQ(box.items.size(), 3u);
  EXPECT_FALSE(CloseEnabled(box)) << "the popup cannot close while a claim runs";
  EXPECT_EQ(GameManager::gem(), gems) << "the gems come at the end of the bar's fill";

  Seconds(1.5f);
  EXPECT_EQ(GameManager::gem(), gems + 10 + 20);
  EXPECT_EQ(Paid("completeTask"), 2);
  EXPECT_EQ(States(), (std::vector<State>{State::getted, State::getted, State::processing}));
  EXPECT_TRUE(CloseEnabled(box));
  EXPECT_TRUE(Shown(box, "close"));
  EXPECT_FALSE(Shown(box, "refresh"));
  EXPECT_FALSE(Shown(box, "countdownNode"));
  EXPECT_EQ(Count("gt_activity"), 2);
  EXPECT_EQ(Last("gt_activity")->Param("ext"), "t1");
  EXPECT_EQ(Last("gt_activity")->Param("reward_name"), "diamond");
  // The unfinished row: its video button and its count.
  EXPECT_TRUE(Shown(*box.items[2], "complete"));
  EXPECT_FALSE(Shown(*box.items[0], "complete"));
  EXPECT_EQ(TextOf(*box.items[2], "progress"), "2/5");
  EXPECT_EQ(TextOf(*box.items[2], "description"), "Do it 5 times");
  EXPECT_EQ(Child(*box.items[0], "getted").localScale().x, 1.0f);

  Click(box, "close");
  Frames(1);
  EXPECT_EQ(closed, 1);
  // Nothing waits now: no popup, the callback at once, nothing paid again.
  TaskBox::CreateWhenHasCompletedTask(popupLayer, [&] { ++closed; });
  Settle();
  EXPECT_EQ(closed, 2);
  EXPECT_TRUE(Live<TaskBox>().empty());
  EXPECT_EQ(GameManager::gem(), gems + 30);

  Reopen();
  EXPECT_EQ(States(), (std::vector<State>{State::getted, State::getted, State::processing}));
  EXPECT_EQ(TaskManager::Instance().taskNodes[2]->instanceValue, 2);
  EXPECT_EQ(GameManager::gem(), gems + 30);
}

// The claimed mark is in the store by the time the gems are saved: a stop right after the payment (the
// store reopened without any later save) neither loses the mark nor pays again.
TEST_F(TaskBoxTest, TheClaimedMarkIsSavedWithTheGems) {
  TaskManager::Instance().Win();
  const int gems = GameManager::gem();
  std::vector<std::string> archives;
  GameManager::onGemChanged.Add([&](int) { archives.push_back(engine::Prefs::GetString(TaskManager::task_archives_key)); });
  Open();
  Seconds(1.5f);
  ASSERT_EQ(archives.size(), 1u);
  EXPECT_NE(archives[0].find("\"state\":2"), std::string::npos) << archives[0];
  EXPECT_EQ(GameManager::gem(), gems + 10);
}

TEST_F(TaskBoxTest, ATaskUnderWayIsCompletedByAWatchedVideoOnly) {
  for (Video v : {Video::watched, Video::closedEarly, Video::none}) {
    SCOPED_TRACE(Name(v));
    TaskManager& tm = TaskManager::Instance();
    TaskManager::SetTaskSeekIndex(0);
    tm.ResetTask();
    tm.BeatPlayer();
    tm.BeatPlayer();
    tm.Save();  // the bar's last saved point: 2 of 5
    const int gems = GameManager::gem();
    TaskBox& box = Open();
    TaskBoxItem& row = *box.items[2];
    PressWithVideo(row, "complete", v);
    if (v == Video::watched) {
      EXPECT_TRUE(row.claiming());
      EXPECT_FLOAT_EQ(Child(row, "fillValue").Get<engine::ui::Image>()->fillAmount(), 0.4f)
          << "the bar fills from the last saved progress";
      Seconds(0.3f);
      const std::string midway = TextOf(row, "progress");
      ASSERT_EQ(midway.substr(1), "/5") << "the count climbs over the target";
      const int shown = std::stoi(midway);
      EXPECT_GT(shown, 2);
      EXPECT_LT(shown, 5);
      Seconds(1.0f);
      EXPECT_EQ(TextOf(row, "progress"), "5/5");
      EXPECT_EQ(GameManager::gem(), gems + 30);
      EXPECT_EQ(tm.taskNodes[2]->state, State::getted);
    } else {
      Seconds(1.0f);
      EXPECT_FALSE(row.claiming());
      EXPECT_EQ(GameManager::gem(), gems);
      EXPECT_EQ(tm.taskNodes[2]->state, State::processing);
      EXPECT_TRUE(Shown(row, "complete"));
    }
    Click(box, "close");
    Frames(1);
  }
}

TEST_F(TaskBoxTest, AllClaimedCountsDownToMidnightAndRefreshesForAVideo) {
  ClaimAll();
  for (Video v : {Video::closedEarly, Video::none, Video::watched}) {
    SCOPED_TRACE(Name(v));
    TaskBox& box = Open();
    EXPECT_TRUE(Shown(box, "countdownNode"));
    EXPECT_TRUE(Shown(box, "refresh"));
    EXPECT_TRUE(Shown(box, "nothanks"));
    EXPECT_FALSE(Shown(box, "close"));
    EXPECT_EQ(HalvikUtils::FindNodeInAllChildren(&Child(box, "nothanks"), "text")->Get<engine::ui::Text>()->text(),
              "Close");
    EXPECT_EQ(TextOf(box, "countdown"), "New tasks in 12:00:00");
    Seconds(2.0f);
    ClockAt(10, 12, 0, 2);
    Seconds(1.0f);
    EXPECT_EQ(TextOf(box, "countdown"), "New tasks in 11:59:58");
    PressWithVideo(box, "refresh", v);
    if (v == Video::watched) {
      EXPECT_EQ(Keys(), (std::vector<std::string>{"t3", "t4", "t5"}));
      EXPECT_EQ(States(), (std::vector<State>{State::processing, State::processing, State::processing}));
      EXPECT_TRUE(Shown(box, "close"));
      EXPECT_FALSE(Shown(box, "refresh"));
      EXPECT_EQ(TextOf(*box.items[0], "progress"), "0/2");
    } else {
      EXPECT_EQ(Keys(), (std::vector<std::string>{"t0", "t1", "t2"}));
      EXPECT_TRUE(Shown(box, "refresh"));
    }
    Click(box, "nothanks");
    Frames(1);
    ClockAt(10, 12);
  }
}

// The countdown runs on while the popup is open; past midnight it swaps in the next three tasks itself.
TEST_F(TaskBoxTest, MidnightBringsTheNextTasksWhileThePopupIsOpen) {
  ClaimAll();
  TaskBox& box = Open();
  ClockAt(10, 23, 59, 59);
  Seconds(1.0f);
  EXPECT_EQ(TextOf(box, "countdown"), "New tasks in 00:00:01");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"t0", "t1", "t2"}));
  ClockAt(11, 0, 0, 0);
  Seconds(1.0f);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"t3", "t4", "t5"}));
  EXPECT_TRUE(Shown(box, "close"));
  EXPECT_FALSE(Shown(box, "countdownNode"));
}

// All three claimed yesterday and the popup opened after midnight: it swaps in the next tasks as it
// opens, and shows what an unclaimed set shows, with no countdown left running, on every channel.
TEST_F(TaskBoxTest, OpenedAfterMidnightWithAllClaimedItOpensOnTheNextTasks) {
  for (ChannelType channel : {ChannelType::None, ChannelType::Weixin}) {
    SCOPED_TRACE(channel == ChannelType::Weixin ? "Weixin" : "None");
    PublishSettingSO settings;
    settings.channelType = channel;
    PublishSettingData::Use(settings);
    ClockAt(10, 12);
    TaskManager::SetTaskSeekIndex(0);
    TaskManager::Instance().ResetTask();
    ClaimAll();
    ClockAt(11, 8);
    TaskBox& box = Open();
    EXPECT_EQ(Keys(), (std::vector<std::string>{"t3", "t4", "t5"}));
    EXPECT_TRUE(Shown(box, "close"));
    for (const char* hidden : {"refresh", "nothanks", "nothanksBtn", "countdownNode"})
      EXPECT_FALSE(Shown(box, hidden)) << hidden;
    EXPECT_FALSE(box.IsDelayedCallPending(TaskBox::kCountdownCall));
    Click(box, "close");
    Frames(1);
  }
}

// Two presses in one frame: one close and one onClose; one refresh for one video; one payment for a row
// whose video button was pressed twice. After a close, a video that ends refreshes nothing.
TEST_F(TaskBoxTest, TwoPressesInOneFrameActOnce) {
  ClaimAll();
  int closed = 0;
  TaskBox& box = Open([&] { ++closed; });
  Click(box, "refresh");
  Click(box, "refresh");
  FinishVideo();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"t3", "t4", "t5"})) << "refreshed once, not twice";
  const int gems = GameManager::gem();
  Click(*box.items[0], "complete");
  Click(*box.items[0], "complete");
  FinishVideo();
  Seconds(1.5f);
  EXPECT_EQ(GameManager::gem(), gems + 40);
  Click(box, "close");
  Click(box, "close");
  Frames(1);
  EXPECT_EQ(closed, 1);

  ClaimAll();
  TaskBox& again = Open([&] { ++closed; });
  Click(again, "refresh");
  Click(again, "nothanks");
  Click(again, "nothanks");
  FinishVideo();
  Frames(1);
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"t3", "t4", "t5"})) << "no refresh after the close";
}

TEST_F(TaskBoxTest, WithNothingToClaimAfterARaceTheProgressIsSavedAndTheFlowGoesOn) {
  TaskManager::Instance().GetCoin(200);
  int closed = 0;
  TaskBox::CreateWhenHasCompletedTask(popupLayer, [&] { ++closed; });
  EXPECT_EQ(closed, 1);
  TaskBox::CreateWhenHasCompletedTask(popupLayer, nullptr);
  Settle();
  EXPECT_TRUE(Live<TaskBox>().empty());
  Reopen();
  EXPECT_EQ(TaskManager::Instance().taskNodes[1]->instanceValue, 200);
}

TEST_F(TaskBoxTest, OnWeixinThePlainNoThanksButtonClosesInstead) {
  PublishSettingSO settings;
  settings.channelType = ChannelType::Weixin;
  PublishSettingData::Use(settings);
  ClaimAll();
  int closed = 0;
  TaskBox& box = Open([&] { ++closed; });
  EXPECT_TRUE(Shown(box, "nothanksBtn"));
  EXPECT_FALSE(Shown(box, "nothanks"));
  Click(box, "nothanksBtn");
  Click(box, "nothanksBtn");
  Frames(1);
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace halvik
