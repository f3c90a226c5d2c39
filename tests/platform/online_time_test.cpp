// The online-time counter on the application root.
#include "platform/online_time.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "platform/halvik_application_standalone.h"
#include "platform_fixture.h"

namespace halvik {

namespace {

// Records the analytics events the stand-alone layer would drop.
class RecordingApp : public HalvikApplicationImp {
 public:
  using HalvikApplicationImp::AnalyticsCustom;
  void AnalyticsCustom(const std::string& eventName, const nlohmann::json& parameters) override {
    events.push_back({eventName, parameters});
  }
  std::vector<std::pair<std::string, nlohmann::json>> events;
};

class OnlineTimeTest : public platform_test::PlatformFixture {
 protected:
  RecordingApp& MakeApp() { return engine::Node::Create("root").Add<RecordingApp>(); }
  float Stored() { return engine::Prefs::GetFloat(OnlineTime::kStoreKey, -1); }
};

TEST_F(OnlineTimeTest, RecordsEveryThirtySecondsOfGameTime) {
  engine::Prefs::SetString("app_tag", "main-tag");
  engine::Prefs::SetFloat(OnlineTime::kStoreKey, 500);
  engine::Prefs::Save();
  auto& app = MakeApp();
  Frames(29 * 60);
  EXPECT_TRUE(app.events.empty());
  Frames(61);
  ASSERT_EQ(app.events.size(), 1u);
  EXPECT_EQ(app.events[0].first, "Event_GameRunTime");
  EXPECT_NEAR(app.events[0].second["time"].get<float>(), 30.0f, 0.05f);
  EXPECT_EQ(app.events[0].second["AppTag"], "main-tag");
  EXPECT_NEAR(Stored(), 530.0f, 0.05f);
  engine::Prefs::Close();  // saved at once
  EXPECT_NEAR(Stored(), 530.0f, 0.05f);

  // Paused game time holds the records back; the next one reports the whole real stretch.
  engine::Time::SetScale(0);
  Frames(60 * 60);
  EXPECT_EQ(app.events.size(), 1u);
  engine::Time::SetScale(1);
  Frames(30 * 60 + 2);
  ASSERT_EQ(app.events.size(), 2u);
  EXPECT_NEAR(app.events[1].second["time"].get<float>(), 90.0f, 0.1f);
  EXPECT_NEAR(app.TotalOnlineTime(), 620.0f, 0.1f);
}

TEST_F(OnlineTimeTest, TimeAwayFromTheGameIsNotCounted) {
  auto& app = MakeApp();
  Frames(10 * 60);
  engine::App::SetFocus(false);
  ASSERT_EQ(app.events.size(), 1u) << "a focus loss records";
  EXPECT_NEAR(app.events[0].second["time"].get<float>(), 10.0f, 0.05f);
  EXPECT_NEAR(Stored(), 10.0f, 0.05f);
  // An hour away: the suspended game runs one frame that spans it.
  engine::Engine::Tick(3600.0f);
  engine::App::SetFocus(true);
  Frames(5 * 60);
  engine::App::NotifyQuit();
  ASSERT_EQ(app.events.size(), 2u) << "quitting records";
  EXPECT_NEAR(app.events[1].second["time"].get<float>(), 5.0f, 0.05f);
  EXPECT_NEAR(Stored(), 15.0f, 0.1f);
}

}  // namespace

}  // namespace halvik
