/*
 * Gathers the platform configuration in three layers: the defaults of PlatformSettings, then the
 * packaged JSON file, then environment variables, each overriding the one before. A missing or
 * malformed file is logged and the environment still applies. The result is held in one
 * process-wide slot that Get() fills on first use, Use() replaces and Reset() empties. Code that
 * wants its own settings in force calls Use(), after which Get() does not touch the file.
 */
#include "platform/platform_settings.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/reset_registry.h"

namespace halvik {

namespace {

// A function-local static is built on first call, so the slot is ready whatever order the
// program's static objects are initialised in.
std::optional<PlatformSettings>& Current() {
  static std::optional<PlatformSettings> settings;
  return settings;
}

// A variable set to empty text counts as unset, so it cannot blank out a value from the file.
void Override(std::string& value, const char* variable) {
  if (const char* text = std::getenv(variable); text && *text) value = text;
}

// An absent key or a value that is no string leaves the earlier value standing.
void ReadText(const nlohmann::json& document, const char* key, std::string& value) {
  if (auto it = document.find(key); it != document.end() && it->is_string()) value = it->get<std::string>();
}

// Empty pieces are kept so that positions hold: "a,,b" gives "a", "", "b". The <= lets a trailing
// comma yield a last empty token, as "a," gives "a" and "".
std::vector<std::string> SplitTokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    tokens.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return tokens;
}

}  // namespace

PlatformSettings PlatformSettings::Load(const std::filesystem::path& file) {
  PlatformSettings settings;
  std::ifstream in(file, std::ios::binary);
  if (in) {
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // so ends in the error branch below.
    auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_object()) {
      ReadText(document, "adsAppId", settings.adsAppId);
      ReadText(document, "adsAppKey", settings.adsAppKey);
      ReadText(document, "rewardedPlacementId", settings.rewardedPlacementId);
      ReadText(document, "interstitialPlacementId", settings.interstitialPlacementId);
      if (auto it = document.find("adsDebugLogging"); it != document.end() && it->is_boolean())
        settings.adsDebugLogging = it->get<bool>();
      ReadText(document, "storeGameId", settings.storeGameId);
      ReadText(document, "remoteConfigUrl", settings.remoteConfigUrl);
      ReadText(document, "moreGameApiKey", settings.moreGameApiKey);
      // An entry that is no string becomes empty text instead of being skipped, so the tokens
      // after it keep their index.
      if (auto it = document.find("attributionTokens"); it != document.end() && it->is_array())
        for (const auto& token : *it)
          settings.attributionTokens.push_back(token.is_string() ? token.get<std::string>() : std::string());
    } else {
      engine::Log::Error("platform settings: " + file.filename().string() + " is not a JSON object");
    }
  } else {
    engine::Log::Warning("platform settings: " + file.filename().string() + " not found");
  }
  Override(settings.adsAppId, "HALVIK_ADS_APP_ID");
  Override(settings.adsAppKey, "HALVIK_ADS_APP_KEY");
  Override(settings.rewardedPlacementId, "HALVIK_ADS_REWARDED_ID");
  Override(settings.interstitialPlacementId, "HALVIK_ADS_INTERSTITIAL_ID");
  // Only "1" and "true" turn logging on; any other non-empty text turns it off, even if the file
  // had it on.
  if (const char* debug = std::getenv("HALVIK_ADS_DEBUG"); debug && *debug)
    settings.adsDebugLogging = std::string_view(debug) == "1" || std::string_view(debug) == "true";
  Override(settings.storeGameId, "HALVIK_STORE_GAME_ID");
  Override(settings.remoteConfigUrl, "HALVIK_REMOTE_CONFIG_URL");
  Override(settings.moreGameApiKey, "HALVIK_MOREGAME_API_KEY");
  // The variable replaces the whole list from the file; the two are not merged.
  if (const char* tokens = std::getenv("HALVIK_ATTRIBUTION_TOKENS"); tokens && *tokens)
    settings.attributionTokens = SplitTokens(tokens);
  return settings;
}

const PlatformSettings& PlatformSettings::Get() {
  auto& settings = Current();
  // The file and environment are read once, so later changes to either go unnoticed until Reset().
  if (!settings) settings = Load(engine::App::PackagedDir() / "config" / "platform.json");
  return *settings;
}

// Replaces the settings in place: a reference obtained earlier from Get() shows the new values,
// whereas Reset() destroys the object it refers to.
void PlatformSettings::Use(PlatformSettings settings) { Current() = std::move(settings); }
void PlatformSettings::Reset() { Current().reset(); }

namespace {
// Registers Reset() with the engine's reset registry; once it has run, the next Get() loads again.
const engine::ResetRegistration kReset("PlatformSettings", &PlatformSettings::Reset);
}  // namespace

}  // namespace halvik
