// The cross-promotion client against a fake server: launch, per-site fetch, the video cache, frequency
// limits, views, retries with doubling delays, refused replies, and the https-only settings. One test
// runs the web transport against a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/app.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/net/local_http_server.h"
#include "engine/net/web_request.h"
#include "engine/platform/device.h"
#include "engine/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "framework/more_game_manager.h"
#include "framework/more_game_view.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

using engine::Node;
using nlohmann::json;

// TearDown searches the log of each test for this text, so it has to be distinctive enough not to
// turn up by chance.
constexpr const char* kApiKey = "AbAmJlGwMlMzUzShDnNxNwUkFm9046169645sora";

// Stands in for the network: it records a call, asks the handler for the answer at once, and
// delivers that answer later through the main thread's queue. Tests steer it by replacing handler
// and read calls to see what was sent, in order.
class FakeServer : public MoreGameTransport {
 public:
  struct Call {
    std::string method, url, body;
    Headers headers;
  };
  struct Answer {
    long status = 200;  // 0: the connection fails
    std::string body;
  };
  // Asked once per call. While it is empty, calls are answered with 404.
  std::function<Answer(const Call&)> handler;
  std::vector<Call> calls;

  std::shared_ptr<MoreGameRequest> Post(const std::string& url, const std::string& body, const Headers& headers) override {
    return Respond({"POST", url, body, headers});
  }
  std::shared_ptr<MoreGameRequest> Get(const std::string& url) override { return Respond({"GET", url, "", {}}); }
  // Matches the end of the address, so "adList" counts the fetches and "v.mp4" the video
  // downloads, whatever the host is.
  int Count(const std::string& suffix) const {
    int n = 0;
    for (const Call& call : calls) n += call.url.size() >= suffix.size() && call.url.ends_with(suffix);
    return n;
  }

 private:
  std::shared_ptr<MoreGameRequest> Respond(Call call) {
    calls.push_back(call);
    Answer answer = handler ? handler(call) : Answer{404, ""};
    auto request = std::make_shared<MoreGameRequest>();
    // Completion is posted rather than done here, so the caller holds the request before it is
    // finished, as with a real connection. The lambda copies the pointer and the answer because
    // both must outlive this call.
    engine::MainThread::Post([request, answer] {
      if (answer.status == 0) {
        // Status 0 carries an error text instead of a body, which is how a broken connection
        // differs from an HTTP error such as 500.
        request->Complete(0, "", "connection refused");
      } else {
        request->Complete(answer.status, answer.body, "");
      }
    });
    return request;
  }
};

// A reply that the client accepts; the failure tests change one field of it. The adset id is
// larger than 32 bits can hold, and the ad id is text although it is read as a number. The
// defaults allow 5 displays per 86400 s, one day.
json AdList(std::string hash = "vid_01", int limit = 5, int duration = 86400) {
  return {{"code", 0},
          {"data",
           {{"siteId", 11},
            {"adsetId", 9000000001},
            {"frequencyDuration", duration},
            {"frequencyLimit", limit},
            {"material",
             {{"adId", "77"},
              {"videoUrl", "https://cdn.test/v.mp4"},
              {"videoHash", hash},
              {"url", "https://store.test/game"},
              {"title", "Other Game"},
              {"description", "Ride on"}}}}},
          {"msg", ""}};
}

class MoreGameTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    server = std::make_shared<FakeServer>();
    // The transport, server address, device and clock are static, so TearDown puts them back for
    // later tests.
    MoreGameManager::transport = server;
    ASSERT_TRUE(MoreGameManager::SetServer("https://promo.test/"));
    device = std::make_shared<engine::platform::FakeDevice>();
    engine::platform::Device::Use(device);
    engine::Prefs::DeleteAll();  // user id, first-game mark and display counts of earlier tests
    // A video left in the cache by an earlier test would be reused, and the download counts would
    // be wrong.
    std::filesystem::remove_all(CacheFolder());
    // Time stands still at noon unless a test advances it, so a frequency period can't end in the
    // middle of a test.
    engine::Clock::SetFixed(engine::DateTime::FromParts(2024, 3, 1, 12).ticks);
    adList = AdList();
    // adList and videoStatus are read at the time of each call, so a test can change either one
    // before launching or between retries.
    server->handler = [this](const FakeServer::Call& call) -> FakeServer::Answer {
      // The braces around the single site name make a JSON list with one entry, which is the form
      // the launch reply needs.
      if (call.url.ends_with("appLaunch")) return {200, json{{"code", 0}, {"data", {"Moregame_home"}}, {"msg", ""}}.dump()};
      if (call.url.ends_with("adList")) return {200, adList.dump()};
      if (call.method == "GET") return {videoStatus, "VIDEO-BYTES"};
      return {200, "{}"};
    };
  }
  void TearDown() override {
    // Runs after each test of this fixture, so any path that writes the API key to the log fails
    // there, whatever the test was about.
    for (const auto& line : log.entries()) EXPECT_EQ(line.text.find(kApiKey), std::string::npos) << line.text;
    EngineFixture::TearDown();
    MoreGameManager::transport = std::make_shared<WebMoreGameTransport>();
    MoreGameManager::c_UrlHost.clear();
    engine::platform::Device::Use(nullptr);
    engine::Clock::UseSystem();
  }
  static std::filesystem::path CacheFolder() { return engine::App::DataDir() / "MoreGame"; }

  // Makes the manager and sets it up, but sends nothing: requests begin with Launch.
  MoreGameManager& Manager() {
    auto& manager = Node::Create("__obrinapplication__").Add<MoreGameManager>();
    manager.Setup(kApiKey, "brackfen_h5");
    return manager;
  }
  // Three frames let the launch reply arrive and be handled. The groups it makes go on fetching,
  // so tests that need a ready ad run three more.
  MoreGameManager& Launched() {
    MoreGameManager& manager = Manager();
    manager.StartRoutine(manager.Launch());
    Frames(3);
    return manager;
  }
  // A node that can carry a view: a button, two texts and the video image.
  Node& ViewNode() {
    Node& root = Node::Create("MoreGame");
    root.Add<engine::ui::Image>();
    root.Add<engine::ui::Button>();
    Node::Create("Title", &root).Add<engine::ui::Text>();
    Node::Create("Description", &root).Add<engine::ui::Text>();
    Node& video = Node::Create("VideoPlayer", &root);
    // The fractional width checks the rounding: the render target made from 320.6 must be 320
    // wide.
    engine::ui::Rect::Ensure(video).SetSizeDelta({320.6f, 180});
    video.Add<engine::ui::RawImage>();
    return root;
  }

  std::shared_ptr<FakeServer> server;
  std::shared_ptr<engine::platform::FakeDevice> device;
  json adList;
  // Status for the video download alone; the launch and the ad list still succeed when it is 404.
  long videoStatus = 200;
};

TEST_F(MoreGameTest, SetUpOnceWithAPersistentUserIdAndTheDeviceRecord) {
  MoreGameManager& manager = Manager();
  // A second Setup must change neither the key nor the channel, which are checked below.
  manager.Setup("other-key", "other-channel");
  EXPECT_TRUE(manager.setupDone());
  std::string id = manager.userId();
  // At least 14 digits, a dash and 1 to 10 digits.
  EXPECT_TRUE(std::regex_match(id, std::regex(R"(\d{14,}-\d{1,10})"))) << id;
  EXPECT_EQ(engine::Prefs::GetString("mg_UserId"), id);
  EXPECT_EQ(manager.headers().at("Content-Type"), "application/json");

  // Info is bound by reference here, so it is called again further down to see a changed network
  // state.
  const json& info = manager.Info();
  EXPECT_EQ(info["advertisingId"], "fake-device");
  EXPECT_EQ(info["os"], "Android OS");
  EXPECT_EQ(info["osVersion"], "Android OS 13");
  EXPECT_EQ(info["apiKey"], kApiKey) << "the second Setup changed nothing";
  EXPECT_EQ(info["channel"], "brackfen_h5");
  EXPECT_EQ(info["appVersion"], engine::App::Version() + "|3.0.4");
  EXPECT_EQ(info["bundleId"], engine::App::Identifier());
  EXPECT_EQ(info["language"], engine::App::SystemLanguage());
  EXPECT_EQ(info["model"], "Fake Phone");
  EXPECT_EQ(info["userId"], id);
  EXPECT_EQ(info["wifi"], true);
  device->localNetwork = false;
  EXPECT_EQ(manager.Info()["wifi"], false) << "read anew on every use";

  // Removes the manager while its id stays in the preferences. Instance then has to make a new
  // one, which takes the stored id instead of creating another.
  engine::DestroyImmediate(&manager.node());
  EXPECT_EQ(MoreGameManager::Current(), nullptr);
  MoreGameManager& made = MoreGameManager::Instance();
  EXPECT_EQ(made.node().name(), "__moregamemanager__");
  EXPECT_EQ(made.userId(), id) << "the stored id is kept";
}

