#pragma once
// The cross-promotion client: a looping video advertisement for another of the maker's games in a slot
// of the UI, opening that game's store page on a tap. A launch request names the promotion sites set up
// for this application; each site gets a group that fetches its ad set and caches its video; a view
// shows a ready group. The platform layer adds the manager to the application root and sets it up; in
// this build nothing starts Launch, so no site is requested and every show returns nothing.
//
// The server's base address comes from assets/config/cross_promotion.json ("serverUrl"), or from
// HALVIK_MOREGAME_SERVER, and must be https; without one nothing is requested. The API key comes with
// Setup from the platform settings. Neither is ever logged.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "framework/more_game_group.h"
#include "framework/more_game_transport.h"

namespace halvik {

class MoreGameView;

class MoreGameManager : public engine::Component {
 public:
  static constexpr std::string_view kNodeName = "__moregamemanager__";
  static constexpr std::string_view kApiPath = "/api/sdk/v3/";
  static constexpr const char* c_ApiAdList = "adList";
  static constexpr const char* c_ApiClick = "click";
  static constexpr const char* c_ApiDisplay = "display";
  static constexpr const char* c_ApiAppLaunch = "appLaunch";
  static constexpr const char* version = "3.0.4";
  static constexpr std::string_view kSettingsFile = "config/cross_promotion.json";
  static constexpr const char* kServerVariable = "HALVIK_MOREGAME_SERVER";

  // The server's address followed by "/api/sdk/v3/"; empty while no valid address is configured.
  static inline std::string c_UrlHost;
  static inline std::shared_ptr<MoreGameTransport> transport = std::make_shared<WebMoreGameTransport>();

  // The live manager, made on a node "__moregamemanager__" when there is none.
  static MoreGameManager& Instance();
  static MoreGameManager* Current() { return instance_.get(); }

  // Takes an https base address ("https://host[:port][/path]"); anything else is refused (logged,
  // without the address) and leaves no server configured.
  static bool SetServer(std::string_view address);
  // The address from the settings file below the packaged folder, or from the environment.
  static std::optional<std::string> ConfiguredServer();

  // Once: keeps the key and the channel, and the version text "<app version>|3.0.4".
  void Setup(const std::string& apiKey, const std::string& channel);
  bool setupDone() const { return setupDone_; }
  const std::string& userId() const { return mUserId; }
  int retryDelay() const { return retryDelay_; }

  // The launch routine; nothing in the game starts it.
  engine::Routine Launch();

  bool IsReady() { return GetValidMoreGame("") != nullptr; }
  bool IsReady(const std::string& site) { return GetValidMoreGame(site) != nullptr; }
  // "" means the first ready group of any site, in the order the sites arrived.
  MoreGameGroup* GetValidMoreGame(const std::string& site);
  const std::vector<std::pair<std::string, engine::Ref<MoreGameGroup>>>& groups() const { return mGroups; }

  // Null when a view is alive or no group is ready; else the layout (a resource path) under parent,
  // with a view showing the group.
  MoreGameView* ShowWithSite(const std::string& site, engine::Node* parent);
  MoreGameView* ShowWithSite(const std::string& site, const std::string& layoutPath, engine::Node* parent);
  MoreGameView* Show(engine::Node* parent) { return ShowWithSite("", parent); }
  MoreGameView* Show(const std::string& layoutPath, engine::Node* parent) { return ShowWithSite("", layoutPath, parent); }
  // The same on an existing node.
  MoreGameView* ShowInNode(engine::Node& rootNode) { return ShowInNode("", rootNode); }
  MoreGameView* ShowInNode(const std::string& site, engine::Node& rootNode);
  // Destroys the live view's node at once.
  void Hide();

  // Reports a click or display of the group's ad; the response is ignored. Nothing calls it.
  void TrackMoreGame(const MoreGameGroup& group, const std::string& api);

  // The device record sent as "info" with every request; "wifi" is read anew on every use.
  const nlohmann::json& Info();
  const std::map<std::string, std::string>& headers() const { return headers_; }
  // Status texts of the client; discarded.
  static void LogStatus(const std::string&) {}

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void OnLaunchRetry() {}
  void OnViewClick(MoreGameGroup&) {}
  void OnViewDisplay(MoreGameGroup&) {}
  MoreGameView* Attach(MoreGameGroup& group, engine::Node& node);

  static inline engine::Ref<MoreGameManager> instance_;
  std::optional<nlohmann::json> info_;
  std::string mChannel, mApiKey, mUserId, mVersion;
  bool setupDone_ = false;
  int retryDelay_ = 2;
  std::vector<std::pair<std::string, engine::Ref<MoreGameGroup>>> mGroups;
  std::map<std::string, std::string> headers_;
};

}  // namespace halvik
