// The host's callbacks on "__obrinapplication__": delivery by name on the main thread, the field splits,
// and what each callback writes and raises.
#include <gtest/gtest.h>

#include <thread>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "platform/halvik_application_standalone.h"
#include "platform_fixture.h"
#include "support/log_watch.h"

namespace halvik {

namespace {

using engine::platform::NativeCallbacks;
using App = HalvikApplication;

// Checks how the host's callbacks reach the application and what they leave behind. Each test
// starts with a new HalvikApplicationImp, subscribes lambdas that record what was raised, then
// fires callbacks through NativeCallbacks or by calling the methods directly. Send holds a call
// until the next frame, while Deliver has run the handler by the time it returns. Recorded events,
// warnings and stored purchases are then compared, so a dropped text must leave one warning and no
// event.
class NativeCallbacksTest : public platform_test::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    app = &engine::Node::Create("root").Add<HalvikApplicationImp>();
  }
  void TearDown() override {
    // The hook is static and outlives the test, and one test stores a lambda there that refers to
    // its local vector. Clearing it before the base teardown keeps later volume changes from
    // writing to a vector that no longer exists.
    HalvikApplication::setMasterAudioVolume = nullptr;
    PlatformFixture::TearDown();
  }
  HalvikApplicationImp* app = nullptr;
};

// Exposes the purchase in progress, as an implementation sets it.
class Buyer : public HalvikApplicationImp {
 public:
  void Pending(std::string id) { SetLastIapProductIdentifier(std::move(id)); }
};

TEST_F(NativeCallbacksTest, CallsFromAnyThreadArriveOnTheNextFrame) {
  // A default thread id stands for no thread, so it serves here as the mark for "not called yet".
  std::thread::id heardOn;
  app->onIapRestoreFinished.Add([&] { heardOn = std::this_thread::get_id(); });
  std::thread host([] { NativeCallbacks::Send("__obrinapplication__", "callback_restoreFinished"); });
  // Joining first guarantees that Send has returned, so the empty id below proves the call was
  // queued rather than run on the sending thread. It also makes reading heardOn from this thread
  // free of a data race.
  host.join();
  EXPECT_EQ(heardOn, std::thread::id());
  Frames(1);
  EXPECT_EQ(heardOn, std::this_thread::get_id());
}

TEST_F(NativeCallbacksTest, UnknownMethodsAndObjectsAreLoggedAndDropped) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "native call __obrinapplication__.callback_unknown: no receiv");
  testing_support::ExpectLog(engine::LogLevel::Warning, "native call nobody.callback_restoreFinished: no receiver");
  engine::LogCapture capture;
  // False means that no receiver was found. A text that reaches its method but is malformed still
  // returns true, as FieldSplits checks.
  EXPECT_FALSE(NativeCallbacks::Deliver("__obrinapplication__", "callback_unknown", std::string("x")));
  EXPECT_FALSE(NativeCallbacks::Deliver("nobody", "callback_restoreFinished"));
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 2);
}

