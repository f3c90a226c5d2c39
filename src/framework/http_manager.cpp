/*
 * Drives queued requests through static state shared by all callers: Post appends a waiting
 * session, OnUpdate starts the front one, and the Request coroutine sends it and hands the outcome
 * to Succeed or Fail. The front session stays in the list while it is processed, and that alone
 * keeps a second request from starting. Request ends by marking the session killed and completed,
 * which lets the next OnUpdate erase it and move on.
 */
#include "framework/http_manager.h"

#include <exception>

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/net/web_request.h"
#include "engine/node.h"
#include "engine/reset_registry.h"
#include "engine/scene.h"

namespace halvik {

namespace {

std::string What(const std::exception& error) { return error.what(); }

// Settings and queue are static and outlive any manager node, so they need putting back to their
// starting values explicitly.
const engine::ResetRegistration kReset("HttpManager", [] {
  HttpManager::HTTPHeader = HttpHeaders{};
  HttpManager::HTTP_HOST_IP = "http://127.0.0.1/";
  HttpManager::DataConvertor = nullptr;
  HttpManager::HttpResponser = nullptr;
  HttpManager::HttpSessions.clear();
});

}  // namespace

void HttpManager::POST(std::shared_ptr<HttpSendPackage> sendPackage, HttpSession::Succeeded onResponseSuccessed,
                       HttpSession::Failed onResponseFailed) {
  // The next line uses HttpManagerInstance, which OnCreate sets, so OnCreate must have run by the
  // time Add returns.
  if (!HttpManagerInstance) engine::Node::Create(kNodeName).Add<HttpManager>();
  HttpManagerInstance->Post(std::move(sendPackage), std::move(onResponseSuccessed), std::move(onResponseFailed));
}

void HttpManager::Post(std::shared_ptr<HttpSendPackage> package, HttpSession::Succeeded onResponseSuccessed,
                       HttpSession::Failed onResponseFailed) {
  // A null package or a BREAK ends here without calling either callback, so the caller gets no
  // sign that nothing was queued.
  if (!package) return;
  if (HttpResponser && HttpResponser->OnNotifyBeforePost(*package) == IHttpResponser::HttpResponseResult::BREAK)
    return;
  HttpSessions.push_back(
      std::make_shared<HttpSession>(std::move(package), std::move(onResponseSuccessed), std::move(onResponseFailed)));
}

void HttpManager::KillSession(std::string_view netMsg) {
  // Only raises the flag. OnUpdate erases waiting sessions later, and Request checks the flag
  // before sending and again after the response.
  for (const auto& session : HttpSessions)
    if (session->SendPackage->MessageAPI() == netMsg) session->IsKilled = true;
}

void HttpManager::KillAllSession() {
  for (const auto& session : HttpSessions) session->IsKilled = true;
}

void HttpManager::OnCreate() {
  node().SetName(kNodeName);
  // Set before the listeners run, so they can already reach the manager through it.
  HttpManagerInstance = engine::Ref<HttpManager>(this);
  engine::Scenes::KeepAcrossLoads(node());
  for (const auto& component : node().components())
    if (auto* listener = dynamic_cast<IHttpNotifyInitialize*>(component.get())) listener->OnNotifyInitialize();
}

void HttpManager::OnUpdate() {
  // A killed session in flight is kept until its coroutine finishes; erasing it now would let the
  // next request start alongside it.
  std::erase_if(HttpSessions, [](const std::shared_ptr<HttpSession>& session) {
    return session->IsKilled && session->State != HttpSession::SessionState::Processing;
  });
  if (HttpSessions.empty()) return;
  std::shared_ptr<HttpSession> first = HttpSessions.front();
  if (first->State != HttpSession::SessionState::Wait) return;
  // Set before the routine starts, so no later update can start the same session twice.
  first->State = HttpSession::SessionState::Processing;
  StartRoutine(Request(first));
}

void HttpManager::Fail(HttpSession& session, const std::string& error) {
  // Only an explicit BREAK withholds the caller's callback; with no responder the failure is
  // reported.
  bool report = true;
  engine::Guarded("HttpManager", "OnNotifyResponseFailed", [&] {
    if (HttpResponser &&
        HttpResponser->OnNotifyResponseFailed(error, *session.SendPackage) == IHttpResponser::HttpResponseResult::BREAK)
      report = false;
  });
  if (report && session.OnResponseFailed)
    engine::Guarded("HttpManager", "OnResponseFailed", [&] { session.OnResponseFailed(error); });
}

void HttpManager::Succeed(HttpSession& session, const std::string& body, const HttpHeaders& responseHeaders) {
  std::shared_ptr<HttpRevPackage> received = session.SendPackage->RelevantRevPackage();
  // Checked again because the static converter may have been cleared while the request was in
  // flight.
  if (!DataConvertor) {
    engine::Log::Error(kMissingConvertor);
    Fail(session, std::string(kMissingConvertor));
    return;
  }
  try {
    // Filling comes first so that the responder and the callback see the finished package. A throw
    // from any of the three ends in Fail, so a success callback that throws is followed by the
    // failure path.
    DataConvertor->FillRevNetData(received.get(), body, responseHeaders);
    if (HttpResponser &&
        HttpResponser->OnNotifyResponseSucceed(session) == IHttpResponser::HttpResponseResult::BREAK)
      return;
    if (session.OnResponseSuccessed) session.OnResponseSuccessed(received);
  } catch (const std::exception& error) {
    engine::Log::Error("HttpManager: response of '" + session.SendPackage->MessageAPI() + "' failed: " + What(error));
    Fail(session, What(error));
  }
}

// Takes the session by value, so the coroutine keeps it alive across its waits even if the queue
// is cleared.
engine::Routine HttpManager::Request(std::shared_ptr<HttpSession> session) {
  co_await engine::WaitPhysicsStep();
  // Every exit must run this: a session left in Processing would stay at the front and block the
  // queue for good.
  auto finish = [&session] {
    session->IsKilled = true;
    session->State = HttpSession::SessionState::Completed;
  };
  if (!DataConvertor) engine::Log::Error(kMissingConvertor);
  if (session->IsKilled) {
    finish();
    co_return;
  }
  if (!DataConvertor) {
    Fail(*session, std::string(kMissingConvertor));
    finish();
    co_return;
  }

  std::shared_ptr<engine::WebRequest> request;
  try {
    std::vector<std::uint8_t> bytes = DataConvertor->ConvertSendNetDataToBytes(*session->SendPackage, HTTPHeader);
    engine::WebRequest::Headers headers(HTTPHeader.begin(), HTTPHeader.end());
    // Prefix and MessageAPI are joined without adding a slash. Building the body from a byte range
    // keeps embedded zero bytes.
    request = engine::WebRequest::Post(HTTP_HOST_IP + session->SendPackage->MessageAPI(),
                                       std::string(bytes.begin(), bytes.end()), std::move(headers));
  } catch (const std::exception& error) {
    engine::Log::Error("HttpManager: request '" + session->SendPackage->MessageAPI() + "' failed: " + What(error));
    Fail(*session, What(error));
    finish();
    co_return;
  }
  co_await request;

  if (!session->IsKilled) {
    if (!request->succeeded()) {
      Fail(*session, request->error());
    } else if (request->status() < 200 || request->status() > 299) {
      Fail(*session, "HTTP " + std::to_string(request->status()));
    } else {
      HttpHeaders responseHeaders;
      // emplace keeps the first value if a header name occurs more than once.
      for (const auto& [name, value] : request->responseHeaders()) responseHeaders.emplace(name, value);
      Succeed(*session, request->body(), responseHeaders);
    }
  }
  finish();
}

}  // namespace halvik
