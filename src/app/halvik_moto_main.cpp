// halvik-moto: starts the engine and runs the game, in a window or headless.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/game_loop.h"

int main(int argc, char** argv) {
  using namespace halvik;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  halvik::CommandLine line = halvik::ParseCommandLine(args);
  if (line.help) {
    std::fputs(halvik::kUsage, stdout);
    return 0;
  }
  if (!line.problem.empty()) {
    std::fprintf(stderr, "halvik-moto: %s\n%s", line.problem.c_str(), halvik::kUsage);
    return 2;
  }
  return halvik::RunGame(line.options);
}