TEST_F(NativeCallbacksTest, PlainCallbacksRaiseTheirEvents) {
  std::string trace;
  app->onBannerWasShowed.Add([&] { trace += "bannerShown;"; });
  app->onBannerWasClicked.Add([&] { trace += "bannerClicked;"; });
  app->onADWasClicked.Add([&] { trace += "adClicked;"; });
  app->onDidShowAd.Add([&] { trace += "show;"; });
  app->onDidHideAd.Add([&] { trace += "hide;"; });
  app->onDidCompleteAdRewards.Add([&] { trace += "reward;"; });
  app->onDidCompleteAdRewardsFailed.Add([&] { trace += "noReward;"; });
  app->onIapRestoreFailed.Add([&] { trace += "restoreFailed;"; });
  app->onIapRestoreFinished.Add([&] { trace += "restoreFinished;"; });
  app->onFacebookLogin.Add([&](bool ok, std::string id) { trace += (ok ? "fb:" : "nofb:") + id + ";"; });
  // The order of this list is the order of the expected trace, and a single string catches a
  // missing, doubled or crossed event. A failed login shares its event with a successful one,
  // passing false and an empty id, hence "nofb:;".
  for (const char* method :
       {"callback_bannerWasShowed", "callback_bannerWasClicked", "callback_didClickAdWithTag", "callback_didShowAdWithTag",
        "callback_didCompleteAdWithTag", "callback_didHideAdWithTag", "callback_didFailToCompleteAdWithTag",
        "callback_restoreFailed", "callback_restoreFinished", "callback_failedFacebookLogin"})
    EXPECT_TRUE(NativeCallbacks::Deliver("__obrinapplication__", method)) << method;
  NativeCallbacks::Deliver("__obrinapplication__", "callback_completeFacebookLogin", std::string("u42"));
  EXPECT_EQ(trace,
            "bannerShown;bannerClicked;adClicked;show;reward;hide;noReward;restoreFailed;restoreFinished;nofb:;fb:u42;");
}

TEST_F(NativeCallbacksTest, ShowAndHideMuteTheGameAndTrackTheReward) {
  std::vector<float> volumes;
  HalvikApplication::setMasterAudioVolume = [&](float volume) { volumes.push_back(volume); };
  // Completing an ad before showing one sets the reward, so the check after the show proves that
  // it was cleared. On a new app the flag could be false anyway.
  app->callback_didCompleteAdWithTag();
  app->callback_didShowAdWithTag();
  EXPECT_FALSE(app->HasGettedADRewards()) << "a new ad starts without a reward";
  app->callback_didCompleteAdWithTag();
  EXPECT_TRUE(app->HasGettedADRewards());
  app->callback_didHideAdWithTag();
  app->callback_didFailToCompleteAdWithTag();
  EXPECT_FALSE(app->HasGettedADRewards());
  // Five callbacks leave exactly two volume changes, 0 and then 1, so completing an ad must not
  // touch the sound.
  EXPECT_EQ(volumes, (std::vector<float>{0, 1}));
}

