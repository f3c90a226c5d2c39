/*
 * Turns game events into named parameter lists and passes them to trackSink. The specific methods
 * build their parameters and call one of the short Track forms or the full one, and the full one
 * writes the values as text, adds the channel and sends the event. Level-end methods also read the
 * challenge, theme or shop manager at the moment of the call, so they must run before those
 * managers move on to the next level. Parameter names and enum numbers are part of the reported
 * data, and changing them changes what is received.
 */
#include <cmath>
#include <string>

#include "data/enum_names.h"
#include "platform/publish_setting.h"
#include "data/config_enums.h"
#include "data/world_tables.h"
#include "progression/challenge_manager.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "progression/game_manager.h"

namespace halvik {

namespace {

// Adds a half and cuts off the fraction, which rounds durations from 0 up to the nearest second:
// 61.5 gives 62 and 61.4 gives 61.
int RoundSeconds(float duration) { return static_cast<int>(duration + 0.5f); }

}  // namespace

// The point where the other Track forms end up. The unnamed last argument is not used, and without
// a sink the event is dropped silently.
void GameManager::Track(const std::string& eventName,
                        const std::vector<std::pair<std::string, TrackValue>>& parameters, const std::string&) {
  TrackParams texts;
  // One more place than there are parameters, for the channel added after the loop.
  texts.reserve(parameters.size() + 1);
  for (const auto& [name, value] : parameters) texts.emplace_back(name, engine::ToString(value, ""));
  texts.emplace_back("channel", std::string(EnumName(PublishSettingData::channelType())));
  if (trackSink) trackSink(eventName, texts);
}

// Wraps the pair in a list of one element and so picks the form above.
void GameManager::Track(const std::string& eventName, const std::string& key, const TrackValue& value) {
  Track(eventName, {{key, value}});
}

// The empty list picks the list form, so the event is still sent with its channel.
void GameManager::Track(const std::string& eventName) { Track(eventName, {}); }

// Two strings and a value pick the key and value form, so eventDesc is sent as the name of a
// parameter.
void GameManager::TrackWithEventToken(const std::string& eventName, const std::string& eventDesc) {
  Track(eventName, eventDesc, "");
}

// coin_left is reported as given and not worked out from coin_num, so the caller has to pass the
// balance it wants to see in the report.
void GameManager::TrackGetCoins(const std::string& coin_type, const std::string& method, int coin_num,
                                int coin_left) {
  Track("gt_get_coins", {{"coin_type", coin_type}, {"method", method}, {"coin_num", coin_num}, {"coin_left", coin_left}});
}

// Has the same fields as TrackGetCoins; the direction shows in the event name and not in the sign
// of coin_num, which is passed on unchanged.
void GameManager::TrackCostCoins(const std::string& coin_type, const std::string& method, int coin_num,
                                 int coin_left) {
  Track("gt_cost_coins", {{"coin_type", coin_type}, {"method", method}, {"coin_num", coin_num}, {"coin_left", coin_left}});
}

// Sends the enum's number beside its name. Inserting or reordering steps in the enum changes the
// numbers and breaks comparison with earlier data.
void GameManager::TrackGuide(eTrackGuideType step) {
  Track("gt_guide", {{"guide_id", static_cast<int>(step)}, {"guide_name", EnumName(step)}});
}

void GameManager::TrackClickButton(eTrackClickButtonType type) {
  Track("gt_all_button_click", {{"button_id", static_cast<int>(type)}, {"button_name", EnumName(type)}});
}

// The activity's number comes from the enum too, so its order matters here as well. ext is passed
// on as free text.
void GameManager::TrackActivity(eTrackActivityType type, const std::string& reward_name, int reward_num,
                                const std::string& ext) {
  Track("gt_activity", {{"activity_id", static_cast<int>(type)},
                        {"activity_name", EnumName(type)},
                        {"reward_name", reward_name},
                        {"reward_num", reward_num},
                        {"ext", ext}});
}

// The equipment level is fixed at 1 in this event, whatever the item; quality comes from the
// caller.
void GameManager::TrackGetEqu(std::string_view type, const std::string& key, int quality, const std::string& method) {
  Track("gt_get_equ",
        {{"equ_id", key}, {"equ_position", type}, {"equ_qua", quality}, {"equ_lev", 1}, {"method", method}});
}

// These texts are sent as the ad_position_type value, so editing one splits the data of that
// position in two. There is no default case, which lets a compiler warn about a new enumerator
// without a text; a value outside the enum gives an empty text.
std::string GameManager::AdType2Description(eTrack_ad_position_type type) {
  switch (type) {
    case eTrack_ad_position_type::lottery: return "抽奖";
    case eTrack_ad_position_type::revive: return "复活";
    case eTrack_ad_position_type::multipleRewards: return "多倍奖励";
    case eTrack_ad_position_type::getPower: return "体力获取";
    case eTrack_ad_position_type::unlockItem: return "解锁物品";
    case eTrack_ad_position_type::unlockLevel: return "解锁关卡";
    case eTrack_ad_position_type::accelerate: return "加速";
    case eTrack_ad_position_type::upgrade: return "升级物品";
    case eTrack_ad_position_type::skip: return "跳过";
    case eTrack_ad_position_type::save: return "保留进度";
    case eTrack_ad_position_type::task: return "每日任务";
    case eTrack_ad_position_type::share: return "分享";
  }
  return {};
}

// Reports one step in the life of an ad. The tag goes through AdsTag2AdType and then
// AdType2Description, so inter_end becomes unlockLevel and is sent as "解锁关卡", next to the tag's
// own name.
void GameManager::TrackAd(eTrackAdBehavior behavior, eAdsTag adsTag, const std::string& result) {
  bool inter = adsTag == eAdsTag::inter_end || adsTag == eAdsTag::inter_challenge_end;
  std::string description = AdType2Description(AdsTag2AdType(adsTag));
  std::vector<std::pair<std::string, TrackValue>> parameters{
      {"ad_type", inter ? "inter" : "rv"},
      {"rit_id", inter ? interstitialSlotId : rewardedSlotId},
      {"ad_position", EnumName(adsTag)},
      {"ad_position_type", description},
  };
  // Added only when there is text, so show and click events carry no result field, while the end
  // of an interstitial carries "success" or "failed".
  if (!result.empty()) parameters.emplace_back("result", result);
  Track(std::string(EnumName(behavior)), parameters);
}

// levelIndex and rank count from 0 and are reported from 1, so the first level in first place
// gives 1 and 1. The unnamed float is not reported. The failure count is the one ChallengeManager
// holds at this moment.
void GameManager::TrackChallengeEndPlay(bool success, float duration, int kill_num, float, int rank,
                                        const std::string& deathType, int continueTimes, const std::string& behavior) {
  ChallengeManager& challenge = ChallengeManager::instance();
  Track("gt_challenge_end", {{"challenge_lev", challenge.levelIndex() + 1},
                             {"result", success ? "success" : "fail"},
                             {"duration", RoundSeconds(duration)},
                             {"kill_num", kill_num},
                             {"rank", rank + 1},
                             {"deathType", deathType},
                             {"continueTimes", continueTimes},
                             {"behavior", behavior},
                             {"failTimes", challenge.currentLevelfailedTimes()}});
}

// The level is the lottery count without an added 1, and the failure count is looked up under that
// same count. Call this before SetNewyearLotteryTimes raises it, or both values describe the next
// level.
void GameManager::TrackNewyearEndPlay(bool success, float duration, float, int continueTimes,
                                      const std::string& behavior) {
  Track("gt_newyear_end", {{"newyear_lev", newyearLotteryTimes()},
                           {"result", success ? "success" : "fail"},
                           {"duration", RoundSeconds(duration)},
                           {"continueTimes", continueTimes},
                           {"behavior", behavior},
                           {"failTimes", newyearBeastCurrentLevelfailedTimes()}});
}

// Reports the end of a level as two events: gt_end_play holds the result and the equipment,
// gt_end_result_play the death, the continues and the coins. They share no level or play id, so
// whoever reads the data must join them by other means.
void GameManager::TrackEndPlay(EndPlayType endPlayType, float duration, int kill_num, float, int rank,
                               const std::string& deathType, int continueTimes, const std::string& behavior,
                               int leveldiamond, int multipleCoin, int levelEndCoin) {
  ThemeManager& themes = ThemeManager::Instance();
  ShopManager& shop = ShopManager::Instance();
  // There may be no current level; play_type is then an empty text and the event is still sent.
  std::string_view playType = themes.currentLevel ? EnumName(themes.currentLevel->type) : std::string_view();
  ShopDataWeapon* weapon = shop.selectedWeapon();
  ShopDataMotorcycle* motor = shop.selectedMotorcycle();
  // A missing weapon or motorcycle is reported with an empty key here and level 0 below, so
  // nothing is read through a null pointer.
  std::string weaponKey = weapon ? weapon->key : std::string();
  std::string motorKey = motor ? motor->key : std::string();
  Track("gt_end_play", {{"play_type", playType},
                        {"result", EnumName(endPlayType)},
                        {"duration", RoundSeconds(duration)},
                        {"kill_num", kill_num},
                        {"rank", rank + 1},
                        {"equ1_id", weaponKey},
                        {"equ2_id", motorKey},
                        {"playermotorlevel", motor ? motor->level : 0},
                        {"playerweaponlevel", weapon ? weapon->level : 0}});
  Track("gt_end_result_play", {{"deathType", deathType},
                               {"continueTimes", continueTimes},
                               {"behavior", behavior},
                               {"leveldiamond", leveldiamond},
                               {"multipleCoin", multipleCoin},
                               {"levelEndCoin", levelEndCoin},
                               {"failTimes", themes.currentLevelfailedTimes()}});
}

// Reports a level that was left early, with "none" for death type and behavior and 0 for the three
// reward numbers. Both events are sent, but percentage lands in the unnamed parameter of
// TrackEndPlay and is not reported.
void GameManager::TrackEndPlay_Incomplete(float duration, int kill_num, float percentage, int rank, int continueTimes) {
  TrackEndPlay(EndPlayType::incomplete, duration, kill_num, percentage, rank, "none", continueTimes, "none", 0, 0, 0);
}

}  // namespace halvik
