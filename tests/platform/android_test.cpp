// The Android implementation's flows, driven by the host's callbacks as the host would deliver them.
#include "platform/halvik_application_android.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "platform/waitting_dialog.h"
#include "platform_fixture.h"
#include "support/log_watch.h"

namespace halvik {

namespace {

using engine::platform::NativeCallbacks;

// The overlay's layout, arriving when the test says.
class ManualLayout : public WaittingDialog::Layout {
 public:
  // Only keeps the callback, so the overlay counts as loading until the test calls Arrive.
  void Load(std::function<void(engine::Node*)> arrived) override {
    ++loads;
    pending = std::move(arrived);
  }
  void SetAlpha(engine::Node&, float) override {}
  void Arrive() {
    // The callback is moved out and the field emptied before the call, so a Load made from inside
    // it can store a new callback without losing it. Arrive needs a Load before it: calling an
    // empty std::function throws.
    auto arrived = std::move(pending);
    pending = nullptr;
    arrived(&engine::Node::Create("WaittingDialog"));
  }
  int loads = 0;
  std::function<void(engine::Node*)> pending;
};

// Gives each test one Android application object with a hand-driven overlay layout. Tests either
// call the callbacks on it directly or send them through Host, by object name, and then step a
// frame before they look at the result.
class AndroidTest : public platform_test::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    WaittingDialog::UseLayout(layout);
    app = &engine::Node::Create("root").Add<HalvikApplicationAndroidImp>();
  }
  void TearDown() override {
    // The base teardown runs first, so the layout is still installed while it does its work.
    PlatformFixture::TearDown();
    WaittingDialog::UseLayout(nullptr);
  }
  void Host(const char* method, std::optional<std::string> argument = {}) {
    NativeCallbacks::Send("__obrinapplication__", method, std::move(argument));
  }
  // Frames of 1/60 s until `seconds` of real time have passed.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  std::shared_ptr<ManualLayout> layout = std::make_shared<ManualLayout>();
  HalvikApplicationAndroidImp* app = nullptr;
};

TEST_F(AndroidTest, OperationsAnswerWithoutAHost) {
  EXPECT_EQ(app->node().name(), "__obrinapplication__");
  EXPECT_EQ(app->channel(), HalvikApplication::Channel::none);
  EXPECT_EQ(app->appTag(), "");
  EXPECT_EQ(app->udid(), "");
  EXPECT_FALSE(app->IsBannerVisible());
  EXPECT_FALSE(app->IsInterstitialAdAvailable());
  EXPECT_FALSE(app->IsIncentivizedAdAvailable());
  EXPECT_FALSE(app->IsNativeAdReady());
  EXPECT_FALSE(app->CanRateInGame());
  EXPECT_FALSE(app->ShowLeaderboard());
  EXPECT_EQ(app->GetBannerHeight(), 0);
  EXPECT_TRUE(app->GetStelvarAdConfigWithPlacementID("p").empty());
  // Unlike the queries above, which answer with false, zero or empty values, the Facebook calls
  // throw.
  EXPECT_THROW(app->FacebookHasAuthorized(), std::logic_error);
  EXPECT_THROW(app->FacebookLogin(nullptr), std::logic_error);
  app->Login();
  EXPECT_EQ(social->authenticateCount(), 0);
  // Checked last so that it covers the calls made above, Login included.
  EXPECT_TRUE(bridge->calls().empty()) << "it issues no request to the host";
}

TEST_F(AndroidTest, InterstitialsCompleteAtOnceSinceNoneIsAvailable) {
  int completed = 0;
  app->ShowInterstitialAd([&] { ++completed; });
  app->ShowInterstitialAdForTag("home", [&] { ++completed; });
  app->ShowInterstitialAd();
  // Three requests but two completions: the third passes no callback and must simply do nothing.
  EXPECT_EQ(completed, 2);
  EXPECT_FALSE(app->onDidHideAd.HasListeners());
}

