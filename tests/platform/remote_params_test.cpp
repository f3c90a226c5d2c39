// Remote parameters: typed reads with the caller's default, and the fetch routine against a server on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/clock.h"
#include "engine/net/local_http_server.h"
#include "engine/net/web_request.h"
#include "engine/node.h"
#include "platform/halvik_application_standalone.h"
#include "platform_fixture.h"
#include "support/log_watch.h"

namespace halvik {

namespace {

using testing_support::LocalHttpServer;

class RemoteParamsTest : public platform_test::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    // The request address carries the local time, so the clock is fixed to make the expected
    // address a constant.
    engine::Clock::SetFixed(engine::DateTime::FromParts(2024, 5, 1, 13, 45, 7).ticks);
    app = &engine::Node::Create("root").Add<HalvikApplicationImp>();
    // The three listeners write to one text, so a test can check which outcome was raised, how
    // often and in what order. A fetch is expected to add exactly one of the words.
    app->onGetRemoteParamsCompleted.Add([this] { events += "completed;"; });
    app->onGetRemoteParamsFailed.Add([this] { events += "failed;"; });
    app->onGetRemoteParamsError.Add([this] { events += "error;"; });
  }
  void TearDown() override {
    // The fixed clock is shared state and would otherwise leak into the tests that follow.
    engine::Clock::UseSystem();
    PlatformFixture::TearDown();
  }
  void UseServer(const LocalHttpServer& server) {
    auto settings = platform_test::TestSettings();
    // The routine appends its own path to this base address, which therefore ends in a slash.
    settings.remoteConfigUrl = server.Url("/");
    PlatformSettings::Use(settings);
  }
  // Runs one fetch to its end: the transfer finishes on the worker, then a frame resumes the routine.
  void Fetch() {
    // The request has to be under way when StartRoutine returns. Otherwise the loop below would
    // see no active transfer and stop waiting at once.
    app->StartRoutine(app->DoRequestRemoteParams());
    // At least 1 ms per turn bounds the wait at roughly 20 s. No frames are played meanwhile, so
    // waiting for the network uses up none of the game time that the retry delays are measured in.
    for (int i = 0; i < 20000 && engine::WebRequest::ActiveCount() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A failed ASSERT here leaves only Fetch, not the calling test, which then goes on and may
    // report further failures.
    ASSERT_EQ(engine::WebRequest::ActiveCount(), 0) << "the request did not end";
    Frames(1);
  }
  // A server that answers every request with `body` and `status`.
  static LocalHttpServer::Handler Answer(std::string body, int status = 200) {
    // The lambda owns the body, so the handler stays valid after Answer has returned, and each
    // response gets its own copy.
    return [body = std::move(body), status](const LocalHttpServer::Request&) {
      return LocalHttpServer::Response{status, body, {{"Content-Type", "application/json"}}};
    };
  }

  HalvikApplicationImp* app = nullptr;
  std::string events;
};

TEST_F(RemoteParamsTest, WithoutADocumentEveryReadIsTheDefault) {
  // A null pointer means that no document was ever accepted, which differs from an accepted but
  // empty one.
  EXPECT_EQ(app->GetRemoteOriginalJsonData(), nullptr);
  EXPECT_EQ(app->GetRemoteInt("challengeCost", 3), 3);
  EXPECT_FALSE(app->GetRemoteBool("redeem", false));
  EXPECT_FLOAT_EQ(app->GetRemoteFloat("x", 1.5f), 1.5f);
  EXPECT_EQ(app->GetRemoteString("x", "d"), "d");
}

// No read converts between types. The value has to be stored as the type asked for, or the
// caller's default comes back.
TEST_F(RemoteParamsTest, TypedReadsTakeOnlyTheExactJsonType) {
  LocalHttpServer server(Answer(R"({
    "int5": 5, "text5": "5", "float5": 5.0, "exp5": 5e0, "big": 3000000000, "neg": -7,
    "minInt": -2147483648, "belowInt": -2147483649, "yes": true, "no": false, "text": "hello",
    "nothing": null, "list": [1], "object": {"a": 1}, "half": 0.5})"));
  UseServer(server);
  Fetch();
  ASSERT_NE(app->GetRemoteOriginalJsonData(), nullptr);

  struct IntCase {
    const char* key;
    int expected;
  };
  // The default of -1 equals none of the stored values, so getting it proves a refusal. 5.0 and
  // 5e0 are whole numbers but parse as floating point, and 3000000000 and -2147483649 lie just
  // outside what an int holds. The lowest int is spelled as a subtraction because 2147483648 does
  // not fit an int literal.
  for (IntCase c : {IntCase{"int5", 5}, IntCase{"text5", -1}, IntCase{"float5", -1}, IntCase{"exp5", -1},
                    IntCase{"big", -1}, IntCase{"neg", -7}, IntCase{"minInt", -2147483647 - 1},
                    IntCase{"belowInt", -1}, IntCase{"yes", -1}, IntCase{"nothing", -1}, IntCase{"absent", -1}})
    EXPECT_EQ(app->GetRemoteInt(c.key, -1), c.expected) << c.key;

  struct FloatCase {
    const char* key;
    float expected;
  };
  // The rule holds in the other direction too: the integers 5 and 3000000000 are not widened to
  // float and give the default.
  for (FloatCase c : {FloatCase{"float5", 5.0f}, FloatCase{"exp5", 5.0f}, FloatCase{"half", 0.5f},
                      FloatCase{"int5", -1.0f}, FloatCase{"text5", -1.0f}, FloatCase{"big", -1.0f}})
    EXPECT_FLOAT_EQ(app->GetRemoteFloat(c.key, -1.0f), c.expected) << c.key;

  struct BoolCase {
    const char* key;
    bool fallback;
    bool expected;
  };
  // Each fallback for a real boolean is the opposite of the stored value, so a read that ignored
  // the document would fail. The number 5 and null do not count as booleans, whatever their truth
  // value might suggest.
  for (BoolCase c : {BoolCase{"yes", false, true}, BoolCase{"no", true, false}, BoolCase{"int5", true, true},
                     BoolCase{"text", false, false}, BoolCase{"nothing", true, true}})
    EXPECT_EQ(app->GetRemoteBool(c.key, c.fallback), c.expected) << c.key;

  struct TextCase {
    const char* key;
    const char* expected;
  };
  // Text made of digits is still text, while a number, a list, an object and null are not turned
  // into text.
  for (TextCase c : {TextCase{"text", "hello"}, TextCase{"text5", "5"}, TextCase{"int5", "d"},
                     TextCase{"list", "d"}, TextCase{"object", "d"}, TextCase{"nothing", "d"}})
    EXPECT_EQ(app->GetRemoteString(c.key, "d"), c.expected) << c.key;
  EXPECT_EQ(events, "completed;");
}

TEST_F(RemoteParamsTest, AnEmptyDocumentGivesEveryDefault) {
  LocalHttpServer server(Answer("{}"));
  UseServer(server);
  Fetch();
  // An empty object is a valid document, so the pointer is set although no key can be found in it.
  ASSERT_NE(app->GetRemoteOriginalJsonData(), nullptr);
  EXPECT_EQ(app->GetRemoteInt("challengeCost", 3), 3);
  EXPECT_TRUE(app->GetRemoteBool("ads", true));
}

TEST_F(RemoteParamsTest, TheAddressNamesThePackageAndAnEncodedLocalTime) {
  LocalHttpServer server(Answer("{}"));
  UseServer(server);
  // The code is consumed by the next request. The first address therefore contains ".br" and the
  // second, sent without setting it again, does not.
  app->SetRemoteParamsCountryCode("br");
  Fetch();
  Fetch();
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  // The part after the question mark is "2024-05-01 13:45:07.000" with the space written as %20
  // and each colon as %3A. An unencoded space would break the request line.
  EXPECT_EQ(requests[0].target, "/RemoteConfiguration/com.halvik.moto.br.config?2024-05-01%2013%3A45%3A07.000");
  EXPECT_EQ(requests[1].target, "/RemoteConfiguration/com.halvik.moto.config?2024-05-01%2013%3A45%3A07.000")
      << "the country code is used for one request";
}

TEST_F(RemoteParamsTest, ADocumentSetsTheSwitchesAndEveryListenerHearsIt) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Event.Invoke: a failing listener");
  LocalHttpServer server(Answer(R"({"ads": false, "iap": false, "challengeCost": 5})"));
  UseServer(server);
  std::string order;
  // This listener is registered before the one that adds "b", so the result "ab" shows that its
  // exception stops neither the later listener nor the fetch routine.
  app->onGetRemoteParamsCompleted.Add([&] {
    order += "a";
    throw std::runtime_error("a failing listener");
  });
  app->onGetRemoteParamsCompleted.Add([&] { order += "b"; });
  Fetch();
  EXPECT_EQ(order, "ab");
  // The exception is not turned into a failed or error event: the fetch itself did succeed.
  EXPECT_EQ(events, "completed;");
  EXPECT_FALSE(app->CanAdsByRemote());
  EXPECT_FALSE(app->CanIapByRemote());
  EXPECT_EQ(app->GetRemoteInt("challengeCost", 3), 5) << "a failing listener keeps the document";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "a failing listener"));
}

