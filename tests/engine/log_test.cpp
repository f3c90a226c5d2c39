#include "engine/log.h"
#include "support/log_watch.h"

#include <gtest/gtest.h>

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

}  // namespace engine
