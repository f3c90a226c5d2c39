// The game's command line: what each flag takes, and the message for each wrong value.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace halvik {

namespace {

using halvik::CommandLine;
using halvik::ParseCommandLine;

// Checks ParseCommandLine from both sides: one test reads accepted values and defaults out of the
// options, the other compares the message for each refused line word for word. Both go through
// Parse, whose vector parameter lets a braced list stand directly in the call.
CommandLine Parse(std::vector<std::string_view> args) { return ParseCommandLine(args); }

TEST(CommandLineTest, ReadsEveryFlag) {
  CommandLine line = Parse({"--headless", "--frames", "12", "--seed", "4294967295", "--data-dir", "saves",
                            "--reset", "--screenshot", "out.png"});
  // A refused line ends the test here, before option values that mean nothing are compared.
  ASSERT_EQ(line.problem, "");
  EXPECT_TRUE(line.options.headless);
  EXPECT_TRUE(line.options.reset);
  EXPECT_EQ(line.options.frames, 12);
  EXPECT_EQ(line.options.seed, 4294967295u);
  EXPECT_EQ(line.options.dataDir, "saves");
  EXPECT_EQ(line.options.screenshot, "out.png");

  // With no arguments the frame count stays unset rather than zero, and the seed is 1.
  CommandLine none = Parse({});
  EXPECT_EQ(none.problem, "");
  EXPECT_FALSE(none.options.frames.has_value());
  EXPECT_EQ(none.options.seed, 1u);

  // The upper limit itself is accepted; the refusal starts one above it, at 100000001.
  EXPECT_EQ(Parse({"--frames", "100000000"}).options.frames, 100000000);
  EXPECT_EQ(Parse({"--seed", "0"}).options.seed, 0u);
  // Leading zeros are allowed and the number stays decimal.
  EXPECT_EQ(Parse({"--frames", "007"}).options.frames, 7);
  EXPECT_TRUE(Parse({"--frames", "5", "--help"}).help);
}

TEST(CommandLineTest, RefusesWrongValuesNamingTheLimit) {
  const std::string frames = "--frames needs a whole number of frames from 1 to 100000000";
  const std::string seed = "--seed needs a whole number from 0 to 4294967295";
  struct Case {
    std::vector<std::string_view> args;
    std::string problem;
  };
  // The 23-digit count is too large even for a 64-bit integer, so it must be refused rather than
  // wrap into range. A flag standing where a value belongs is not taken as the value: in
  // --data-dir --data-dir X the first flag is the one without a folder.
  const Case cases[] = {
      {{"--frames"}, frames},
      {{"--frames", "0"}, frames},
      {{"--frames", "100000001"}, frames},
      {{"--frames", "99999999999999999999999"}, frames},
      {{"--frames", " 12"}, frames},
      {{"--frames", "12 "}, frames},
      {{"--frames", "+5"}, frames},
      {{"--frames", "-5"}, frames},
      {{"--frames", "0x10"}, frames},
      {{"--frames", "1e3"}, frames},
      {{"--frames", ""}, frames},
      {{"--seed", "4294967296"}, seed},
      {{"--seed", "-1"}, seed},
      {{"--seed", "+1"}, seed},
      {{"--seed", "--headless"}, seed},
      {{"--data-dir"}, "--data-dir needs a folder"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--data-dir", "--data-dir", "X"}, "--data-dir needs a folder"},
      {{"--data-dir", "--headless"}, "--data-dir needs a folder"},
      {{"--screenshot", "--frames", "3"}, "--screenshot needs a PNG file name"},
      {{"--frames", "3", "--fast"}, "unknown option '--fast'"},
      {{"headless"}, "unknown option 'headless'"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Brackets keep an empty argument or a stray space visible in a failure, as in [--frames][
    // 12].
    for (std::string_view arg : c.args) shown += "[" + std::string(arg) + "]";
    EXPECT_EQ(Parse(c.args).problem, c.problem) << shown;
  }
}

}  // namespace

}  // namespace halvik
