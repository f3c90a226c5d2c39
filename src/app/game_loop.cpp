#include "app/game_loop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/app.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/render/demo_scenes.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "engine/window/window.h"

namespace halvik {
namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;

// Until the start-up lands, the first scene shows its name; with a window it also shows the renderer's
// road with a marker that follows the pointer, so there is something to see and touch.
class PointerMarker final : public engine::Component {
 public:
  engine::Ref<engine::Node> marker;
  engine::Ref<engine::ui::Text> label;

  void OnUpdate() override {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !marker) return;
    // The camera rides along the road, so the world's curve shows.
    engine::Node& rig = camera->node();
    engine::Vector3 p = rig.position();
    p.z += 8.0f * engine::Time::delta();
    if (p.z > 400) p.z = -8;
    rig.SetPosition(p);
    engine::Vector2 pointer = engine::Input::mousePosition();
    engine::Ray ray = camera->ScreenPointToRay({pointer.x, pointer.y, 0});
    if (ray.direction.y < -1e-3f) {
      float t = -ray.origin.y / ray.direction.y;
      marker->SetPosition(ray.GetPoint(t) + engine::Vector3(0, 0.5f, 0));
    }
    bool pressed = engine::Input::GetMouseButton(0);
    if (auto* renderer = marker->Get<engine::MeshRenderer>())
      renderer->material()->SetColor(pressed ? engine::Color(1, 0.3f, 0.1f, 1) : engine::Color(1, 0.85f, 0.1f, 1));
    if (label)
      label->SetText("GameScene\n" + std::string(pressed ? "pressed at " : "pointer at ") +
                     std::to_string(static_cast<int>(pointer.x)) + ", " + std::to_string(static_cast<int>(pointer.y)));
  }
};

void BuildDemoView(engine::Node& sceneRoot) {
  engine::demo::BuildCurvedRoad();
  auto canvas = engine::demo::BuildCanvas();
  if (canvas.text) {
    canvas.text->SetText("GameScene");
    canvas.text->SetFontSize(44);
  }
  // Only the title and the caption, so the road shows.
  for (const char* name : {"Panel", "Fill", "Mask"})
    if (engine::Node* node = canvas.canvas->node().Find(name)) node->SetActive(false);
  engine::Node& marker = engine::Node::Create("PointerMarker");
  marker.SetLocalScale(engine::Vector3::one * 1.2f);
  marker.Add<engine::MeshFilter>().SetSharedMesh(engine::Mesh::Primitive(engine::PrimitiveType::Sphere));
  marker.Add<engine::MeshRenderer>().SetSharedMaterial(std::make_shared<engine::Material>("Standard"));
  auto& follower = sceneRoot.Add<PointerMarker>();
  follower.marker = &marker;
  follower.label = canvas.text;
}

void RegisterPlaceholderScene(bool withView) {
  engine::Scenes::Register("GameScene", [withView](engine::Scene& scene) {
    engine::Node& root = engine::Node::Create("GameScene");
    if (withView) BuildDemoView(root);
    engine::Log::Info("Scene '" + scene.name() + "' loaded");
  });
}

void PrintSummary(int frames) {
  std::printf("halvik-moto: %d frames, %.1f s of game time, %d components, scene '%s'\n", frames,
              engine::Time::time(), engine::Engine::ComponentCount(),
              engine::Scenes::Active() ? engine::Scenes::Active()->name().c_str() : "none");
}

int RunHeadless(const GameOptions& options) {
  int frames = options.frames.value_or(600);
  for (int frame = 0; frame < frames && !engine::App::QuitRequested(); ++frame) engine::Engine::Tick(kFrameDelta);
  engine::App::NotifyQuit();
  PrintSummary(frames);
  return 0;
}

bool WritePng(const engine::Texture2D& image, const std::string& path) {
  auto bytes = image.EncodeToPNG();
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// Draws the frames offscreen with fixed deltas and writes the last one.
int RunScreenshot(const GameOptions& options, engine::Window& window) {
  int frames = options.frames.value_or(1);
  int frame = 0;
  for (; frame < frames && !engine::App::QuitRequested(); ++frame) {
    engine::Engine::Tick(kFrameDelta);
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
int RunWindow(const GameOptions& options, engine::Window& window) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int frame = 0;
  while (!engine::App::QuitRequested() && (!options.frames || frame < *options.frames)) {
    auto start = Clock::now();
    window.PumpEvents();
    float delta = std::chrono::duration<float>(start - last).count();
    last = start;
    engine::Engine::Tick(frame == 0 ? kFrameDelta : delta);
    window.Present();
    ++frame;
    if (int fps = engine::App::TargetFrameRate(); fps > 0) {
      auto due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      std::this_thread::sleep_until(due);
    }
  }
  engine::App::NotifyQuit();
  PrintSummary(frame);
  return 0;
}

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
  bool screenshot = options.screenshot.has_value();
  bool windowed = !screenshot && !options.headless && HasDisplay();
  if (!screenshot && !windowed) {
    // No window and nothing drawn: no GL context is made.
    RegisterPlaceholderScene(false);
    engine::Scenes::Load("GameScene");
    int result = RunHeadless(options);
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
  RegisterPlaceholderScene(true);
  engine::Scenes::Load("GameScene");
  int result = screenshot ? RunScreenshot(options, *window) : RunWindow(options, *window);
  engine::Engine::Reset();
  window.reset();
  return result;
}

}  // namespace halvik
