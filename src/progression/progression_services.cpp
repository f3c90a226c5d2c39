#include "progression/progression_services.h"

#include "data/world_tables.h"
#include "engine/prefs.h"
#include "engine/reset_registry.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"

namespace halvik {

namespace {
const engine::ResetRegistration kReset("ProgressionServices", [] {
  ProgressionServices::application = nullptr;
  ProgressionServices::showToast = nullptr;
  ProgressionServices::openRateBox = nullptr;
});
}  // namespace

void ChallengeBossPanel::UnlockBoss(int index, int level) {
  const MainTemplate* config = GameManager::config;
  if (!config || index < 0 || index >= static_cast<int>(config->ChallengeBossThemeList.size())) return;
  const ThemeTemplate* theme = config->ChallengeBossThemeList[static_cast<std::size_t>(index)];
  if (!theme) return;
  std::string key = "boss_" + theme->key;
  if (SDKControllerBase::HasKey(key) && SDKControllerBase::GetInt(key, 0) >= level) return;
  SDKControllerBase::SetInt(key, level);
  engine::Prefs::Save();
}

}  // namespace halvik