TEST_F(MoreGameTest, LaunchMakesOneGroupPerSiteAndRemembersTheFirstGame) {
  // The first site appears twice, so the three names must give two groups in order of first
  // appearance.
  server->handler = [](const FakeServer::Call&) -> FakeServer::Answer {
    return {200, json{{"code", 0}, {"data", {"Moregame_home", "Moregame_home", "Moregame_end"}}}.dump()};
  };
  MoreGameManager& manager = Launched();
  // The new groups may already have sent fetches, so there can be more than one call; the launch
  // is the first.
  ASSERT_GE(server->calls.size(), 1u);
  const auto& first = server->calls[0];
  EXPECT_EQ(first.method, "POST");
  EXPECT_EQ(first.url, "https://promo.test/api/sdk/v3/appLaunch");
  EXPECT_EQ(first.headers.at("Content-Type"), "application/json");
  json body = json::parse(first.body);
  EXPECT_EQ(body["firstGame"], true);
  EXPECT_EQ(body["info"]["apiKey"], kApiKey);
  ASSERT_EQ(manager.groups().size(), 2u);
  EXPECT_EQ(manager.groups()[0].first, "Moregame_home");
  EXPECT_EQ(manager.groups()[1].first, "Moregame_end");
  // The mark is stored after a successful launch, which is why the request above still said true
  // and the next one says false.
  EXPECT_EQ(engine::Prefs::GetInt("mg_firstGame"), 1);

  server->calls.clear();
  manager.StartRoutine(manager.Launch());
  Frames(2);
  EXPECT_EQ(json::parse(server->calls.at(0).body)["firstGame"], false);
  EXPECT_EQ(manager.groups().size(), 2u) << "known sites are not added again";
}

TEST_F(MoreGameTest, FailedLaunchesLogOrDoubleTheRetryDelay) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "moregame 拉取失败:nope");
  testing_support::ExpectLog(engine::LogLevel::Warning, "moregame 拉取失败:");
  struct Case {
    const char* what;
    FakeServer::Answer answer;
    // The delay starts at 2. A reply with a non-zero code, or without data, logs its message and
    // leaves it at 2; a reply that can't be read or an error of the connection or server doubles
    // it to 4.
    int retryDelay;
    // Null where no warning is checked.
    const char* warning;
  };
  const Case cases[] = {
      {"refused by the server", {200, R"({"code": 3, "msg": "nope"})"}, 2, "moregame 拉取失败:nope"},
      // a refusal is answered by its message; its data is not read
      {"refused with null data", {200, R"({"code": 3, "msg": "nope", "data": null})"}, 2, "moregame 拉取失败:nope"},
      {"refused with an object as data", {200, R"({"code": 1, "msg": "busy", "data": {}})"}, 2,
       "moregame 拉取失败:busy"},
      {"refused with sites of the wrong type", {200, R"({"code": 2, "msg": "no", "data": [1]})"}, 2,
       "moregame 拉取失败:no"},
      {"no data", {200, R"({"code": 0})"}, 2, "moregame 拉取失败:"},
      {"data not a list", {200, R"({"code": 0, "data": "site"})"}, 4, nullptr},
      {"transport error", {0, ""}, 4, nullptr},
      {"server error", {500, "oops"}, 4, nullptr},
      {"sites of the wrong type", {200, R"({"code": 0, "data": [1, 2]})"}, 4, nullptr},
      {"not JSON", {200, "<html>"}, 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    server->handler = [&](const FakeServer::Call&) { return c.answer; };
    MoreGameManager& manager = Launched();
    EXPECT_TRUE(manager.groups().empty());
    EXPECT_EQ(manager.retryDelay(), c.retryDelay);
    if (c.warning) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
    }
    // A failed launch does not use up the first-game mark, so the next attempt still reports a
    // first game.
    EXPECT_EQ(engine::Prefs::GetInt("mg_firstGame"), 0);
    // The doubled delay belongs to this manager. Destroying it lets the next case start from 2
    // again.
    engine::DestroyImmediate(&manager.node());
  }
}

