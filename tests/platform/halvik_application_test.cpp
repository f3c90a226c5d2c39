// The platform layer's shared parts and the stand-alone implementation the game runs with.
#include "platform/halvik_application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/image/texture2d.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "platform/halvik_application_standalone.h"
#include "platform/online_time.h"
#include "platform_fixture.h"
#include "support/log_watch.h"

namespace halvik {

namespace {

using Channel = HalvikApplication::Channel;

// Runs the stand-alone application against the fixture's substitute services. Operations that need
// a host are answered on the spot: purchases and advertisements call back before they return, and
// many others only write a log line, so the tests compare return values, callbacks and captured
// log text. State that must outlast a session goes through Prefs, where closing without a save
// loses what was written. Random availability is checked by repetition or with a generator of the
// same seed.
class HalvikApplicationTest : public platform_test::PlatformFixture {
 protected:
  void TearDown() override {
    // These slots are static and the tests fill them with lambdas that refer to their own locals,
    // so they must be empty before another test creates an application.
    HalvikApplication::addCrossPromotionClient = nullptr;
    HalvikApplication::addSoundPlayer = nullptr;
    PlatformFixture::TearDown();
  }
  HalvikApplicationImp& MakeApp() { return engine::Node::Create("root").Add<HalvikApplicationImp>(); }
  // Compares whole lines, so "ShowInterstitialAd:gift" does not count as "ShowInterstitialAd".
  int CountLines(const engine::LogCapture& capture, const std::string& text) {
    int count = 0;
    for (const auto& entry : capture.entries()) count += entry.text == text ? 1 : 0;
    return count;
  }
};

TEST_F(HalvikApplicationTest, CreationSetsUpTheRootObject) {
  std::vector<std::string> slots;
  // The slots are filled before MakeApp because they are called while the object is being created.
  HalvikApplication::addCrossPromotionClient = [&](engine::Node& node, const std::string& apiKey,
                                                   const std::string& channelName) {
    slots.push_back("promotion:" + node.name() + ":" + apiKey + ":" + channelName);
  };
  HalvikApplication::addSoundPlayer = [&](engine::Node& node) { slots.push_back("sound:" + node.name()); };

  // The node is made as "root" and takes its final name during creation, before the slots see it.
  auto& app = MakeApp();
  EXPECT_EQ(app.node().name(), "__obrinapplication__");
  EXPECT_EQ(app.node().scene(), &engine::Scenes::Survivors()) << "kept across scene loads";
  EXPECT_NE(app.node().Get<OnlineTime>(), nullptr);
  EXPECT_TRUE(app.CanIapByRemote());
  EXPECT_TRUE(app.CanAdsByRemote());
  EXPECT_FALSE(app.HasGettedADRewards());
  // The order matters too: promotion first, then sound.
  EXPECT_EQ(slots, (std::vector<std::string>{
                       "promotion:__obrinapplication__:" + platform_test::TestSettings().moreGameApiKey + ":brackfen_h5",
                       "sound:__obrinapplication__"}));

  // The host finds it by name.
  EXPECT_TRUE(engine::platform::NativeCallbacks::Deliver("__obrinapplication__", "callback_restoreFinished"));
}

TEST_F(HalvikApplicationTest, HapticsSwitchReadsOnOnlyForAStoredOne) {
  struct Case {
    std::optional<int> stored;
    bool on;
  };
  // No stored value means on, and so does 1; any other stored number tried here, 2 and -1
  // included, means off.
  for (Case c : {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    // Removes the value of the previous case, without which the absent case could not be told from
    // a stored one.
    engine::Prefs::DeleteAll();
    if (c.stored) engine::Prefs::SetInt("IsTapticImpactOpened", *c.stored);
    auto& app = MakeApp();
    EXPECT_EQ(app.IsTapticImpactOpened(), c.on) << (c.stored ? *c.stored : 99);
    EXPECT_EQ(app.mIsTapticImpactOpened, c.on);
    // The object survives scene loads, so each case has to remove its own before the next one is
    // made.
    engine::Destroy(app.node());
    Frames(1);
  }
  auto& app = MakeApp();
  app.SetIsTapticImpactOpened(false);
  EXPECT_FALSE(app.IsTapticImpactOpened());
  EXPECT_EQ(engine::Prefs::GetInt("IsTapticImpactOpened", 1), 0);
  engine::Prefs::Close();  // written without a save
  // Neither the 0 written above nor the -1 of the last case was saved, so the default of 1 comes
  // back.
  EXPECT_EQ(engine::Prefs::GetInt("IsTapticImpactOpened", 1), 1);
}

TEST_F(HalvikApplicationTest, DisableAdsStopsAdsAcrossRestarts) {
  auto& app = MakeApp();
  EXPECT_FALSE(app.AdsDisable());
  EXPECT_TRUE(app.IsBannerVisible());
  engine::LogCapture captured;
  app.DisableAds();
  EXPECT_TRUE(captured.Contains("HideBanner"));
  engine::Prefs::Close();  // a restart: the switch was saved
  EXPECT_TRUE(app.AdsDisable());
  captured.Clear();
  // Availability is otherwise a matter of chance in this implementation, so a single false would
  // prove little; fifty in a row show the switch at work.
  for (int i = 0; i < 50; ++i) {
    EXPECT_FALSE(app.IsInterstitialAdAvailable());
    EXPECT_FALSE(app.IsInterstitialAdAvailableForTag("x"));
    EXPECT_FALSE(app.IsNativeAdReady());
  }
  EXPECT_FALSE(app.IsBannerVisible());
  // Asking for the banner is ignored while ads are off, down to the log line.
  app.ShowBanner(true);
  EXPECT_FALSE(captured.Contains("ShowBanner"));
  int rewardedAvailable = 0;
  // Rewarded ads are not affected by the switch. They stay available about half the time, so 400
  // tries should give around 200, and the limits leave 50 on either side.
  for (int i = 0; i < 400; ++i) rewardedAvailable += app.IsIncentivizedAdAvailable() ? 1 : 0;
  EXPECT_GT(rewardedAvailable, 150);
  EXPECT_LT(rewardedAvailable, 250);
}

TEST_F(HalvikApplicationTest, PurchasesAreOwnedOnlyForAStoredOne) {
  auto& app = MakeApp();
  struct Case {
    int stored;
    bool owned;
  };
  // Only exactly 1 counts as owned, so other non-zero numbers do not grant the product.
  for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    engine::Prefs::SetInt("product", c.stored);
    EXPECT_EQ(app.IapHasPurchased("product"), c.owned) << c.stored;
  }
  EXPECT_FALSE(app.IapHasPurchased("never"));
}

TEST_F(HalvikApplicationTest, StandaloneBuyGrantsAtOnceAndAfterARestart) {
  auto& app = MakeApp();
  std::vector<std::string> heard;
  app.IapBuy("x", [&](bool ok, const std::string& id, const std::string& receipt) {
    heard.push_back((ok ? "ok:" : "failed:") + id + ":" + receipt);
  });
  // The callback has already run when IapBuy returns, with success and an empty receipt.
  EXPECT_EQ(heard, (std::vector<std::string>{"ok:x:"}));
  EXPECT_TRUE(app.IapHasPurchased("x"));
  // Anything unsaved is lost here, so the next check shows that the purchase was saved and not
  // just written.
  engine::Prefs::Close();
  EXPECT_TRUE(app.IapHasPurchased("x"));

  app.IapBuy("y", nullptr);  // without a callback nothing is recorded
  EXPECT_FALSE(app.IapHasPurchased("y"));

  bool restored = false;
  app.IapRestore([&](const std::vector<std::string>* ids, const std::vector<std::string>* receipts) {
    restored = true;
    // Null, not an empty list, is how this implementation reports that it has nothing to restore.
    EXPECT_EQ(ids, nullptr);
    EXPECT_EQ(receipts, nullptr);
  });
  EXPECT_TRUE(restored);
}

TEST_F(HalvikApplicationTest, StandaloneCompletesAdvertisementsAtOnce) {
  auto& app = MakeApp();
  engine::LogCapture captured;
  int interstitials = 0;
  std::vector<bool> rewards;
  app.ShowInterstitialAd([&] { ++interstitials; });
  app.ShowInterstitialAdForTag("gift", [&] { ++interstitials; });
  app.ShowIncentivizedAd([&](bool ok) { rewards.push_back(ok); });
  // The wait makes no difference here: the reward is granted before the call returns.
  app.ShowIncentivizedAd([&](bool ok) { rewards.push_back(ok); }, 5.0f);
  app.ShowIncentivizedAdForTag("continue", [&](bool ok) { rewards.push_back(ok); });
  app.ShowIncentivizedAdForTag("continue", [&](bool ok) { rewards.push_back(ok); }, 1.0f);
  EXPECT_EQ(interstitials, 2);
  EXPECT_EQ(rewards, (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(CountLines(captured, "ShowInterstitialAd"), 1);
  EXPECT_EQ(CountLines(captured, "ShowInterstitialAd:gift"), 1);
  // The tag does not appear in the rewarded line, so the tagged calls log the same text as the
  // others and all four count.
  EXPECT_EQ(CountLines(captured, "ShowIncentivizedAd"), 4);
}

TEST_F(HalvikApplicationTest, InterstitialWithoutCallbackLogsOnlyWhenAvailable) {
  auto& app = MakeApp();
  // Replay the same draws to know which calls come out available.
  engine::Random::Seed(77);
  engine::Rng twin(77);
  engine::LogCapture captured;
  int expected = 0;
  for (int i = 0; i < 40; ++i) {
    app.ShowInterstitialAd();
    // One draw per call, with 0 meaning available; a call that drew more or less often would put
    // the two streams out of step.
    expected += twin.Range(0, 2) == 0 ? 1 : 0;
  }
  EXPECT_EQ(CountLines(captured, "ShowInterstitialAd"), expected);
  // These two bounds make sure that the seed produced both outcomes, so neither branch goes
  // untested.
  EXPECT_GT(expected, 0);
  EXPECT_LT(expected, 40);
}

TEST_F(HalvikApplicationTest, StandaloneLogLines) {
  auto& app = MakeApp();
  struct Case {
    std::function<void()> call;
    std::string line;
  };
  // The expected text is compared in full, spaces included. Share with a path alone uses an empty
  // message, which is why its line begins with the separator.
  const Case cases[] = {
      {[&] { app.ManuallyInitializeAds(HalvikApplication::AdsType::OBRIN_HEYZAP_ADS); }, "手动初始化广告: OBRIN_HEYZAP_ADS"},
      {[&] { app.ManuallyInitializeAds(HalvikApplication::AdsType::OBRIN_APPLOVING_ADS); },
       "手动初始化广告: OBRIN_APPLOVING_ADS"},
      {[&] { app.ShowBanner(false, "home"); }, "ShowBanner"},
      {[&] { app.HideBanner(); }, "HideBanner"},
      {[&] { app.SendEmail("Hi", "a@b.c", "Body"); }, "SendEmail: subject:Hi  recipients:a@b.c emailBody:Body"},
      {[&] { app.SetKeyValue2NativeCode("play_lev", "12"); }, "向原生代码写入 Key:play_lev Value:12"},
      {[&] { app.QuitApp(); }, "QuitApp"},
      {[&] { app.RateByUrl(); }, "RateByUrl"},
      {[&] { app.RateInGame(); }, "RateInGame"},
      {[&] { app.Share("look", "/tmp/a.png"); }, "look -  /tmp/a.png"},
      {[&] { app.Share("/tmp/b.png"); }, " -  /tmp/b.png"},
      {[&] { app.InitStelvarAdConfigWithGameAccountId("acc", true, 1, [] { FAIL() << "never called"; }); },
       "InitStelvarAdConfigWithGameAccountId:  gameAccountId:acc  completeTask:True  isPaid:1 "},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so the count of one shows that the call logs its line and
    // nothing else.
    engine::LogCapture captured;
    c.call();
    ASSERT_EQ(captured.entries().size(), 1u) << c.line;
    EXPECT_EQ(captured.entries()[0].text, c.line);
  }
  EXPECT_FALSE(engine::App::QuitRequested()) << "QuitApp keeps the application running";
}

TEST_F(HalvikApplicationTest, StandaloneAnswersOfTheOtherOperations) {
  auto& app = MakeApp();
  EXPECT_EQ(app.GetBannerHeight(), 100);
  EXPECT_FALSE(app.CanRateInGame());
  EXPECT_TRUE(app.IapCanBuy());
  EXPECT_TRUE(app.GetStelvarAdConfigWithPlacementID("p").empty());
  EXPECT_FALSE(app.FacebookHasAuthorized());
  EXPECT_EQ(app.FacebookUserId(), "none");
  std::string facebook;
  // Login fails at once and hands over the same "none" that FacebookUserId returns.
  app.FacebookLogin([&](bool ok, const std::string& id) { facebook = (ok ? "ok:" : "no:") + id; });
  EXPECT_EQ(facebook, "no:none");
  std::optional<HalvikApplication::RealNameVerifiedResult> verified;
  // The answer comes without any host: the player counts as a verified adult.
  app.DealRealNameVerified([&](HalvikApplication::RealNameVerifiedResult result) { verified = result; });
  EXPECT_EQ(verified, HalvikApplication::RealNameVerifiedResult::SuccForAdult);
  EXPECT_EQ(app.udid(), "fake-device");
  EXPECT_EQ(app.appTag(), "");
  // The tag is read from the store at each call, so the same object sees the new value.
  engine::Prefs::SetString("app_tag", "1001-fennick");
  EXPECT_EQ(app.appTag(), "1001-fennick");
  EXPECT_TRUE(app.appTrackingTransparencyEnable());

  app.TapticImpact(HalvikApplication::TapticImpactType::Medium);
  EXPECT_EQ(haptics->pulses().size(), 1u);
}

TEST_F(HalvikApplicationTest, ChannelFromTheStore) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "channel \"Android_GooglePlay\" names no channel; using brack");
  testing_support::ExpectLog(engine::LogLevel::Warning, "channel \"steam\" names no channel; using brackfen_h5");
  testing_support::ExpectLog(engine::LogLevel::Warning, "channel \"20\" names no channel; using brackfen_h5");
  testing_support::ExpectLog(engine::LogLevel::Warning, "channel \"\" names no channel; using brackfen_h5");
  auto& app = MakeApp();
  struct Case {
    std::optional<std::string> stored;
    Channel channel;
    bool logs;
  };
  // A stored channel may be a name or its number as text: "7" gives android_stelvar and "0" gives
  // none. Text that fits neither, such as "20" or the empty string, falls back to brackfen_h5 with
  // a warning, while an absent key does so silently.
  const Case cases[] = {
      {std::nullopt, Channel::brackfen_h5, false},
      {"android_googleplay", Channel::android_googleplay, false},
      {"7", Channel::android_stelvar, false},
      {"0", Channel::none, false},
      {"ios_appstore", Channel::ios_appstore, false},
      {"Android_GooglePlay", Channel::brackfen_h5, true},  // case-sensitive
      {"steam", Channel::brackfen_h5, true},
      {"20", Channel::brackfen_h5, true},
      {"", Channel::brackfen_h5, true},
  };
  for (const Case& c : cases) {
    // The first case needs the key to be absent, not empty, since the two differ in the warning.
    engine::Prefs::DeleteKey("channel");
    if (c.stored) engine::Prefs::SetString("channel", *c.stored);
    engine::LogCapture captured;
    EXPECT_EQ(app.channel(), c.channel) << c.stored.value_or("(absent)");
    EXPECT_EQ(app.channel(), c.channel) << "read anew";
    // Each case reads the channel twice but expects one warning at most, so a bad value is not
    // reported again on the second read.
    EXPECT_EQ(captured.Count(engine::LogLevel::Warning), c.logs ? 1 : 0) << c.stored.value_or("(absent)");
  }
  EXPECT_EQ(ChannelName(Channel::brackfen_h5), "brackfen_h5");
}

TEST_F(HalvikApplicationTest, LeaderboardsAreNotSupported) {
  auto& app = MakeApp();
  // Sign-in is made to succeed, so the refusals below come from missing leaderboard support and
  // not from a failed login.
  social->SetSignInResult(true);
  app.Login();
  EXPECT_EQ(social->authenticateCount(), 1);
  EXPECT_TRUE(social->IsAuthenticated());
  EXPECT_FALSE(app.leaderboardSupported());
  EXPECT_FALSE(app.ShowLeaderboard());
  app.ReportScoreToLeaderboard(100, "board");
  // The score is dropped before it reaches the social service.
  EXPECT_TRUE(social->scores().empty());
  EXPECT_EQ(social->leaderboardShows(), 0);
}

TEST_F(HalvikApplicationTest, SharingAnImageWritesItFirst) {
  auto& app = MakeApp();
  engine::Texture2D image(2, 2);
  engine::LogCapture captured;
  app.Share("score", image);
  auto file = engine::App::DataDir() / "temp_share_image.png";
  EXPECT_TRUE(std::filesystem::exists(file));
  // A PNG file starts with an 8-byte signature, so a larger size means that data follows it.
  EXPECT_GT(std::filesystem::file_size(file), 8u);
  // The image version passes on the path of the file it wrote, in the same line format as sharing
  // a path.
  EXPECT_TRUE(captured.Contains("score -  " + file.string()));
}

TEST_F(HalvikApplicationTest, NotificationOperationsReachTheDevice) {
  auto& app = MakeApp();
  app.RegisterLocalNotification();
  app.AddLocalNotification("come back", 60);
  app.ClearAllLocalNotifications();
  EXPECT_EQ(notifications->registerCount(), 1);
  EXPECT_EQ(notifications->clearCount(), 1);
  // The notification added above must be gone, because the clear came after it.
  EXPECT_TRUE(notifications->pending().empty());
}

TEST_F(HalvikApplicationTest, TotalOnlineTimeComesFromTheCounter) {
  // Stored before the application exists, so that its counter starts from 100; 60 frames of 1/60 s
  // then add one second, which gives 101.
  engine::Prefs::SetFloat(OnlineTime::kStoreKey, 100);
  auto& app = MakeApp();
  Frames(60);
  EXPECT_NEAR(app.TotalOnlineTime(), 101.0f, 0.01f);
}

}  // namespace

}  // namespace halvik
