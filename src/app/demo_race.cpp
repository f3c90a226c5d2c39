#include "app/demo_race.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/demo_home.h"
#include "data/world_tables.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/node.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/halvik_utils.h"
#include "framework/loading_scene.h"
#include "framework/resource_collector.h"
#include "progression/game_manager.h"
#include "progression/theme_manager.h"
#include "features/task_box.h"
#include "race/game_scene.h"
#include "race/game_world_challenge_boss_dead_panel.h"
#include "race/game_world_dead_panel.h"
#include "race/game_world_defeat_boss_panel.h"
#include "race/game_world_gem_result_panel.h"
#include "race/game_world_lottery_result_panel.h"
#include "race/game_world_one_life_dead_panel.h"
#include "race/game_world_one_life_result_panel.h"
#include "race/game_world_result_panel.h"
#include "race/scripted_finger.h"
#include "world/boss.h"
#include "world/game_world_map.h"
#include "world/motorcycle_host.h"

namespace halvik {
namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;
// Frames the scene switch and the track's build may take.
constexpr int kSetupFrames = 1200;
// Game seconds after which an unfinished race is called off (continues included).
constexpr float kTimeLimit = 400.0f;
// Real frames a popup may take to load, open, pay and hand back.
constexpr int kPopupFrames = 900;
// Frames the home page must stay without a popup, the vehicle in place, before the first touch.
constexpr int kQuietFrames = 60;
// First touches tried before the race counts as one that cannot start.
constexpr int kStartTouches = 3;
// A drag across the whole screen moves the target line this many world units (the scene's rule).
constexpr float kDragWorldWidth = 16.0f;

void Say(const std::string& text) {
  std::printf("halvik-moto: race: %s\n", text.c_str());
  std::fflush(stdout);
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

// A freshly loaded race scene whose track is built; its race not started yet.
bool TrackReady() {
  GameScene* scene = GameScene::current();
  if (!scene || scene->isGamePlaying || LoadingScene::Loading || !ResourceCollector::IsLoadAllComplete())
    return false;
  GameWorldMap* map = scene->vvMapRoot_GameWorldMap();
  return map && map->elementsLoaded();
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The home page until the race can start: every popup it opens is answered, and the page must then stay
// quiet with the player's vehicle in place for a while, as popups may open a few frames late (a layout
// loaded by address, a trial offer creating the vehicle only as it closes). Nothing is assumed absent.
bool SettleHomePage(engine::Ref<GameScene>& live, std::string& problem) {
  int quiet = 0;
  for (int i = 0; i < kSetupFrames && live && quiet < kQuietFrames; ++i) {
    AnswerHomePopups();
    engine::Engine::Tick(kFrameDelta);
    quiet = live && live->host && OpenPopups().empty() ? quiet + 1 : 0;
  }
  if (!live) {
    problem = "the race scene went away on the home page";
    return false;
  }
  if (!live->host) {
    std::vector<std::string> open = OpenPopups();
    problem = "the player's vehicle was not created" + (open.empty() ? "" : " (open: " + Joined(open) + ")");
    return false;
  }
  return true;
}

std::string Signed(int value) { return (value >= 0 ? "+" : "") + std::to_string(value); }

// The finger on the touch area: it goes down in the middle of the screen and then drags sideways so the
// scene's drag rule moves the vehicle's target line onto the lane the finger's judgement picks.
class AutoplayFinger {
 public:
  void Press() {
    x_ = static_cast<float>(engine::Screen::width()) * 0.5f;
    y_ = static_cast<float>(engine::Screen::height()) * 0.35f;
    engine::Input::FeedPointerDown(0, {x_, y_});
  }
  void Lift() { engine::Input::FeedPointerUp(0, {x_, y_}); }

  void Steer(MotorcycleHost& host, const GameWorldMap& map) {
    // The lane judgement writes the vehicle's target; the scene's touch handling owns that field, so the
    // pick is read and the field put back, and only the drag below changes it.
    float before = host.targetX;
    judge_.Update(host, map, kFrameDelta);
    float lane = host.targetX;
    host.targetX = before;
    float width = static_cast<float>(engine::Screen::width());
    x_ = std::clamp(x_ + (lane - before) * width / kDragWorldWidth, 1.0f, width - 1.0f);
    engine::Input::FeedPointerMove(0, {x_, y_});
  }

 private:
  ScriptedFinger judge_;
  float x_ = 0;
  float y_ = 0;
};

// The continue popup of any mode, pressed on its continue; false when none is open.
bool PressContinue() {
  if (auto* panel = engine::Scenes::FindFirst<GameWorldDeadPanel>()) {
    if (!panel->finished()) panel->OnClickPlay();
    return true;
  }
  if (auto* panel = engine::Scenes::FindFirst<GameWorldOneLifeDeadPanel>()) {
    panel->OnPressContinue();
    return true;
  }
  if (auto* panel = engine::Scenes::FindFirst<GameWorldChallengeBossDeadPanel>()) {
    panel->OnClickContinue(ChallengeBoss_HostRebirthBuff::Host_ATK_Up);
    return true;
  }
  return false;
}

// The result popup that opened, pressed on its plain claim: its class name and what it shows it pays.
struct ResultPress {
  std::string popup;
  int coins = 0;
  int gems = 0;
};

bool PressResult(ResultPress& press, int treasureGemsPaid) {
  if (auto* panel = engine::Scenes::FindFirst<GameWorldResultPanel>()) {
    press = {"GameWorldResultPanel", panel->coinRewardsCount, 0};
    panel->OnPressNoThanks();
    return true;
  }
  if (auto* panel = engine::Scenes::FindFirst<GameWorldGemResultPanel>()) {
    // The race's gems end up in the wallet once: the treasure boxes paid theirs at the hit.
    press = {"GameWorldGemResultPanel", 0, panel->gemCount - treasureGemsPaid};
    panel->OnClickNoThanks();
    return true;
  }
  if (auto* panel = engine::Scenes::FindFirst<GameWorldOneLifeResultPanel>()) {
    press = {"GameWorldOneLifeResultPanel", 0, 0};
    panel->OnClickConfirm();
    return true;
  }
  if (auto* panel = engine::Scenes::FindFirst<GameWorldLotteryResultPanel>()) {
    // The first box is picked; it pays as it opens and shows the prize as "+n" beside its icon.
    engine::Node* grids = HalvikUtils::FindNodeInAllChildren(engine::Ref<engine::Node>(&panel->node()), "grids");
    if (!grids || grids->ChildCount() == 0) return false;
    engine::Ref<engine::Node> cell(grids->Child(0));
    panel->OnPressItem(*cell);
    auto* count = HalvikUtils::FindComponent<engine::ui::Text>(cell, "count");
    auto* icon = HalvikUtils::FindComponent<engine::ui::Image>(cell, "icon");
    if (!count || !icon || !icon->sprite()) return false;
    int amount = std::atoi(count->text().c_str() + (count->text().starts_with("+") ? 1 : 0));
    bool gem = icon->sprite()->name() == "boxdiamond";
    press = {"GameWorldLotteryResultPanel", gem ? 0 : amount, gem ? amount : 0};
    panel->OnPressNothanks();
    return true;
  }
  if (auto* panel = engine::Scenes::FindFirst<GameWorldDefeatBossPanel>()) {
    press = {"GameWorldDefeatBossPanel", panel->coinCount, panel->gemCount};
    panel->OnClickNoThanks();
    return true;
  }
  return false;
}

}  // namespace

bool PlayDemoRace(DemoRaceReport& report) {
  report = {};
  const int coinsAtHome = GameManager::coin();
  const int gemsAtHome = GameManager::gem();
  for (int i = 0; i < kSetupFrames && !TrackReady(); ++i) engine::Engine::Tick(kFrameDelta);
  GameScene* scene = GameScene::current();
  if (!TrackReady() || !scene) {
    report.line = scene ? "the track is not ready" : "no race scene is loaded";
    return false;
  }
  engine::Ref<GameScene> live(scene);
  if (!SettleHomePage(live, report.line)) return false;
  AutoplayFinger finger;
  const int coinsBefore = GameManager::coin();
  const int gemsBefore = GameManager::gem();
  report.homeCoinChange = coinsBefore - coinsAtHome;
  report.homeGemChange = gemsBefore - gemsAtHome;
  // The first touch starts the race; one that met a popup opened since is tried again once it is answered.
  for (int touch = 0; touch < kStartTouches && live && !live->isGamePlaying; ++touch) {
    if (touch > 0) {
      finger.Lift();
      AnswerHomePopups();
      for (int i = 0; i < kQuietFrames; ++i) engine::Engine::Tick(kFrameDelta);
    }
    finger.Press();
    engine::Engine::Tick(kFrameDelta);
  }
  if (!live || !live->isGamePlaying) {
    std::vector<std::string> open = OpenPopups();
    report.line = "the first touch does not start the race" + (open.empty() ? "" : " (open: " + Joined(open) + ")");
    finger.Lift();
    return false;
  }
  report.started = true;
  double start = engine::Time::time();
  bool lifted = false;
  // Race, continuing every death, until the race is completed.
  while (live && !live->raceFinished() && engine::Time::time() - start < kTimeLimit) {
    if (live->raceOver()) {
      // Dying: the continue popup opens a second of game time later; its video pays at once here.
      if (!lifted) {
        finger.Lift();
        lifted = true;
      }
      if (auto* tasks = engine::Scenes::FindFirst<TaskBox>()) tasks->Close();
      PressContinue();
    } else if (lifted || live->gamePause) {
      // A continue waits for the touch that resumes the race.
      if (!lifted) finger.Lift();
      engine::Engine::Tick(kFrameDelta);
      finger.Press();
      lifted = false;
    } else {
      MotorcycleHost* host = live->host.get();
      GameWorldMap* map = live->vvMapRoot_GameWorldMap();
      if (host && map) finger.Steer(*host, *map);
    }
    engine::Engine::Tick(kFrameDelta);
  }
  if (!live) {
    report.line = "the race scene went away during the race";
    return false;
  }
  double elapsed = engine::Time::time() - start;
  report.finished = live->raceFinished();
  report.continues = live->continueTimes;
  report.treasureGems = live->treasureGemsPaid;
  GameWorldMap* map = live->vvMapRoot_GameWorldMap();
  int racers = map ? static_cast<int>(map->players().size()) : 0;
  MotorcycleHost* host = live->host.get();
  int rank = (host ? host->rank : live->deathRank) + 1;
  std::string line = "race " + (live->currentLevel ? live->currentLevel->key : std::string("?")) + ": ";
  if (live->raceFinished()) {
    line += "finished in " + Seconds(elapsed);
  } else if (live->raceOver()) {
    line += "died (" + live->deathType + ") after " + Seconds(elapsed);
  } else {
    // Where the vehicle stands tells a stuck race from a slow one.
    line += "unfinished after " + Seconds(elapsed);
    if (host && map) {
      char where[96];
      std::snprintf(where, sizeof where, " at z %.1f of %.1f (drive %s, idling %s)", host->node().position().z,
                    map->mapLength, host->isDrive ? "on" : "off", host->isIdlingDrive ? "on" : "off");
      line += where;
    }
  }
  line += ", rank " + std::to_string(rank) + " of " + std::to_string(racers) + ", kills " +
          std::to_string(live->killPlayerCount) + ", deaths " + std::to_string(live->continueTimes);
  if (!lifted) finger.Lift();

  // The result step: the rating and task steps go straight on here; the popup loads, then its plain
  // claim pays and it hands back to the race, which leaves the scene.
  ResultPress press;
  bool pressed = false;
  int coinsAtPopup = 0, gemsAtPopup = 0;
  for (int i = 0; i < kPopupFrames && report.finished; ++i) {
    engine::Engine::Tick(kFrameDelta);
    if (!pressed) {
      // A daily task completed in the race shows its popup first; it is closed to go on.
      if (auto* tasks = engine::Scenes::FindFirst<TaskBox>()) tasks->Close();
      coinsAtPopup = GameManager::coin();
      gemsAtPopup = GameManager::gem();
      pressed = PressResult(press, live->treasureGemsPaid);
      continue;
    }
    if (LoadingScene::Loading || !live) break;
  }
  for (int i = 0; i < 5; ++i) engine::Engine::Tick(kFrameDelta);
  report.popupCoinChange = GameManager::coin() - coinsAtPopup;
  report.popupGemChange = GameManager::gem() - gemsAtPopup;
  report.popup = press.popup;
  report.shownCoins = press.coins;
  report.shownGems = press.gems;
  report.coinChange = GameManager::coin() - coinsBefore;
  report.gemChange = GameManager::gem() - gemsBefore;
  report.line = line;
  return pressed;
}

namespace {

std::string Wallet(int coins, int gems) { return Signed(coins) + " coins, " + Signed(gems) + " gems"; }

// The resident memory of this process in kB, 0 when it cannot be read.
long ResidentKilobytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  long kilobytes = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmRSS: %ld kB", &kilobytes) == 1) break;
  std::fclose(status);
  return kilobytes;
}

void TellWallet() {
  std::printf("halvik-moto: wallet: %d coins, %d gems\n", GameManager::coin(), GameManager::gem());
  std::fflush(stdout);
}

}  // namespace

void TellWalletChanges() {
  // Both are raised after the change was saved, so every line tells a state the store holds.
  GameManager::onCoinChanged.Add([](int) { TellWallet(); });
  GameManager::onGemChanged.Add([](int) { TellWallet(); });
}

int RunDemoRaces(int races, bool reportMemory) {
  GameScene::onRaceEvent = Say;
  const int levelsBefore = ThemeManager::Instance().playTimes();
  const int coinsBefore = GameManager::coin();
  const int gemsBefore = GameManager::gem();
  std::printf("halvik-moto: autoplay: %d race%s from level count %d, wallet %d coins, %d gems\n", races,
              races == 1 ? "" : "s", levelsBefore, coinsBefore, gemsBefore);
  std::fflush(stdout);
  int finished = 0;
  int status = 0;
  std::string memory;
  for (int race = 1; race <= races; ++race) {
    DemoRaceReport report;
    bool ended = PlayDemoRace(report);
    std::string number = "race " + std::to_string(race) + " of " + std::to_string(races);
    if (!report.started) {
      std::fprintf(stderr, "halvik-moto: the demo race cannot start (%s): %s\n", number.c_str(), report.line.c_str());
      status = 1;
      break;
    }
    if (report.homeCoinChange != 0 || report.homeGemChange != 0)
      std::printf("halvik-moto: home: wallet %s before %s\n", Wallet(report.homeCoinChange, report.homeGemChange).c_str(),
                  number.c_str());
    std::printf("halvik-moto: %s\n", report.line.c_str());
    std::string tail = "; " + number;
    if (reportMemory) {
      long kilobytes = ResidentKilobytes();
      tail += "; rss " + std::to_string(kilobytes) + " kB";
      if (race == std::min(10, races) || race == races)
        memory += "; rss after race " + std::to_string(race) + ": " + std::to_string(kilobytes) + " kB";
    }
    if (report.popup.empty()) {
      std::printf("halvik-moto: result: no result popup; wallet %s%s\n", Wallet(report.coinChange, report.gemChange).c_str(),
                  tail.c_str());
    } else {
      std::printf("halvik-moto: result: %s pays %d coins, %d gems; wallet %s (%s over the race)%s\n", report.popup.c_str(),
                  report.shownCoins, report.shownGems, Wallet(report.popupCoinChange, report.popupGemChange).c_str(),
                  Wallet(report.coinChange, report.gemChange).c_str(), tail.c_str());
    }
    std::fflush(stdout);
    if (!ended || !report.finished) {
      std::fprintf(stderr, "halvik-moto: the demo race did not reach its result (%s)\n", number.c_str());
      status = 1;
      break;
    }
    ++finished;
  }
  GameScene::onRaceEvent = nullptr;
  std::printf("halvik-moto: autoplay: %d of %d races finished; level count %d -> %d; wallet %s%s\n", finished, races,
              levelsBefore, ThemeManager::Instance().playTimes(),
              Wallet(GameManager::coin() - coinsBefore, GameManager::gem() - gemsBefore).c_str(), memory.c_str());
  std::fflush(stdout);
  return status;
}

int RunDemoRace() { return RunDemoRaces(1, false); }

}  // namespace halvik
