#pragma once
// The framework's queue of HTTP POST requests. Requests wait in a list and are sent strictly one at a
// time, oldest first, from a manager node that the first POST creates and that survives scene loads. A
// data converter turns each send package into the request body and fills the receive package from the
// response; an optional responder may refuse a request before it is queued and filter every outcome.
// Main thread only: the queue moves in the manager's per-frame step and one routine per request.
//
// A request fails (its failure callback runs with an error text, the request finishes and the queue goes
// on) on a transport error, on a response whose status is not 2xx ("HTTP <status>"), when no converter
// is set, or when the converter, the responder or the success callback throws. A session killed before it
// is sent is never sent; one killed while in flight finishes without calling back.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "framework/net_package.h"

namespace halvik {

using HttpHeaders = std::map<std::string, std::string>;

class IHttpDataConvertor {
 public:
  virtual ~IHttpDataConvertor() = default;
  virtual std::vector<std::uint8_t> ConvertSendNetDataToBytes(HttpSendPackage& sendPackage,
                                                              const HttpHeaders& httpHeader) = 0;
  // Fills the receive package (null when the send package names none) from the response text and the
  // response headers. The result is not used.
  virtual bool FillRevNetData(HttpRevPackage* relevantRevPackage, const std::string& revNetPackageJson,
                              const HttpHeaders& httpHeader) = 0;
};

class HttpSession {
 public:
  enum class SessionState { Wait = 0, Processing = 1, Completed = 2 };
  using Succeeded = std::function<void(std::shared_ptr<HttpRevPackage>)>;
  using Failed = std::function<void(const std::string& error)>;

  HttpSession(std::shared_ptr<HttpSendPackage> package, Succeeded onSucceeded, Failed onFailed)
      : OnResponseSuccessed(std::move(onSucceeded)), OnResponseFailed(std::move(onFailed)),
        SendPackage(std::move(package)) {}

  Succeeded OnResponseSuccessed;
  Failed OnResponseFailed;
  std::shared_ptr<HttpSendPackage> SendPackage;
  // Cancelled or finished: the queue drops it unless it is being processed.
  bool IsKilled = false;
  SessionState State = SessionState::Wait;
};

class IHttpResponser {
 public:
  enum class HttpResponseResult { BREAK = 0, CONTINUE = 1 };
  virtual ~IHttpResponser() = default;
  // BREAK drops the request before it is queued.
  virtual HttpResponseResult OnNotifyBeforePost(HttpSendPackage& sendPackage) = 0;
  // BREAK keeps the outcome from the caller's callback.
  virtual HttpResponseResult OnNotifyResponseSucceed(HttpSession& session) = 0;
  virtual HttpResponseResult OnNotifyResponseFailed(const std::string& e, HttpSendPackage& sendPackage) = 0;
};

// A component on the manager's node that wants to set itself up when the manager is created.
class IHttpNotifyInitialize {
 public:
  virtual ~IHttpNotifyInitialize() = default;
  virtual void OnNotifyInitialize() = 0;
};

class HttpManager : public engine::Component {
 public:
  static constexpr std::string_view kNodeName = "_obrin_http_request";
  static constexpr std::string_view kMissingConvertor = "请在HttpManager中配置一个数据转化器";

  // Sent with every request and handed to the converter.
  static inline HttpHeaders HTTPHeader;
  // The request URL is this prefix + the package's MessageAPI.
  static inline std::string HTTP_HOST_IP = "http://127.0.0.1/";
  static inline std::shared_ptr<IHttpDataConvertor> DataConvertor;
  static inline std::shared_ptr<IHttpResponser> HttpResponser;
  static inline engine::Ref<HttpManager> HttpManagerInstance;
  // The queue, oldest first.
  static inline std::vector<std::shared_ptr<HttpSession>> HttpSessions;

  // Creates the manager node on first use, then Post.
  static void POST(std::shared_ptr<HttpSendPackage> sendPackage, HttpSession::Succeeded onResponseSuccessed,
                   HttpSession::Failed onResponseFailed);
  void Post(std::shared_ptr<HttpSendPackage> package, HttpSession::Succeeded onResponseSuccessed,
            HttpSession::Failed onResponseFailed);
  // Marks every queued session whose package's MessageAPI is netMsg as killed.
  static void KillSession(std::string_view netMsg);
  static void KillAllSession();

  void OnCreate() override;
  void OnUpdate() override;

 private:
  static engine::Routine Request(std::shared_ptr<HttpSession> session);
  static void Fail(HttpSession& session, const std::string& error);
  static void Succeed(HttpSession& session, const std::string& body, const HttpHeaders& responseHeaders);
};

}  // namespace halvik
