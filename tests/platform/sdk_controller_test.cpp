// The SDK controller: the store pass-through, the advertising SDK's callbacks turned into application
// events on the main thread, and the anti-addiction listener.
#include "platform/sdk_controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/templates.h"
#include "platform/event_controller.h"
#include "platform_fixture.h"

namespace halvik {

namespace {

using engine::platform::FakeAdsSdk;

class SDKControllerTest : public platform_test::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    // The controller has to live on a node, because its per-frame step is what turns noted SDK
    // callbacks into application events.
    controller = &engine::Node::Create("root").Add<SDKController>();
    // The trace holds one letter per event in the order raised: R for an earned reward, C for a
    // closed video, L for a login. A lower-case r or l stands for the same event carrying false.
    EventController::rewardVideoWatchOverEvent.Add([this](bool earned) { trace += earned ? "R" : "r"; });
    EventController::adsVideoCloseEvent.Add([this] { trace += "C"; });
    EventController::sdkLoginResultEvent.Add([this](bool ok) { trace += ok ? "L" : "l"; });
  }
  SDKController* controller = nullptr;
  std::string trace;
};

// The store functions hand the call through without saving. Writes are visible at once within the
// session, but only a save made elsewhere would keep them.
TEST_F(SDKControllerTest, PassThroughReadsDefaultsAndNeverSaves) {
  EXPECT_EQ(SDKControllerBase::GetInt("absent", 7), 7);
  EXPECT_EQ(SDKControllerBase::GetInt("absent"), 0);
  EXPECT_EQ(SDKControllerBase::GetString("absent", "x"), "x");
  EXPECT_EQ(SDKControllerBase::GetString("absent"), "");
  EXPECT_FLOAT_EQ(SDKControllerBase::GetFloat("absent", 1.5f), 1.5f);
  EXPECT_FALSE(SDKControllerBase::HasKey("absent"));

  SDKControllerBase::SetInt("i", 3);
  SDKControllerBase::SetString("s", "text");
  SDKControllerBase::SetFloat("f", 2.25f);
  EXPECT_EQ(SDKControllerBase::GetInt("i"), 3);
  EXPECT_EQ(SDKControllerBase::GetString("s"), "text");
  EXPECT_FLOAT_EQ(SDKControllerBase::GetFloat("f"), 2.25f);
  EXPECT_TRUE(SDKControllerBase::HasKey("i"));
  SDKControllerBase::DeleteKey("s");
  EXPECT_FALSE(SDKControllerBase::HasKey("s"));

  // A restart without a save has lost the writes.
  engine::Prefs::Close();
  // This read goes to the store as it was last saved, which is before either write.
  EXPECT_FALSE(SDKControllerBase::HasKey("i"));
  EXPECT_FALSE(SDKControllerBase::HasKey("f"));
}

TEST_F(SDKControllerTest, ScenesCanPlaceTheController) {
  const auto* entry = engine::ComponentRegistry::Find("SDKController");
  ASSERT_NE(entry, nullptr);
  // Scene data names a component by its registered type text, so renaming the registration would
  // break stored scenes even if the code still compiled.
  auto& node = engine::Templates::Build(nlohmann::json::parse(R"({"name": "root", "components": [{"type": "SDKController"}]})"),
                                        nullptr, "test");
  ASSERT_NE(node.Get<SDKController>(), nullptr);
  // The flag is static and so shared by the fixture's controller and the one just built. The frame
  // raises a single close, not one per controller.
  SDKController::watchOver = true;
  Frames(1);
  EXPECT_EQ(trace, "C") << "a placed controller steps every frame";
}

// The base class raises its events inside the call, with no frame in between, and its rewarded
// video gives no close. SDKController differs on both points, as the tests below show.
TEST_F(SDKControllerTest, BaseHooksAnswerAtOnce) {
  SDKControllerBase::Login();
  SDKControllerBase::CreateRewardAd();
  EXPECT_EQ(trace, "LR");
  EXPECT_FALSE(SDKControllerBase::HasShortCut());
  EXPECT_FALSE(SDKControllerBase::GetIsOpenFromSideBar());
  EXPECT_EQ(SDKControllerBase::GetWindowSafeAreaHeight(), 0);
}

