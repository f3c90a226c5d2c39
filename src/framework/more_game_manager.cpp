/*
 * Keeps the list of promotion sites and hands a ready one to a view. OnCreate finds the server
 * address and the user id; Launch posts the device record and, for each new site name in the
 * reply, adds a MoreGameGroup to its own node, which from then on fetches by itself. The show
 * methods pick a Completed group and attach a MoreGameView, one at a time through
 * MoreGameView::live. Setup must run before the first call of Info, which keeps the key and
 * channel it finds then.
 */
#include "framework/more_game_manager.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/platform/device.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/reset_registry.h"
#include "engine/scene.h"
#include "framework/halvik_utils.h"
#include "framework/more_game_view.h"
#include "platform/sdk_controller.h"

namespace halvik {

using engine::operator co_await;

namespace {

constexpr std::string_view kUserIdKey = "mg_UserId";
constexpr std::string_view kFirstGameKey = "mg_firstGame";

// Compares the scheme without regard to case and wants a host after it: the bare scheme is too
// short, and a next character of "/", ":", "?" or "#" means that the host is empty.
bool StartsWithHttps(std::string_view address) {
  constexpr std::string_view scheme = "https://";
  if (address.size() <= scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
  char first = address[scheme.size()];
  return first != '/' && first != ':' && first != '?' && first != '#';
}

const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Empties the address and puts the web transport back in place of whatever was set, so the next
// manager looks up its configuration again in OnCreate.
const engine::ResetRegistration kReset("MoreGameManager", [] {
  MoreGameManager::c_UrlHost.clear();
  MoreGameManager::transport = std::make_shared<WebMoreGameTransport>();
});

}  // namespace

// Relies on Add running OnCreate before it returns, as that is where instance_ gets its value.
MoreGameManager& MoreGameManager::Instance() {
  if (!instance_) engine::Node::Create(kNodeName).Add<MoreGameManager>();
  return *instance_;
}

bool MoreGameManager::SetServer(std::string_view address) {
  c_UrlHost.clear();
  // Refuses spaces and control characters anywhere in the address. The cast keeps bytes from 0x80
  // up from comparing as negative where char is signed.
  for (char c : address) {
    if (static_cast<unsigned char>(c) <= ' ') {
      engine::Log::Error("moregame: the cross-promotion server address is malformed; nothing will be requested");
      return false;
    }
  }
  if (!StartsWithHttps(address)) {
    engine::Log::Error("moregame: the cross-promotion server address must be https; nothing will be requested");
    return false;
  }
  while (!address.empty() && address.back() == '/') address.remove_suffix(1);
  // kApiPath begins with a slash, so trailing ones are stripped first. The stripping cannot reach
  // the scheme, because the check above guarantees a host character after it.
  c_UrlHost = std::string(address) + std::string(kApiPath);
  return true;
}

std::optional<std::string> MoreGameManager::ConfiguredServer() {
  // A non-empty environment variable wins over the file; one that is set but empty falls through
  // to it.
  if (const char* text = std::getenv(kServerVariable); text && *text) return std::string(text);
  std::ifstream in(engine::App::PackagedDir() / kSettingsFile, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto document = nlohmann::json::parse(text, nullptr, false);
  const nlohmann::json* server = Member(document, "serverUrl");
  if (!server || !server->is_string()) return std::nullopt;
  return server->get<std::string>();
}

void MoreGameManager::OnCreate() {
  instance_ = engine::Ref<MoreGameManager>(this);
  if (!node().parent()) engine::Scenes::KeepAcrossLoads(node());
  // An address set before the manager exists is kept; the configuration is consulted only when
  // there is none.
  if (c_UrlHost.empty()) {
    if (auto server = ConfiguredServer()) SetServer(*server);
  }
  mUserId = SDKControllerBase::GetString(kUserIdKey);
  if (mUserId.empty()) {
    // A new id joins the UTC time in milliseconds and a random number with a dash. It is stored at
    // once, so that later runs find it and report the same user.
    std::int64_t milliseconds = engine::Clock::UtcNowTicks() / engine::kTicksPerMillisecond;
    mUserId = std::to_string(milliseconds) + "-" + std::to_string(engine::Random::Range(0, 2147483647));
    SDKControllerBase::SetString(kUserIdKey, mUserId);
    engine::Prefs::Save();
  }
  headers_["Content-Type"] = "application/json";
  MoreGameView::onClick.Add(this, &MoreGameManager::OnViewClick, true);
  MoreGameView::onDisplay.Add(this, &MoreGameManager::OnViewDisplay, true);
}

void MoreGameManager::OnDestroy() {
  MoreGameView::onClick.Remove(this, &MoreGameManager::OnViewClick);
  MoreGameView::onDisplay.Remove(this, &MoreGameManager::OnViewDisplay);
  // Another manager may have taken the slot since, so it is cleared only when it still holds this
  // one.
  if (instance_.get() == this) instance_.reset();
}

void MoreGameManager::Setup(const std::string& apiKey, const std::string& channel) {
  if (setupDone_) return;
  setupDone_ = true;
  mApiKey = apiKey;
  mChannel = channel;
  mVersion = engine::App::Version() + "|" + version;
}

const nlohmann::json& MoreGameManager::Info() {
  if (!info_) {
    engine::platform::Device& device = engine::platform::Device::Current();
    info_ = nlohmann::json{{"advertisingId", device.UniqueIdentifier()},
                           {"os", "Android OS"},
                           {"osVersion", device.OperatingSystem()},
                           {"apiKey", mApiKey},
                           {"bundleId", engine::App::Identifier()},
                           {"appVersion", engine::App::Version() + "|" + version},
                           {"channel", mChannel},
                           {"language", engine::App::SystemLanguage()},
                           {"model", device.Model()},
                           {"userId", mUserId}};
  }
  (*info_)["wifi"] = engine::platform::Device::Current().ReachableViaLocalNetwork();
  return *info_;
}

engine::Routine MoreGameManager::Launch() {
  if (c_UrlHost.empty()) {
    engine::Log::Warning("moregame: no cross-promotion server is configured");
    co_return;
  }
  // firstGame stays true until a launch has succeeded, because the stored flag is set only at the
  // end of this routine.
  nlohmann::json body{{"firstGame", SDKControllerBase::GetInt(kFirstGameKey) == 0}, {"info", Info()}};
  auto request = transport->Post(c_UrlHost + c_ApiAppLaunch, body.dump(), headers_);
  co_await request;
  // A failed request becomes a null value, so it and malformed text both end up without a code and
  // count as unreadable.
  auto reply = request->ok() ? nlohmann::json::parse(request->body(), nullptr, false) : nlohmann::json();
  const nlohmann::json* code = Member(reply, "code");
  bool readable = code && code->is_number_integer();
  // A refusal is told by its message alone: whatever its data holds is not read.
  const bool refused = readable && code->get<std::int64_t>() != 0;
  const nlohmann::json* data = refused ? nullptr : Member(reply, "data");
  if (readable && data) {
    readable = data->is_array();
    for (const auto& site : *data) readable = readable && site.is_string();
  }
  if (!readable) {
    LogStatus("moregame appLaunch failed: " + request->error());
    DelayCall("OnLaunchRetry", static_cast<float>(retryDelay_), [this] { OnLaunchRetry(); });
    // The delay runs 2, 4, 8 and on to 1073741824, which exceeds INT_MAX / 2; the next value is
    // then INT_MAX, where doubling would overflow.
    retryDelay_ = retryDelay_ > INT_MAX / 2 ? INT_MAX : retryDelay_ * 2;
    co_return;
  }
  // A code of 0 without data ends here as well: it is readable, so it is not treated as a failed
  // launch, but it names no sites.
  if (refused || !data) {
    const nlohmann::json* message = Member(reply, "msg");
    engine::Log::Warning("moregame 拉取失败:" +
                         (message && message->is_string() ? message->get<std::string>() : std::string()));
    co_return;
  }
  std::filesystem::path folder = engine::App::DataDir() / "MoreGame";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::string cacheFolder = folder.string() + "/";
  for (const auto& entry : *data) {
    std::string site = entry.get<std::string>();
    bool known = false;
    // mGroups grows inside the outer loop, so a name repeated within one reply is skipped just
    // like one from an earlier launch.
    for (const auto& [name, group] : mGroups) known = known || name == site;
    if (known) continue;
    MoreGameGroup& group = node().Add<MoreGameGroup>();
    group.Init(cacheFolder, site, c_UrlHost + c_ApiAdList, headers_);
    mGroups.emplace_back(site, engine::Ref<MoreGameGroup>(&group));
  }
  SDKControllerBase::SetInt(kFirstGameKey, 1);
  engine::Prefs::Save();
}

MoreGameGroup* MoreGameManager::GetValidMoreGame(const std::string& site) {
  for (const auto& [name, group] : mGroups) {
    if (!group) continue;
    if (site.empty() && group->state == MoreGameState::Completed) return group.get();
    // The first live entry with this name decides: if its group is not Completed the answer is
    // null, and no other site stands in for it.
    if (!site.empty() && name == site) return group->state == MoreGameState::Completed ? group.get() : nullptr;
  }
  return nullptr;
}

MoreGameView* MoreGameManager::Attach(MoreGameGroup& group, engine::Node& node) {
  MoreGameView& view = node.Add<MoreGameView>();
  view.SetGroup(group);
  return &view;
}

MoreGameView* MoreGameManager::ShowWithSite(const std::string& site, engine::Node* parent) {
  return ShowWithSite(site, "Prefabs/MoreGameTemplate", parent);
}

MoreGameView* MoreGameManager::ShowWithSite(const std::string& site, const std::string& layoutPath,
                                            engine::Node* parent) {
  if (MoreGameView::live) return nullptr;
  MoreGameGroup* group = GetValidMoreGame(site);
  // Tested before the layout is instantiated, so a request without a ready group leaves no node
  // behind.
  if (!group) return nullptr;
  return Attach(*group, HalvikUtils::Instantiate(layoutPath, parent));
}

MoreGameView* MoreGameManager::ShowInNode(const std::string& site, engine::Node& rootNode) {
  if (MoreGameView::live) return nullptr;
  MoreGameGroup* group = GetValidMoreGame(site);
  if (!group) return nullptr;
  return Attach(*group, rootNode);
}

void MoreGameManager::Hide() {
  // The view's OnDestroy sets its group back to Free, so the group has to fetch again before it
  // can be shown.
  if (MoreGameView* view = MoreGameView::live.get()) engine::DestroyImmediate(&view->node());
}

void MoreGameManager::TrackMoreGame(const MoreGameGroup& group, const std::string& api) {
  if (c_UrlHost.empty()) return;
  nlohmann::json body{{"siteId", group.siteId}, {"adId", group.material.adId}, {"info", Info()}};
  transport->Post(c_UrlHost + api, body.dump(), headers_);
}

}  // namespace halvik
