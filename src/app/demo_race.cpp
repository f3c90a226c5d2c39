#include "app/demo_race.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/world_tables.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/node.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "framework/loading_scene.h"
#include "framework/resource_collector.h"
#include "race/game_scene.h"
#include "race/scripted_finger.h"
#include "world/game_world_map.h"
#include "world/motorcycle_host.h"

namespace halvik {
namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;
// Frames the scene switch and the track's build may take.
constexpr int kSetupFrames = 1200;
// Game seconds after which an unfinished race is called off.
constexpr float kTimeLimit = 150.0f;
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

bool SceneReady() {
  GameScene* scene = GameScene::current();
  if (!scene || LoadingScene::Loading || !ResourceCollector::IsLoadAllComplete()) return false;
  GameWorldMap* map = scene->vvMapRoot_GameWorldMap();
  return map && map->elementsLoaded() && scene->host;
}

// The finger on the touch area: it goes down in the middle of the screen and then drags sideways so the
// scene's drag rule moves the vehicle's target line onto the lane the finger's judgement picks.
class AutoplayFinger {
 public:
  void Press() {
    x_ = static_cast<float>(engine::Screen::width()) * 0.5f;
    y_ = static_cast<float>(engine::Screen::height()) * 0.35f;
    engine::Input::FeedPointerDown(0, {x_, y_});
  }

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

}  // namespace

int RunDemoRace() {
  for (int i = 0; i < kSetupFrames && !SceneReady(); ++i) engine::Engine::Tick(kFrameDelta);
  GameScene* scene = GameScene::current();
  if (!SceneReady() || !scene) {
    std::fprintf(stderr, "halvik-moto: the demo race cannot start: %s\n",
                 scene ? "the track or the player's vehicle is not ready" : "no race scene is loaded");
    return 1;
  }
  engine::Ref<GameScene> live(scene);
  GameScene::onRaceEvent = Say;
  AutoplayFinger finger;
  finger.Press();
  engine::Engine::Tick(kFrameDelta);
  double start = engine::Time::time();
  while (live && !live->raceOver() && engine::Time::time() - start < kTimeLimit) {
    MotorcycleHost* host = live->host.get();
    GameWorldMap* map = live->vvMapRoot_GameWorldMap();
    if (host && map) finger.Steer(*host, *map);
    engine::Engine::Tick(kFrameDelta);
  }
  GameScene::onRaceEvent = nullptr;
  if (!live) {
    std::fprintf(stderr, "halvik-moto: the race scene went away during the race\n");
    return 1;
  }
  double elapsed = engine::Time::time() - start;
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
    line += "unfinished after " + Seconds(elapsed);
  }
  line += ", rank " + std::to_string(rank) + " of " + std::to_string(racers) + ", kills " +
          std::to_string(live->killPlayerCount) + ", deaths " + std::to_string(live->raceOver() && !live->raceFinished() ? 1 : 0);
  std::printf("halvik-moto: %s\n", line.c_str());
  engine::Input::FeedPointerUp(0, {0, 0});
  engine::Engine::Tick(kFrameDelta);
  return 0;
}

}  // namespace halvik
