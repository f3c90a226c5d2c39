#pragma once
// Web requests: GET and POST over HTTP(S), transferred on a worker thread and completed on the main
// thread. A request is held by shared pointer; a routine can `co_await` it (it has done()).
//
//   auto request = WebRequest::Get(url);
//   co_await request;
//   if (request->succeeded() && request->status() == 200) Use(request->body());
//
// done() turns true on the main thread, at the start of a frame after the transfer ended, and only then
// are the completion listeners called and the results readable.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  struct Options {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    Headers headers;
    std::string body;  // sent with POST
    double timeoutSeconds = 30;
  };

  static std::shared_ptr<WebRequest> Send(Options options);
  static std::shared_ptr<WebRequest> Get(std::string url, Headers headers = {}, double timeoutSeconds = 30);
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body, Headers headers = {},
                                          double timeoutSeconds = 30);

  // Percent-encodes everything but the unreserved characters (letters, digits, "-", ".", "_", "~").
  static std::string Escape(std::string_view text);

  // Main thread.
  bool done() const { return done_; }
  // A response arrived (whatever its status). False on a transport error, a timeout or an abort.
  bool succeeded() const { return done_ && error_.empty(); }
  long status() const { return status_; }  // 0 without a response
  const std::string& body() const { return body_; }
  const Headers& responseHeaders() const { return responseHeaders_; }
  // The first response header of that name (case-insensitive), or empty.
  std::string ResponseHeader(std::string_view name) const;
  const std::string& error() const { return error_; }
  bool timedOut() const { return timedOut_; }
  const Options& options() const { return options_; }

  // Runs on the main thread when the request is done; at once when it already is.
  void OnCompleted(std::function<void(WebRequest&)> fn);
  // Ends the transfer early; the request completes as failed with the error "aborted".
  void Abort();
  // Blocks until the worker has finished the transfer (its completion is then waiting for the next
  // frame), or `seconds` have passed; true when finished.
  bool Wait(double seconds) const;

  // Stops the worker thread, aborting running transfers (shutdown and tests).
  static void Shutdown();
  // Transfers still on the worker thread.
  static int ActiveCount();

  explicit WebRequest(Options options) : options_(std::move(options)) {}

 private:
  friend class WebWorker;
  struct Result {
    long status = 0;
    std::string body;
    Headers headers;
    std::string error;
    bool timedOut = false;
  };
  // Worker thread: keeps the result and posts its delivery to the main thread.
  void Finish(Result result);
  // Main thread: publishes the result and calls the listeners.
  void Deliver();

  Options options_;
  bool done_ = false;
  long status_ = 0;
  std::string body_;
  Headers responseHeaders_;
  std::string error_;
  bool timedOut_ = false;
  std::vector<std::function<void(WebRequest&)>> completed_;

  // Shared with the worker.
  mutable std::mutex mutex_;
  mutable std::condition_variable finishedSignal_;
  bool finished_ = false;
  bool abortRequested_ = false;
  Result result_;
};

}  // namespace engine
