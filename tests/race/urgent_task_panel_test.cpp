// The urgent-task banner: the intro slides in and out on game time and leaves the badge; counted events
// move the counter until the stamp shows; paying records the outcome and adds the gems of a completed
// task only.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_fixture.h"
#include "framework/panex_atlas.h"
#include "progression/game_manager.h"
#include "progression/task_manager.h"
#include "race/urgent_task_panel.h"

namespace halvik {
namespace {

namespace ui = engine::ui;
using engine::Node;

constexpr float kDt = 1.0f / 60.0f;
// Rounds to the nearest whole frame: 0.35 s gives 21. Without the added half, a float quotient
// falling just under 21 would be cut to 20.
int Seconds(float seconds) { return static_cast<int>(seconds / kDt + 0.5f); }

// Builds panels from one shared template row in which only the target varies, and keeps tracked
// events in order so a test can read back what a payment reported.
class UrgentTaskPanelTest : public testing_support::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    GameManager::ResetForTests();
    MakeCanvas();
    row.key = "test";
    row.icon = "urgent_jump";
    row.description = "@36005";
    row.gemRewardCount = 7;
    row.type = UrgentTaskType::jump;
    GameManager::trackSink = [this](const std::string& name, const GameManager::TrackParams& params) {
      events.emplace_back(name, std::map<std::string, std::string>(params.begin(), params.end()));
    };
  }
  void TearDown() override {
    // The sink captures this fixture, so it is cleared before the fixture goes away; a later
    // tracked event would otherwise write through a dangling pointer.
    GameManager::trackSink = nullptr;
    GameManager::ResetForTests();
    UiFixture::TearDown();
  }
  UrgentTaskPanel& Make(int target) {
    row.value = target;
    return UrgentTaskPanel::Create(row);
  }
  // The parameters of the last event of that name.
  std::map<std::string, std::string> Last(const std::string& name) const {
    // Searches from the newest end, so a repeated event name yields its latest parameters. When
    // nothing matches, the failure is non-fatal and the empty map makes a caller's at() throw.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->first == name) return it->second;
    ADD_FAILURE() << "no event " << name;
    return {};
  }
  static ui::Text& Counter(UrgentTaskPanel& panel) { return *panel.vvprogress_Text(); }
  static float StampAlpha(UrgentTaskPanel& panel) { return panel.vvgetted_RawImage()->color().a; }

  UrgentTaskTemplate row;
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
};

TEST_F(UrgentTaskPanelTest, TheIntroShowsTheTaskThenLeavesTheBadge) {
  UrgentTaskPanel& panel = Make(3);
  EXPECT_EQ(panel.vvdesc_Text()->text(), GameManager::GetText("@36005", 3));
  EXPECT_EQ(panel.vvicon_Image()->sprite(), PanexAtlas::GetSprite("urgent_jump"));
  EXPECT_EQ(Counter(panel).text(), "0/3");
  EXPECT_FALSE(Counter(panel).enabled()) << "not drawn during the intro";
  EXPECT_FLOAT_EQ(StampAlpha(panel), 0);
  EXPECT_EQ(panel.vvthumbnail()->localScale().x, 0);
  EXPECT_FLOAT_EQ(panel.vvleft_Rect()->anchoredPosition().x, -1200);
  EXPECT_FLOAT_EQ(panel.vvright_Rect()->anchoredPosition().x, 1200);
  // Taken while the intro still exists; the reference turns false once the node is destroyed,
  // which is how the checks below see the intro end.
  engine::Ref<Node> entry = panel.vventry();

  Frames(Seconds(0.35f));
  EXPECT_NEAR(panel.vvleft_Rect()->anchoredPosition().x, 0, 1e-3);
  EXPECT_NEAR(panel.vvright_Rect()->anchoredPosition().x, 0, 1e-3);
  EXPECT_NEAR(panel.vvdesc()->localScale().x, 1, 1e-3);
  // The flow lines scroll the opposite ways.
  EXPECT_GT(panel.vvline1_RawImage()->uvRect().x, 0);
  EXPECT_LT(panel.vvline2_RawImage()->uvRect().x, 0);

  Frames(Seconds(1.85f));  // 2.2 s: the halves leave crossing each other
  EXPECT_GT(panel.vvleft_Rect()->anchoredPosition().x, 100);
  EXPECT_LT(panel.vvright_Rect()->anchoredPosition().x, -100);
  EXPECT_LT(panel.vvdesc()->localScale().x, 1);
  EXPECT_TRUE(entry);
  Frames(Seconds(0.15f));  // 2.35 s
  EXPECT_FALSE(entry) << "the intro is gone";
  EXPECT_TRUE(Counter(panel).enabled());
  // With the earlier waits of 21, 111 and 9 frames this makes 162, or 2.7 s, the same wait other
  // tests use before they send events.
  Frames(Seconds(0.35f));
  EXPECT_NEAR(panel.vvthumbnail()->localScale().x, 1, 1e-3);
  EXPECT_NEAR(panel.vvprogress()->localScale().x, 1, 1e-3);
}

