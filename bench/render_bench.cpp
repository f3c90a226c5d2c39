// A race-like frame drawn at 720 x 1280: a 600 m curved road, 300 primitives, 20 particle systems, and a
// 300-node canvas with 40 texts. Offscreen (SDL's offscreen driver over EGL) always; in a real window too
// when a display exists (run under xvfb-run for a virtual one). Each iteration is one whole frame: the
// engine's step, drawing, and waiting for the GL to finish.
//
// Real time per frame gives frames per second; "main_cpu_ms" is the main thread's CPU time and
// "process_cpu_ms" every thread's (the software renderer draws on worker threads).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/demo_scenes.h"
#include "engine/render/graphics.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/window/window.h"

namespace halvik {

namespace {

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void DrawRaceFrames(benchmark::State& state, bool offscreen) {
  engine::Log::SetPrintEnabled(false);
  engine::WindowOptions options;
  options.offscreen = offscreen;
  options.vsync = false;
  options.resizable = false;
  std::string error;
  auto window = engine::Window::Open(options, &error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  engine::Engine::Reset();
  engine::Screen::SetSize(window->drawableWidth(), window->drawableHeight());
  engine::Scenes::CreateEmpty("Bench");
  auto scene = engine::demo::BuildRaceFrame(300, 20, 300, 40);
  // Particles fill up and glyphs reach the atlas before timing starts.
  for (int i = 0; i < 60; ++i) {
    engine::Engine::Tick(1.0f / 60.0f);
    window->Present();
  }
  glFinish();
  double main0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID), process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) {
    window->PumpEvents();
    engine::Engine::Tick(1.0f / 60.0f);
    window->Present();
    glFinish();
  }
  double frames = static_cast<double>(state.iterations());
  const auto& stats = engine::Graphics::lastFrame();
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["main_cpu_ms"] = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0) * 1000.0 / frames;
  state.counters["process_cpu_ms"] = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) * 1000.0 / frames;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["ui_items"] = stats.uiItems;
  state.counters["canvas_nodes"] = scene.canvasNodeCount;
  state.SetLabel(window->driver() + ", " + std::to_string(window->drawableWidth()) + "x" +
                 std::to_string(window->drawableHeight()) + ", " + engine::Graphics::DeviceDescription());
  engine::Engine::Reset();
  window.reset();
}

void BM_RaceFrameWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display (run under xvfb-run for a virtual one)");
    return;
  }
  DrawRaceFrames(state, false);
}
BENCHMARK(BM_RaceFrameWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// After the window one: once the offscreen driver has run, SDL keeps choosing it in this process.
void BM_RaceFrameOffscreen(benchmark::State& state) { DrawRaceFrames(state, true); }
BENCHMARK(BM_RaceFrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

}  // namespace halvik