TEST_F(MoreGameTest, AReadyGroupShowsOnceAtATimeAndFetchesAgainWhenHidden) {
  MoreGameManager& manager = Launched();
  // Time for the ad list and then the video to arrive.
  Frames(3);
  ASSERT_EQ(manager.groups().size(), 1u);
  MoreGameGroup& group = *manager.groups()[0].second;
  EXPECT_EQ(group.state, MoreGameState::Completed);
  EXPECT_TRUE(manager.IsReady());
  EXPECT_TRUE(manager.IsReady("Moregame_home"));
  EXPECT_FALSE(manager.IsReady("Moregame_end"));
  // Call 0 is the launch and call 1 the fetch for the one site it named.
  json fetch = json::parse(server->calls.at(1).body);
  EXPECT_EQ(fetch["site"], "Moregame_home");
  EXPECT_EQ(server->calls.at(1).url, "https://promo.test/api/sdk/v3/adList");
  EXPECT_EQ(group.siteId, 11);
  EXPECT_EQ(group.adsetId, 9000000001);
  // The text "77" from the reply has become a number.
  EXPECT_EQ(group.material.adId, 77);
  std::filesystem::path video = CacheFolder() / "vid_01.mp4";
  // The cache file is named after the video hash, so a later ad with the same hash finds it.
  EXPECT_EQ(group.material.videoFilePath, video.string());
  std::ifstream in(video, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "VIDEO-BYTES");
  // No partial file may remain beside the finished one.
  EXPECT_FALSE(std::filesystem::exists(video.string() + ".part"));

  int displays = 0, clicks = 0;
  // Display and click events are static on the view class, so they can be watched before a view
  // exists.
  MoreGameView::onDisplay.Add(manager, [&](MoreGameGroup&) { ++displays; });
  MoreGameView::onClick.Add(manager, [&](MoreGameGroup&) { ++clicks; });
  Node& slot = ViewNode();
  MoreGameView* view = manager.ShowInNode(slot);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(group.state, MoreGameState::Displaying);
  EXPECT_EQ(displays, 1);
  // The display count is kept in the preferences under the group's own key; the frequency limit is
  // checked against it.
  EXPECT_EQ(engine::Prefs::GetInt(group.DisplayCountKey()), 1);
  EXPECT_EQ(slot.Find("Title")->Get<engine::ui::Text>()->text(), "Other Game");
  EXPECT_EQ(slot.Find("Description")->Get<engine::ui::Text>()->text(), "Ride on");
  auto* image = slot.Find("VideoPlayer")->Get<engine::ui::RawImage>();
  EXPECT_EQ(image->texture(), view->renderTarget());
  EXPECT_EQ(view->renderTarget()->width(), 320);
  EXPECT_EQ(view->videoPath(), video.string());
  EXPECT_EQ(manager.ShowInNode(ViewNode()), nullptr) << "one view at a time";

  engine::App::ClearOpenedURLs();
  // A press must open the store address once and raise the click event once.
  slot.Get<engine::ui::Button>()->Press();
  EXPECT_EQ(engine::App::OpenedURLs(), (std::vector<std::string>{"https://store.test/game"}));
  EXPECT_EQ(clicks, 1);

  manager.Hide();
  EXPECT_EQ(MoreGameView::live.get(), nullptr);
  EXPECT_EQ(group.state, MoreGameState::Free);
  // Taken before the refetch, so that the comparison below shows whether the cached file was used.
  int downloads = server->Count("v.mp4");
  Frames(3);
  EXPECT_EQ(group.state, MoreGameState::Completed) << "fetched again";
  EXPECT_EQ(server->Count("adList"), 2);
  EXPECT_EQ(server->Count("v.mp4"), downloads) << "a cached video is not downloaded again";
}