TEST_F(SDKControllerTest, InitSdkUsesTheSettingsAndRegistersBothPlacements) {
  auto settings = platform_test::TestSettings();
  // The settings must be in force before InitSDK, which reads them once for both SDKs.
  settings.adsDebugLogging = true;
  PlatformSettings::Use(settings);
  SDKController::InitSDK();

  EXPECT_EQ(store->initCount(), 1);
  EXPECT_EQ(store->gameId(), settings.storeGameId);
  EXPECT_EQ(store->orientation(), engine::platform::ScreenOrientation::Portrait);
  ASSERT_TRUE(store->listener());

  // The order is part of the contract. Debug logging is chosen before the SDK starts, and the
  // listener is set before loading begins, because an SDK may report a loaded video from within
  // the load call itself, as the stand-alone one does.
  auto calls = ads->calls();
  std::vector<std::string> names;
  for (const auto& call : calls) names.push_back(call.name);
  EXPECT_EQ(names, (std::vector<std::string>{"SetDebugLogging", "Initialize", "SetRewardedListener",
                                             "AutoLoadRewarded", "AutoLoadInterstitial"}));
  EXPECT_TRUE(ads->debugLogging());
  // The indexes follow the name list above: 1 is Initialize, 3 the rewarded placement and 4 the
  // interstitial one.
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{settings.adsAppId, settings.adsAppKey}));
  EXPECT_EQ(calls[3].args[0], settings.rewardedPlacementId);
  EXPECT_EQ(calls[4].args[0], settings.interstitialPlacementId);
}

TEST_F(SDKControllerTest, IdentifiersAreNeverLoggedEvenWithSdkDebugLogging) {
  // The fake is removed because it would not exercise the stand-alone SDK's own log lines, which
  // are the ones under test.
  engine::platform::AdsSdk::Use(nullptr);  // the stand-alone SDK, which logs in debug mode
  auto settings = platform_test::TestSettings();
  settings.adsDebugLogging = true;
  PlatformSettings::Use(settings);
  engine::LogCapture captured;
  // The calls up to the frame pass each identifier through the code once: start-up, a rewarded
  // video, an interstitial and the raised events.
  SDKController::InitSDK();
  SDKController::CreateRewardAd();
  SDKController::ShowFullPageAd(1);
  Frames(1);
  // Without this check an empty log would pass the search below and prove nothing.
  EXPECT_GT(captured.entries().size(), 0u) << "debug logging is on";
  for (const auto& entry : captured.entries()) {
    for (const std::string& secret : {settings.adsAppId, settings.adsAppKey, settings.rewardedPlacementId,
                                      settings.interstitialPlacementId, settings.storeGameId})
      EXPECT_EQ(entry.text.find(secret), std::string::npos) << entry.text;
  }
}

TEST_F(SDKControllerTest, StandaloneSdkPaysARewardedVideoOnTheNextFrame) {
  engine::platform::AdsSdk::Use(nullptr);
  SDKController::InitSDK();
  SDKController::CreateRewardAd();
  // The stand-alone SDK calls back during CreateRewardAd, yet nothing is raised. The callbacks
  // only leave marks, and the next step raises the events on the main thread.
  EXPECT_EQ(trace, "") << "events wait for the per-frame step";
  Frames(1);
  EXPECT_EQ(trace, "RC");
}

