#include "app/game_loop.h"

#include <cstdio>

#include "engine/app.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace halvik {
namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;

// Until the start-up lands, the first scene only shows its name.
void RegisterPlaceholderScene() {
  engine::Scenes::Register("GameScene", [](engine::Scene& scene) {
    engine::Node::Create("GameScene");
    engine::Log::Info("Scene '" + scene.name() + "' loaded");
  });
}

}  // namespace

int RunGame(const GameOptions& options) {
  if (options.dataDir) engine::App::SetDataDir(*options.dataDir);
  engine::Random::Seed(options.seed);
  if (options.reset) {
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
  }
  RegisterPlaceholderScene();
  engine::Scenes::Load("GameScene");

  // A window is not available yet: every run is headless.
  int frames = options.frames.value_or(600);
  for (int frame = 0; frame < frames && !engine::App::QuitRequested(); ++frame) engine::Engine::Tick(kFrameDelta);
  engine::App::NotifyQuit();
  std::printf("halvik-moto: %d frames, %.1f s of game time, %d components, scene '%s'\n", frames,
              engine::Time::time(), engine::Engine::ComponentCount(),
              engine::Scenes::Active() ? engine::Scenes::Active()->name().c_str() : "none");
  engine::Engine::Reset();
  return 0;
}

}  // namespace halvik