TEST_F(MoreGameTest, FrequencyLimitHoldsTheAdUntilTheNextPeriod) {
  // Two displays per day, so the limit is reached inside the loop below.
  adList = AdList("vid_02", 2, 86400);
  MoreGameManager& manager = Launched();
  Frames(3);
  MoreGameGroup& group = *manager.groups().at(0).second;
  // Each round shows the ad, hides it and waits for the next fetch. After round 0 the count is 1
  // and the ad becomes ready again; after round 1 it is 2 and the fetch is held back.
  for (int shown = 0; shown < 2; ++shown) {
    ASSERT_EQ(group.state, MoreGameState::Completed) << "display " << shown;
    ASSERT_NE(manager.ShowInNode(ViewNode()), nullptr);
    manager.Hide();
    Frames(3);
  }
  EXPECT_EQ(group.state, MoreGameState::Processing) << "the limit is reached for today";
  // The first refusal has doubled the delay from 2 to 4, but the wait now running is still the 2 s
  // one.
  EXPECT_EQ(group.retryDelay(), 4);
  // 125 frames are about 2.08 s, just past the wait of 2 s.
  Frames(125);
  EXPECT_EQ(group.retryDelay(), 8) << "asked again after 2 s and refused again";
  EXPECT_EQ(manager.ShowInNode(ViewNode()), nullptr);
  // This moves the calendar clock by one period but not the retry wait, which runs on frames: 245
  // of them, about 4.08 s, cover the wait of 4 s.
  engine::Clock::Advance(86400);
  Frames(245);
  EXPECT_EQ(group.state, MoreGameState::Completed) << "a new day, a new period";
  // The new period starts its count from 0, so the two old displays no longer hold the ad back.
  EXPECT_EQ(engine::Prefs::GetInt(group.DisplayCountKey()), 0);
}

TEST_F(MoreGameTest, UnreadableOrUnsafeAdListsCountAsFailedFetches) {
  // Both helpers start from a valid reply and spoil one field, so a refusal can come from that
  // field alone.
  auto without = [](const char* key) {
    json reply = AdList();
    reply["data"].erase(key);
    return reply.dump();
  };
  auto materialWith = [](const char* key, json value) {
    json reply = AdList();
    reply["data"]["material"][key] = std::move(value);
    return reply.dump();
  };
  struct Case {
    const char* what;
    FakeServer::Answer answer;
  };
  // The hash becomes a file name in the cache, which is why path parts, an empty text and an
  // overlong one are refused. The remaining entries cover wrong types, missing fields, a refusal
  // code and failed transfers.
  const Case cases[] = {
      {"a path in the video hash", {200, materialWith("videoHash", "../../prefs")}},
      {"a slash in the video hash", {200, materialWith("videoHash", "a/b")}},
      {"an empty video hash", {200, materialWith("videoHash", "")}},
      {"a video hash of 65 characters", {200, materialWith("videoHash", std::string(65, 'a'))}},
      {"an ad id that is not a number", {200, materialWith("adId", "x7")}},
      {"an ad id given as a number", {200, materialWith("adId", 77)}},
      {"a title of the wrong type", {200, materialWith("title", 5)}},
      {"no site id", {200, without("siteId")}},
      {"no material", {200, without("material")}},
      {"a site id as text", {200, [] { json r = AdList(); r["data"]["siteId"] = "11"; return r.dump(); }()}},
      {"code not 0", {200, R"({"code": 1, "data": {}})"}},
      {"not JSON", {200, "garbage"}},
      {"server error", {502, ""}},
      {"transport error", {0, ""}},
  };
  Node& holder = Node::Create("groups");
  Manager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Calls are counted per case, so the record starts empty.
    server->calls.clear();
    server->handler = [&](const FakeServer::Call&) { return c.answer; };
    auto& group = holder.Add<MoreGameGroup>();
    // The group is started directly, without a launch, so the first call is its ad list request.
    group.Init(CacheFolder().string() + "/", "Moregame_home", "https://promo.test/api/sdk/v3/adList", {});
    Frames(2);
    EXPECT_EQ(group.state, MoreGameState::Processing);
    EXPECT_EQ(group.retryDelay(), 4);
    // A bad list must be turned down before its video address is used.
    EXPECT_EQ(server->Count("v.mp4"), 0) << "nothing downloaded";
    // Together with the two frames above this makes 124, about 2.07 s, which is past the first
    // retry after 2 s and well before the next one 4 s later.
    Frames(122);
    EXPECT_EQ(server->Count("adList"), 2) << "asked again after 2 s";
    EXPECT_EQ(group.retryDelay(), 8);
    // A group left alive would keep retrying and add its calls to the next case.
    engine::DestroyImmediate(&group);
  }
  EXPECT_FALSE(std::filesystem::exists(engine::App::DataDir() / "prefs.mp4"));
}

