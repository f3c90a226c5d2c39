/*
 * Carries out HTTP requests off the main thread and hands each result back to it. Send queues a
 * request with the worker, whose thread starts on first use; Run then loops over starting queued
 * requests, aborting flagged ones, moving bytes and finishing what has ended. Endings go through
 * Complete, which stores the result in the request and has Deliver posted to the main thread. The
 * worker's mutex guards the queue and the stop flag, the request's own mutex guards the raw result
 * and the finish and abort flags, and the published fields belong to the main thread.
 */
#include "engine/net/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <thread>

#include "engine/engine.h"
#include "engine/guard.h"

namespace engine {

// One thread drives every transfer through a curl multi handle, so requests run side by side.
class WebWorker {
 public:
  static WebWorker& Instance() {
    static WebWorker worker;
    return worker;
  }

  // The count rises under the mutex that Run needs to take the queue, so Complete cannot lower it
  // first. Once Stop has joined the thread it is no longer joinable, and the next request starts a
  // new one.
  void Submit(std::shared_ptr<WebRequest> request) {
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(request));
      ++count_;
      if (!thread_.joinable()) {
        stopping_ = false;
        thread_ = std::thread([this] { Run(); });
      }
    }
    // Unlike the other multi calls, this one may come from another thread. Sent while the worker
    // is not polling, it makes the next poll return at once, so a request queued in the middle of
    // a pass does not wait.
    curl_multi_wakeup(multi_);
  }

  void Wake() { curl_multi_wakeup(multi_); }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) return;
      stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    // Joined without holding the mutex, since Run has to take it once more to see the stop flag.
    thread_.join();
  }

  int Active() const { return count_.load(); }

 private:
  // Lives behind a unique_ptr because curl keeps raw pointers to it and to errorText, so it must
  // not move when active_ grows.
  struct Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    WebRequest::Result result;
    char errorText[CURL_ERROR_SIZE] = {};
  };

  WebWorker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
  }
  ~WebWorker() {
    Stop();
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->result.body.append(data, size * count);
    // Any other count than the one passed in tells curl that the write failed and ends the
    // transfer.
    return size * count;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& headers = static_cast<Transfer*>(user)->result.headers;
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      headers.clear();  // a new response (after a redirect or a 100 Continue)
      return size * count;
    }
    // Splits at the first colon, so a value may contain more of them: "Content-Type: text/html"
    // gives "Content-Type" and "text/html". The blank line that closes the headers has no colon
    // and is skipped.
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return size * count;
    auto trim = [](std::string_view text) {
      while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
      while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
      return std::string(text);
    };
    headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    return size * count;
  }

  void Start(std::shared_ptr<WebRequest> request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    // curl does not copy the POST body, so these options must outlive the transfer; the shared
    // pointer held by the transfer sees to that.
    const WebRequest::Options& options = transfer->request->options_;
    if (options.method != "GET" && options.method != "POST") {
      transfer->result.error = "unsupported method " + options.method;
      // There is no curl handle yet and the transfer never enters active_, so Complete just
      // reports the error and lowers the count.
      Complete(*transfer);
      return;
    }
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // 2.5 seconds become 2500 ms. Zero or a negative value becomes 1 ms, because curl reads 0 as
    // no time limit.
    auto timeoutMs = static_cast<long>(std::max(options.timeoutSeconds, 0.001) * 1000.0);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    for (const auto& [name, value] : options.headers) {
      // "Name;" is curl's form of a header with an empty value ("Name:" would remove it).
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    if (options.method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // With the size given, the body may contain zero bytes; curl would otherwise measure it as a
      // C string.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, options.body.data());
      // No "Expect: 100-continue" round trip for large bodies.
      transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    }
    if (transfer->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_multi_add_handle(multi_, easy);
    active_.push_back(std::move(transfer));
  }

  // The handle leaves the multi handle before it is cleaned up, and the header list is freed only
  // after the handle that used it is gone.
  void Complete(Transfer& transfer) {
    if (transfer.easy) {
      curl_multi_remove_handle(multi_, transfer.easy);
      curl_easy_cleanup(transfer.easy);
      transfer.easy = nullptr;
    }
    curl_slist_free_all(transfer.headers);
    transfer.headers = nullptr;
    transfer.request->Finish(std::move(transfer.result));
    --count_;
  }

  void Finish(CURL* easy, CURLcode code) {
    auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& t) { return t->easy == easy; });
    if (it == active_.end()) return;
    Transfer& transfer = **it;
    // This only means that a response arrived: a 404 also lands here and keeps its status and
    // body.
    if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      transfer.result.status = status;
    } else {
      // errorText holds the more specific message when curl wrote one. Whatever part of the
      // response had arrived is dropped below, so a failed request never shows half a body.
      transfer.result.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
      transfer.result.timedOut = code == CURLE_OPERATION_TIMEDOUT;
      transfer.result.status = 0;
      transfer.result.body.clear();
      transfer.result.headers.clear();
    }
    Complete(transfer);
    // Erased last, because `transfer` refers into this entry.
    active_.erase(it);
  }

  void AbortWhere(bool all) {
    for (auto it = active_.begin(); it != active_.end();) {
      bool abort = all;
      if (!abort) {
        // The lock ends with this block: Complete leads to WebRequest::Finish, which takes the
        // same mutex and would deadlock.
        std::lock_guard lock((*it)->request->mutex_);
        abort = (*it)->request->abortRequested_;
      }
      if (!abort) {
        ++it;
        continue;
      }
      (*it)->result = WebRequest::Result{};
      (*it)->result.error = "aborted";
      Complete(**it);
      it = active_.erase(it);
    }
  }

  void Run() {
    for (;;) {
      std::vector<std::shared_ptr<WebRequest>> batch;
      bool stop;
      {
        std::lock_guard lock(mutex_);
        batch.swap(incoming_);
        stop = stopping_;
      }
      // Even when stopping, the batch is started and then aborted right below, so queued requests
      // complete with an error and their waiters are released.
      for (auto& request : batch) Start(std::move(request));
      AbortWhere(stop);
      if (stop) return;
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      // The result code is passed by value, since the message does not survive the removal of its
      // handle in Complete.
      while (CURLMsg* message = curl_multi_info_read(multi_, &left))
        if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
      // Sleeps until a socket is ready, a wakeup arrives or 250 ms have passed.
      curl_multi_poll(multi_, nullptr, 0, 250, nullptr);
    }
  }

  std::mutex mutex_;
  std::vector<std::shared_ptr<WebRequest>> incoming_;
  std::vector<std::unique_ptr<Transfer>> active_;  // worker thread only
  std::atomic<int> count_{0};
  CURLM* multi_ = nullptr;
  std::thread thread_;
  bool stopping_ = false;
};

