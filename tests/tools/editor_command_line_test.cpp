// The editor's flags on the game's command line.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace halvik {
namespace {

// Feeds argument lists to ParseCommandLine and checks the options it fills in and the problem it
// reports; without flags the editor stays off and no folder is set.
TEST(EditorCommandLineTest, EditorFlagsAreReadAndAFolderIsRequired) {
  std::vector<std::string_view> args{"--editor", "--editor-out", "my levels", "--headless"};
  CommandLine line = ParseCommandLine(args);
  ASSERT_EQ(line.problem, "");
  EXPECT_TRUE(line.options.editor);
  EXPECT_EQ(line.options.editorOut, "my levels");
  EXPECT_TRUE(line.options.headless);

  CommandLine plain = ParseCommandLine({});
  EXPECT_FALSE(plain.options.editor);
  EXPECT_FALSE(plain.options.editorOut);

  // A flag following --editor-out is not taken as its folder, so the last list is refused although
  // a second argument is there.
  const std::vector<std::vector<std::string_view>> wrong = {{"--editor-out"}, {"--editor-out", ""}, {"--editor-out", "--editor"}};
  for (const auto& c : wrong) EXPECT_EQ(ParseCommandLine(c).problem, "--editor-out needs a folder") << c.size();
}

}  // namespace
}  // namespace halvik
