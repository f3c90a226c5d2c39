/*
 * Holds the names of the tracking types and derives three lookup tables from the types' numeric
 * values. A type's value is its position in the name array, and the tables are filled by ranges of
 * that value, so the order of the names carries meaning. Each table is built on the first call of
 * its method and then stays unchanged for the life of the process. Only the attribution table
 * depends on configuration, which must therefore be in place before its first use.
 */
#include "platform/track_data.h"

#include <array>

#include "engine/log.h"
#include "platform/platform_settings.h"

namespace halvik {

namespace {

// Positions run from 0 to 153. A name inserted in the middle shifts all later ones and moves them
// across the ranges used below, so the order must follow the TrackType values. Too many names fail
// to compile, but too few do not: the remaining entries would be empty views.
constexpr std::array<std::string_view, TrackData::kTrackTypeCount> kNames{{
    "bossChallengePeopleCount",
    "bossChallengeTimes",
    "doubleRewardClaimTimes",
    "bigKnifeUserCount",
    "bigKnifeTrial",
    "bigEyeUserCount",
    "yellowDuckUserCount",
    "tractorUserCount",
    "revenue",
    "fearlessUserCount",
    "fearlessTrialTimes",
    "dailyTaskCompletionCount",
    "starWarsUserCount",
    "extremeChallengeUserCount",
    "nitrogenWheelchairUserCount",
    "nitrogenWheelchairTrial",
    "registration",
    "pirateCannonUserCount",
    "gameRevivalTimes",
    "hamStickUserCount",
    "wolfClubUserCount",
    "tigerMountainUserCount",
    "mysteryShopExchangeCount",
    "mysteryShopCriticalExchangeTimes",
    "mysteryShopFrenzyExchangeTimes",
    "mysteryShopGoldCoinExchangeTimes",
    "mysteryShopDiamondExchangeTimes",
    "firstLevelUserCount",
    "firstDaySignInCount",
    "seventhLevelUserCount",
    "seventySecondLevelUserCount",
    "seventhDaySignInCount",
    "thirdLevelUserCount",
    "thirtySixthLevelUserCount",
    "thirdDaySignInCount",
    "ninthLevelUserCount",
    "secondLevelUserCount",
    "secondDaySignInCount",
    "fifthLevelUserCount",
    "fifthDaySignInCount",
    "eighthLevelUserCount",
    "sixthLevelUserCount",
    "sixtyLevelUserCount",
    "sixthDaySignInCount",
    "eleventhLevelUserCount",
    "thirteenthLevelUserCount",
    "twelfthLevelUserCount",
    "fifteenthLevelUserCount",
    "tenthLevelUserCount",
    "fourteenthLevelUserCount",
    "fourthLevelUserCount",
    "fortyEighthLevelUserCount",
    "fourthDaySignInCount",
    "blueEagleUserCount",
    "expeditionUserCount",
    "expeditionTrial",
    "bottleUserCount",
    "bottleTrialTimes",
    "wolverineClawTrial",
    "rustUserCount",
    "sawHammerTrial",
    "bootUserCount",
    "leaperUserCount",
    "golfUserCount",
    "revvideo_5",
    "watchOverAd",
    "startLevel",
    "endLevel",
    "onClickPause",
    "onClickSetting",
    "onClickGoback",
    "onClickSignin",
    "onClickTask",
    "onClickExchange",
    "onClickDailyShare",
    "onClickStarWar",
    "onClickChallenge",
    "onClickChallengeBoss",
    "onPlayChallengeBossBtnClick",
    "onClickPopupPanelClose",
    "onClickBossDeadNoThanks",
    "onClickBossRebirthBuff_hostAtkUp",
    "onClickBossRebirthBuff_hostHpUp",
    "onClickBossRebirthBuff_rocketMore",
    "onClickBossRebirthBuff_bossAtkDown",
    "onClickBossRebirthBuff_bossHpDown",
    "onClickNormalDeadPlay",
    "onClickNormalDeadEnd",
    "onClickDefeatBossGetFreeReward",
    "onClickDefeatBossNoThanks",
    "onClickGemGetFreeReward",
    "onClickGemNoThanks",
    "onClickLotteryNoThanks",
    "onClickLotteryPlayAgain",
    "onClickLotteryGetFreeAgain",
    "onClickLotteryAgain",
    "onClickOneLifeNoThanks",
    "onClickOneLifeContinue",
    "onClickOneLifeEnd",
    "onClickOneLifeResultConfirm",
    "onClickOneLifeResultNext",
    "onClickNormalGetFreeReward",
    "onClickNormalNoThanks",
    "onClickTimeLimitGift",
    "onClickMotorcycleLeft",
    "onClickMotorcycleRight",
    "onClickMotorcycleGoBack",
    "onClickMotorcyclePlay",
    "onClickMotorcycleBuy",
    "onClickMotorcycleUpgrade",
    "onClickWeaponLeft",
    "onClickWeaponRight",
    "onClickWeaponGoBack",
    "onClickWeaponPlay",
    "onClickWeaponBuy",
    "onClickWeaponUpgrade",
    "onClickMotor",
    "onClickWeapon",
    "onClickHome",
    "onClickGrade",
    "onClickDailyShareClose",
    "onClickDailyPanelShare",
    "onClickFlagGetBoxClose",
    "onClickFlagGetBoxGet",
    "onClickUpgradeWeapon",
    "onClickUpgradeMotor",
    "onClickWeaponUpToMax",
    "onClickGemGetBoxClose",
    "onClickGemGetBoxGet",
    "onClickMessageBoxConfirm",
    "onClickMessageBoxCancel",
    "onClickBuyMysticShopGem",
    "onClickBuyMysticShopCoin",
    "onClickBuyMysticShopWeapon",
    "onClickBuyMysticShopMotor",
    "onClickOneLifePanelContinuePlay",
    "onClickOneLifePanelGetRewards",
    "onClickOneLifePanelAdPlay",
    "onClickOneLifePanelPlay",
    "onClickPauseContinue",
    "onClickPauseToMainMenu",
    "onClickRedeemConfirm",
    "onClickRedeemCancel",
    "onClickRewardPanelGet",
    "onClickMusicSwitch",
    "onClickSoundSwitch",
    "onClickSensitivityDrag",
    "onClickStarWarFree",
    "onClickTaskRefresh",
    "onClickTaskComplete",
    "onClickTrialPanelClose",
    "onClickTrialPanelGet",
    "onClickTrialPanelAdTrail",
    "onClickTrialPanelTrail",
}};

}  // namespace

// Gives an empty view for a value outside the array; value 16, for example, gives "registration".
// The views refer to string literals, so callers may keep them.
std::string_view TrackData::Name(TrackType type) {
  // The unsigned cast turns a negative value into a very large one, so the single comparison below
  // covers both ends of the range.
  auto index = static_cast<std::size_t>(type);
  return index < kNames.size() ? kNames[index] : std::string_view();
}

// The tokens are copied on the first call, so a later PlatformSettings::Use or Reset does not
// change this table.
const std::map<TrackData::TrackType, std::string>& TrackData::AttributionDictionary() {
  static const std::map<TrackType, std::string> table = [] {
    std::map<TrackType, std::string> built;
    const auto& tokens = PlatformSettings::Get().attributionTokens;
    // Inside the one-time initialiser, so the warning appears at most once per process.
    if (tokens.size() < 65) engine::Log::Warning("TrackData: fewer than 65 attribution tokens configured");
    // The table gets all 65 keys whatever the configuration holds. With 10 tokens, types 0 to 9
    // get theirs and 10 to 64 get an empty string; tokens beyond the 65th are ignored. A caller
    // finds a missing token by testing for an empty string, not for an absent key.
    for (int type = 0; type <= 64; ++type)
      built[static_cast<TrackType>(type)] = type < static_cast<int>(tokens.size()) ? tokens[static_cast<std::size_t>(type)] : std::string();
    return built;
  }();
  return table;
}

// Unlike the attribution table, this one has no entry for types from 64 up, so callers need a
// lookup that copes with an absent key.
const std::map<TrackData::TrackType, std::string>& TrackData::AnalyticsNameDictionary() {
  static const std::map<TrackType, std::string> table = [] {
    std::map<TrackType, std::string> built;
    // These three names are set by hand and differ from what Name returns for the same types; the
    // loop then starts at 3 and takes the rest from kNames.
    built[TrackType::bossChallengePeopleCount] = "test1";
    built[TrackType::bossChallengeTimes] = "test2";
    built[TrackType::doubleRewardClaimTimes] = "test3";
    // Stops at 63, "golfUserCount". Type 64, "revvideo_5", has an attribution token but no
    // analytics name.
    for (int type = 3; type <= 63; ++type) built[static_cast<TrackType>(type)] = std::string(kNames[static_cast<std::size_t>(type)]);
    return built;
  }();
  return table;
}

// Holds 89 types: the 86 from 68, "onClickPause", to 153, "onClickTrialPanelTrail", then three
// added by name. The list is not in numeric order, because those three stand before 68 in the name
// array; a binary search would not work on it.
const std::vector<TrackData::TrackType>& TrackData::wxTrackList() {
  static const std::vector<TrackType> list = [] {
    std::vector<TrackType> built;
    // The upper bound is a literal, so a name appended to kNames is not listed until this bound is
    // raised.
    for (int type = 68; type <= 153; ++type) built.push_back(static_cast<TrackType>(type));
    built.push_back(TrackType::watchOverAd);
    built.push_back(TrackType::startLevel);
    built.push_back(TrackType::endLevel);
    return built;
  }();
  return list;
}

}  // namespace halvik