TEST_F(UrgentTaskPanelTest, TheIntroRunsOnGameTime) {
  UrgentTaskPanel& panel = Make(3);
  engine::Ref<Node> entry = panel.vventry();
  // At half scale, 180 frames give 1.5 s of game time and the next 150 bring it to 2.75 s, past
  // the 2.35 s by which the intro is gone. An intro on real time would already fail the first
  // check.
  engine::Time::SetScale(0.5f);
  Frames(Seconds(3));
  EXPECT_TRUE(entry) << "1.5 s of game time";
  Frames(Seconds(2.5f));
  EXPECT_FALSE(entry);
}

// A task of target 3: 0/3, 1/3, 2/3, then the counter hides and the stamp shows; a fourth event and
// events of other types change nothing.
TEST_F(UrgentTaskPanelTest, CountedEventsMoveTheCounterUntilTheStampShows) {
  UrgentTaskPanel& panel = Make(3);
  Frames(Seconds(2.7f));
  struct Step {
    UrgentTaskType type;
    const char* counter;
    bool completed;
    bool punches;
  };
  const Step steps[] = {{UrgentTaskType::gem, "0/3", false, false},
                        {UrgentTaskType::jump, "1/3", false, true},
                        {UrgentTaskType::jump, "2/3", false, true},
                        {UrgentTaskType::jump, "3/3", true, true},
                        {UrgentTaskType::jump, "3/3", true, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.counter);
    // No frame runs between steps, so the previous step's punch would still be tweening. Killing
    // it first lets the last check tell whether this step started one, which the fifth must not.
    engine::Tween::Kill(*panel.vvprogress());
    panel.Excute(step.type);
    EXPECT_EQ(Counter(panel).text(), step.counter);
    EXPECT_EQ(panel.urgentTask()->state == UrgentTask::State::completed, step.completed);
    EXPECT_EQ(panel.vvprogress()->activeSelf(), !step.completed);
    EXPECT_EQ(engine::Tween::IsTweening(*panel.vvprogress()), step.punches);
  }
  EXPECT_FLOAT_EQ(StampAlpha(panel), 0) << "the stamp waits 0.3 s";
  // 18 frames cover the delay and 2 more let the stamp's animation begin, so it is caught before
  // it reaches full size.
  Frames(Seconds(0.3f) + 2);
  EXPECT_LT(panel.vvgetted()->localScale().x, 1);
  Frames(Seconds(0.6f));
  EXPECT_FLOAT_EQ(StampAlpha(panel), 1);
  EXPECT_NEAR(panel.vvgetted()->localScale().x, 1, 1e-3);
}

TEST_F(UrgentTaskPanelTest, EventsDuringTheIntroCountAndMayCompleteTheTask) {
  UrgentTaskPanel& panel = Make(1);
  // Sent before any frame has run, while the counter is not yet drawn; with a target of 1 this
  // single event completes the task.
  panel.Excute(UrgentTaskType::jump);
  Frames(Seconds(3.5f));
  EXPECT_FALSE(panel.vvprogress()->activeSelf());
  EXPECT_FLOAT_EQ(StampAlpha(panel), 1) << "the stamp is on the badge when it grows in";
  EXPECT_NEAR(panel.vvthumbnail()->localScale().x, 1, 1e-3);
}

TEST_F(UrgentTaskPanelTest, PayingRecordsTheOutcomeAndAddsGemsOnlyForACompletedTask) {
  struct Case {
    const char* name;
    int target;
    int events;
    int gems;
    const char* result;
    const char* percentage;
    const char* desc;
  };
  // One jump of four is reported as 0.25 and pays nothing; two of two is reported as 1 and pays
  // the 7 gems set on the row.
  const Case cases[] = {
      {"incomplete", 4, 1, 0, "fail", "0.25", "1/4"},
      {"completed", 2, 2, 7, "success", "1", "2/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a case that tracked nothing would read the event left by the case before it.
    events.clear();
    const int before = GameManager::gem();
    UrgentTaskPanel& panel = Make(c.target);
    Frames(Seconds(2.7f));
    for (int i = 0; i < c.events; ++i) panel.Excute(UrgentTaskType::jump);
    panel.TakeRewards();
    EXPECT_EQ(GameManager::gem() - before, c.gems);
    const auto urgent = Last("gt_urgent_task");
    EXPECT_EQ(urgent.at("result"), c.result);
    EXPECT_EQ(urgent.at("percentage"), c.percentage);
    EXPECT_EQ(urgent.at("percentage_desc"), c.desc);
    if (c.gems > 0) {
      EXPECT_EQ(Last("gt_get_coins").at("method"), "UrgentTask");
    }
    EXPECT_FALSE(panel.vvthumbnail()->parent()->activeSelf()) << "the badge is gone";
    // The extra frame lets the pending destruction finish, so the next case starts without this
    // panel.
    engine::Destroy(panel.node());
    Frames(1);
  }
}

}  // namespace
}  // namespace halvik
