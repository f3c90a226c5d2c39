/*
 * Turns the parsed options into one run of the game and its exit code. RunGame applies the
 * settings that must stand before the first scene loads, then picks a headless run, an offscreen
 * screenshot or the window loop. In each of them a frame is one engine Tick followed by the
 * start-up watch, whose failure ends the run with code 1. RunGame resets the engine after the run
 * has returned and, where there is a window, before closing it.
 */
#include "app/game_loop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <SDL.h>

#include "app/demo_home.h"
#include "app/demo_race.h"
#include "app/game_application.h"
#include "app/game_scenes.h"
#include "app/startup_watch.h"
#include "engine/app.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/window/window.h"
#include "tools/editor_scene.h"

namespace halvik {
namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;

// Reads the clock, component count and active scene of the live engine, so it is called before
// RunGame resets the engine.
void PrintSummary(int frames) {
  std::printf("halvik-moto: %d frames, %.1f s of game time, %d components, scene '%s'\n", frames,
              engine::Time::time(), engine::Engine::ComponentCount(),
              engine::Scenes::Active() ? engine::Scenes::Active()->name().c_str() : "none");
}

// Start-up that cannot complete stops the frames and is reported on stderr.
int StartupFailed(const StartupWatch& watch) {
  std::fprintf(stderr, "halvik-moto: the game cannot start: %s\n", watch.problem().c_str());
  return 1;
}

// A player who started the game from a desktop sees no stderr: the window gives way to a dialog.
void ShowStartupFailure(const StartupWatch& watch) {
  // The parent passed to SDL is null because RunGame has already closed the game's window by now.
  std::string text = "The game cannot start:\n\n" + watch.problem();
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Halvik Moto", text.c_str(), nullptr) != 0)
    std::fprintf(stderr, "halvik-moto: the error dialog cannot be shown: %s\n", SDL_GetError());
}

// Headless there is no finger: the demo answers an open message dialog with its confirm button, as a
// player accepting the privacy notice would, and says so. A demo run that logged an error fails.
int RunHeadless(const GameOptions& options, StartupWatch& watch) {
  int errors = 0;
  // The sink holds a reference to the local counter, so it has to be removed before this function
  // returns, on the failure path too.
  int sink = engine::Log::AddSink([&errors](const engine::LogEntry& entry) {
    if (entry.level == engine::LogLevel::Error) ++errors;
  });
  if (options.autoplay) TellWalletChanges();
  // The default of 600 frames at 1/60 s gives start-up 10 s of game time before the races begin.
  int frames = options.frames.value_or(600);
  int status = 0;
  for (int frame = 0; frame < frames && !engine::App::QuitRequested(); ++frame) {
    engine::Engine::Tick(kFrameDelta);
    watch.AfterFrame();
    if (watch.failed()) {
      status = StartupFailed(watch);
      break;
    }
    ConfirmOpenDialogs();
  }
  if (status == 0 && options.autoplay && !engine::App::QuitRequested())
    status = RunDemoRaces(options.races, options.reportMemory);
  // The count covers the start-up frames as well as the races; a run that has already failed keeps
  // its own message.
  if (status == 0 && options.autoplay && errors > 0) {
    std::fprintf(stderr, "halvik-moto: the demo logged %d error%s\n", errors, errors == 1 ? "" : "s");
    status = 1;
  }
  engine::Log::RemoveSink(sink);
  if (watch.failed()) return status;
  engine::App::NotifyQuit();
  PrintSummary(frames);
  return status;
}

// An image that encodes to nothing returns before the file is opened, so an existing file is not
// truncated.
bool WritePng(const engine::Texture2D& image, const std::string& path) {
  auto bytes = image.EncodeToPNG();
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing first makes a late write error, such as a full disk, show in the result; a failed
  // open also ends up false here.
  return static_cast<bool>(out.flush());
}

// Draws the frames offscreen with fixed deltas and writes the last one.
int RunScreenshot(const GameOptions& options, engine::Window& window, StartupWatch& watch) {
  int frames = options.frames.value_or(1);
  int frame = 0;
  for (; frame < frames && !engine::App::QuitRequested(); ++frame) {
    engine::Engine::Tick(kFrameDelta);
    watch.AfterFrame();
    if (watch.failed()) return StartupFailed(watch);
    // The last frame is not presented, so its pixels are read straight after its Tick: with 3
    // frames, the first two are presented and the third is read.
    if (frame + 1 < frames) window.Present();
  }
  auto image = window.ReadPixels();
  engine::App::NotifyQuit();
  PrintSummary(frame);
  if (!image || !WritePng(*image, *options.screenshot)) {
    std::fprintf(stderr, "halvik-moto: cannot write the screenshot '%s'\n", options.screenshot->c_str());
    return 1;
  }
  std::printf("halvik-moto: wrote %s (%dx%d)\n", options.screenshot->c_str(), image->width(), image->height());
  return 0;
}

// The window's loop: real frame times, events first, the frame cap after showing the frame.
int RunWindow(const GameOptions& options, engine::Window& window, StartupWatch& watch) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int frame = 0;
  while (!engine::App::QuitRequested() && (!options.frames || frame < *options.frames)) {
    auto start = Clock::now();
    window.PumpEvents();
    float delta = std::chrono::duration<float>(start - last).count();
    last = start;
    // On the first pass almost no time has gone by since the clock was first read, so a nominal
    // 1/60 s stands in for the measured delta.
    engine::Engine::Tick(frame == 0 ? kFrameDelta : delta);
    watch.AfterFrame();
    if (watch.failed()) return StartupFailed(watch);
    window.Present();
    ++frame;
    // The deadline counts from this frame's start: at 60 fps a 10 ms frame sleeps about 6.7 ms,
    // while a 20 ms frame goes on at once. Zero or less means no cap.
    if (int fps = engine::App::TargetFrameRate(); fps > 0) {
      auto due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      std::this_thread::sleep_until(due);
    }
  }
  engine::App::NotifyQuit();
  PrintSummary(frame);
  return 0;
}