TEST_F(RemoteParamsTest, AnUnreadableDocumentClearsTheOldOne) {
  std::string body = R"({"ads": false, "challengeCost": 5})";
  // The handler reads body by reference, so assigning a new text changes the next answer. That is
  // sound here because Fetch returns only after the transfer has ended.
  LocalHttpServer server([&](const LocalHttpServer::Request&) { return LocalHttpServer::Response{200, body, {}}; });
  UseServer(server);
  Fetch();
  ASSERT_EQ(app->GetRemoteInt("challengeCost", 3), 5);
  // The first text is cut off and does not parse. The other two are valid JSON, but their root is
  // not an object, and they are treated the same way.
  for (const char* unreadable : {"{\"challengeCost\": ", "[1, 2]", "42"}) {
    body = unreadable;
    events.clear();
    Fetch();
    EXPECT_EQ(events, "error;") << unreadable;
    EXPECT_EQ(app->GetRemoteOriginalJsonData(), nullptr) << unreadable;
    EXPECT_EQ(app->GetRemoteInt("challengeCost", 3), 3);
    // The first document switched ads off. Losing the document sends GetRemoteInt back to its
    // default, but the switch is a separate value and remains off.
    EXPECT_FALSE(app->CanAdsByRemote()) << "the switches keep their values";
    EXPECT_FALSE(app->IsDelayedCallPending("RequestRemoteParams")) << "no retry after an answer";
  }
}

