// The HTTP queue against a server on 127.0.0.1: one request at a time in posting order, kills, the
// responder's veto and filters, and every failure finishing its request so the queue goes on.
#include "framework/http_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/local_http_server.h"
#include "engine/net/web_request.h"
#include "engine/scene.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

using testing_support::LocalHttpServer;

class EchoRev : public HttpRevPackage {
 public:
  using HttpRevPackage::SerializeFromJson;
  // Receives the document already parsed; the text overload used by JsonConvertor ends up here.
  // Overriding one overload hides the base's others, hence the using line above. A missing
  // "answer" leaves an empty string.
  void SerializeFromJson(const nlohmann::json& document) override { answer = document.value("answer", ""); }
  std::string answer;
};

class EchoSend : public HttpSendPackage {
 public:
  EchoSend(std::string api, std::string text) : api_(std::move(api)), text_(std::move(text)) {}
  std::string MessageAPI() const override { return api_; }
  std::optional<std::string> ToJson() const override { return nlohmann::json{{"text", text_}}.dump(); }
  std::shared_ptr<HttpRevPackage> RelevantRevPackage() const override { return rev_; }
  // Created once per package and handed out by pointer, so a test can still read the answer here
  // after the request has finished.
  std::shared_ptr<EchoRev> rev_ = std::make_shared<EchoRev>();

 private:
  std::string api_, text_;
};

class JsonConvertor : public IHttpDataConvertor {
 public:
  std::vector<std::uint8_t> ConvertSendNetDataToBytes(HttpSendPackage& package, const HttpHeaders&) override {
    if (throwOnSend) throw std::runtime_error("cannot encode");
    std::string json = package.ToJson().value_or("");
    return {json.begin(), json.end()};
  }
  bool FillRevNetData(HttpRevPackage* rev, const std::string& json, const HttpHeaders& headers) override {
    // The map is const, which rules out operator[], and at() throws on a missing key, so the key
    // is counted first.
    seenHeader = headers.count("X-Reply") ? headers.at("X-Reply") : "";
    // rev may be null when a package expects no answer; the response still counts as converted.
    if (rev) rev->SerializeFromJson(std::string_view(json));
    return true;
  }
  bool throwOnSend = false;
  std::string seenHeader;
};

// Scripted responder: the test sets the flags and reads the counters. Both response hooks record
// the outcome before deciding, so a filtered response can still be waited for.
class Responder : public IHttpResponser {
 public:
  HttpResponseResult OnNotifyBeforePost(HttpSendPackage& package) override {
    return package.MessageAPI() == vetoed ? HttpResponseResult::BREAK : HttpResponseResult::CONTINUE;
  }
  HttpResponseResult OnNotifyResponseSucceed(HttpSession&) override {
    ++succeeded;
    return filterSuccess ? HttpResponseResult::BREAK : HttpResponseResult::CONTINUE;
  }
  HttpResponseResult OnNotifyResponseFailed(const std::string& e, HttpSendPackage&) override {
    failures.push_back(e);
    return filterFailure ? HttpResponseResult::BREAK : HttpResponseResult::CONTINUE;
  }
  std::string vetoed;
  bool filterSuccess = false, filterFailure = false;
  int succeeded = 0;
  std::vector<std::string> failures;
};

// Lets the test hold a request inside the server until it opens the gate (or a failed test gives up).
class Gate {
 public:
  void Hold() {
    std::unique_lock lock(mutex_);
    // The predicate lets a request through when Open() came first and ignores spurious wake-ups.
    // Waiting releases the mutex, so Open() can take it. After 20 seconds the request goes on with
    // the gate still shut, which keeps a failed test from hanging the server.
    signal_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    signal_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable signal_;
  bool open_ = false;
};

class HttpManagerTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The queue and its settings are static members of HttpManager, so whatever another test left
    // there has to go before this one configures its own.
    ResetQueue();
    convertor = std::make_shared<JsonConvertor>();
    HttpManager::DataConvertor = convertor;
    HttpManager::HTTPHeader = {{"X-Token", "t1"}};
  }
  void TearDown() override {
    // Sessions hold callbacks that capture this fixture, so they are dropped while it still exists
    // and before the engine shuts down.
    ResetQueue();
    EngineFixture::TearDown();
  }
  static void ResetQueue() {
    HttpManager::HttpSessions.clear();
    HttpManager::DataConvertor.reset();
    HttpManager::HttpResponser.reset();
    HttpManager::HTTPHeader.clear();
    HttpManager::HTTP_HOST_IP = "http://127.0.0.1/";
  }

  // Runs frames until `done`, letting transfers on the worker thread finish in between.
  bool RunUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      // The frame comes before the check, so at least one frame runs even if the condition already
      // holds.
      Frames(1);
      if (done()) return true;
      // Sleeping is needed just while a transfer is under way; otherwise frames run back to back
      // and the wait stays short.
      if (engine::WebRequest::ActiveCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Posts a package whose outcome is appended to `outcomes` as "ok:<answer>" or "fail:<error>".
  std::shared_ptr<EchoSend> Post(const std::string& api, const std::string& text) {
    auto package = std::make_shared<EchoSend>(api, text);
    HttpManager::POST(
        package,
        [this](std::shared_ptr<HttpRevPackage> rev) {
          // The cast holds because the package is an EchoSend, whose receive package is an
          // EchoRev.
          outcomes.push_back("ok:" + static_cast<EchoRev&>(*rev).answer);
        },
        [this](const std::string& error) { outcomes.push_back("fail:" + error); });
    return package;
  }

  static LocalHttpServer::Response Answer(const std::string& answer, int status = 200) {
    LocalHttpServer::Response response;
    response.status = status;
    response.body = nlohmann::json{{"answer", answer}}.dump();
    response.headers = {{"X-Reply", "yes"}};
    return response;
  }

  // The same object that is installed in HttpManager, so a flag changed here affects requests
  // already queued but not yet encoded.
  std::shared_ptr<JsonConvertor> convertor;
  std::vector<std::string> outcomes;
};

