#pragma once
// One promotion site of the cross-promotion client: it fetches the site's ad set, keeps its video in the
// local cache, and is ready to show while its display count for the current frequency period is below
// the limit. Failed fetches and downloads retry after 2, 4, 8 ... seconds. A reply that lacks a field,
// holds one of the wrong type, or names its video with anything but a plain file-name token counts as a
// failed fetch. A downloaded video is written to a temporary file and renamed; the group is ready only
// once that has succeeded.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/routine.h"

namespace halvik {

enum class MoreGameState { None = 0, Free = 1, Processing = 2, Completed = 3, Displaying = 4 };

struct MoreGameMaterial {
  std::int64_t adId = 0;
  std::string videoUrl;
  std::string videoHash;
  std::string videoFilePath;  // cache folder + videoHash + ".mp4"
  std::string url;            // store page
  std::string title;
  std::string description;
};

class MoreGameGroup : public engine::Component {
 public:
  using Headers = std::map<std::string, std::string>;

  std::int64_t siteId = 0;
  std::int64_t adsetId = 0;
  MoreGameMaterial material;
  MoreGameState state = MoreGameState::None;
  int frequencyDuration = 1;  // seconds, at least 1
  int frequencyLimit = 0;

  void Init(std::string cacheFolder, std::string site, std::string fetchUrl, Headers headers);
  const std::string& site() const { return site_; }
  float retryDelay() const { return retryDelay_; }

  // Whole seconds of local time since 0001-01-01 divided by frequencyDuration.
  std::int64_t CurrentPeriod() const;
  // The store key of this ad set's display count in the current period: "mg_<adsetId>_<period>".
  std::string DisplayCountKey() const;
  // A view shows the group: it becomes Displaying and its display is counted (and saved).
  void Show();

  // Letters, digits, "-" and "_", 1 to 64 characters.
  static bool IsPlainToken(std::string_view text);

  void OnUpdate() override;

 private:
  engine::Routine Fetch();
  engine::Routine Download();
  void RetryFetch();
  void RetryDownload();
  // Reads the ad list's "data"; false when anything is missing or of the wrong type.
  bool Read(const nlohmann::json& data);

  std::string site_;
  std::string cacheFolder_;
  std::string fetchUrl_;
  Headers headers_;
  float retryDelay_ = 2;
};

}  // namespace halvik