// The callbacks an SDK may give between two frames, and the events the next frame raises.
TEST_F(SDKControllerTest, CallbackOrderBecomesEventOrder) {
  // The outcome is what the fake does on its own when the video is shown. The extra callbacks are
  // then fired by hand within the same frame.
  struct Case {
    const char* name;
    FakeAdsSdk::Outcome outcome;
    int extraRewards;
    int extraCloses;
    const char* events;
  };
  // Callbacks set marks and are not counted: in the fourth case three rewards and four closes
  // still give one "RC". In the last case no close arrives, but a reward marks the close as well,
  // so the C follows anyway.
  const Case cases[] = {
      {"reward then close", FakeAdsSdk::Outcome::RewardThenClose, 0, 0, "RC"},
      {"close only", FakeAdsSdk::Outcome::CloseOnly, 0, 0, "C"},
      {"no answer", FakeAdsSdk::Outcome::NoAnswer, 0, 0, ""},
      {"several in one frame", FakeAdsSdk::Outcome::RewardThenClose, 2, 3, "RC"},
      {"reward with a late close", FakeAdsSdk::Outcome::NoAnswer, 1, 0, "RC"},
  };
  // One start serves all the cases, so a mark left over from one case would show up in the next.
  SDKController::InitSDK();
  for (const Case& c : cases) {
    trace.clear();
    ads->SetOutcome(c.outcome);
    SDKController::CreateRewardAd();
    for (int i = 0; i < c.extraRewards; ++i) ads->FireRewarded();
    for (int i = 0; i < c.extraCloses; ++i) ads->FireClosed();
    Frames(1);
    EXPECT_EQ(trace, c.events) << c.name;
    // The second frame proves that the marks are cleared once they have been raised.
    Frames(1);
    EXPECT_EQ(trace, c.events) << c.name << ": nothing more on the following frame";
  }
  EXPECT_EQ(ads->CountOf("ShowRewarded"), 5);
}

TEST_F(SDKControllerTest, EveryInterstitialRequestAsksTheSdkWhateverTheProbability) {
  SDKController::InitSDK();
  // The argument does not filter requests. Even 0.0 reaches the SDK, so a caller that wants fewer
  // advertisements has to decide that before calling.
  for (float probability : {1.0f, 0.75f, 0.5f, 0.4f, 0.0f}) SDKController::ShowFullPageAd(probability);
  auto calls = ads->calls();
  int shows = 0;
  for (const auto& call : calls) {
    // The list also contains the start-up calls, which have to be skipped.
    if (call.name != "ShowInterstitial") continue;
    ++shows;
    EXPECT_EQ(call.args[0], platform_test::TestSettings().interstitialPlacementId);
  }
  EXPECT_EQ(shows, 5);
}

// Rewards land from the SDK's thread while the main thread runs its frames: every reward is raised, each
// before its own close. (A reward marks the close as well; the SDK's separate close callback is left out
// here, so that each video gives exactly one close.)
TEST_F(SDKControllerTest, RewardsFromAnotherThreadAreNeverLost) {
  // The listener has to be registered before the second thread starts, or its first reward would
  // reach nobody and the test would wait for its timeout.
  SDKController::InitSDK();
  constexpr int kVideos = 300;
  std::mutex mutex;
  std::condition_variable signal;
  int closesSeen = 0;
  int rewardsSeen = 0;
  bool outOfOrder = false;
  // The fixture's listeners are dropped so that only the counting ones below respond.
  EventController::RemoveAllListeners();
  EventController::rewardVideoWatchOverEvent.Add([&](bool) {
    std::lock_guard lock(mutex);
    // Between videos both counts are equal, and between a reward and its close the rewards lead by
    // one. Either listener finding something else means that events were swapped, merged or lost.
    if (rewardsSeen != closesSeen) outOfOrder = true;
    ++rewardsSeen;
  });
  EventController::adsVideoCloseEvent.Add([&] {
    std::lock_guard lock(mutex);
    if (rewardsSeen != closesSeen + 1) outOfOrder = true;
    ++closesSeen;
    // The close is what releases the SDK thread for its next video.
    signal.notify_all();
  });
  std::atomic<bool> done{false};
  std::thread sdk([&] {
    for (int video = 0; video < kVideos; ++video) {
      // The reward is fired without holding the mutex. Video 0 then waits until one close was
      // seen, video 1 until two, so no more than one reward is ever outstanding and merging within
      // a frame cannot hide a loss.
      ads->FireRewarded();
      std::unique_lock lock(mutex);
      // A safety net for a broken build only: the main thread answers within a frame.
      if (!signal.wait_for(lock, std::chrono::seconds(20), [&] { return closesSeen > video; })) break;
    }
    // This is also reached after a timeout, so the main loop ends in that case too and the counts
    // below report the failure.
    done = true;
  });
  while (!done) Frames(1);
  // After the join nobody fires any more, and one further frame raises whatever was still marked.
  sdk.join();
  Frames(1);
  EXPECT_EQ(rewardsSeen, kVideos);
  EXPECT_EQ(closesSeen, kVideos);
  EXPECT_FALSE(outOfOrder);
}