TEST_F(HttpManagerTest, RequestsGoOneAtATimeInPostingOrder) {
  // Declared before the server, so it is destroyed after it and the handler never refers to a dead
  // gate.
  Gate gate;
  LocalHttpServer server([&](const LocalHttpServer::Request& request) {
    if (request.target == "/api/first") gate.Hold();
    return Answer(nlohmann::json::parse(request.body).value("text", ""));
  });
  HttpManager::HTTP_HOST_IP = server.Url("/api/");
  Post("first", "one");
  Post("second", "two");

  // The server counts a request before its handler returns, so a count of 1 is reached while the
  // first request is still held.
  ASSERT_TRUE(RunUntil([&] { return server.requestCount() == 1; }));
  // Gives the queue thirty chances to send the second request too early; without them the next
  // check would prove little.
  Frames(30);
  EXPECT_EQ(server.requestCount(), 1) << "the second waits for the first to complete";
  gate.Open();
  ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 2; }));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ok:one", "ok:two"}));

  auto requests = server.requests();
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/api/first");
  EXPECT_EQ(requests[1].target, "/api/second");
  EXPECT_EQ(requests[0].Header("X-Token"), "t1");
  EXPECT_EQ(requests[0].body, R"({"text":"one"})");
  EXPECT_EQ(convertor->seenHeader, "yes") << "the converter gets the response headers";

  // A session may outlast its callback by a frame, so one more runs before the queue is checked.
  Frames(1);
  EXPECT_TRUE(HttpManager::HttpSessions.empty()) << "finished sessions leave the queue";
  ASSERT_TRUE(HttpManager::HttpManagerInstance);
  EXPECT_EQ(HttpManager::HttpManagerInstance->node().name(), "_obrin_http_request");
  EXPECT_EQ(HttpManager::HttpManagerInstance->node().scene(), &engine::Scenes::Survivors());
}

