// Remote parameters: the fetch of one JSON document from the maker's remote-configuration server (read in
// halvik_application_remote_values.cpp). Nothing in the game starts the fetch.
#include <algorithm>
#include <cstdio>

#include "engine/app.h"
#include "engine/clock.h"
#include "engine/net/web_request.h"
#include "platform/halvik_application.h"
#include "platform/platform_settings.h"

namespace halvik {

namespace {

std::string LocalDateTimeText() {
  engine::DateTime now = engine::Clock::Now();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", now.year, now.month, now.day, now.hour,
                now.minute, now.second, now.millisecond);
  return text;
}

}  // namespace

engine::Routine HalvikApplication::DoRequestRemoteParams() {
  std::string name = engine::App::Identifier();
  if (!mRemoteParamsCountryCode.empty()) {
    name += "." + mRemoteParamsCountryCode;
    mRemoteParamsCountryCode.clear();  // one request only
  }
  name += ".config";
  // The query only makes every address distinct, so that no cache answers.
  std::string url = PlatformSettings::Get().remoteConfigUrl + "RemoteConfiguration/" +
                    engine::WebRequest::Escape(name) + "?" + engine::WebRequest::Escape(LocalDateTimeText());
  auto request = engine::WebRequest::Get(url);
  co_await request;

  if (!request->succeeded() || request->status() < 200 || request->status() >= 300) {
    DelayCall("RequestRemoteParams", static_cast<float>(mNextRequestRemoteParamsTime), [this] { RequestRemoteParams(); });
    mNextRequestRemoteParamsTime = std::min(mNextRequestRemoteParamsTime * 2, kMaxRemoteRetrySeconds);
    onGetRemoteParamsFailed.Invoke();
    co_return;
  }
  if (!ReadRemoteParams(request->body())) {
    onGetRemoteParamsError.Invoke();
    co_return;
  }
  // Each listener runs guarded: one that fails is logged and the others still hear the news.
  onGetRemoteParamsCompleted.Invoke();
}

}  // namespace halvik
