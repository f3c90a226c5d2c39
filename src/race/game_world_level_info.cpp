#include "race/game_world_level_info.h"

namespace halvik {

namespace {
engine::Ref<GameWorldLevelInfo> sCurrent;
}

GameWorldLevelInfo* GameWorldLevelInfo::current() { return sCurrent.get(); }

void GameWorldLevelInfo::OnCreate() { sCurrent = this; }

void GameWorldLevelInfo::OnDestroy() {
  if (sCurrent.get() == this) sCurrent.reset();
}

void GameWorldLevelInfo::ShowMiss(Motorcycle&) {}
void GameWorldLevelInfo::ShowReboundHP(Motorcycle&, int) {}
void GameWorldLevelInfo::ShowAbsorbHP(Motorcycle&, int) {}

}  // namespace halvik
