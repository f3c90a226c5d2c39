/*
 * Passes each call straight to GameManager and hands back its result, keeping no state of its own.
 * Values are read from GameManager at every call, so nothing here can go stale. Because
 * game_manager.h is included here and not in the header, callers of these functions compile
 * without it.
 */
#include "progression/game_services.h"

#include "progression/game_manager.h"

namespace halvik {

const MainTemplate* GameServices::config() { return GameManager::config; }

std::string GameServices::GetText(const std::string& key) { return GameManager::GetText(key); }
void GameServices::LocaliseTexts(engine::Node& root) { GameManager::LocaliseTexts(root); }
std::string GameServices::KM(int target) { return GameManager::KM(target); }

int GameServices::coin() { return GameManager::coin(); }
int GameServices::gem() { return GameManager::gem(); }
int GameServices::flag() { return GameManager::flag(); }
void GameServices::AddGem(int count, const std::string& type) { GameManager::AddGem(count, type); }
// The return is a reference to GameManager's own event object, so a handler added through it runs
// when GameManager raises that event; a handler added to a copy would miss it.
engine::Event<int>& GameServices::onCoinChanged() { return GameManager::onCoinChanged; }
engine::Event<int>& GameServices::onGemChanged() { return GameManager::onGemChanged; }
engine::Event<int>& GameServices::onFlagChanged() { return GameManager::onFlagChanged; }
void GameServices::FlyGemFrom(engine::Node& begin) { GameManager::FlyGemFrom(begin); }
bool GameServices::hasNationalDayActivity() { return GameManager::hasNationalDayActivity(); }

bool GameServices::needRealNameVerified() { return GameManager::needRealNameVerified(); }
void GameServices::SetNeedRealNameVerified(bool value) { GameManager::SetNeedRealNameVerified(value); }

void GameServices::TrackRateClick(bool like) {
  GameManager::TrackClickButton(like ? GameManager::eTrackClickButtonType::rate_like
                                     : GameManager::eTrackClickButtonType::rate_unlike);
}

void GameServices::TrackAd(eTrackAdBehavior behavior, eAdsTag adsTag, const std::string& result) {
  GameManager::TrackAd(behavior, adsTag, result);
}

}  // namespace halvik