// The host's notices after a rewarded request, and what the caller hears and when.
TEST_F(AndroidTest, RewardedCallerHearsOnceWhateverTheNoticeOrder) {
  struct Notice {
    float at;  // seconds after the request
    const char* method;
  };
  struct Case {
    const char* name;
    std::vector<Notice> notices;
    // Seconds after the close during which a late reward still counts; 0 settles the result at the
    // close itself.
    float wait;
    std::optional<bool> result;
    float heardAt;  // seconds after the request
  };
  // With a close at 1.0 and a wait of 2.0 the deadline is 3.0. A reward at 2.0 is heard then as
  // true, one at 3.5 comes too late and the caller has already heard false at 3.0. A failure
  // notice at 1.5 ends the wait early.
  const Case cases[] = {
      {"reward then close",
       {{0.1f, "callback_didShowAdWithTag"}, {0.5f, "callback_didCompleteAdWithTag"}, {1.0f, "callback_didHideAdWithTag"}},
       2.0f, true, 1.0f},
      {"close, then reward within the wait",
       {{0.1f, "callback_didShowAdWithTag"}, {1.0f, "callback_didHideAdWithTag"}, {2.0f, "callback_didCompleteAdWithTag"}},
       2.0f, true, 2.0f},
      {"close and no notice",
       {{0.1f, "callback_didShowAdWithTag"}, {1.0f, "callback_didHideAdWithTag"}},
       2.0f, false, 3.0f},
      {"failed notice after the close",
       {{0.1f, "callback_didShowAdWithTag"}, {1.0f, "callback_didHideAdWithTag"}, {1.5f, "callback_didFailToCompleteAdWithTag"}},
       2.0f, false, 1.5f},
      {"reward after the wait is over",
       {{0.1f, "callback_didShowAdWithTag"}, {1.0f, "callback_didHideAdWithTag"}, {3.5f, "callback_didCompleteAdWithTag"}},
       2.0f, false, 3.0f},
      {"no wait at all",
       {{0.1f, "callback_didShowAdWithTag"}, {1.0f, "callback_didHideAdWithTag"}, {1.2f, "callback_didCompleteAdWithTag"}},
       0.0f, false, 1.0f},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<bool, double>> heard;
    double start = engine::Time::unscaledTime();
    app->ShowIncentivizedAd([&](bool ok) { heard.emplace_back(ok, engine::Time::unscaledTime() - start); }, c.wait);
    std::size_t next = 0;
    // Five seconds run past the latest notice (3.5) and the latest deadline (3.0), so a second
    // call to the caller would show up in the count.
    for (int frame = 0; frame < 5 * 60; ++frame) {
      // Measured from the request. The small tolerance below lets a notice due exactly on a frame
      // go out in that frame despite rounding.
      double now = engine::Time::unscaledTime() - start;
      while (next < c.notices.size() && c.notices[next].at <= now + 1e-6) Host(c.notices[next++].method);
      Frames(1);
    }
    ASSERT_EQ(heard.size(), c.result ? 1u : 0u) << c.name;
    EXPECT_EQ(heard[0].first, *c.result) << c.name;
    // 0.06 s is a little over three frames, which leaves room for a notice to wait for a frame
    // boundary and then be delivered.
    EXPECT_NEAR(heard[0].second, c.heardAt, 0.06) << c.name;
    // The same object serves the next case, so a listener left behind would react to that case's
    // notices too.
    EXPECT_FALSE(app->onDidHideAd.HasListeners()) << c.name;
    EXPECT_FALSE(app->onDidCompleteAdRewards.HasListeners()) << c.name;
  }
}

TEST_F(AndroidTest, TheRewardWaitRunsOnRealTimeWhileTheGameIsPaused) {
  std::optional<bool> heard;
  app->ShowIncentivizedAdForTag("revive", [&](bool ok) { heard = ok; });  // the default wait: 2 s
  // Stops scaled time; the frames below still advance unscaled time, on which the wait must run.
  engine::Time::SetScale(0);
  app->callback_didShowAdWithTag();
  app->callback_didHideAdWithTag();
  EXPECT_TRUE(app->rewardedCompletionPending());
  // 1.9 s and then 0.2 s more put the two checks on either side of the 2 s deadline.
  Seconds(1.9f);
  EXPECT_FALSE(heard);
  Seconds(0.2f);
  EXPECT_EQ(heard, false);
}

TEST_F(AndroidTest, ANewRewardedRequestReplacesTheWaitingOne) {
  std::vector<std::string> heard;
  app->ShowIncentivizedAd([&](bool ok) { heard.push_back(std::string("first:") + (ok ? "1" : "0")); }, 2.0f);
  app->callback_didShowAdWithTag();
  app->callback_didHideAdWithTag();
  // Arrives while the first request is waiting after its close. That wait is dropped without an
  // answer, so the first caller hears nothing, not even false.
  app->ShowIncentivizedAd([&](bool ok) { heard.push_back(std::string("second:") + (ok ? "1" : "0")); }, 2.0f);
  // Longer than the first wait. The second request has not been closed yet, so it has no wait
  // running and stays silent as well.
  Seconds(3);
  EXPECT_TRUE(heard.empty()) << "the first wait was cancelled";
  app->callback_didCompleteAdWithTag();
  app->callback_didHideAdWithTag();
  EXPECT_EQ(heard, (std::vector<std::string>{"second:1"}));
}

