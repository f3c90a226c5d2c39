// The autoplay flags: the optional race count after --autoplay, and the memory report.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace halvik {
namespace {

// Runs a table of argument lists through ParseCommandLine, then checks the memory report flag on
// its own. Without a count, whether the list ends or another flag follows, one race is expected;
// both limits, 1 and 100000, are named in the one message shared by the refused counts.
TEST(AutoplayOptionsTest, TheRaceCountIsOptionalAndBounded) {
  const std::string wrong = "--autoplay takes a number of races from 1 to 100000";
  struct Case {
    std::vector<std::string_view> args;
    int races;
    std::string problem;
  };
  const Case cases[] = {
      {{"--headless", "--autoplay"}, 1, ""},
      {{"--autoplay", "--frames", "600"}, 1, ""},
      {{"--autoplay", "10", "--frames", "600"}, 10, ""},
      {{"--autoplay", "100000"}, 100000, ""},
      {{"--autoplay", "0"}, 1, wrong},
      {{"--autoplay", "100001"}, 1, wrong},
      {{"--autoplay", "ten"}, 1, wrong},
      {{"--autoplay", ""}, 1, wrong},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (std::string_view arg : c.args) shown += "[" + std::string(arg) + "]";
    CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.problem, c.problem) << shown;
    // A refused line is judged by its message alone, so the 1 in the races column of those cases
    // is never compared.
    if (!c.problem.empty()) continue;
    EXPECT_TRUE(line.options.autoplay) << shown;
    EXPECT_EQ(line.options.races, c.races) << shown;
  }
  EXPECT_TRUE(ParseCommandLine(std::vector<std::string_view>{"--autoplay", "3", "--report-memory"}).options.reportMemory);
  EXPECT_FALSE(ParseCommandLine(std::vector<std::string_view>{"--autoplay", "3"}).options.reportMemory);
}

}  // namespace
}  // namespace halvik