// Multi-field texts: the whole text is checked before anything is written or raised.
TEST_F(NativeCallbacksTest, FieldSplits) {
  // Fifteen cases below are dropped but ten warnings are listed, because one entry can cover
  // several cases. The "not a decimal int" entry stands for the fields "two", "", "1.5" and
  // "99999999999".
  testing_support::ExpectLog(engine::LogLevel::Warning, "callback_antiAddictionNotified: expected 3 fields, got 2; dr");
  testing_support::ExpectLog(engine::LogLevel::Warning, "callback_antiAddictionNotified: expected 3 fields, got 4; dr");
  testing_support::ExpectLog(engine::LogLevel::Warning, "callback_antiAddictionNotified: a field is not a decimal int");
  testing_support::ExpectLog(engine::LogLevel::Warning, "callback_antiAddictionNotified: expected 3 fields, got 1; dr");
  testing_support::ExpectLog(engine::LogLevel::Warning, "callback_realNameVerifiedInfoGetted: expected 2 fields, got ");
  testing_support::ExpectLog(engine::LogLevel::Warning, "callback_realNameVerifiedInfoGetted: expected 2 fields, got ");
  testing_support::ExpectLog(engine::LogLevel::Warning, "callback_realNameVerified: the result is not a decimal integ");
  testing_support::ExpectLog(engine::LogLevel::Warning, "callback_restoreTransaction: expected 2 fields, got 1; dropp");
  testing_support::ExpectLog(engine::LogLevel::Warning, "callback_restoreTransaction: empty product id; dropped");
  testing_support::ExpectLog(engine::LogLevel::Warning, "callback_restoreTransaction: expected 2 fields, got 3; dropp");
  struct Case {
    const char* method;
    const char* text;
    const char* raised;  // what the listeners saw; empty when dropped
  };
  // Fields are separated by "#%#", and an empty text counts as one empty field, hence "got 1".
  // Integers may carry a sign but no spaces or fraction, and 99999999999 is dropped because it
  // exceeds a 32-bit int. The two info flags are looser: only an exact "1" is true, so "true" and
  // " 1" both read as false without a warning. A restored purchase may have an empty receipt but
  // not an empty product id.
  const Case cases[] = {
      {"callback_antiAddictionNotified", "120#%#2#%#1", "anti:120,policy2,limit1"},
      {"callback_antiAddictionNotified", "-5#%#4#%#5", "anti:-5,policy4,limit5"},
      {"callback_antiAddictionNotified", "120#%#2", ""},
      {"callback_antiAddictionNotified", "120#%#2#%#1#%#9", ""},
      {"callback_antiAddictionNotified", "120#%#two#%#1", ""},
      {"callback_antiAddictionNotified", "120#%#2#%#", ""},
      {"callback_antiAddictionNotified", "1.5#%#2#%#1", ""},
      {"callback_antiAddictionNotified", "99999999999#%#2#%#1", ""},
      {"callback_antiAddictionNotified", "", ""},
      {"callback_realNameVerifiedInfoGetted", "1#%#0", "info:verified,minor"},
      {"callback_realNameVerifiedInfoGetted", "0#%#1", "info:unverified,adult"},
      {"callback_realNameVerifiedInfoGetted", "true#%# 1", "info:unverified,minor"},
      {"callback_realNameVerifiedInfoGetted", "1", ""},
      {"callback_realNameVerifiedInfoGetted", "1#%#1#%#1", ""},
      {"callback_realNameVerified", "1", "realName:1"},
      {"callback_realNameVerified", "-7", "realName:-7"},
      {"callback_realNameVerified", "+2", "realName:2"},
      {"callback_realNameVerified", "ok", ""},
      {"callback_realNameVerified", " 1", ""},
      {"callback_realNameVerified", "", ""},
      {"callback_restoreTransaction", "gems#%#receipt-1", "restored:gems,receipt-1"},
      {"callback_restoreTransaction", "gems#%#", "restored:gems,"},
      {"callback_restoreTransaction", "gems", ""},
      {"callback_restoreTransaction", "#%#receipt", ""},
      {"callback_restoreTransaction", "gems#%#a#%#b", ""},
  };
  std::string raised;
  app->onAntiAddictionNotified.Add([&](App::AntiAddictionResultModel model) {
    raised = "anti:" + std::to_string(model.remainingTime) + ",policy" +
             std::to_string(static_cast<int>(model.antiAddictionPolicy)) + ",limit" +
             std::to_string(static_cast<int>(model.limitType));
  });
  app->onRealNameVerifiedInfoGetted.Add([&](App::RealNameVerifiedModel model) {
    raised = std::string("info:") + (model.isRealNameVerified ? "verified" : "unverified") + "," +
             (model.isAdult ? "adult" : "minor");
  });
  app->onRealNameVerified.Add(
      [&](App::RealNameVerifiedResult result) { raised = "realName:" + std::to_string(static_cast<int>(result)); });
  app->onIapRestored.Add([&](std::string id, std::string receipt) { raised = "restored:" + id + "," + receipt; });

  for (const Case& c : cases) {
    // Listeners overwrite this string only when they run, so without the reset a dropped case
    // would still show the previous case's result.
    raised.clear();
    // Restored purchases are stored under their product id. A "gems" key left by an earlier case
    // would make the HasKey check fail for the dropped ones.
    engine::Prefs::DeleteAll();
    engine::LogCapture capture;
    EXPECT_TRUE(NativeCallbacks::Deliver("__obrinapplication__", c.method, std::string(c.text)));
    EXPECT_EQ(raised, c.raised) << c.method << " \"" << c.text << "\"";
    // The view compares characters, where comparing the bare pointer with "" would compare
    // addresses.
    bool dropped = std::string_view(c.raised).empty();
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), dropped ? 1 : 0) << c.method << " \"" << c.text << "\"";
    EXPECT_EQ(engine::Prefs::HasKey("gems"), std::string_view(c.raised).starts_with("restored")) << c.text;
  }
}

