#include "engine/log.h"

#include <gtest/gtest.h>

namespace engine {

TEST(Log, CaptureSeesLinesByLevelUntilItEnds) {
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