TEST_F(AndroidTest, APurchaseShowsTheBusyOverlayUntilTheHostAnswers) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "callback_completeTransaction: no purchase is pending; ignore");
  std::vector<std::string> results;
  auto buy = [&](const std::string& id) {
    app->IapBuy(id, [&](bool ok, const std::string& product, const std::string& receipt) {
      results.push_back((ok ? "ok:" : "failed:") + product + ":" + receipt);
    });
  };
  buy("gems");
  EXPECT_EQ(app->LastIapProductIdentifier(), "gems");
  EXPECT_EQ(layout->loads, 1);
  // The layout arrives while the purchase is still pending, so the overlay really appears and has
  // to be taken down by the answer.
  layout->Arrive();
  ASSERT_NE(WaittingDialog::instance(), nullptr);

  Host("callback_completeTransaction", "r1");
  Frames(1);
  EXPECT_EQ(results, (std::vector<std::string>{"ok:gems:r1"}));
  EXPECT_TRUE(app->IapHasPurchased("gems"));
  Seconds(0.5f);
  EXPECT_EQ(WaittingDialog::instance(), nullptr) << "hidden after the answer";

  buy("vip");
  // Here the answer comes before the layout has arrived, so there is no overlay to hide yet.
  Host("callback_failedTransaction");
  Frames(1);
  EXPECT_EQ(results.back(), "failed:vip:");
  EXPECT_FALSE(app->IapHasPurchased("vip"));
  EXPECT_EQ(layout->loads, 2);
  // The load is not cancelled by the hide; the overlay must instead be dropped once the layout
  // arrives.
  EXPECT_EQ(WaittingDialog::loading(), true);
  layout->Arrive();
  Frames(1);
  EXPECT_EQ(WaittingDialog::instance(), nullptr) << "a hide during the load keeps it hidden";

  // Both purchases are answered, so this one only logs the expected warning and reaches no
  // callback.
  Host("callback_completeTransaction", "late");
  Frames(1);
  EXPECT_EQ(results.size(), 2u) << "no purchase is pending any more";
}

TEST_F(AndroidTest, PurchasesNeedTheRemoteSwitch) {
  EXPECT_TRUE(app->IapCanBuy());
  int restores = 0;
  // The callback runs before IapRestore returns, with a null id list rather than an empty one.
  app->IapRestore([&](const std::vector<std::string>* ids, const std::vector<std::string>*) {
    ++restores;
    EXPECT_EQ(ids, nullptr);
  });
  EXPECT_EQ(restores, 1);
}

TEST_F(AndroidTest, RealNameVerificationWaitsForTheHost) {
  std::vector<int> results;
  app->DealRealNameVerified([&](HalvikApplication::RealNameVerifiedResult r) { results.push_back(static_cast<int>(r)); });
  // The offset of 100 tells the two callers apart: the host's "-3" gives 97 from this one and
  // would give -3 from the first.
  app->DealRealNameVerified([&](HalvikApplication::RealNameVerifiedResult r) { results.push_back(100 + static_cast<int>(r)); });
  EXPECT_TRUE(results.empty());
  Host("callback_realNameVerified", "-3");
  Frames(1);
  EXPECT_EQ(results, (std::vector<int>{97})) << "the latest caller, once";
  // The callback was used up by the first answer, so a second answer adds nothing.
  Host("callback_realNameVerified", "1");
  Frames(1);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(AndroidTest, PublisherConfigurationOnlyOnItsChannel) {
  bool called = false;
  // The application's channel is none in this fixture, so the request is ignored: no delayed call
  // is scheduled, and the callback is still silent after two seconds.
  app->InitStelvarAdConfigWithGameAccountId("acc", false, 0, [&] { called = true; });
  Seconds(2);
  EXPECT_FALSE(called);
  EXPECT_FALSE(app->IsDelayedCallPending("OnStelvarAdConfigDelayCallback"));
}

}  // namespace

}  // namespace halvik