TEST_F(MoreGameTest, FailedDownloadsAndFailedWritesAreRetriedAndNeverReady) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "moregame: the video could not be stored in the cache");
  // The ad list is good but the video fails, so the whole fetch counts as failed and is retried.
  videoStatus = 404;
  MoreGameManager& manager = Launched();
  Frames(3);
  MoreGameGroup& group = *manager.groups().at(0).second;
  EXPECT_EQ(group.state, MoreGameState::Processing);
  EXPECT_FALSE(std::filesystem::exists(CacheFolder() / "vid_01.mp4")) << "an error page is not cached as the video";
  EXPECT_EQ(group.retryDelay(), 4);

  // The cache file's place is taken by a folder: the write cannot finish.
  videoStatus = 200;
  // The folder has something in it, so a finished file can't take its place by being renamed over
  // it.
  std::filesystem::create_directories(CacheFolder() / "vid_01.mp4" / "blocked");
  Frames(125);
  EXPECT_EQ(server->Count("v.mp4"), 2);
  EXPECT_EQ(group.state, MoreGameState::Processing);
  // A failed write must clean up its partial file.
  EXPECT_FALSE(std::filesystem::exists(CacheFolder() / "vid_01.mp4.part"));
  EXPECT_EQ(group.retryDelay(), 8);

  std::filesystem::remove_all(CacheFolder() / "vid_01.mp4");
  // The second failure set the wait to 4 s, and 245 frames are about 4.08 s. With the folder gone
  // the same group recovers without a new launch.
  Frames(245);
  EXPECT_EQ(group.state, MoreGameState::Completed);
  EXPECT_TRUE(std::filesystem::is_regular_file(CacheFolder() / "vid_01.mp4"));
}

TEST_F(MoreGameTest, NothingShowsWithoutAReadyGroup) {
  MoreGameManager& manager = Manager();
  Node& slot = ViewNode();
  // Counted after the slot is made, so the comparison below sees only what the show calls add.
  int before = engine::Engine::ComponentCount();
  // All three ways to show an ad must return null while no group exists.
  EXPECT_EQ(manager.ShowWithSite("Moregame_home", "UI/Prefabs/MoreGame", nullptr), nullptr);
  EXPECT_EQ(manager.Show(nullptr), nullptr);
  EXPECT_EQ(manager.ShowInNode(slot), nullptr);
  EXPECT_EQ(MoreGameView::live.get(), nullptr);
  EXPECT_EQ(engine::Engine::ComponentCount(), before) << "nothing was made";
  EXPECT_FALSE(manager.IsReady());
}

