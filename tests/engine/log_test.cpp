#include "engine/log.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/log_watch.h"

namespace engine {

TEST(Log, CaptureSeesLinesByLevelUntilItEnds) {
  testing_support::ExpectLog(engine::LogLevel::Error, "two");
  testing_support::ExpectLog(engine::LogLevel::Warning, "three");
  {
    LogCapture capture;
    Log::Info("one");
    Log::Error("two");
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "one"));
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "one"));
  }
  LogCapture later;
  Log::Warning("three");
  EXPECT_EQ(later.entries().size(), 1u);
}

// The shared test entry's watch: an undeclared warning or error fails the test, and so does a declared
// line that never comes; a declared fragment allows every line at its level that contains it.
TEST(Log, TheTestWatchFailsOnUndeclaredAndMissingLines) {
  EXPECT_NONFATAL_FAILURE(
      {
        Log::Error("a stray error");
        testing_support::CheckLog();
      },
      "undeclared error logged: a stray error");
  EXPECT_NONFATAL_FAILURE(
      {
        Log::Warning("a stray warning");
        testing_support::CheckLog();
      },
      "undeclared warning logged: a stray warning");
  EXPECT_NONFATAL_FAILURE(
      {
        testing_support::ExpectLog(LogLevel::Error, "never written");
        testing_support::CheckLog();
      },
      "expected error never logged: \"never written\"");
  // The level counts: a warning does not answer a declared error.
  EXPECT_NONFATAL_FAILURE(
      {
        testing_support::ExpectLog(LogLevel::Error, "at the wrong level");
        testing_support::ExpectLog(LogLevel::Warning, "at the wrong level");
        Log::Warning("written at the wrong level");
        testing_support::CheckLog();
      },
      "expected error never logged");
  testing_support::ExpectLog(LogLevel::Error, "declared");
  Log::Error("declared once");
  Log::Error("declared twice");
  Log::Info("information never needs declaring");
}

}  // namespace engine
