// The engine's platform stand-ins as the desktop build runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app.h"
#include "engine/platform/ads_sdk.h"
#include "engine/platform/device.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/native_callbacks.h"
#include "engine/platform/social.h"
#include "engine/platform/store_sdk.h"
#include "engine/node.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace halvik {

namespace {

using namespace engine::platform;

// A placement has to be registered by AutoLoadRewarded before it can be shown. The callbacks run
// inside the calls, so the trace can be read without playing a frame.
TEST(StandaloneAdsSdk, ARegisteredRewardedVideoPaysAtOnce) {
  StandaloneAdsSdk sdk;
  std::string trace;
  RewardedListener listener;
  listener.loaded = [&](const std::string& p) { trace += "loaded:" + p + ";"; };
  listener.rewarded = [&](const std::string& p) { trace += "reward:" + p + ";"; };
  listener.closed = [&](const std::string& p) { trace += "close:" + p + ";"; };
  listener.playFailed = [&](const std::string& p, const std::string&) { trace += "failed:" + p + ";"; };
  sdk.SetRewardedListener(listener);
  // Nothing is registered yet, so the show reports a failure. The same call two lines later
  // reports the reward and then the close.
  sdk.ShowRewarded("rv");
  sdk.AutoLoadRewarded("rv");
  sdk.ShowRewarded("rv");
  // An interstitial raises none of the listener's callbacks, which is why "int" does not appear in
  // the trace.
  sdk.ShowInterstitial("int");
  EXPECT_EQ(trace, "failed:rv;loaded:rv;reward:rv;close:rv;");
}

// On the desktop neither success nor failure is reported, so code that waits for an answer must be
// able to go on without one.
TEST(StandaloneStoreSdk, NeverAnswers) {
  struct Listener : AntiAddictionListener {
    int calls = 0;
    void OnSucceed(const std::optional<StoreUser>&) override { ++calls; }
    void OnFailed(int, const std::string&) override { ++calls; }
  };
  auto listener = std::make_shared<Listener>();
  StandaloneStoreSdk sdk;
  sdk.InitAntiAddiction("00000", ScreenOrientation::Portrait, listener);
  EXPECT_EQ(listener->calls, 0);
}

TEST(StandaloneDevice, TheIdentifierIsMadeOnceAndKept) {
  // A file left by an earlier run would otherwise be read back, and the making of a new identifier
  // would go untested.
  std::filesystem::remove(engine::App::DataDir() / "device-id");
  std::string first = StandaloneDevice().UniqueIdentifier();
  EXPECT_EQ(first.size(), 32u);
  // Each call uses a new object, so the equal value can only have come through the file.
  EXPECT_EQ(StandaloneDevice().UniqueIdentifier(), first) << "read back by a new process";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // next read. Content that does not have the form of an identifier is replaced by a new one.
  std::ofstream(engine::App::DataDir() / "device-id") << "not-an-id\n";
  std::string second = StandaloneDevice().UniqueIdentifier();
  EXPECT_EQ(second.size(), 32u);
  EXPECT_NE(second, first);
  EXPECT_FALSE(StandaloneDevice().Model().empty());
  EXPECT_FALSE(StandaloneDevice().OperatingSystem().empty());
}

TEST(StandaloneServices, AnswerWithoutAHost) {
  StandaloneSocialServices social;
  // The optional tells a callback that was never run from one that ran with false. An empty
  // optional does not equal false, so the check below fails if Authenticate stays silent.
  std::optional<bool> signedIn;
  social.Authenticate([&](bool ok) { signedIn = ok; });
  EXPECT_EQ(signedIn, false);
  EXPECT_FALSE(social.IsAuthenticated());
  EXPECT_FALSE(social.ShowLeaderboard());
  StandaloneNativeBridge bridge;
  EXPECT_FALSE(bridge.CallStatic("com.host.Activity", "rate", {}));
  EXPECT_FALSE(bridge.CallInstance("com.host.Activity", "share", {"text"}));
}

TEST(FakeNativeBridge, RecordsCallsAndAnswersFromItsTable) {
  FakeNativeBridge bridge;
  // Answers are looked up by class and method. A pair missing from the table gives no answer, but
  // the call is still recorded with its arguments.
  bridge.SetResult("Host", "version", "2.1");
  EXPECT_EQ(bridge.CallStatic("Host", "version", {}), "2.1");
  EXPECT_FALSE(bridge.CallInstance("Host", "other", {"a", "b"}));
  ASSERT_EQ(bridge.calls().size(), 2u);
  EXPECT_TRUE(bridge.calls()[0].isStatic);
  EXPECT_EQ(bridge.calls()[1].args, (std::vector<std::string>{"a", "b"}));
}

class Receiver : public engine::Component, public NativeReceiver {
 public:
  bool OnNativeCall(std::string_view method, const std::optional<std::string>& argument) override {
    // Returning false says that this receiver does not know the method, so an unknown name is not
    // recorded.
    if (method != "callback_echo") return false;
    // A missing argument is written as a word of its own, which keeps it apart from an argument
    // that is present but empty.
    heard.push_back(argument.value_or("(none)"));
    return true;
  }
  std::vector<std::string> heard;
};

class NativeCallbacksStandIn : public testing_support::EngineFixture {};

TEST_F(NativeCallbacksStandIn, DeliversByObjectNameToEveryReceiver) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "native call host-target.callback_echo: no receiver");
  auto& node = engine::Node::Create("host-target");
  auto& a = node.Add<Receiver>();
  auto& b = node.Add<Receiver>();
  // Send only queues the message, so it may come from outside the frame, and both lists stay empty
  // until the next one. Deliver, used further down, answers at once and says whether a receiver
  // took the call.
  NativeCallbacks::Send("host-target", "callback_echo", std::string("one"));
  NativeCallbacks::Send("host-target", "callback_echo");
  EXPECT_TRUE(a.heard.empty());
  Frames(1);
  EXPECT_EQ(a.heard, (std::vector<std::string>{"one", "(none)"}));
  // Both components sit on one node and hear both messages in the order sent. The first receiver
  // does not use a message up.
  EXPECT_EQ(b.heard, a.heard);

  node.SetActive(false);  // an inactive object is not found
  EXPECT_FALSE(NativeCallbacks::Deliver("host-target", "callback_echo", std::string("two")));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "host-target.callback_echo"));
}

}  // namespace

}  // namespace halvik
