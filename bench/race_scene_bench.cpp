// Frames of a race through the race scene ("GameScene" from its scene file) on a shipped level with 8
// rivals, 5 s after the first touch, with the scripted finger dragging on the touch area:
//
//   BM_RaceSceneFrame          one whole frame without rendering: input, the scene and its HUD, the
//                              racers, the track and the physics world; goal 1 ms of CPU
//   BM_RaceSceneFrameOffscreen the same frame drawn offscreen at 720x1280 and presented; counters
//                              "fps" (against the 60 fps goal) and the main thread's CPU per frame
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "race_bench_setup.h"
#include "app/game_scenes.h"
#include "data/world_tables.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render/graphics.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/window/window.h"
#include "framework/resource_collector.h"
#include "progression/game_manager.h"
#include "progression/theme_manager.h"
#include "race/game_scene.h"
#include "race/scripted_finger.h"
#include "world/game_world_map.h"
#include "world/motorcycle_host.h"

namespace halvik {
namespace {

constexpr int kRivals = 8;
constexpr const char* kLevel = "100102";
constexpr float kFrame = 1.0f / 60.0f;
// Frames raced before timing: 5 s.
constexpr int kWarmFrames = 300;
// Timed frames per run: 10 s of the race, well before the finish.
constexpr int kTimedFrames = 600;

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The finger on the touch area, as the headless demo drives it.
class Finger {
 public:
  void Press() {
    x_ = static_cast<float>(engine::Screen::width()) * 0.5f;
    y_ = static_cast<float>(engine::Screen::height()) * 0.35f;
    engine::Input::FeedPointerDown(0, {x_, y_});
  }
  void Steer(GameScene& scene) {
    MotorcycleHost* host = scene.host.get();
    GameWorldMap* map = scene.vvMapRoot_GameWorldMap();
    if (!host || !map) return;
    float before = host->targetX;
    judge_.Update(*host, *map, kFrame);
    float lane = host->targetX;
    host->targetX = before;
    float width = static_cast<float>(engine::Screen::width());
    x_ += (lane - before) * width / 16.0f;
    x_ = x_ < 1 ? 1 : (x_ > width - 1 ? width - 1 : x_);
    engine::Input::FeedPointerMove(0, {x_, y_});
  }

 private:
  ScriptedFinger judge_;
  float x_ = 0, y_ = 0;
};

// The level raced, with its rival list repeated to 8.
LevelTemplate& BenchLevel() {
  static LevelTemplate level = [] {
    LevelTemplate copy = *LevelTemplate::Tem(kLevel);
    std::vector<const AITemplate*> grid;
    for (int i = 0; i < kRivals; ++i) grid.push_back(copy.aiList[static_cast<std::size_t>(i) % copy.aiList.size()]);
    copy.aiList = grid;
    return copy;
  }();
  return level;
}

// A fresh engine with the preloads done, "GameScene" built on the bench level, raced for 5 s.
GameScene* NewRace(benchmark::State& state, Finger& finger) {
  ThemeManager& themes = bench::PrepareRaceBench();
  themes.currentLevel = &BenchLevel();
  if (!BuildGameScene() || !GameScene::current()) {
    state.SkipWithError("the race scene was not built");
    return nullptr;
  }
  GameScene* scene = GameScene::current();
  for (int i = 0; i < 600 && !scene->vvMapRoot_GameWorldMap()->elementsLoaded(); ++i) engine::Engine::Tick(kFrame);
  finger.Press();
  for (int i = 0; i < kWarmFrames; ++i) {
    finger.Steer(*scene);
    engine::Engine::Tick(kFrame);
  }
  state.counters["racers"] = static_cast<double>(scene->vvMapRoot_GameWorldMap()->players().size());
  return scene;
}

void BM_RaceSceneFrame(benchmark::State& state) {
  Finger finger;
  GameScene* scene = NewRace(state, finger);
  if (!scene) return;
  for (auto _ : state) {
    finger.Steer(*scene);
    engine::Engine::Tick(kFrame);
  }
  state.counters["race_over"] = scene->raceOver() ? 1 : 0;
  engine::Engine::Reset();
}
BENCHMARK(BM_RaceSceneFrame)->Unit(benchmark::kMicrosecond)->Iterations(kTimedFrames)->Repetitions(3);

void BM_RaceSceneFrameOffscreen(benchmark::State& state) {
  engine::WindowOptions options;
  options.offscreen = true;
  options.vsync = false;
  options.resizable = false;
  options.width = 720;
  options.height = 1280;
  std::string error;
  auto window = engine::Window::Open(options, &error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  Finger finger;
  GameScene* scene = NewRace(state, finger);
  if (!scene) return;
  engine::Screen::SetSize(window->drawableWidth(), window->drawableHeight());
  window->Present();
  glFinish();
  double main0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  for (auto _ : state) {
    finger.Steer(*scene);
    engine::Engine::Tick(kFrame);
    window->Present();
    glFinish();
  }
  double frames = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["main_cpu_ms"] = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0) * 1000.0 / frames;
  state.counters["draw_calls"] = engine::Graphics::lastFrame().drawCalls;
  state.SetLabel(window->driver() + ", " + std::to_string(window->drawableWidth()) + "x" +
                 std::to_string(window->drawableHeight()) + ", " + engine::Graphics::DeviceDescription());
  engine::Engine::Reset();
  window.reset();
}
BENCHMARK(BM_RaceSceneFrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kTimedFrames);

}  // namespace
}  // namespace halvik
