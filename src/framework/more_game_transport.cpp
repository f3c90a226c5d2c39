/*
 * Turns an engine web request into a MoreGameRequest that a routine can wait on: Post and Get
 * start the request, and Track copies its outcome across on completion.
 */
#include "framework/more_game_transport.h"

#include "engine/net/web_request.h"

namespace halvik {

namespace {

std::shared_ptr<MoreGameRequest> Track(const std::shared_ptr<engine::WebRequest>& web) {
  auto request = std::make_shared<MoreGameRequest>();
  web->OnCompleted([request](engine::WebRequest& done) {
    // The error text is left empty on success because ok() requires that as well as a 2xx status.
    request->Complete(done.status(), done.body(), done.succeeded() ? std::string() : done.error());
  });
  return request;
}

}  // namespace

std::shared_ptr<MoreGameRequest> WebMoreGameTransport::Post(const std::string& url, const std::string& body,
                                                            const Headers& headers) {
  return Track(engine::WebRequest::Post(url, body, engine::WebRequest::Headers(headers.begin(), headers.end())));
}

std::shared_ptr<MoreGameRequest> WebMoreGameTransport::Get(const std::string& url) {
  return Track(engine::WebRequest::Get(url));
}

}  // namespace halvik
