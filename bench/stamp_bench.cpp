// Tyre marks on the CPU, as a headless run draws them.
//
// NineRacersMarksOneFrame: one frame of marks for 9 racers, two rear wheels each, into a 1024 x 1024
// one-channel map at the stamp map's scale (256 pixels for 15 m of road, so 60 m square): 18 strokes of
// 8 points, 10 to 14 pixels wide and 11.4 pixels long (a racer at 40 m/s over 1/60 s), at slightly
// different headings, through the brush's premultiplied pass. Goal: at most 0.5 ms.
// StampMapFrame: the stamp map's step after a frame with the same 18 marks queued (256 x 2048 map).
// StampMapScroll: one scroll step of the stamp map (a full copy and a shifted copy of 256 x 2048).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/image/texture2d.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/render_texture_draw.h"
#include "engine/scene.h"
#include "world/stamp_map_renderer.h"

namespace halvik {

namespace {

constexpr int kRacers = 9;
constexpr int kWheels = 2;
constexpr float kStroke = 40.0f / 60 * 256 / 15;

// A tyre-like brush: solid down the middle half, with a tread.
std::shared_ptr<engine::Texture2D> TyreBrush() {
  auto brush = std::make_shared<engine::Texture2D>(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float u = (static_cast<float>(x) + 0.5f) / 16 - 1, v = (static_cast<float>(y) + 0.5f) / 16 - 1;
      float a = std::abs(u) < 0.5f ? std::min(1.0f, (1 - std::abs(u) / 0.5f) * 2) : 0.0f;
      a *= 0.6f + 0.4f * (static_cast<int>((v + 1) * 6) % 2 ? 1.0f : 0.5f);
      brush->SetPixel(x, y, engine::Color(1, 1, 1, a));
    }
  return brush;
}

void NineRacersMarksOneFrame(benchmark::State& state) {
  engine::RenderTexture map(1024, 1024, 0, engine::RenderTextureFormat::R8);
  engine::Material material("Custom/Brush");
  material.SetMainTexture(TyreBrush());
  const std::vector<engine::Vector2> uvs{{0, 0}, {0, 1}, {0.5f, 0}, {0.5f, 1}, {0.5f, 0}, {0.5f, 1}, {1, 0}, {1, 1}};
  std::vector<engine::Vector2> points(8);
  float advance = 0;
  for (auto _ : state) {
    engine::TextureDrawing drawing(map, engine::DrawPath::Cpu);
    for (int racer = 0; racer < kRacers; ++racer)
      for (int wheel = 0; wheel < kWheels; ++wheel) {
        const float size = 10.0f + static_cast<float>((racer + wheel) % 3) * 2;
        const float heading = 0.05f * static_cast<float>(racer - 4);
        const engine::Vector2 a(100.0f + static_cast<float>(racer) * 100 + static_cast<float>(wheel) * 30,
                                900.0f - std::fmod(advance + static_cast<float>(racer) * 37, 800.0f));
        const engine::Vector2 c = a + engine::Vector2(std::sin(heading), -std::cos(heading)) * kStroke;
        const engine::Vector2 u = (c - a).normalized() * (size / 2), n(u.y, -u.x);
        points = {a - u + n, a - u - n, a + n, a - n, c + n, c - n, c + u + n, c + u - n};
        material.SetColor({0.05f * size, 1, 1, 1});
        drawing.DrawTriangleStrip(points, uvs, material, 0);
      }
    advance += kStroke;
    benchmark::DoNotOptimize(map.pixels32().data());
  }
}
BENCHMARK(NineRacersMarksOneFrame)->Unit(benchmark::kMillisecond);

// A headless engine with a main camera and the stamp map on a node.
struct StampScene {
  StampScene() {
    engine::Log::SetPrintEnabled(false);
    engine::Engine::Reset();
    engine::Scenes::CreateEmpty("Bench");
    camera = &engine::Node::Create("MainCamera");
    camera->SetTag("MainCamera");
    camera->Add<engine::Camera>();
    stamps = &engine::Node::Create("GameScene").Add<StampMapRenderer>();
    stamps->mStampBrushs["tire"] = TyreBrush();
  }
  ~StampScene() { engine::Engine::Reset(); }
  engine::Node* camera = nullptr;
  StampMapRenderer* stamps = nullptr;
};

void StampMapFrame(benchmark::State& state) {
  StampScene scene;
  float z = 10;
  for (auto _ : state) {
    for (int racer = 0; racer < kRacers; ++racer)
      for (int wheel = 0; wheel < kWheels; ++wheel) {
        const engine::Vector3 from(static_cast<float>(racer - 4) * 1.4f + static_cast<float>(wheel) * 0.4f, 0,
                                   z + static_cast<float>(racer) * 3);
        scene.stamps->AddStamp(from, from + engine::Vector3(0.02f, 0, 0.5f), 10 + (racer + wheel) % 3 * 2, "tire");
      }
    scene.stamps->OnLateUpdate();
    z = z > 90 ? 10 : z + 0.5f;
  }
}
BENCHMARK(StampMapFrame)->Unit(benchmark::kMillisecond);

void StampMapScroll(benchmark::State& state) {
  StampScene scene;
  float z = 5;
  for (auto _ : state) {
    z += 8.5f;
    scene.camera->SetPosition({0, 3, z});
    scene.stamps->OnLateUpdate();
  }
}
BENCHMARK(StampMapScroll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace halvik
