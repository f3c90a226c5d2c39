#pragma once
// The shipped level documents: each level's plan (segments and elements laid out from its theme and its
// place in the theme) is built into a track and written back through the level writer, so a shipped
// document is exactly what the writer makes of a built track.

#include <string>
#include <vector>

#include "world/level_file.h"

namespace halvik {

struct LevelGenEntry {
  std::string name;   // "desert_01"
  std::string theme;  // "desert"
  int index = 1;      // 1 to 6 within the theme; 3 is the bonus level, 6 the boss level
};

// The 24 levels, four themes of six.
std::vector<LevelGenEntry> ShippedLevels();
// The level's plan, before it is built.
LevelJson PlanLevel(const LevelGenEntry& level);
// Builds the plan in a fresh headless scene and writes it back; the errors logged on the way are added
// to `errors`.
LevelJson BuildAndWrite(const LevelJson& plan, std::vector<std::string>& errors);

}  // namespace halvik
