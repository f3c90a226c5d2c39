/*
 * Exercises GameManager's ad entry points against the fixture's app object, which counts what it
 * was asked to show. An interstitial has to clear several checks (placement open, cool-down over,
 * enough levels, daily count left), and the tests open or close them one after another and watch
 * the answer change. Reward videos answer through two EventController events, which the tests
 * raise by hand. Init() comes first in every test, as the launch from which the cool-down counts.
 */
#include <gtest/gtest.h>

#include "engine/time.h"
#include "platform/event_controller.h"
#include "progression_fixture.h"

namespace halvik {

namespace progression_test {
namespace {

using Tag = GameManager::eAdsTag;

class AdsTest : public ProgressionFixture {
 protected:
  // Runs frames at 60 per second instead of jumping the clock, so Seconds(61) is 3660 updates and
  // just clears the 60 second cool-down.
  void Seconds(int seconds) { Frames(seconds * 60, 1.0f / 60); }
  void CompleteLevels(int count) {
    for (int i = 0; i < count; ++i) ThemeManager::Instance().CompleteGame();
  }
  // The local counter is captured by reference and checked at once, so the callback has to run
  // before PlayInterstitialAd returns. It must run once whether or not an ad was shown; the app's
  // show counter tells the two apart.
  bool Interstitial(Tag tag = Tag::inter_end) {
    int calls = 0;
    int shown = app->interstitialsShown;
    GameManager::PlayInterstitialAd(tag, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    return app->interstitialsShown > shown;
  }
};

TEST_F(AdsTest, RecordsUseDefaultsAndAbPrefix) {
  Init();
  ASSERT_EQ(GameManager::AdsCIs.size(), 38u);
  const auto& info = GameManager::AdsCIs.at(Tag::inter_end);
  EXPECT_TRUE(info.open);
  EXPECT_EQ(info.maxTimes, 99999);
  EXPECT_EQ(info.cdSeconds, 60);
  EXPECT_EQ(info.openLevel, 5);
  EXPECT_EQ(info.name, ABTestManager::abtValue() + "_inter_end");
  // The daily counter's key is the name followed by the day number, so a new day starts on a key
  // of its own.
  EXPECT_EQ(info.days(), info.name + std::to_string(GameManager::nowDay()));
  EXPECT_EQ(info.dayRemainTimes(), 99999);
  EXPECT_EQ(GameManager::AdsTag2AdType(Tag::reward_game_continue), GameManager::eTrack_ad_position_type::revive);
  EXPECT_EQ(GameManager::AdsTag2AdType(Tag::reward_shop_motor_unlock), GameManager::eTrack_ad_position_type::lottery);
  EXPECT_EQ(GameManager::AdsTag2AdType(Tag::native_end), GameManager::eTrack_ad_position_type::lottery);
}

TEST_F(AdsTest, InterstitialGateCooldownLevelAndDailyCount) {
  Init();
  CompleteLevels(4);
  Seconds(30);
  EXPECT_FALSE(Interstitial());  // cool-down from launch
  EXPECT_EQ(Last("gt_ad_show_end")->Param("result"), "failed");
  // 30 + 31 seconds puts the launch cool-down behind, which leaves the level check as the cause of
  // the next refusal.
  Seconds(31);
  EXPECT_FALSE(Interstitial());  // 4 levels < openLevel 5
  CompleteLevels(1);
  EXPECT_TRUE(Interstitial());
  EXPECT_EQ(Last("gt_ad_show_end")->Param("result"), "success");
  EXPECT_EQ(GameManager::sLastPlayAdsTag, Tag::inter_end);
  EXPECT_EQ(app->nativeValues.back(), (std::pair<std::string, std::string>{"rit_scene_describe", "6"}));
  // One show was taken off 99999; the two refusals before it cost nothing.
  EXPECT_EQ(GameManager::AdsCIs.at(Tag::inter_end).dayRemainTimes(), 99998);
  EXPECT_FALSE(Interstitial());  // cool-down since the last one
  Seconds(61);
  app->interstitialAvailable = false;
  EXPECT_FALSE(Interstitial());
}

TEST_F(AdsTest, DailyCountResetsAtMidnightAndRestart) {
  Init();
  CompleteLevels(5);
  GameManager::AdsCIs.at(Tag::inter_end).maxTimes = 2;
  // maxTimes is what an unwritten day reads, while today's remainder is a value of its own, so the
  // test lowers both to 2.
  GameManager::AdsCIs.at(Tag::inter_end).SetDayRemainTimes(2);
  for (int i = 0; i < 2; ++i) {
    Seconds(61);
    EXPECT_TRUE(Interstitial());
  }
  // The cool-down is over again, so the spent daily count is what refuses this call.
  Seconds(61);
  EXPECT_FALSE(Interstitial());
  engine::Clock::Advance(12 * 3600);  // next local day: its key is absent and reads as maxTimes
  Seconds(61);
  EXPECT_TRUE(Interstitial());
  // 2 for the new day, less the show just made.
  EXPECT_EQ(GameManager::AdsCIs.at(Tag::inter_end).dayRemainTimes(), 1);
}

TEST_F(AdsTest, ClosedPlacementNeverShows) {
  Init();
  CompleteLevels(5);
  Seconds(61);
  GameManager::AdsCIs.at(Tag::inter_challenge_end).open = false;
  EXPECT_FALSE(Interstitial(Tag::inter_challenge_end));
  // Same levels and time, another placement: the open flag counts per placement, and the refused
  // call did not start a cool-down.
  EXPECT_TRUE(Interstitial(Tag::inter_newyear_end));
}

// The request leaves a listener on each of two events: the watch report pays, the close report
// runs the second callback. Both are gone afterwards, so a later video cannot pay this callback
// again.
TEST_F(AdsTest, WatchedVideoPaysCountsAndStartsInterstitialCooldown) {
  Init();
  CompleteLevels(5);
  Seconds(61);
  std::vector<std::string> order;
  GameManager::PlayRewardsVideoAds(
      Tag::reward_gem_getfree, [&](bool ok) { order.push_back(ok ? "paid" : "unpaid"); }, [&] { order.push_back("closed"); });
  EXPECT_EQ(Last("gt_ad_button_click")->Param("ad_position"), "reward_gem_getfree");
  EXPECT_EQ(EventController::rewardVideoWatchOverEvent.size(), 1u);
  EventController::rewardVideoWatchOverEvent.Invoke(true);
  EventController::adsVideoCloseEvent.Invoke();
  EXPECT_EQ(order, (std::vector<std::string>{"paid", "closed"}));
  EXPECT_EQ(GameManager::playRewardsVideoTimes(), 1);
  EXPECT_EQ(EventController::rewardVideoWatchOverEvent.size(), 0u);
  EXPECT_EQ(EventController::adsVideoCloseEvent.size(), 0u);
  EXPECT_FALSE(Interstitial());  // the video started the cool-down
  Reopen();
  // The count is read back after a restart.
  EXPECT_EQ(GameManager::playRewardsVideoTimes(), 1);
}

// A pending pair is replaced, not queued. If the first listener stayed on, one watched video would
// pay twice.
TEST_F(AdsTest, SecondRequestReplacesPendingPairAndListensOnce) {
  Init();
  int first = 0, second = 0;
  GameManager::PlayRewardsVideoAds(Tag::reward_game_continue, [&](bool) { ++first; });
  GameManager::PlayRewardsVideoAds(Tag::reward_game_continue, [&](bool) { ++second; });
  EXPECT_EQ(EventController::rewardVideoWatchOverEvent.size(), 1u);
  EXPECT_EQ(EventController::adsVideoCloseEvent.size(), 1u);
  EventController::rewardVideoWatchOverEvent.Invoke(true);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(AdsTest, NoVideoAvailableAnswersFalseAtOnceWithToast) {
  Init();
  app->rewardedAvailable = false;
  std::vector<float> volumes;
  auto previousVolume = HalvikApplication::setMasterAudioVolume;
  HalvikApplication::setMasterAudioVolume = [&](float v) { volumes.push_back(v); };
  std::string toast;
  ProgressionServices::showToast = [&](const std::string& text, float, int, float) { toast = text; };
  std::vector<bool> results;
  GameManager::PlayRewardsVideoAds(Tag::reward_gem_getfree, [&](bool ok) { results.push_back(ok); });
  // Put back before volumes leaves scope, because the hook is global and its lambda refers to that
  // local.
  HalvikApplication::setMasterAudioVolume = previousVolume;
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(toast, "No video");
  // No volume change at all, so the game is not muted for a video that will not start.
  EXPECT_TRUE(volumes.empty());
  EXPECT_EQ(EventController::rewardVideoWatchOverEvent.size(), 0u);
}

TEST_F(AdsTest, UnwatchedReportShowsToast) {
  Init();
  std::string toast;
  ProgressionServices::showToast = [&](const std::string& text, float, int, float) { toast = text; };
  std::vector<bool> results;
  GameManager::PlayRewardsVideoAds(Tag::reward_gem_getfree, [&](bool ok) { results.push_back(ok); });
  EventController::rewardVideoWatchOverEvent.Invoke(false);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(toast, "No video");
  // A false report pays nothing and leaves the video count at 0.
  EXPECT_EQ(GameManager::playRewardsVideoTimes(), 0);
}

TEST_F(AdsTest, AdRemovalAndRestore) {
  Init();
  app->SetAdsDisable(true);
  int calls = 0;
  // With ads already disabled, RemoveAds neither calls back nor tracks a click.
  GameManager::RemoveAds([&](bool) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Count("gt_noAdsClick"), 0);
  app->restoreAnswersNull = true;
  // With restoreAnswersNull set, Restore still calls back once and tracks a result of False.
  GameManager::Restore([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Last("gt_restoreClick")->Param("result"), "False");
}

TEST_F(AdsTest, RestoreOfUnknownProductGrantsNoItem) {
  Init();
  // The reports reach the item directly and then through the app's event; neither path may mark it
  // owned.
  ShopDataMotorcycle* m2 = ShopManager::Instance().motorcycleDic.at("m2");
  m2->OnIapRestored("", "");
  m2->OnIapRestored("some.product", "");
  app->onIapRestored.Invoke("", "");
  EXPECT_FALSE(m2->getted);
}

TEST_F(AdsTest, NativeAdGateMovesTheWindow) {
  Init();
  engine::Node& window = engine::Node::Create("window");
  engine::Node& confirm = engine::Node::Create("confirm", &window);
  CompleteLevels(4);
  Seconds(61);
  // -1 serves as the not-shown mark, which a refused call must leave alone.
  GameManager::ShowNativeAd(&window);
  EXPECT_EQ(app->nativePixels, -1);  // 4 levels < openLevel 5
  CompleteLevels(1);
  GameManager::ShowNativeAd(&window);
  EXPECT_EQ(app->nativePixels, 270);
  EXPECT_FLOAT_EQ(window.localPosition().y, 200);
  EXPECT_FLOAT_EQ(confirm.localPosition().y, -600);
  EXPECT_EQ(GameManager::AdsCIs.at(Tag::native_end).dayRemainTimes(), 99998);
  GameManager::HideNativeAd();
  // Sets the mark again so that a show during the cool-down would be noticed.
  app->nativePixels = -1;
  GameManager::ShowNativeAd(nullptr);  // cool-down since the hide
  EXPECT_EQ(app->nativePixels, -1);
}

}  // namespace
}  // namespace progression_test

}  // namespace halvik
