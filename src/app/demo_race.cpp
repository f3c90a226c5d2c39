#include "app/demo_race.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/world_tables.h"
#include "engine/engine.h"
#include "framework/resource_collector.h"
#include "progression/theme_manager.h"
#include "race/race_harness.h"

namespace halvik {
namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;
// Frames the preloads may still take when the start-up frames were few.
constexpr int kPreloadFrames = 600;

void Say(const std::string& text) {
  std::printf("halvik-moto: race: %s\n", text.c_str());
  std::fflush(stdout);
}

// The boss level of the theme that holds `level`, or null.
const LevelTemplate* BossLevelOfTheme(const LevelTemplate* level) {
  for (const ThemeTemplate* theme : ThemeTemplate::Lis()) {
    if (std::find(theme->levelList.begin(), theme->levelList.end(), level) == theme->levelList.end()) continue;
    for (const LevelTemplate* candidate : theme->levelList)
      if (candidate && candidate->type == LevelType::boss) return candidate;
  }
  return nullptr;
}

// One race of `options`, its events and result line printed; 1 when it could not start.
int Race(const RaceHarnessOptions& options) {
  int status = 0;
  {
    RaceHarness race(options);
    race.onEvent = Say;
    race.Run();
    if (!race.error().empty()) {
      std::fprintf(stderr, "halvik-moto: the demo race cannot start: %s\n", race.error().c_str());
      status = 1;
    } else {
      std::printf("halvik-moto: %s\n", race.ResultLine().c_str());
    }
  }
  // The race's nodes go at the end of this frame.
  engine::Engine::Tick(kFrameDelta);
  return status;
}

}  // namespace

int RunDemoRace() {
  for (int i = 0; i < kPreloadFrames && !ResourceCollector::IsLoadAllComplete(); ++i) engine::Engine::Tick(kFrameDelta);
  RaceHarnessOptions options;
  options.frameDelta = kFrameDelta;
  const LevelTemplate* level = ThemeManager::Instance().currentLevel;
  if (level) options.level = level->key;
  int status = Race(options);
  // Then the theme's boss fight, unless that was it.
  const LevelTemplate* bossLevel = BossLevelOfTheme(level ? level : LevelTemplate::Tem(options.level));
  if (status == 0 && bossLevel && bossLevel != level) {
    options.level = bossLevel->key;
    status = Race(options);
  }
  return status;
}

}  // namespace halvik
