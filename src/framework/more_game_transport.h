#pragma once
// How the cross-promotion client reaches its server: a POST of a JSON body or a GET of bytes, answered
// on the main thread. The web transport sends real requests; tests put a fake server in its place.

#include <map>
#include <memory>
#include <string>

namespace halvik {

// One request; `done()` turns true on the main thread, so a routine can co_await it.
class MoreGameRequest {
 public:
  bool done() const { return done_; }
  // A response arrived with a 2xx status.
  bool ok() const { return done_ && error_.empty() && status_ >= 200 && status_ <= 299; }
  long status() const { return status_; }
  const std::string& body() const { return body_; }
  // The transport's error text, or "HTTP <status>" for another status; empty on success.
  std::string error() const { return !error_.empty() || ok() ? error_ : "HTTP " + std::to_string(status_); }

  void Complete(long status, std::string body, std::string error) {
    status_ = status;
    body_ = std::move(body);
    error_ = std::move(error);
    done_ = true;
  }

 private:
  bool done_ = false;
  long status_ = 0;
  std::string body_;
  std::string error_;
};

class MoreGameTransport {
 public:
  using Headers = std::map<std::string, std::string>;
  virtual ~MoreGameTransport() = default;
  virtual std::shared_ptr<MoreGameRequest> Post(const std::string& url, const std::string& body,
                                                const Headers& headers) = 0;
  virtual std::shared_ptr<MoreGameRequest> Get(const std::string& url) = 0;
};

class WebMoreGameTransport : public MoreGameTransport {
 public:
  std::shared_ptr<MoreGameRequest> Post(const std::string& url, const std::string& body,
                                        const Headers& headers) override;
  std::shared_ptr<MoreGameRequest> Get(const std::string& url) override;
};

}  // namespace halvik
