/*
 * Gives tests a loopback endpoint whose answers they control and whose traffic they can inspect
 * afterwards. The constructor opens the socket and starts the accept loop, which hands each client
 * to a thread running Serve; that thread reads the request, records it, calls the handler, writes
 * the answer and closes. One mutex covers the thread list and the recorded requests, which several
 * threads touch. Destruction joins every thread, so a handler that blocks must be released before
 * the server leaves scope.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of web requests: one thread per connection, one request
// per connection, answers from a handler the test gives. It records every request it served.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

class LocalHttpServer {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;
  struct Request {
    std::string method;
    std::string target;  // path and query as sent
    Headers headers;
    std::string body;
    // Names match without regard to case and the first match wins; an absent header gives an empty
    // string, the same as a header sent with no value.
    std::string Header(std::string_view name) const {
      for (const auto& [key, value] : headers)
        if (Same(key, name)) return value;
      return {};
    }
  };
  struct Response {
    int status = 200;
    std::string body;
    Headers headers;
  };
  using Handler = std::function<Response(const Request&)>;

  explicit LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back below, so servers
    // running side by side don't collide.
    address.sin_port = 0;
    // On failure the port stays 0 and no accept thread starts, which is why the destructor tests
    // joinable.
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listen_, 16) != 0)
      return;
    socklen_t length = sizeof address;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }

  ~LocalHttpServer() {
    stopping_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    ::close(listen_);
    if (acceptor_.joinable()) acceptor_.join();
    // The accept thread has ended, so no connection can be added now. The list is swapped out to
    // join without the lock: Serve takes mutex_ to record its request, and joining under it could
    // deadlock.
    std::vector<std::thread> connections;
    {
      std::lock_guard lock(mutex_);
      connections.swap(connections_);
    }
    for (auto& thread : connections) thread.join();
  }

  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return port_; }
  std::string Url(std::string_view target = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
  }
  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  int requestCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(requests_.size());
  }

 private:
  static bool Same(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  }

  void Accept() {
    while (!stopping_) {
      int client = ::accept(listen_, nullptr, nullptr);
      if (client < 0) return;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, client] { Serve(client); });
    }
  }

  void Serve(int client) {
    std::string data;
    char buffer[4096];
    std::size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
      ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) {
        ::close(client);
        return;
      }
      data.append(buffer, static_cast<std::size_t>(n));
    }
    Request request;
    std::string head = data.substr(0, headerEnd);
    std::size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    std::size_t space1 = first.find(' ');
    std::size_t space2 = first.find(' ', space1 + 1);
    request.method = first.substr(0, space1);
    // For "GET /greet?x=1 HTTP/1.1" the spaces are at 3 and 14, so this takes 10 characters from
    // 4.
    request.target = first.substr(space1 + 1, space2 - space1 - 1);
    std::size_t contentLength = 0;
    // The position is that of the line break before the next header, hence the + 2; it becomes
    // npos after the last one.
    for (std::size_t at = lineEnd; at != std::string::npos && at < head.size();) {
      std::size_t next = head.find("\r\n", at + 2);
      std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
      at = next;
      std::size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      if (Same(name, "Content-Length")) contentLength = std::stoul(value);
      request.headers.emplace_back(std::move(name), std::move(value));
    }
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < contentLength) {
      ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.body.append(buffer, static_cast<std::size_t>(n));
    }
    {
      // Recorded before the handler runs, so a request held there is already counted; the lock is
      // released first so that other connections can proceed.
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    Response response = handler_(request);
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " Status\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    out += response.body;
    for (std::size_t sent = 0; sent < out.size();) {
      // MSG_NOSIGNAL keeps a client that has hung up, as after a timeout, from killing the test
      // process with SIGPIPE. A send may take only part of the data, hence the loop.
      ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::close(client);
  }

  Handler handler_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<Request> requests_;
};

}  // namespace testing_support
