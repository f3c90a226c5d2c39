/*
 * Runs one promotion site as a state machine. In Free, the next OnUpdate moves it to Processing
 * and starts Fetch, which reads the ad set and either finds the video in the cache or starts
 * Download; both ways end in Completed. Show turns that into Displaying, and setting the state
 * back to Free starts the cycle over. Init must come first, since it supplies the addresses and
 * the Free state. A failed step leaves the state at Processing and schedules itself again.
 */
#include "framework/more_game_group.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "framework/more_game_manager.h"
#include "framework/more_game_view.h"

namespace halvik {

using engine::operator co_await;

namespace {

const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

bool ReadInt64(const nlohmann::json& object, const char* key, std::int64_t& out) {
  const nlohmann::json* value = Member(object, key);
  if (!value || !value->is_number_integer()) return false;
  // Unsigned values count as integers too, and one above INT64_MAX would not fit the conversion
  // below: 9223372036854775807 passes, 9223372036854775808 is refused.
  if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return false;
  out = value->get<std::int64_t>();
  return true;
}

bool ReadInt(const nlohmann::json& object, const char* key, int& out) {
  std::int64_t wide = 0;
  if (!ReadInt64(object, key, wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
  out = static_cast<int>(wide);
  return true;
}

bool ReadText(const nlohmann::json& object, const char* key, std::string& out) {
  const nlohmann::json* value = Member(object, key);
  if (!value || !value->is_string()) return false;
  out = value->get<std::string>();
  return true;
}

}  // namespace

void MoreGameGroup::Init(std::string cacheFolder, std::string site, std::string fetchUrl, Headers headers) {
  cacheFolder_ = std::move(cacheFolder);
  site_ = std::move(site);
  fetchUrl_ = std::move(fetchUrl);
  headers_ = std::move(headers);
  state = MoreGameState::Free;
}

bool MoreGameGroup::IsPlainToken(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}

// Integer division cuts time into fixed windows that do not depend on the first display: with a
// duration of 3600, seconds 7200 to 10799 are all period 2. A new period gives a new key, so
// counting starts afresh without a reset.
std::int64_t MoreGameGroup::CurrentPeriod() const {
  return engine::Clock::NowTicks() / engine::kTicksPerSecond / std::max(frequencyDuration, 1);
}

std::string MoreGameGroup::DisplayCountKey() const {
  return "mg_" + std::to_string(adsetId) + "_" + std::to_string(CurrentPeriod());
}

void MoreGameGroup::Show() {
  state = MoreGameState::Displaying;
  std::string key = DisplayCountKey();
  engine::Prefs::SetInt(key, engine::Prefs::GetInt(key) + 1);
  engine::Prefs::Save();
  MoreGameView::onDisplay.Invoke(*this);
}

void MoreGameGroup::OnUpdate() {
  if (state != MoreGameState::Free) return;
  state = MoreGameState::Processing;
  retryDelay_ = 2;
  StartRoutine(Fetch());
}

// Waits the current delay, then doubles it for the next failure of either step. After two failed
// fetches, which waited 2 s and 4 s, a first failed download waits 8 s; OnUpdate puts the delay
// back to 2.
void MoreGameGroup::RetryFetch() {
  DelayCall("Fetch", retryDelay_, [this] { StartRoutine(Fetch()); });
  retryDelay_ *= 2;
}

void MoreGameGroup::RetryDownload() {
  DelayCall("Download", retryDelay_, [this] { StartRoutine(Download()); });
  retryDelay_ *= 2;
}

// Fills locals first and stores them only after every check has passed, so a bad reply leaves the
// earlier ad set and material intact.
bool MoreGameGroup::Read(const nlohmann::json& data) {
  MoreGameMaterial read;
  std::int64_t site = 0, adset = 0;
  int duration = 0, limit = 0;
  std::string adId;
  const nlohmann::json* source = Member(data, "material");
  if (!ReadInt64(data, "siteId", site) || !ReadInt64(data, "adsetId", adset) ||
      !ReadInt(data, "frequencyDuration", duration) || !ReadInt(data, "frequencyLimit", limit) || !source ||
      !ReadText(*source, "adId", adId) || !ReadText(*source, "videoUrl", read.videoUrl) ||
      !ReadText(*source, "videoHash", read.videoHash) || !ReadText(*source, "url", read.url) ||
      !ReadText(*source, "title", read.title) || !ReadText(*source, "description", read.description))
    return false;
  // from_chars stops at the first character that does not fit a number, so the end position is
  // checked as well: "12a" parses as 12 but is refused.
  auto [end, error] = std::from_chars(adId.data(), adId.data() + adId.size(), read.adId);
  if (adId.empty() || error != std::errc() || end != adId.data() + adId.size()) return false;
  // The hash names a file in the cache folder: only a plain token may do that.
  if (!IsPlainToken(read.videoHash)) return false;
  read.videoFilePath = cacheFolder_ + read.videoHash + ".mp4";
  siteId = site;
  adsetId = adset;
  frequencyDuration = duration < 2 ? 1 : duration;
  frequencyLimit = limit;
  material = std::move(read);
  return true;
}

engine::Routine MoreGameGroup::Fetch() {
  MoreGameManager& manager = MoreGameManager::Instance();
  nlohmann::json body{{"site", site_}, {"info", manager.Info()}};
  auto request = MoreGameManager::transport->Post(fetchUrl_, body.dump(), headers_);
  co_await request;
  if (!request->ok()) {
    MoreGameManager::LogStatus("moregame adList failed: " + request->error());
    RetryFetch();
    co_return;
  }
  // With exceptions turned off, malformed text gives a discarded value, which is not an object;
  // Member then returns null and the reply counts as failed.
  auto reply = nlohmann::json::parse(request->body(), nullptr, false);
  std::int64_t code = -1;
  const nlohmann::json* data = Member(reply, "data");
  if (!ReadInt64(reply, "code", code) || code != 0 || !data || !Read(*data)) {
    MoreGameManager::LogStatus("moregame adList refused or unreadable");
    RetryFetch();
    co_return;
  }
  // Must follow Read, because the key is built from the adsetId and frequencyDuration just stored.
  // With a limit of 3, a count of 2 goes on, while a count of 3 waits and fetches again.
  if (engine::Prefs::GetInt(DisplayCountKey()) >= frequencyLimit) {
    RetryFetch();
    co_return;
  }
  std::error_code ignored;
  if (std::filesystem::is_regular_file(material.videoFilePath, ignored)) {
    state = MoreGameState::Completed;
    co_return;
  }
  StartRoutine(Download());
}

engine::Routine MoreGameGroup::Download() {
  auto request = MoreGameManager::transport->Get(material.videoUrl);
  co_await request;
  if (!request->ok()) {
    MoreGameManager::LogStatus("moregame video download failed: " + request->error());
    RetryDownload();
    co_return;
  }
  std::filesystem::path target(material.videoFilePath);
  std::filesystem::path partial = target;
  partial += ".part";
  bool written = false;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(request->body().data(), static_cast<std::streamsize>(request->body().size()));
    out.close();
    // Read after close, so that a failure to flush the last bytes counts too.
    written = static_cast<bool>(out);
  }
  std::error_code error;
  // Fetch takes a regular file at the target path as a finished video, so the file gets that name
  // only after a complete write.
  if (written) std::filesystem::rename(partial, target, error);
  if (!written || error) {
    std::filesystem::remove(partial, error);
    engine::Log::Warning("moregame: the video could not be stored in the cache");
    RetryDownload();
    co_return;
  }
  state = MoreGameState::Completed;
}

}  // namespace halvik
