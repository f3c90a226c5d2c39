#pragma once
// What the framework's dialogs, toast, money tips and currency bar ask of GameManager, so that they include
// this small header rather than the whole game service: texts, the wallet and its change events, the
// compact amount format, click and impression tracking, the real-name state and the configuration row.
// Each call forwards to GameManager.

#include <string>

#include "engine/event.h"
#include "progression/ad_types.h"

namespace engine {
class Node;
}

namespace halvik {

class MainTemplate;

struct GameServices {
  static const MainTemplate* config();

  static std::string GetText(const std::string& key);
  static void LocaliseTexts(engine::Node& root);
  static std::string KM(int target);

  static int coin();
  static int gem();
  static int flag();
  static void AddGem(int count, const std::string& type);
  static engine::Event<int>& onCoinChanged();
  static engine::Event<int>& onGemChanged();
  static engine::Event<int>& onFlagChanged();
  static void FlyGemFrom(engine::Node& begin);
  static bool hasNationalDayActivity();

  static bool needRealNameVerified();
  static void SetNeedRealNameVerified(bool value);

  // The rating dialog's answer, tracked as a rate_like or rate_unlike click.
  static void TrackRateClick(bool like);
  static void TrackAd(eTrackAdBehavior behavior, eAdsTag adsTag, const std::string& result);
};

}  // namespace halvik