TEST_F(HttpManagerTest, KillsBeforeSendingAndInFlight) {
  Gate gate;
  LocalHttpServer server([&](const LocalHttpServer::Request& request) {
    if (request.target == "/held") gate.Hold();
    return Answer(request.target);
  });
  HttpManager::HTTP_HOST_IP = server.Url("/");
  Post("dropped", "x");
  Post("held", "x");
  Post("last", "x");
  HttpManager::KillSession("nobody");
  EXPECT_EQ(HttpManager::HttpSessions.size(), 3u);
  for (const auto& session : HttpManager::HttpSessions) EXPECT_FALSE(session->IsKilled);
  // No frame has run since the three posts, so this session is still waiting and can be skipped
  // without reaching the server.
  HttpManager::KillSession("dropped");

  ASSERT_TRUE(RunUntil([&] { return server.requestCount() == 1; }));
  EXPECT_EQ(server.requests()[0].target, "/held") << "a session killed while waiting is never sent";
  HttpManager::KillSession("held");
  gate.Open();
  ASSERT_TRUE(RunUntil([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ok:/last"})) << "the killed request finished without calling back";
  // held and last reached the server. Killing a session in flight does not take its request back;
  // it silences the callbacks.
  EXPECT_EQ(server.requestCount(), 2);

  Post("a", "x");
  Post("b", "x");
  // Again no frame has run since posting, so neither a nor b is sent and the count stays at 2.
  HttpManager::KillAllSession();
  Frames(10);
  EXPECT_TRUE(HttpManager::HttpSessions.empty());
  EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(HttpManagerTest, TheResponderVetoesAndFilters) {
  LocalHttpServer server([](const LocalHttpServer::Request& request) {
    return request.target == "/bad" ? Answer("", 503) : Answer("fine");
  });
  HttpManager::HTTP_HOST_IP = server.Url("/");
  auto responder = std::make_shared<Responder>();
  HttpManager::HttpResponser = responder;
  responder->vetoed = "vetoed";
  // The responder is asked inside POST itself, so the queue can be checked at once without running
  // a frame.
  Post("vetoed", "x");
  EXPECT_TRUE(HttpManager::HttpSessions.empty()) << "a veto leaves the queue unchanged";

  responder->filterSuccess = true;
  responder->filterFailure = true;
  Post("good", "x");
  Post("bad", "x");
  ASSERT_TRUE(RunUntil([&] { return responder->succeeded == 1 && responder->failures.size() == 1; }));
  // The responder's counters move before the callbacks would run, so a few more frames give a
  // wrongly passed outcome time to show up.
  Frames(5);
  EXPECT_TRUE(outcomes.empty()) << "BREAK keeps both outcomes from the callbacks";
  // The transfer itself worked and the body is valid JSON; the status alone makes it a failure,
  // reported as "HTTP " plus the code.
  EXPECT_EQ(responder->failures[0], "HTTP 503");

  responder->filterSuccess = false;
  responder->filterFailure = false;
  Post("good", "x");
  Post("bad", "x");
  ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 2; }));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ok:fine", "fail:HTTP 503"}));
}

TEST_F(HttpManagerTest, EveryFailureFinishesItsRequestAndTheQueueGoesOn) {
  testing_support::ExpectLog(engine::LogLevel::Error, "请在HttpManager中配置一个数据转化器");
  testing_support::ExpectLog(engine::LogLevel::Error, "HttpManager: request 'encode' failed: cannot encode");
  testing_support::ExpectLog(engine::LogLevel::Error, "HttpManager: response of 'throws' failed: handler broke");
  LocalHttpServer server([](const LocalHttpServer::Request&) { return Answer("fine"); });
  HttpManager::HTTP_HOST_IP = server.Url("/");

  HttpManager::DataConvertor.reset();
  Post("no-convertor", "x");
  // The wait has to end before the convertor is put back, so that the request really meets the
  // missing one. The same goes for throwOnSend below.
  ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 1; }));
  EXPECT_EQ(outcomes[0], "fail:" + std::string(HttpManager::kMissingConvertor));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, HttpManager::kMissingConvertor));
  HttpManager::DataConvertor = convertor;

  convertor->throwOnSend = true;
  Post("encode", "x");
  ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 2; }));
  EXPECT_EQ(outcomes[1], "fail:cannot encode");
  convertor->throwOnSend = false;

  auto package = std::make_shared<EchoSend>("throws", "x");
  std::vector<std::string> thrown;
  // Posted directly because Post() installs a success handler that does not throw. The server
  // answers normally, yet the exception from the success handler is passed to this request's own
  // failure handler, so both run.
  HttpManager::POST(
      package, [](std::shared_ptr<HttpRevPackage>) { throw std::runtime_error("handler broke"); },
      [&](const std::string& error) { thrown.push_back(error); });
  Post("after", "x");
  // Waiting for "after" is enough: requests finish in posting order, so "throws" has filled thrown
  // by then.
  ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 3; }));
  EXPECT_EQ(thrown, (std::vector<std::string>{"handler broke"}));
  EXPECT_EQ(outcomes[2], "ok:fine") << "the next request still went";
  EXPECT_EQ(package->rev_->answer, "fine") << "the converter filled the receive package";
  // Just "throws" and "after" arrived; the two requests that could not be encoded failed before
  // anything was sent.
  EXPECT_EQ(server.requestCount(), 2);

  // Nothing listens on this port once the server is gone: a transport error.
  int port;
  {
    LocalHttpServer closed([](const LocalHttpServer::Request&) { return Answer(""); });
    // Running a server for a moment yields a port number that was free, and leaving the scope
    // closes it again.
    port = closed.port();
  }
  HttpManager::HTTP_HOST_IP = "http://127.0.0.1:" + std::to_string(port) + "/";
  Post("refused", "x");
  ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 4; }));
  // rfind with position 0 is a prefix test. The transport's wording may vary, so the next line
  // asks just for more than the 5 characters of "fail:".
  EXPECT_EQ(outcomes[3].rfind("fail:", 0), 0u);
  EXPECT_GT(outcomes[3].size(), 5u) << "with the transport's error text";
  Frames(1);
  EXPECT_TRUE(HttpManager::HttpSessions.empty());
}

}  // namespace
}  // namespace halvik
