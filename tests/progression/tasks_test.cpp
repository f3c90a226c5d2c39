/*
 * Drives the daily task manager and the urgent tasks through their public calls and checks what
 * they count, store and hand out. A task node gathers progress from the manager's event calls,
 * turns completed at its target and getted once claimed. The manager is a singleton over the
 * stored preferences, so a restart is played by closing the store, forgetting the instance and
 * starting the app again. Progress counted since the last Save does not come back after that.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "progression_fixture.h"
#include "support/log_watch.h"

namespace halvik {

namespace progression_test {
namespace {

class TaskTest : public ProgressionFixture {
 protected:
  void SetUp() override {
    ProgressionFixture::SetUp();
    Init();
  }
  std::vector<std::string> Keys(TaskManager& tm) {
    std::vector<std::string> keys;
    for (auto& node : tm.taskNodes) keys.push_back(node->template_->key);
    return keys;
  }
  // Claims by way of the completed state: each node is completed first and then taken with Get,
  // whatever its progress was.
  void ClaimAll(TaskManager& tm) {
    for (auto& node : tm.taskNodes) {
      node->CompleteImmediate();
      node->Get();
    }
  }
  // A task manager built afresh from the store, as after a restart.
  TaskManager& Rebuilt() {
    // The store closes and the instance is forgotten before StartApp, so the manager returned here
    // has to read its tasks back instead of keeping those in memory.
    engine::Prefs::Close();
    TaskManager::ForgetInstance();
    StartApp();
    return TaskManager::Instance();
  }
};

// The seek index is the next row to hand out: 3 after t0 to t2. The second reset finds too few
// rows left for a full set, so it slides back to the last three, t4 to t6, and later resets stay
// there.
TEST_F(TaskTest, FirstStartHandsOutFirstRowsAndWalksTheTableOnce) {
  TaskManager& tm = TaskManager::Instance();
  EXPECT_EQ(Keys(tm), (std::vector<std::string>{"t0", "t1", "t2"}));
  EXPECT_EQ(TaskManager::taskSeekIndex(), 3);
  tm.ResetTask();
  EXPECT_EQ(Keys(tm), (std::vector<std::string>{"t3", "t4", "t5"}));
  tm.ResetTask();
  EXPECT_EQ(Keys(tm), (std::vector<std::string>{"t4", "t5", "t6"}));
  tm.ResetTask();
  EXPECT_EQ(Keys(tm), (std::vector<std::string>{"t4", "t5", "t6"}));
}

TEST_F(TaskTest, CountingByKind) {
  TaskManager& tm = TaskManager::Instance();
  TaskNode& win = *tm.taskNodes[0];
  TaskNode& coin = *tm.taskNodes[1];
  TaskNode& beat = *tm.taskNodes[2];
  tm.Win();
  // A count of 0 for a task that is already completed must not take it back to an earlier state.
  tm.Complete(TaskType::win, 0);
  EXPECT_EQ(win.state, TaskNode::State::completed);
  // Set just below the target of 500 so that one gain crosses it: 0 and -10 are ignored, and 480 +
  // 50 is cut to 500.
  coin.instanceValue = 480;
  tm.GetCoin(0);
  tm.GetCoin(-10);
  EXPECT_EQ(coin.instanceValue, 480);
  tm.GetCoin(50);
  EXPECT_EQ(coin.instanceValue, 500);
  EXPECT_FLOAT_EQ(coin.progress, 1.0f);
  EXPECT_EQ(coin.state, TaskNode::State::completed);
  tm.GetCoin(50);
  EXPECT_EQ(coin.instanceValue, 500);
  tm.BeatPlayer();
  // None of the three tasks counts metres, so the beat task stays at 1 of 3.
  tm.DriveMeters(100);
  EXPECT_EQ(beat.instanceValue, 1);
  EXPECT_NEAR(beat.progress, 1.0f / 3, 1e-6);
  // Completed and claimed are separate questions: two tasks are waiting to be claimed here and
  // none has been taken.
  EXPECT_TRUE(tm.hasCompletedTask());
  EXPECT_FALSE(tm.allTaskGetted());
  EXPECT_EQ(beat.description(), "Do it 3 times");
}

TEST_F(TaskTest, ProgressSurvivesSaveAndReload) {
  TaskManager& tm = TaskManager::Instance();
  tm.BeatPlayer();
  tm.Win();
  tm.taskNodes[0]->Get();
  tm.Save();
  // Save also moves the node's starting value up to the progress just stored.
  EXPECT_EQ(tm.taskNodes[2]->initialValue, 1);
  TaskManager& again = Rebuilt();
  ASSERT_EQ(again.taskNodes.size(), 3u);
  EXPECT_EQ(again.taskNodes[0]->state, TaskNode::State::getted);
  EXPECT_FLOAT_EQ(again.taskNodes[0]->progress, 1.0f);
  EXPECT_EQ(again.taskNodes[2]->instanceValue, 1);
  nlohmann::json archive = nlohmann::json::parse(SDKControllerBase::GetString("task_archives", ""));
  // The archive entry holds these three fields and no progress, so the 1.0 seen above is worked
  // out again on loading. State 2 is the claimed one.
  EXPECT_EQ(archive[0], (nlohmann::json{{"key", "t0"}, {"state", 2}, {"instanceValue", 1}}));
}

TEST_F(TaskTest, UnsavedProgressIsLostOnRestart) {
  TaskManager& tm = TaskManager::Instance();
  tm.BeatPlayer();
  TaskManager& again = Rebuilt();
  EXPECT_EQ(again.taskNodes[2]->instanceValue, 0);
}

TEST_F(TaskTest, RefreshAtLocalMidnightOnceAllClaimed) {
  // 23:00 puts the next local midnight exactly 3600 seconds away.
  engine::Clock::SetFixed(engine::DateTime::FromParts(2026, 3, 10, 23, 0, 0).ticks);
  TaskManager& tm = TaskManager::Instance();
  ClaimAll(tm);
  tm.taskNodes[1]->state = TaskNode::State::completed;  // one not claimed yet
  tm.ResetRefreshTime();
  EXPECT_FALSE(tm.canRefresh());
  // Midnight is reached, but the task left unclaimed still blocks the refresh; both conditions
  // must hold.
  engine::Clock::Advance(3600);
  EXPECT_FALSE(tm.canRefresh());
  tm.taskNodes[1]->Get();
  // Back to 23:59:59 with everything claimed: one second remains, and the second after that shows
  // that midnight itself already counts.
  engine::Clock::Advance(-1);
  EXPECT_EQ(tm.refreshRemainingTimes(), 1);
  EXPECT_FALSE(tm.canRefresh());
  engine::Clock::Advance(1);
  EXPECT_TRUE(tm.canRefresh());
  TaskManager& again = Rebuilt();
  EXPECT_EQ(again.mNextRefreshTime, tm.mNextRefreshTime);
}

TEST_F(TaskTest, ZeroTargetCompletesWithoutDividing) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "TaskNode: task \"t5\" has no positive target");
  TaskManager& tm = TaskManager::Instance();
  tm.ResetTask();  // t3, t4, t5; t5 has a target of 0
  tm.HitTreasure();
  EXPECT_EQ(tm.taskNodes[2]->state, TaskNode::State::completed);
  EXPECT_FLOAT_EQ(tm.taskNodes[2]->progress, 1.0f);
}

TEST_F(TaskTest, ArchiveWithUnknownKeysIsReplaced) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "TaskManager: an archived task cannot be restored and is drop");
  // One unknown key, one state of the wrong type and one valid entry. The valid t2 is not kept
  // either: the whole set is replaced by the next three rows from seek index 3.
  SDKControllerBase::SetString("task_archives",
                               R"([{"key":"gone","state":0,"instanceValue":1},{"key":"t1","state":"x","instanceValue":1},)"
                               R"({"key":"t2","state":0,"instanceValue":2}])");
  SDKControllerBase::SetInt("task_seekindex", 3);
  engine::Prefs::Save();
  TaskManager& tm = Rebuilt();
  EXPECT_EQ(Keys(tm), (std::vector<std::string>{"t3", "t4", "t5"}));
}

TEST_F(TaskTest, FewerThanThreeRowsHandsOutWhatThereIs) {
  testing_support::ExpectLog(engine::LogLevel::Error, "TaskManager: the task table has 1 rows, fewer than three");
  SetTable<TaskTemplate>({Row<TaskTemplate>({{"key", "t0"}, {"description", "@t"}, {"type", "win"}, {"value", "1"}})});
  // The fixture has already started the app with the full table, so the instance must go before
  // the one-row table can take effect.
  TaskManager::ForgetInstance();
  SDKControllerBase::SetString("task_archives", "");
  StartApp();
  TaskManager& tm = TaskManager::Instance();
  EXPECT_EQ(Keys(tm), std::vector<std::string>{"t0"});
}

TEST_F(TaskTest, UrgentTaskCountsOnlyItsKind) {
  UrgentTask task(*UrgentTaskTemplate::Tem("u1"));
  int raised = 0;
  task.onExcute.Add([&](UrgentTask*) { ++raised; });
  EXPECT_FALSE(task.Excute(UrgentTaskType::beat, 5));
  EXPECT_TRUE(task.Excute(UrgentTaskType::jump));
  EXPECT_EQ(task.progress(), "1/3");
  // 1 + 5 would be 6; the count stops at the target of 3 and the task completes. The callback runs
  // for the two accepted calls only, not for the wrong kind or the call after completion.
  EXPECT_TRUE(task.Excute(UrgentTaskType::jump, 5));
  EXPECT_EQ(task.instanceValue, 3);
  EXPECT_EQ(task.state, UrgentTask::State::completed);
  EXPECT_FALSE(task.Excute(UrgentTaskType::jump));
  EXPECT_EQ(raised, 2);
}

}  // namespace
}  // namespace progression_test

}  // namespace halvik
