// Remote parameters: one JSON document from the maker's remote-configuration server, read by key with a
// default at every call site. Nothing in the game starts the fetch.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/clock.h"
#include "engine/net/web_request.h"
#include "platform/halvik_application.h"
#include "platform/platform_settings.h"

namespace {

// The member only when the document is an object that has it.
const nlohmann::json* Member(const nlohmann::json* document, const std::string& key) {
  if (!document || !document->is_object() || document->empty()) return nullptr;
  auto it = document->find(key);
  return it == document->end() ? nullptr : &*it;
}

// The reader types numbers by their writing: an integer literal that fits 32 bits is an int; a larger
// one is a long; a fraction or an exponent makes a double.
bool IsInt(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
  if (value.is_number_integer()) {
    auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max();
  }
  return false;
}

std::string LocalDateTimeText() {
  engine::DateTime now = engine::Clock::Now();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", now.year, now.month, now.day, now.hour,
                now.minute, now.second, now.millisecond);
  return text;
}

}  // namespace

float HalvikApplication::GetRemoteFloat(const std::string& key, float defaultValue) const {
  const nlohmann::json* value = Member(mRemoteJsonData.get(), key);
  return value && value->is_number_float() ? static_cast<float>(value->get<double>()) : defaultValue;
}

bool HalvikApplication::GetRemoteBool(const std::string& key, bool defaultValue) const {
  const nlohmann::json* value = Member(mRemoteJsonData.get(), key);
  return value && value->is_boolean() ? value->get<bool>() : defaultValue;
}

int HalvikApplication::GetRemoteInt(const std::string& key, int defaultValue) const {
  const nlohmann::json* value = Member(mRemoteJsonData.get(), key);
  return value && IsInt(*value) ? static_cast<int>(value->get<std::int64_t>()) : defaultValue;
}

std::string HalvikApplication::GetRemoteString(const std::string& key, const std::string& defaultValue) const {
  const nlohmann::json* value = Member(mRemoteJsonData.get(), key);
  return value && value->is_string() ? value->get<std::string>() : defaultValue;
}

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
  auto document = nlohmann::json::parse(request->body(), nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    mRemoteJsonData.reset();
    onGetRemoteParamsError.Invoke();
    co_return;
  }
  mRemoteJsonData = std::make_unique<nlohmann::json>(std::move(document));
  canAdsByRemote_ = GetRemoteBool("ads", true);
  canIapByRemote_ = GetRemoteBool("iap", true);
  // Each listener runs guarded: one that fails is logged and the others still hear the news.
  onGetRemoteParamsCompleted.Invoke();
}