std::shared_ptr<WebRequest> WebRequest::Send(Options options) {
  auto request = std::make_shared<WebRequest>(std::move(options));
  WebWorker::Instance().Submit(request);
  return request;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, Headers headers, double timeoutSeconds) {
  return Send(Options{"GET", std::move(url), std::move(headers), {}, timeoutSeconds});
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, Headers headers,
                                             double timeoutSeconds) {
  return Send(Options{"POST", std::move(url), std::move(headers), std::move(body), timeoutSeconds});
}

std::string WebRequest::Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Unsigned, so that bytes from 128 up give valid table indexes. A space is 0x20, whose halves
    // 2 and 0 make "%20"; a character of several UTF-8 bytes becomes one escape per byte.
    auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string WebRequest::ResponseHeader(std::string_view name) const {
  auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (const auto& [key, value] : responseHeaders_)
    if (same(key, name)) return value;
  return {};
}

// Takes no lock, as done_ and completed_ are touched on the main thread only. An empty function is
// ignored.
void WebRequest::OnCompleted(std::function<void(WebRequest&)> fn) {
  if (!fn) return;
  if (done_) {
    Guarded("WebRequest", "Completed", [&] { fn(*this); });
    return;
  }
  completed_.push_back(std::move(fn));
}

// Only raises a flag; AbortWhere acts on it in the worker's next pass. A transfer that ends before
// the flag is seen keeps its normal result.
void WebRequest::Abort() {
  {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    abortRequested_ = true;
  }
  WebWorker::Instance().Wake();
}

bool WebRequest::Wait(double seconds) const {
  // The predicate is tested before sleeping, so a finished request returns at once and zero
  // seconds is a plain query. The fields stay unpublished until Deliver has run.
  std::unique_lock lock(mutex_);
  return finishedSignal_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return finished_; });
}

void WebRequest::Finish(Result result) {
  {
    std::lock_guard lock(mutex_);
    result_ = std::move(result);
  }
  // The posted call holds the request, so a caller that dropped its handle still gets its listeners run.
  // It is queued before waiters wake, so the frame after Wait() delivers it.
  MainThread::Post([self = shared_from_this()] { self->Deliver(); });
  {
    // Set under the mutex, so that a waiter cannot miss the signal between testing the flag and
    // going to sleep.
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  finishedSignal_.notify_all();
}

void WebRequest::Deliver() {
  {
    std::lock_guard lock(mutex_);
    status_ = result_.status;
    body_ = std::move(result_.body);
    responseHeaders_ = std::move(result_.headers);
    error_ = std::move(result_.error);
    timedOut_ = result_.timedOut;
  }
  done_ = true;
  // Listeners run from a local list with done_ already true, so one that calls OnCompleted again
  // is served at once and does not alter the list being walked. Their captures are released on
  // return, even if they hold this request.
  auto listeners = std::move(completed_);
  completed_.clear();
  for (auto& fn : listeners) Guarded("WebRequest", "Completed", [&] { fn(*this); });
}

void WebRequest::Shutdown() { WebWorker::Instance().Stop(); }

// Counts queued requests too. The count drops just after Finish, so it may briefly include a
// request whose Wait has already returned true.
int WebRequest::ActiveCount() { return WebWorker::Instance().Active(); }

}  // namespace engine