// A variable that is set but empty counts as no display.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

int RunGame(const GameOptions& options) {
  if (options.dataDir) engine::App::SetDataDir(*options.dataDir);
  engine::Random::Seed(options.seed);
  if (options.reset) {
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
  }
  // Set before the first scene loads, because the application root reads it during creation and
  // again at the splash's hand-off.
  if (options.editor) GameApplication::StartupScene = EditorScene::kSceneName;
  if (options.editorOut) EditorScene::sSaveFolder = *options.editorOut;
  bool screenshot = options.screenshot.has_value();
  // A screenshot request wins over headless, and a plain start without a display falls back to the
  // headless run.
  bool windowed = !screenshot && !options.headless && HasDisplay();
  if (!screenshot && !windowed) {
    // No window and nothing drawn: no GL context is made, and no sound device is opened.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    StartupWatch watch;
    RegisterScenes(false);
    engine::Scenes::Load(kFirstScene);
    int result = RunHeadless(options, watch);
    engine::Engine::Reset();
    return result;
  }
  engine::WindowOptions windowOptions;
  windowOptions.offscreen = screenshot;
  windowOptions.vsync = !screenshot;
  std::string error;
  auto window = engine::Window::Open(windowOptions, &error);
  if (!window) {
    std::fprintf(stderr, "halvik-moto: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  StartupWatch watch;
  RegisterScenes(true);
  engine::Scenes::Load(kFirstScene);
  int result = screenshot ? RunScreenshot(options, *window, watch) : RunWindow(options, *window, watch);
  engine::Engine::Reset();
  window.reset();
  // The watch outlives both the engine reset and the window, so its verdict can still be read; a
  // screenshot run reports on stderr only.
  if (watch.failed() && !screenshot) ShowStartupFailure(watch);
  return result;
}

}  // namespace halvik
