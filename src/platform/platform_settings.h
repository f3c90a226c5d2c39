#pragma once
// Build configuration of the platform services: the advertising SDK's identifiers and key, the store
// SDK's game id, the remote-configuration server, the cross-promotion key and the attribution tokens.
// Read once from assets/config/platform.json; an environment variable overrides each value (the names
// are in platform_settings.cpp). Some values are secret: nothing here or in its users logs them.

#include <filesystem>
#include <string>
#include <vector>

namespace halvik {

struct PlatformSettings {
  std::string adsAppId;
  std::string adsAppKey;
  std::string rewardedPlacementId;
  std::string interstitialPlacementId;
  bool adsDebugLogging = false;
  std::string storeGameId;
  // Base address of the remote-configuration server; "RemoteConfiguration/" follows it.
  std::string remoteConfigUrl;
  std::string moreGameApiKey;
  // Attribution event tokens, by tracking type 0 to 64.
  std::vector<std::string> attributionTokens;

  static const PlatformSettings& Get();
  // Replaces the settings in use (tests); Reset reads the file and the environment again on next use.
  static void Use(PlatformSettings settings);
  static void Reset();
  // The file's values with the environment's overrides; missing values stay empty.
  static PlatformSettings Load(const std::filesystem::path& file);
};

}  // namespace halvik