TEST_F(RemoteParamsTest, FailedFetchesRetryWithADoublingDelayCappedAtAnHour) {
  std::string refused;
  {
    // The server goes away at the end of this block. Its address is kept, so later requests go to
    // a port where nothing answers.
    LocalHttpServer closed(Answer("{}"));
    refused = closed.Url("/");
  }
  auto settings = platform_test::TestSettings();
  settings.remoteConfigUrl = refused;
  PlatformSettings::Use(settings);

  EXPECT_EQ(app->nextRequestRemoteParamsTime(), 2);
  Fetch();
  EXPECT_EQ(events, "failed;");
  EXPECT_TRUE(app->IsDelayedCallPending("RequestRemoteParams"));
  // The retry just scheduled uses the old value of 2 s, and the stored value is already the delay
  // for the failure after it.
  EXPECT_EQ(app->nextRequestRemoteParamsTime(), 4);
  Frames(110);  // 1.85 s of game time
  EXPECT_TRUE(app->IsDelayedCallPending("RequestRemoteParams"));
  // These 12 frames are 0.2 s more, enough to carry the game time from just under 2 s to just over
  // it. The second pair below brackets 4 s in the same way.
  Frames(12);
  EXPECT_FALSE(app->IsDelayedCallPending("RequestRemoteParams")) << "the first retry came after 2 s";

  Fetch();
  EXPECT_EQ(app->nextRequestRemoteParamsTime(), 8);
  Frames(230);  // 3.83 s
  EXPECT_TRUE(app->IsDelayedCallPending("RequestRemoteParams"));
  Frames(12);
  EXPECT_FALSE(app->IsDelayedCallPending("RequestRemoteParams")) << "the second after 4 s";

  std::vector<int> delays;
  // Each round plays one frame only, far less than the 8 s delay in force at the start, so no
  // scheduled retry comes due between the fetches.
  for (int i = 0; i < 11; ++i) {
    Fetch();
    delays.push_back(app->nextRequestRemoteParamsTime());
  }
  // The list carries on from 8. Doubling 2048 would give 4096, which is cut to 3600 s, and the
  // value then stays there.
  EXPECT_EQ(delays, (std::vector<int>{16, 32, 64, 128, 256, 512, 1024, 2048, 3600, 3600, 3600}));
  EXPECT_EQ(app->GetRemoteOriginalJsonData(), nullptr);
}

// The body of an error answer is not parsed. If it were, the HTML would count as an unreadable
// document, raise "error;" and clear the old one.
TEST_F(RemoteParamsTest, AnErrorStatusIsAFailedFetchAndKeepsTheDocument) {
  int status = 200;
  LocalHttpServer server([&](const LocalHttpServer::Request&) {
    return LocalHttpServer::Response{status, status == 200 ? R"({"redeem": true})" : "<html>busy</html>", {}};
  });
  UseServer(server);
  Fetch();
  status = 503;
  events.clear();
  Fetch();
  EXPECT_EQ(events, "failed;");
  EXPECT_TRUE(app->GetRemoteBool("redeem", false));
  EXPECT_TRUE(app->IsDelayedCallPending("RequestRemoteParams"));
}

TEST_F(RemoteParamsTest, LaunchingTheServicesResetsTheSwitches) {
  LocalHttpServer server(Answer(R"({"ads": false, "iap": false})"));
  UseServer(server);
  Fetch();
  // No frame is played between this call and the reads, so the switches were set by the call
  // itself and not by a newly fetched document.
  app->LaunchRemoteParamsServices();
  EXPECT_TRUE(app->CanAdsByRemote());
  EXPECT_TRUE(app->CanIapByRemote());
}

}  // namespace

}  // namespace halvik
