#pragma once
// What every race benchmark starts from: a fresh engine and scene with the start-up's preloads done (the
// engine's reset drops them), the random source seeded, the first main row and the theme manager.

#include "data/world_tables.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "framework/resource_collector.h"
#include "progression/game_manager.h"
#include "progression/theme_manager.h"

namespace halvik::bench {

inline ThemeManager& PrepareRaceBench() {
  engine::Log::SetPrintEnabled(false);
  engine::Engine::Reset();
  engine::Scenes::CreateEmpty("Race");
  ResourceCollector::CollectOnSplash();
  for (int i = 0; i < 60 && !ResourceCollector::IsLoadAllComplete(); ++i) engine::Engine::Run(1);
  engine::Random::Seed(7);
  if (!GameManager::config) {
    auto rows = MainTemplate::Lis();
    GameManager::config = rows.empty() ? nullptr : rows.front();
  }
  return ThemeManager::Instance();
}

}  // namespace halvik::bench
