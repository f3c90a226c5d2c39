// The local notification schedule computed when the player leaves the game.
#include <gtest/gtest.h>

#include <set>

#include "engine/clock.h"
#include "engine/node.h"
#include "engine/random.h"
#include "platform/halvik_application_standalone.h"
#include "platform_fixture.h"

namespace halvik {

namespace {

// Checks when the local notifications fall due and which texts they carry. Each test pins the
// engine clock, calls AddCommonLocalNotifications and reads the result from the fake's pending
// list, where the next-day notice comes first, then three middays and three evenings. Text
// variants are drawn from the engine's random stream, so seeding it makes them predictable.
class NotificationScheduleTest : public platform_test::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    app = &engine::Node::Create("root").Add<HalvikApplicationImp>();
  }
  void TearDown() override {
    // The pinned time is shared by the whole engine and would otherwise carry over into later
    // tests.
    engine::Clock::UseSystem();
    PlatformFixture::TearDown();
  }
  std::vector<float> ScheduleAt(int hour, int minute, int second = 0, int millisecond = 0) {
    // Pending notifications add up between calls, so without this the second case would see
    // fourteen.
    notifications->ClearAll();
    engine::Clock::SetFixed(engine::DateTime::FromParts(2024, 5, 1, hour, minute, second, millisecond).ticks);
    app->AddCommonLocalNotifications("tomorrow", "midday", "evening");
    std::vector<float> seconds;
    for (const auto& pending : notifications->pending()) seconds.push_back(pending.waitSeconds);
    return seconds;
  }
  HalvikApplicationImp* app = nullptr;
};

TEST_F(NotificationScheduleTest, SevenNotificationsFromTheTimeOfLeaving) {
  struct Case {
    int hour, minute, second, millisecond;
    std::vector<float> seconds;  // next day, three middays, three evenings
  };
  // Leaving from 6:00 up to 22:59 puts the first notice exactly 24 hours later; outside that it
  // moves to the next 22:00, so 5:30 gives 16.5 h, or 59400. Middays are at 12:00 and evenings at
  // 18:00, each two days apart. From 14:00 the first midday is 46 h away, two days on; leaving
  // before 6:00 brings both series a day closer.
  const Case cases[] = {
      {14, 0, 0, 0, {86400, 165600, 338400, 511200, 273600, 446400, 619200}},
      {5, 30, 0, 0, {59400, 109800, 282600, 455400, 217800, 390600, 563400}},
      {23, 10, 0, 0, {82200, 132600, 305400, 478200, 240600, 413400, 586200}},
      {22, 59, 0, 0, {86400, 133260, 306060, 478860, 241260, 414060, 586860}},
      {6, 0, 0, 0, {86400, 194400, 367200, 540000, 302400, 475200, 648000}},
      {0, 0, 0, 0, {79200, 129600, 302400, 475200, 237600, 410400, 583200}},
      // Whole seconds, truncated: 16 h and half a second before 22:00.
      {5, 59, 59, 500, {57600, 108000, 280800, 453600, 216000, 388800, 561600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScheduleAt(c.hour, c.minute, c.second, c.millisecond), c.seconds)
        << c.hour << ":" << c.minute << ":" << c.second << "." << c.millisecond;
  }
}

TEST_F(NotificationScheduleTest, TextsGoInOrderEachWithItsOwnVariant) {
  engine::Clock::SetFixed(engine::DateTime::FromParts(2024, 5, 1, 14, 0).ticks);
  engine::Random::Seed(5);
  engine::Rng twin(5);
  const std::vector<std::string> midday = {"m1", "m2", "m3"};
  const std::vector<std::string> evening = {"e1", ""};
  app->AddCommonLocalNotifications("come back tomorrow", "m1|||m2|||m3", "e1|||");
  const auto& pending = notifications->pending();
  ASSERT_EQ(pending.size(), 7u);
  EXPECT_EQ(pending[0].text, "come back tomorrow");
  // Even a text with a single variant uses up one draw. Skipping it here would leave the twin one
  // step behind for the six texts that follow.
  twin.Range(0, 1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(pending[i].text, midday[twin.Range(0, 3)]);
  for (int i = 4; i <= 6; ++i) EXPECT_EQ(pending[i].text, evening[twin.Range(0, 2)]);
}

TEST(GetRandomString, SplitsOnTheSeparatorKeepingEmptyVariants) {
  struct Case {
    const char* text;
    std::set<std::string> variants;
  };
  // "|||" yields two empty variants, which the set merges into one. Four bars split at the first
  // three, leaving "|b".
  const Case cases[] = {
      {"plain", {"plain"}},
      {"", {""}},
      {"a|||b", {"a", "b"}},
      {"a|||", {"a", ""}},
      {"|||", {""}},
      {"a||b", {"a||b"}},
      {"a||||b", {"a", "|b"}},
  };
  engine::Random::Seed(9);
  for (const Case& c : cases) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) seen.insert(HalvikApplication::getRandomString(c.text));
    EXPECT_EQ(seen, c.variants) << c.text;
  }
}

}  // namespace

}  // namespace halvik