TEST_F(MoreGameTest, OnlyHttpsServersAreUsed) {
  testing_support::ExpectLog(engine::LogLevel::Error, "moregame: the cross-promotion server address must be https; no");
  testing_support::ExpectLog(engine::LogLevel::Error, "moregame: the cross-promotion server address is malformed; not");
  testing_support::ExpectLog(engine::LogLevel::Warning, "moregame: no cross-promotion server is configured");
  struct Case {
    const char* address;
    const char* host;  // "" when refused
  };
  // The API path is added to accepted addresses with a single slash between, and the scheme is
  // matched without regard to case but kept as written. An address without a host or with a space
  // in it is refused.
  const Case cases[] = {
      {"https://promo.example/", "https://promo.example/api/sdk/v3/"},
      {"HTTPS://promo.example:8443/base", "HTTPS://promo.example:8443/base/api/sdk/v3/"},
      {"http://promo.example", ""},
      {"https://", ""},
      {"https:///path", ""},
      {"ftp://promo.example", ""},
      {"https://promo example", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    log.Clear();
    EXPECT_EQ(MoreGameManager::SetServer(c.address), *c.host != 0);
    // A refused address clears the host rather than keeping the one set before, so the client
    // can't go on using an old server.
    EXPECT_EQ(MoreGameManager::c_UrlHost, c.host);
    if (*c.host == 0) {
      EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
      // An empty text is contained in any line, so the check makes sense only for a non-empty
      // address.
      if (*c.address) {
        EXPECT_FALSE(log.Contains(c.address)) << "the address is not logged";
      }
    }
  }
  // The last case left the host empty, so Setup turns to the environment variable, where a plain
  // http address must be refused as well.
  setenv(MoreGameManager::kServerVariable, "http://plain.example", 1);
  MoreGameManager& manager = Manager();
  unsetenv(MoreGameManager::kServerVariable);
  EXPECT_TRUE(MoreGameManager::c_UrlHost.empty());
  manager.StartRoutine(manager.Launch());
  Frames(2);
  EXPECT_TRUE(server->calls.empty()) << "no https server, no request";

  EXPECT_EQ(MoreGameManager::ConfiguredServer(), "https://cross-promotion.invalid") << "the packaged placeholder";
  // The environment variable takes precedence over the packaged setting.
  setenv(MoreGameManager::kServerVariable, "https://from-env.example", 1);
  EXPECT_EQ(MoreGameManager::ConfiguredServer(), "https://from-env.example");
  unsetenv(MoreGameManager::kServerVariable);
}

TEST_F(MoreGameTest, AStoreAddressOfAnotherSchemeIsNotOpened) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "moregame: the store address has a scheme that is not opened");
  // The ad stays valid and is shown; only the press on it must do nothing, apart from the warning.
  adList["data"]["material"]["url"] = "file:///etc/passwd";
  MoreGameManager& manager = Launched();
  Frames(3);
  Node& slot = ViewNode();
  ASSERT_NE(manager.ShowInNode(slot), nullptr);
  engine::App::ClearOpenedURLs();
  slot.Get<engine::ui::Button>()->Press();
  EXPECT_TRUE(engine::App::OpenedURLs().empty());
}

// Runs without the fixture, so the test has to drive the engine by itself and reset it at the end.
TEST(MoreGameWebTransport, PostsJsonAndGetsBytesOverHttp) {
  testing_support::LocalHttpServer local([](const testing_support::LocalHttpServer::Request& request) {
    testing_support::LocalHttpServer::Response response;
    if (request.target == "/video") {
      // The length is given because the first byte is zero: built from a plain C string, the body
      // would be empty. It shows that the bytes arrive uncut.
      response.body = std::string("\0\1\2bytes", 8);
    } else if (request.target == "/broken") {
      response.status = 500;
    } else {
      response.body = R"({"code":0,"echo":)" + request.body + "}";
    }
    return response;
  });
  WebMoreGameTransport transport;
  auto post = transport.Post(local.Url("/api/sdk/v3/appLaunch"), R"({"firstGame":true})",
                             {{"Content-Type", "application/json"}});
  auto get = transport.Get(local.Url("/video"));
  auto broken = transport.Get(local.Url("/broken"));
  // All three requests run at once and are completed by engine ticks. The bound ends the test if
  // one of them does not finish, and the 1 ms sleep gives the server time while requests are
  // active.
  for (int i = 0; i < 100000 && !(post->done() && get->done() && broken->done()); ++i) {
    engine::Engine::Tick(1.0f / 60);
    if (engine::WebRequest::ActiveCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(post->ok());
  EXPECT_EQ(json::parse(post->body())["echo"]["firstGame"], true);
  ASSERT_TRUE(get->ok());
  EXPECT_EQ(get->body(), std::string("\0\1\2bytes", 8));
  EXPECT_FALSE(broken->ok());
  // An HTTP error is turned into a failed request with the status in its text, so callers need to
  // test only ok().
  EXPECT_EQ(broken->error(), "HTTP 500");
  auto requests = local.requests();
  ASSERT_EQ(requests.size(), 3u);
  // The requests may reach the server in any order, so the POST is found by its method and not by
  // its position.
  for (const auto& request : requests) {
    if (request.method == "POST") {
      EXPECT_EQ(request.Header("Content-Type"), "application/json");
    }
  }
  engine::Engine::Reset();
}

}  // namespace
}  // namespace halvik
