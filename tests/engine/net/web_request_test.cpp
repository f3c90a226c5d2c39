// Web requests against a server on 127.0.0.1: results reach the main thread on a frame, routines can wait
// for them, and failures, timeouts and aborts complete the request as failed.
#include "engine/net/web_request.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/routine.h"
#include "engine/net/local_http_server.h"
#include "support/engine_fixture.h"

namespace engine {
namespace {

using testing_support::LocalHttpServer;

// Holds a server handler until the test lets it answer.
class Gate {
 public:
  // Runs on a server thread. It announces its arrival before blocking, so WaitEntered can return
  // while this call still waits. Both directions share one condition variable, which is why
  // notify_all is used and each wait checks its own flag; open_ is never reset, so calls after
  // Open pass straight through.
  void Hold() {
    std::unique_lock lock(mutex_);
    entered_ = true;
    signal_.notify_all();
    signal_.wait(lock, [this] { return open_; });
  }
  void WaitEntered() {
    std::unique_lock lock(mutex_);
    signal_.wait(lock, [this] { return entered_; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    signal_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable signal_;
  bool entered_ = false;
  bool open_ = false;
};

class WebRequestTest : public testing_support::EngineFixture {
 protected:
  // Waits for the transfer to end on the worker, then runs the frame that delivers it.
  void Settle(const std::shared_ptr<WebRequest>& request) {
    // A failed ASSERT returns from Settle only; the calling test goes on to its own checks.
    ASSERT_TRUE(request->Wait(20)) << "the transfer did not end";
    Frames(1);
    ASSERT_TRUE(request->done());
  }
};

// Separates the end of the transfer from its delivery: after Wait the request is still not done,
// and one frame makes it so. The lower-case lookup of X-Answer shows that response header names
// ignore case.
TEST_F(WebRequestTest, GetDeliversStatusBodyAndHeadersOnAFrame) {
  LocalHttpServer server([](const LocalHttpServer::Request& request) {
    LocalHttpServer::Response response;
    response.body = "hello " + request.Header("X-Who");
    response.headers = {{"X-Answer", "42"}};
    return response;
  });
  auto request = WebRequest::Get(server.Url("/greet?x=1"), {{"X-Who", "rider"}});
  ASSERT_TRUE(request->Wait(20));
  EXPECT_FALSE(request->done()) << "results wait for the main thread";
  Frames(1);
  ASSERT_TRUE(request->done());
  EXPECT_TRUE(request->succeeded());
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->body(), "hello rider");
  EXPECT_EQ(request->ResponseHeader("x-answer"), "42");
  EXPECT_TRUE(request->error().empty());
  ASSERT_EQ(server.requestCount(), 1);
  EXPECT_EQ(server.requests()[0].method, "GET");
  EXPECT_EQ(server.requests()[0].target, "/greet?x=1");
}

TEST_F(WebRequestTest, PostSendsBodyAndHeaders) {
  LocalHttpServer server([](const LocalHttpServer::Request& request) {
    return LocalHttpServer::Response{201, "got " + request.body, {}};
  });
  std::string body = R"({"firstGame":true,"name":"\u00e9"})";
  auto request = WebRequest::Post(server.Url("/api"), body, {{"Content-Type", "application/json"}});
  Settle(request);
  EXPECT_EQ(request->status(), 201);
  EXPECT_EQ(request->body(), "got " + body);
  auto seen = server.requests().at(0);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.body, body);
  EXPECT_EQ(seen.Header("Content-Type"), "application/json");
}

TEST_F(WebRequestTest, AnErrorStatusIsAResponseNotATransportFailure) {
  LocalHttpServer server([](const LocalHttpServer::Request&) { return LocalHttpServer::Response{404, "no", {}}; });
  auto request = WebRequest::Get(server.Url("/missing"));
  Settle(request);
  EXPECT_TRUE(request->succeeded());
  EXPECT_EQ(request->status(), 404);
  EXPECT_EQ(request->body(), "no");
}

TEST_F(WebRequestTest, RefusedConnectionFailsWithAnErrorText) {
  std::string url;
  {
    // The server lives just long enough to yield a port; once the block ends it no longer listens
    // there, so the connection is refused.
    LocalHttpServer closed([](const LocalHttpServer::Request&) { return LocalHttpServer::Response{}; });
    url = closed.Url("/");
  }
  auto request = WebRequest::Get(url);
  Settle(request);
  EXPECT_FALSE(request->succeeded());
  EXPECT_EQ(request->status(), 0);
  EXPECT_FALSE(request->error().empty());
  EXPECT_FALSE(request->timedOut());
}

TEST_F(WebRequestTest, OnlyHttpAddressesAreFetched) {
  auto request = WebRequest::Get("file:///etc/hostname");
  Settle(request);
  EXPECT_FALSE(request->succeeded());
  EXPECT_TRUE(request->body().empty());
}

TEST_F(WebRequestTest, ATimeoutEndsARequestTheServerNeverAnswers) {
  // Declared before the server so that it outlives the handler thread, which the server's
  // destructor joins.
  Gate gate;
  LocalHttpServer server([&](const LocalHttpServer::Request&) {
    gate.Hold();
    return LocalHttpServer::Response{200, "late", {}};
  });
  auto request = WebRequest::Get(server.Url("/slow"), {}, 0.2);
  Settle(request);
  EXPECT_FALSE(request->succeeded());
  EXPECT_TRUE(request->timedOut());
  EXPECT_TRUE(request->body().empty());
  // The handler is still blocked in Hold; without this the server's destructor would wait for it
  // forever.
  gate.Open();
}

TEST_F(WebRequestTest, AbortCompletesTheRequestAsFailedAndLetsOthersFinish) {
  Gate gate;
  LocalHttpServer server([&](const LocalHttpServer::Request& request) {
    if (request.target == "/slow") gate.Hold();
    return LocalHttpServer::Response{200, request.target, {}};
  });
  auto slow = WebRequest::Get(server.Url("/slow"));
  // Makes sure the slow request has reached the handler, so Abort below hits one that is in
  // flight.
  gate.WaitEntered();
  // Transfers run side by side: a quick request finishes while the slow one is held.
  auto quick = WebRequest::Get(server.Url("/quick"));
  Settle(quick);
  EXPECT_EQ(quick->body(), "/quick");
  // The frame that delivered the quick request must leave the slow one pending.
  EXPECT_FALSE(slow->done());
  slow->Abort();
  Settle(slow);
  EXPECT_FALSE(slow->succeeded());
  EXPECT_EQ(slow->error(), "aborted");
  gate.Open();
}

TEST_F(WebRequestTest, ListenersRunOnTheMainThreadEvenWhenTheCallerDroppedItsHandle) {
  LocalHttpServer server([](const LocalHttpServer::Request&) { return LocalHttpServer::Response{200, "ok", {}}; });
  // A default id matches no running thread, so the check also fails if the listener never runs.
  std::thread::id calledOn;
  std::string body;
  {
    // The handle goes out of scope after the transfer ends but before the frame that delivers it,
    // and the listener captures no handle of its own, so something other than the test must keep
    // the request alive.
    auto request = WebRequest::Get(server.Url("/"));
    request->OnCompleted([&](WebRequest& done) {
      calledOn = std::this_thread::get_id();
      body = done.body();
    });
    ASSERT_TRUE(request->Wait(20));
  }
  Frames(1);
  EXPECT_EQ(calledOn, std::this_thread::get_id());
  EXPECT_EQ(body, "ok");
}

// Keeps its request in a member so the test can wait on the transfer itself; result and finished
// are written only after the co_await, so they show whether the routine has resumed.
class Fetcher : public Component {
 public:
  std::string url;
  std::string result;
  bool finished = false;
  std::shared_ptr<WebRequest> request;
  Routine Fetch() {
    request = WebRequest::Get(url);
    co_await request;
    result = request->body();
    finished = true;
  }
};

TEST_F(WebRequestTest, ARoutineResumesWhenItsRequestIsDone) {
  LocalHttpServer server([](const LocalHttpServer::Request&) { return LocalHttpServer::Response{200, "doc", {}}; });
  auto& fetcher = Node::Create("fetcher").Add<Fetcher>();
  fetcher.url = server.Url("/doc");
  fetcher.StartRoutine(fetcher.Fetch());
  EXPECT_FALSE(fetcher.finished);
  // No frame has run yet, so this relies on the routine having set request and reached its
  // co_await by the time StartRoutine returned.
  ASSERT_TRUE(fetcher.request->Wait(20));
  EXPECT_FALSE(fetcher.finished);
  Frames(1);
  EXPECT_TRUE(fetcher.finished);
  EXPECT_EQ(fetcher.result, "doc");
}

// Escape is static and needs no engine, hence TEST. It works per byte with upper-case hex: a colon
// becomes %3A, and a three-byte UTF-8 character becomes three escapes.
TEST(WebRequestEscape, KeepsUnreservedCharactersAndEncodesTheRest) {
  struct Case {
    std::string_view text;
    std::string_view escaped;
  };
  const Case cases[] = {
      {"abcXYZ019-._~", "abcXYZ019-._~"},
      {"2024-05-01 13:45:07", "2024-05-01%2013%3A45%3A07"},
      {"a/b?c=d&e#f", "a%2Fb%3Fc%3Dd%26e%23f"},
      {"\xE4\xB8\xAD", "%E4%B8%AD"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WebRequest::Escape(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace engine
