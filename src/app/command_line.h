#pragma once
// The game's command line: its flags, their values and the usage text.

#include <span>
#include <string>
#include <string_view>

#include "app/game_loop.h"

namespace halvik {

struct CommandLine {
  GameOptions options;
  bool help = false;
  // Empty when the arguments were understood; else what was wrong with them.
  std::string problem;
};

extern const char* const kUsage;

// Reads the arguments after the program name.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

}  // namespace halvik
