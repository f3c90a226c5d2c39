#pragma once
// The game's entry: sets up the engine from the command-line options and runs frames until the end.

#include <cstdint>
#include <optional>
#include <string>

namespace halvik {

struct GameOptions {
  bool headless = false;
  bool reset = false;
  std::optional<int> frames;
  std::uint32_t seed = 1;
  std::optional<std::string> dataDir;
};

int RunGame(const GameOptions& options);

}  // namespace halvik