TEST_F(NativeCallbacksTest, AnAntiAddictionNoticeMapsTheWireOrderOntoTheModel) {
  App::AntiAddictionResultModel model;
  app->onAntiAddictionNotified.Add([&](App::AntiAddictionResultModel m) { model = m; });
  // The three numbers differ, so swapped fields would show: 120 is the remaining time, 2 the
  // policy NotAdult and 1 the limit TimeUsed.
  app->callback_antiAddictionNotified("120#%#2#%#1");
  EXPECT_EQ(model.remainingTime, 120);
  EXPECT_EQ(model.antiAddictionPolicy, App::AntiAddictionPolicy::NotAdult);
  EXPECT_EQ(model.limitType, App::AntiAddictionLimitType::TimeUsed);
}

// With a listener attached, "garbage" would count as one field and log a warning. The absence of
// warnings shows that both methods return before splitting the text when nobody listens.
TEST_F(NativeCallbacksTest, WithoutSubscribersTheVerificationTextsAreNotRead) {
  engine::LogCapture capture;
  app->callback_antiAddictionNotified("garbage");
  app->callback_realNameVerifiedInfoGetted("garbage");
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);
}

TEST_F(NativeCallbacksTest, ARestoredPurchaseIsRecordedAndSaved) {
  app->callback_restoreTransaction("vip#%#r");
  // Closing the store before the read means the purchase must already have been saved, not just
  // held in memory.
  engine::Prefs::Close();
  EXPECT_TRUE(app->IapHasPurchased("vip"));
}

TEST_F(NativeCallbacksTest, APurchaseResultCreditsThePendingProductOnce) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "callback_completeTransaction: no purchase is pending; ignore");
  // The fixture's app has to go before the Buyer is added, so that the delivery by name below
  // reaches the Buyer. The frame lets the destruction take effect, and app must not be used after
  // this point.
  engine::Destroy(app->node());
  Frames(1);
  auto& buyer = engine::Node::Create("root").Add<Buyer>();
  std::vector<std::string> results;
  buyer.onIapPurchased.Add([&](bool ok, std::string id, std::string receipt) {
    results.push_back((ok ? "ok:" : "failed:") + id + ":" + receipt);
  });

  engine::LogCapture capture;
  buyer.callback_completeTransaction("stray");
  EXPECT_TRUE(results.empty()) << "no purchase pending";
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "no purchase is pending"));

  buyer.Pending("gems");
  // The whole text is the receipt here, even with separators in it, because the product comes from
  // the pending identifier. The same marks in callback_restoreTransaction would split the text and
  // get it dropped.
  NativeCallbacks::Deliver("__obrinapplication__", "callback_completeTransaction", std::string("receipt#%#with#%#marks"));
  EXPECT_EQ(results, (std::vector<std::string>{"ok:gems:receipt#%#with#%#marks"}));
  EXPECT_TRUE(buyer.IapHasPurchased("gems"));
  EXPECT_EQ(buyer.LastIapProductIdentifier(), "") << "cleared after its result";
  engine::Prefs::Close();
  EXPECT_TRUE(buyer.IapHasPurchased("gems"));

  // The first completion cleared the pending identifier, so this one is handled like the stray
  // call above: a warning, with no event and no credit.
  buyer.callback_completeTransaction("again");
  EXPECT_EQ(results.size(), 1u) << "a second completion credits nothing";

  // A failure reports the pending product with false and an empty receipt. It clears the
  // identifier too, so a late completion could not credit "vip".
  buyer.Pending("vip");
  buyer.callback_failedTransaction();
  EXPECT_EQ(results.back(), "failed:vip:");
  EXPECT_FALSE(buyer.IapHasPurchased("vip"));
  EXPECT_EQ(buyer.LastIapProductIdentifier(), "");
}

}  // namespace

}  // namespace halvik