TEST_F(SDKControllerTest, EventsSkipListenersOfDestroyedComponents) {
  EventController::RemoveAllListeners();
  std::vector<int> heard;
  auto& first = engine::Node::Create("first").Add<SDKControllerBase>();
  // A listener added with a component is tied to that component's life. The form without one, used
  // further down, stays until it is removed.
  EventController::getDailyGiftRewardEvent.Add(first, [&](int count) { heard.push_back(10 + count); });
  engine::Destroy(first.node());
  // The destruction is completed by a frame, after which the first listener no longer counts.
  Frames(1);
  auto& second = engine::Node::Create("second").Add<SDKControllerBase>();
  EventController::getDailyGiftRewardEvent.Add(second, [&](int count) { heard.push_back(20 + count); });
  EventController::getDailyGiftRewardEvent.Add([&](int count) { heard.push_back(30 + count); });
  EventController::getDailyGiftRewardEvent.Invoke(2);
  // With a count of 2 the living listeners add 20 + 2 and 30 + 2. A 12 would come from the
  // destroyed component.
  EXPECT_EQ(heard, (std::vector<int>{22, 32}));

  // A login result after its listener's scene is gone calls nobody and fails nothing.
  EventController::sdkLoginResultEvent.Add(second, [&](bool) { heard.push_back(99); });
  engine::Destroy(second.node());
  Frames(1);
  EventController::sdkLoginResultEvent.Invoke(true);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(SDKControllerTest, AntiAddictionResultsReachTheMainThreadOnTheNextFrame) {
  SDKController::InitSDK();
  std::thread storeThread([&] { store->Succeed(engine::platform::StoreUser{"player"}); });
  // The thread is finished before the trace is read, so the empty trace shows that the result is
  // waiting for a frame, not that it has yet to arrive.
  storeThread.join();
  EXPECT_EQ(trace, "");
  Frames(1);
  EXPECT_EQ(trace, "L");

  store->Succeed(std::nullopt);  // no user: nothing
  Frames(1);
  EXPECT_EQ(trace, "L");
}

// Codes 2003 and 2005 request a quit and leave the message out of the log. The other codes tried
// here do the reverse: the message is logged and the application goes on.
TEST_F(SDKControllerTest, AntiAddictionFailuresQuitOnlyOnTheBlockingCodes) {
  SDKController::InitSDK();
  struct Case {
    int code;
    bool quits;
  };
  for (Case c : {Case{2003, true}, Case{2005, true}, Case{2004, false}, Case{1, false}}) {
    // The request stays set until it is cleared, so the quit from 2003 would otherwise count for
    // the cases after it.
    engine::App::ClearQuitRequest();
    engine::LogCapture captured;
    std::thread storeThread([&] { store->Fail(c.code, "limit reached " + std::to_string(c.code)); });
    storeThread.join();
    EXPECT_FALSE(engine::App::QuitRequested()) << "nothing happens off the main thread";
    Frames(1);
    EXPECT_EQ(engine::App::QuitRequested(), c.quits) << c.code;
    // The code is part of the message, so a case cannot be satisfied by the log line of another.
    EXPECT_EQ(captured.Contains("limit reached " + std::to_string(c.code)), !c.quits) << c.code;
  }
}

}  // namespace

}  // namespace halvik
